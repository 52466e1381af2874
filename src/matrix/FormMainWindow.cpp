// The main window's load sequence and LayoutMatrix, the exit routine, and the input that the
// window itself handles.

#include "matrix/FormMainWindow.h"

#include "link/RouterLink.h"
#include "matrix/BlockingWindows.h"
#include "matrix/CaptionFit.h"
#include "matrix/ClientArea.h"
#include "matrix/ConnectionDialog.h"
#include "matrix/DestinationButtons.h"
#include "matrix/MatrixCanvas.h"
#include "matrix/MatrixGeometry.h"
#include "matrix/MatrixLine.h"
#include "matrix/MatrixTile.h"
#include "matrix/Pictures.h"
#include "names/NameBook.h"
#include "names/ui/NameDialog.h"
#include "settings/RouterMode.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

namespace rove {

namespace {
// how often and how long the shown window waits for the window manager's frame (1 s)
constexpr int kOuterSizeCheckInterval = 20;
constexpr int kOuterSizeChecks = 50;
} // namespace

FormMainWindow::FormMainWindow(RouterLink& link, SettingsStore& settings, MessageSink& messages,
                               QWidget* parent)
    : FormMainWindow(link, settings, std::make_unique<NameBook>(settings), messages, parent) {
}

FormMainWindow::FormMainWindow(RouterLink& link, SettingsStore& settings,
                               std::unique_ptr<NameBook> ownNames, MessageSink& messages,
                               QWidget* parent)
    : FormMainWindow(link, settings, *ownNames, messages, parent) {
    ownNames_ = std::move(ownNames);
}

FormMainWindow::FormMainWindow(RouterLink& link, SettingsStore& settings, NameBook& names,
                               MessageSink& messages, QWidget* parent)
    : QMainWindow(parent), link_(link), settings_(settings), names_(names), messages_(messages),
      state_(link.state()) {
    setObjectName(QStringLiteral("FormMainWindow"));
    setWindowIcon(QIcon(QPixmap::fromImage(pictures::ApplicationIcon(64))));
    link_.setView(this);
    blocking_ = new BlockingWindows(*this);

    // the frame is sizable (the default); the router mode comes from the settings
    state_.AvRs422Mode = ReadAvRs422Mode(settings_);
    createElements();
    // "Connected" hidden; the settle period runs from the load on, the watchdog is enabled
    labelPCEnable_->hide();
    link_.timers().powerOn.start();
    link_.timers().system.start();
    // every layer enabled, 64 sources and destinations
    state_.VideoEnabled = true;
    state_.Audio1Enabled = true;
    state_.Audio2Enabled = true;
    state_.SourceCount = 64;
    state_.DestinationCount = 64;
    LayoutMatrix();
    // a rename, from the naming dialog or from another view of the book, shows at once
    connect(&names_, &NameBook::namesChanged, this, &FormMainWindow::showNames);
    setWindowState(Qt::WindowNoState);
    sizeAndPlaceWindow();
    refreshStatusLine();
    // from now on a larger client area zooms the matrix
    connect(client_, &ClientArea::arranged, this, &FormMainWindow::applyZoom);
    applyZoom();
    // the port number from the settings, the port opened; StableFrameCount back to 0
    link_.setUpPort(&settings_);
}

FormMainWindow::~FormMainWindow() {
    link_.setView(nullptr);
    if (nameDialog_)
        delete nameDialog_.data();
    if (linkDialog_)
        delete linkDialog_.data();
}

int FormMainWindow::toolbarHeight() const {
    return toolbarHeight_;
}

const MatrixZoom& FormMainWindow::zoom() const {
    return canvas_->zoom();
}

void FormMainWindow::LayoutMatrix() {
    selectionLinesPlain_ = true;
    const int hTb = toolbarHeight();
    canvas_->setToolbarHeight(hTb);

    // visibility: every tile within the counts; buttons, lines and markers hidden
    for (int i = 0; i < 64; ++i) {
        const auto r = static_cast<std::size_t>(i);
        sourceTiles_[r]->setVisible(i < state_.SourceCount);
        destinationTiles_[r]->setVisible(i < state_.DestinationCount);
        lockButtons_[r]->hide();
        undoButtons_[r]->hide();
        for (MatrixLine* line : {lines_[r], lines_[r + 64]}) {
            line->hide();
            line->setColour(Qt::black);
        }
        for (QLabel* marker : {videoMarkers_[r], audio1Markers_[r], audio2Markers_[r]}) {
            marker->hide();
            marker->raise();
        }
    }
    // the names as the book has them: read from the settings, the defaults where none is stored
    for (int i = 0; i < 64; ++i) {
        const auto r = static_cast<std::size_t>(i);
        sourceTiles_[r]->setName(names_.sourceName(i));
        destinationTiles_[r]->setName(names_.destinationName(i));
    }
    // the tile grid, the lines through it and the buttons on the tiles
    for (int i = 0; i < 64; ++i) {
        const auto r = static_cast<std::size_t>(i);
        lines_[r]->setLine(DestinationLine(i, hTb));
        lines_[r + 64]->setLine(SourceLine(i, hTb));
    }
    placeMatrix();
    placeSourceMark();
    placeDestinationMark();
    ApplyRouterMode();
    RefreshNameTooltips();
    link_.DecodeStatusFrame(QByteArray(290, char(128)));
}

void FormMainWindow::sizeAndPlaceWindow() {
    const int hTb = toolbarHeight();
    const int width = WindowWidth(hTb);
    const int height = WindowHeight(hTb);
    // the designed size is the outer one, frame included; until the window manager has framed
    // the window (applyOuterSize) the client area takes all of it
    designedFrame_ = QRect(0, 0, Px(width), Px(OuterWindowHeight(hTb)));
    if (const QScreen* screen =
            this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        designedFrame_.moveTo(area.left() + area.width() / 2 - designedFrame_.width() / 2,
                              area.top() + area.height() / 2 - designedFrame_.height() / 2);
    }
    // never smaller than designed; larger, the client area zooms
    setMinimumSize(designedFrame_.size());
    resize(designedFrame_.size());
    move(designedFrame_.topLeft()); // a window's position is that of its frame
    client_->setDesignedSize(
        QSize(Px(width), Px(height - hTb) + Px(kStatusLineHeight))); // below the toolbar row
    placeSingleElements();
}

void FormMainWindow::placeSingleElements() {
    const int hTb = toolbarHeight();
    const int width = WindowWidth(hTb);
    const int height = WindowHeight(hTb);
    const MatrixZoom& zoom = canvas_->zoom();
    labelPCEnable_->resize(zoom.length(kIndicatorWidth), zoom.length(kIndicatorHeight));
    labelPCEnable_->move(zoom.at(width / 2.0 - kIndicatorWidth / 2.0, kIndicatorTop));
    GrowToFitCaption(labelPCEnable_);
    labelPCEnable_->raise();
    placeToolbar();
    // the strip runs across the whole window
    dummyToolbar_->setGeometry(0, zoom.origin.y(),
                               std::max(2 * zoom.origin.x() + zoom.length(width), canvas_->width()),
                               zoom.length(kToolbarStripHeight));
    linkLabel_->adjustSize();
    linkLabel_->move(zoom.at(width - kLinkLabelRightMargin, kIndicatorTop) -
                     QPoint(linkLabel_->width(), 0));
    linkLabel_->raise();
    pleaseWait_->resize(zoom.length(kWaitPanelWidth), zoom.length(kWaitPanelHeight));
    pleaseWait_->move(
        zoom.at(width / 2.0 - kWaitPanelWidth / 2.0, height / 2.0 - kWaitPanelHeight / 2.0));
}

void FormMainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (outerSizeCheck_ || event->spontaneous())
        return;
    // the frame is known once the window manager has framed the mapped window: the client area
    // then gives the frame its part of the designed outer size
    outerSizeCheck_ = new QTimer(this);
    outerSizeCheck_->setInterval(kOuterSizeCheckInterval);
    connect(outerSizeCheck_, &QTimer::timeout, this, &FormMainWindow::applyOuterSize);
    outerSizeCheck_->start();
}

void FormMainWindow::applyOuterSize() {
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) {
        // a window manager that reports no frame leaves the client area as it is
        if (++outerSizeChecks_ >= kOuterSizeChecks)
            outerSizeCheck_->stop();
        return;
    }
    outerSizeCheck_->stop();
    const QSize client(designedFrame_.width() - frame.left() - frame.right(),
                       designedFrame_.height() - frame.top() - frame.bottom());
    setMinimumSize(client);
    if (!isMaximized() && !isFullScreen())
        resize(client);
    move(designedFrame_.topLeft());
}

void FormMainWindow::ExitRoutine() {
    if (exited_)
        return;
    exited_ = true;
    link_.exitRoutine(); // the port is closed first
    close();
    if (nameDialog_)
        nameDialog_->reject();
    // every other window of the application ends with it
    // closing one window may delete others (a window's own pop-ups), so each is checked anew
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.append(window);
    for (const QPointer<QWidget>& window : windows) {
        if (window && window != this && window->isVisible())
            window->close();
    }
    emit exited();
}

void FormMainWindow::closeEvent(QCloseEvent* event) {
    ExitRoutine();
    event->accept();
}

void FormMainWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F1:
        emit helpRequested();
        return;
    case Qt::Key_X: // with or without shift, control or alt
        ToggleSelectionLines();
        return;
    case Qt::Key_P:
        if (event->modifiers() & Qt::ControlModifier) {
            emit propertiesRequested();
            return;
        }
        break;
    default:
        break;
    }
    QMainWindow::keyPressEvent(event);
}

bool FormMainWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // markers let the pointer through: a press over one is a press on what lies below it (a
    // click on the background offers the connection at once, a click on a tile follows the
    // tile's double-click rule), and their tooltips are looked up here
    if (event->type() == QEvent::ToolTip && widget &&
        (widget == canvas_ || qobject_cast<MatrixTile*>(widget) != nullptr)) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QPoint at = widget == canvas_ ? help->pos() : widget->mapTo(canvas_, help->pos());
        if (QLabel* marker = markerAt(at)) {
            QToolTip::showText(help->globalPos(), marker->toolTip(), marker);
            return true;
        }
    }
    if (watched == linkLabel_ && event->type() == QEvent::MouseButtonPress) {
        emit webSiteRequested();
        return true;
    }
    if (event->type() == QEvent::MouseMove && qobject_cast<QToolButton*>(widget) != nullptr) {
        const auto* move = static_cast<QMouseEvent*>(event);
        const QPointF at = QPointF(widget->pos()) + move->position();
        pointerMovedOver(canvas_->zoom().twips(at), move->globalPosition());
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace rove
