// Routing from the main window: the chosen source, the connection offer and "Make Connection",
// the lock and undo buttons of the chosen destination, and the selection line toggle.

#include "link/Requests.h"
#include "link/RouterLink.h"
#include "matrix/BlockingWindows.h"
#include "matrix/ConnectionDialog.h"
#include "matrix/FormMainWindow.h"
#include "matrix/MatrixCanvas.h"
#include "matrix/MatrixGeometry.h"
#include "matrix/MatrixLine.h"
#include "matrix/MatrixTile.h"
#include "matrix/MatrixZoom.h"
#include "matrix/MessageSink.h"

#include <QApplication>
#include <QFrame>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <cmath>

#include <utility>

namespace rove {

namespace {

bool IsRow(int n) {
    return n >= 0 && n <= kLastRow;
}

TwipsRect ToTwips(const QRect& pixels) {
    return {pixels.left() * kTwipsPerPixel, pixels.top() * kTwipsPerPixel,
            pixels.width() * kTwipsPerPixel, pixels.height() * kTwipsPerPixel};
}

// the frames around the chosen tiles, in pixels at the designed size: they lie in the gap
// between the tiles
constexpr int kMarkMargin = 3;
constexpr int kMarkBorder = 3;

} // namespace

void FormMainWindow::createRoutingCommands() {
    createNotices();
    sourceMark_ = new QFrame(canvas_);
    sourceMark_->setObjectName(QStringLiteral("SelectedSourceMark"));
    sourceMark_->setAttribute(Qt::WA_TransparentForMouseEvents);

    // a click on a destination tile waits until it is clear that no double-click (the naming
    // dialog) follows; otherwise the offer would disable the window under the second click
    offerDelay_ = new QTimer(this);
    offerDelay_->setObjectName(QStringLiteral("OfferDelay"));
    offerDelay_->setSingleShot(true);
    offerDelay_->setInterval(QApplication::doubleClickInterval());
    connect(offerDelay_, &QTimer::timeout, this, &FormMainWindow::offerClickedDestination);

    connect(this, &FormMainWindow::sourceTileClicked, this, &FormMainWindow::setSelectedSource);
    connect(this, &FormMainWindow::destinationTileClicked, this, [this](int row) {
        setSelectedDestination(row);
        clickedDestination_ = row;
        offerDelay_->start();
    });
    connect(this, &FormMainWindow::backgroundClicked, this, &FormMainWindow::OfferConnection);
    connect(this, &FormMainWindow::selectionChanged, this, &FormMainWindow::refreshStatusLine);
    connect(this, &FormMainWindow::namesChanged, this, &FormMainWindow::refreshStatusLine);
    for (int i = 0; i < 64; ++i) {
        const auto r = static_cast<std::size_t>(i);
        connect(destinationTiles_[r], &MatrixTile::doubleClicked, offerDelay_, &QTimer::stop);
        connect(lockButtons_[r], &QToolButton::clicked, this, [this, i] { lockClicked(i); });
        connect(lockRedButtons_[r], &QToolButton::clicked, this, [this, i] { lockRedClicked(i); });
        connect(undoButtons_[r], &QToolButton::clicked, this, [this, i] { undoClicked(i); });
    }
    // no control of the matrix takes the keyboard focus: Tab never reaches one, and a key the
    // operator aims elsewhere (a blank typed into a closing dialog) never locks, undoes or
    // switches a layer
    for (const auto* row : {&lockButtons_, &lockRedButtons_, &undoButtons_})
        for (QToolButton* button : *row)
            button->setFocusPolicy(Qt::NoFocus);
    for (QToolButton* button : layerButtons_)
        if (button)
            button->setFocusPolicy(Qt::NoFocus);
}

void FormMainWindow::placeSourceMark() {
    const int s = selectedSource_;
    if (!IsRow(s)) {
        sourceMark_->hide();
        return;
    }
    placeMark(sourceMark_, sourceTiles_[static_cast<std::size_t>(s)]->geometry(),
              QColor(230, 120, 20));
}

void FormMainWindow::placeMark(QFrame* mark, const QRect& tile, const QColor& colour) {
    // a frame around the tile, outside its own frame (a locked tile's is red), as wide as the
    // window's zoom makes it
    const MatrixZoom& zoom = canvas_->zoom();
    const int border = zoom.pixels(kMarkBorder);
    const int margin = zoom.pixels(kMarkMargin);
    const QString sheet =
        QStringLiteral("QFrame { border: %1px solid %2; border-radius: %3px; background: none; }")
            .arg(border)
            .arg(colour.name())
            .arg(zoom.pixels(kMarkBorder));
    if (mark->styleSheet() != sheet) // parsed anew at every setting
        mark->setStyleSheet(sheet);
    mark->setGeometry(tile.adjusted(-margin, -margin, margin, margin));
    mark->show();
    mark->raise();
}

void FormMainWindow::offerClickedDestination() {
    if (linkDialog_ || !IsRow(clickedDestination_))
        return;
    // the pointer may have moved on since the click: the clicked tile is the one offered
    setSelectedDestination(clickedDestination_);
    OfferConnection();
}

ConnectionDialog* FormMainWindow::linkDialog() const {
    return linkDialog_.data();
}

void FormMainWindow::OfferConnection() {
    const int s = selectedSource_;
    const int d = selectedDestination_;
    if (exited_)
        return;
    if (!link_.connectedShown()) {
        refuse(QStringLiteral("The router is not connected: connection refused"));
        return;
    }
    if (!IsRow(s) || !IsRow(d))
        return;
    if (state_.DestinationLocked[static_cast<std::size_t>(d)]) {
        refuse(describeDestination(d) + QStringLiteral(" is locked: connection refused"));
        return;
    }
    if (!blocking_->isFree()) { // one window at a time: the open one stays in front
        blocking_->raiseCurrent();
        return;
    }
    offerDelay_->stop();
    offeredSource_ = s;
    offeredDestination_ = d;
    auto* dialog = new ConnectionDialog(sourceName(s), destinationName(d));
    linkDialog_ = dialog;
    connect(dialog, &ConnectionDialog::activated, this, &FormMainWindow::linkDialogActivated);
    connect(dialog, &ConnectionDialog::connectionConfirmed, this,
            &FormMainWindow::confirmConnection);
    connect(dialog, &ConnectionDialog::helpRequested, this, &FormMainWindow::helpRequested);
    connect(dialog, &QDialog::finished, this, &FormMainWindow::linkDialogFinished);

    // near the crossing of the pair's lines, with the frame the platform gives a window
    const QSize frame = frameGeometry().size() - size();
    TwipsRect outer;
    outer.width = (dialog->width() + frame.width()) * kTwipsPerPixel;
    outer.height = (dialog->height() + frame.height()) * kTwipsPerPixel;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const TwipsRect area = screen ? ToTwips(screen->availableGeometry()) : ToTwips(frameGeometry());
    const MatrixZoom& zoom = canvas_->zoom(); // where the lines stand in the zoomed window
    const TwipsRect place = PlaceLinkDialog(
        int(std::lround(zoom.windowX(lines_[static_cast<std::size_t>(64 + s)]->x1()))),
        int(std::lround(zoom.windowY(lines_[static_cast<std::size_t>(d)]->y1()))),
        ToTwips(frameGeometry()), outer, area);
    dialog->move(Px(place.left), Px(place.top));

    blocking_->hold(dialog); // the window takes no input until the dialog closes
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void FormMainWindow::linkDialogActivated() {
    if (!linkDialog_)
        return;
    // a destination locked while the dialog was open is not offered any longer
    const int d = offeredDestination_;
    if (IsRow(d) && state_.DestinationLocked[static_cast<std::size_t>(d)]) {
        linkDialog_->reject();
        refuse(describeDestination(d) + QStringLiteral(" is locked: connection refused"));
    }
}

void FormMainWindow::confirmConnection() {
    const int d = offeredDestination_;
    // a router that fell silent while the dialog was open would take the requests much later,
    // when it comes back: nothing is requested, and the operator is told once the dialog closed
    if (!link_.connectedShown()) {
        linkDialogWarning_ = QStringLiteral(
            "The router is not connected: the connection was not made. Make it again once "
            "\"Connected\" is shown.");
        return;
    }
    // the lock may have come while the dialog stayed active: a request for a locked destination
    // would stay pending and be carried out when the destination is unlocked
    if (IsRow(d) && !state_.DestinationLocked[static_cast<std::size_t>(d)])
        RequestConnection(state_, offeredSource_, d);
    else if (IsRow(d))
        refuse(describeDestination(d) + QStringLiteral(" is locked: connection refused"));
    update();
}

void FormMainWindow::linkDialogFinished() {
    blocking_->release(linkDialog_);
    linkDialog_ = nullptr;
    offeredSource_ = kLastRow + 1;
    offeredDestination_ = kLastRow + 1;
    if (!linkDialogWarning_.isEmpty())
        messages_.warning(this, std::exchange(linkDialogWarning_, QString()));
}

// A lock toggle or an undo is sent only to a connected router: a request kept until it comes
// back would act long after the operator asked for it.
bool FormMainWindow::refusedWhileWaiting(const char* request) {
    if (link_.connectedShown())
        return false;
    refuse(QStringLiteral("The router is not connected: %1 refused").arg(QLatin1String(request)));
    return true;
}

void FormMainWindow::lockClicked(int row) {
    if (refusedWhileWaiting("lock"))
        return;
    const auto i = static_cast<std::size_t>(row);
    ToggleLockRequest(state_, row);
    lockButtons_[i]->hide();
    lockRedButtons_[i]->show();
    lockRedButtons_[i]->raise();
    refreshStatusLine();
}

void FormMainWindow::lockRedClicked(int row) { // withdrawing a request is never refused
    const auto i = static_cast<std::size_t>(row);
    ToggleLockRequest(state_, row);
    lockButtons_[i]->show();
    lockButtons_[i]->raise();
    lockRedButtons_[i]->hide();
    refreshStatusLine();
}

void FormMainWindow::undoClicked(int row) {
    if (refusedWhileWaiting("undo"))
        return;
    if (!RequestUndo(state_, row)) // a locked destination is not undone
        refuse(describeDestination(row) + QStringLiteral(" is locked: undo refused"));
}

void FormMainWindow::showChosenButtons(int previous) {
    const int d = selectedDestination_;
    if (IsRow(previous) && previous != d) {
        const auto p = static_cast<std::size_t>(previous);
        lockButtons_[p]->hide();
        undoButtons_[p]->hide();
        if (!state_.LockRequest[p]) // a requested toggle keeps its red face until answered
            lockRedButtons_[p]->hide();
    }
    if (!refreshConnected_ || !IsRow(d))
        return;
    const auto i = static_cast<std::size_t>(d);
    const bool requested = state_.LockRequest[i];
    lockButtons_[i]->setVisible(!requested);
    lockRedButtons_[i]->setVisible(requested);
    undoButtons_[i]->setVisible(true);
    raiseChosenButtons(d);
}

void FormMainWindow::ToggleSelectionLines() {
    selectionLinesPlain_ = !selectionLinesPlain_;
    const int width = selectionLinesPlain_ ? 1 : 3;
    const QColor colour = selectionLinesPlain_ ? QColor(Qt::black) : QColor(255, 0, 0);
    for (int k : {IsRow(selectedSource_) ? 64 + selectedSource_ : -1,
                  IsRow(selectedDestination_) ? selectedDestination_ : -1}) {
        if (k < 0)
            continue;
        MatrixLine* line = lines_[static_cast<std::size_t>(k)];
        line->setLineWidth(width);
        line->setColour(colour);
    }
}

} // namespace rove
