// The status line at the main window's bottom edge. The link refreshes the window about twelve
// times a second: the facts the line shows are compared first, and the text is built and set
// only when one of them changed.

#include "link/RouterLink.h"
#include "matrix/FormMainWindow.h"
#include "matrix/MatrixCanvas.h"
#include "matrix/MatrixGeometry.h"
#include "matrix/StatusLineLabel.h"

#include <QDateTime>
#include <QLabel>
#include <QTextDocument>

namespace rove {

void FormMainWindow::createStatusLine(QWidget* client) {
    statusLine_ = new StatusLineLabel(client);
    statusLine_->setObjectName(QStringLiteral("StatusLine"));
    statusLine_->setFixedHeight(Px(kStatusLineHeight));
    statusLine_->setContentsMargins(Px(kStatusLinePadding), 0, Px(kStatusLinePadding), 0);
    statusLine_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    statusLine_->setMouseTracking(true);
}

QString FormMainWindow::statusLineText() const {
    return StatusLineText(statusFacts_);
}

void FormMainWindow::refreshStatusLine() {
    checkRouterSilence();
    StatusLineFacts facts;
    facts.destination = selectedDestination_;
    facts.source = selectedSource_;
    facts.avRs422Mode = state_.AvRs422Mode;
    const int d = selectedDestination_;
    if (d >= 0 && d <= kLastRow) {
        const auto i = static_cast<std::size_t>(d);
        facts.destinationName = destinationName(d);
        facts.routeKnown = refreshConnected_;
        if (facts.routeKnown) {
            facts.video = state_.VideoSource[i];
            facts.audio1 = state_.Audio1Source[i];
            facts.audio2 = state_.Audio2Source[i];
            facts.locked = state_.DestinationLocked[i];
            facts.lockRequested = state_.LockRequest[i];
        }
    }
    facts.sourceName = sourceName(selectedSource_);
    facts.notice = notice_;
    if (routerSilent()) {
        facts.listenDevice = link_.line().device();
        facts.listenSince =
            QDateTime::fromMSecsSinceEpoch(lastHeardMs_).toString(QStringLiteral("HH:mm:ss"));
    }
    if (statusLineSet_ && facts == statusFacts_)
        return;
    statusFacts_ = facts;
    statusLineSet_ = true;

    // a text longer than the line ends in an ellipsis; the whole of it is the tooltip
    const QStringList pieces = StatusLineSegments(facts);
    // the line is as wide as the matrix above it, which zooms with the window
    const int room =
        canvas_->zoom().length(WindowWidth(toolbarHeight()) - 2 * kStatusLinePadding) - 2;
    const bool whole = statusLine_->showLine(pieces, room, StatusLineNamePieces(facts));
    const QString tip = whole ? QString() : Qt::convertFromPlainText(pieces.join(QString()));
    if (statusLine_->toolTip() != tip)
        statusLine_->setToolTip(tip);
}

} // namespace rove
