// The status line at the main window's bottom edge. The link refreshes the window about twelve
// times a second: the facts the line shows are compared first, and the text is built and set
// only when one of them changed.

#include "link/RouterLink.h"
#include "matrix/FormMainWindow.h"
#include "matrix/MatrixGeometry.h"

#include <QLabel>
#include <QTextDocument>

namespace rove {

void FormMainWindow::createStatusLine(QWidget* client) {
    statusLine_ = new QLabel(client);
    statusLine_->setObjectName(QStringLiteral("StatusLine"));
    statusLine_->setTextFormat(Qt::PlainText); // names are shown as typed, never as markup
    statusLine_->setFixedHeight(Px(kStatusLineHeight));
    statusLine_->setContentsMargins(Px(kStatusLinePadding), 0, Px(kStatusLinePadding), 0);
    statusLine_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    statusLine_->setStyleSheet(QStringLiteral(
        "QLabel#StatusLine { background-color: rgb(236, 238, 241); color: rgb(20, 24, 30);"
        " border-top: 1px solid rgb(170, 176, 186); }"));
    statusLine_->setMouseTracking(true);
    // the style sheet fills the whole line: a new text repaints the line, not the window under it
    statusLine_->setAttribute(Qt::WA_StyledBackground);
    statusLine_->setAttribute(Qt::WA_OpaquePaintEvent);
}

QString FormMainWindow::statusLineText() const {
    return StatusLineText(statusFacts_);
}

void FormMainWindow::refreshStatusLine() {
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
    if (statusLineSet_ && facts == statusFacts_)
        return;
    statusFacts_ = facts;
    statusLineSet_ = true;

    // a text longer than the line ends in an ellipsis; the whole of it is the tooltip
    const QString text = StatusLineText(facts);
    // (the window keeps its designed width: the line is as wide as the window's client area)
    const int room = Px(WindowWidth(toolbarHeight()) - 2 * kStatusLinePadding) - 2;
    // (most texts fit: measuring one is cheaper than eliding it)
    const QFontMetrics metrics = statusLine_->fontMetrics();
    const QString shown = metrics.horizontalAdvance(text) <= room
                              ? text
                              : metrics.elidedText(text, Qt::ElideRight, room);
    statusLine_->setText(shown);
    const QString tip = shown == text ? QString() : Qt::convertFromPlainText(text);
    if (statusLine_->toolTip() != tip)
        statusLine_->setToolTip(tip);
}

} // namespace rove
