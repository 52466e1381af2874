// The main window's load sequence, its elements and LayoutMatrix, the exit routine, and the
// input that the window itself handles.

#include "matrix/FormMainWindow.h"

#include "link/RouterLink.h"
#include "matrix/MatrixCanvas.h"
#include "matrix/MatrixGeometry.h"
#include "matrix/MatrixLine.h"
#include "matrix/MatrixTile.h"
#include "matrix/MessageSink.h"
#include "matrix/Pictures.h"
#include "names/Names.h"
#include "names/ui/SrcDestNameDialog.h"
#include "settings/RouterMode.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

namespace rove {

namespace {

QString Indexed(const char* name, int index) {
    return QLatin1String(name) + QLatin1Char('_') + QString::number(index);
}

QPixmap Picture(const QImage& image) {
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(2.0); // the pictures are drawn at twice their size
    return pixmap;
}

QLabel* NewMarker(QWidget* parent, const QString& name, const QImage& picture, int width,
                  int height, const QString& tooltip) {
    auto* marker = new QLabel(parent);
    marker->setObjectName(name);
    marker->setPixmap(Picture(picture));
    marker->setScaledContents(true); // a stretched picture
    marker->resize(Px(width), Px(height));
    marker->setToolTip(tooltip);
    // the pointer goes through a marker: a click on it is one on what lies below
    marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    marker->hide();
    return marker;
}

QToolButton* NewPictureButton(QWidget* parent, const QString& name, const QImage& picture, int left,
                              int top, int width, int height) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(Picture(picture)));
    button->setIconSize(QSize(Px(width), Px(height)));
    button->setAutoRaise(true);
    button->setGeometry(Px(left), Px(top), Px(width), Px(height));
    button->hide();
    return button;
}

} // namespace

FormMainWindow::FormMainWindow(RouterLink& link, SettingsStore& settings, MessageSink& messages,
                               QWidget* parent)
    : QMainWindow(parent), link_(link), settings_(settings), messages_(messages),
      state_(link.state()) {
    setObjectName(QStringLiteral("FormMainWindow"));
    setWindowIcon(QIcon(QPixmap::fromImage(pictures::ApplicationIcon(64))));
    link_.setView(this);

    // 1. a sizable frame (the default), 2. the router mode from the settings
    state_.AvRs422Mode = ReadAvRs422Mode(settings_);
    createElements();
    // 3. "Connected" hidden; the settle period runs from the load on, the watchdog is enabled
    labelPCEnable_->hide();
    link_.timers().powerOn.start();
    link_.timers().system.start();
    // 4. every layer enabled, 64 sources and destinations
    state_.VideoEnabled = true;
    state_.Audio1Enabled = true;
    state_.Audio2Enabled = true;
    state_.SourceCount = 64;
    state_.DestinationCount = 64;
    // 5. the row elements exist (createElements); 6.
    LayoutMatrix();
    // 7. neither minimized nor maximized
    setWindowState(Qt::WindowNoState);
    // 8. to 16.
    sizeAndPlaceWindow();
    // 17. and 18. the port: its number from the settings, opened; StableFrameCount 0
    link_.setUpPort(&settings_);
}

FormMainWindow::~FormMainWindow() {
    link_.setView(nullptr);
    if (nameDialog_)
        delete nameDialog_.data();
}

void FormMainWindow::createElements() {
    canvas_ = new MatrixCanvas(this);
    setCentralWidget(canvas_);
    connect(canvas_, &MatrixCanvas::pointerMoved, this,
            [this](QPointF at) { TrackPointer(at.x(), at.y()); });
    connect(canvas_, &MatrixCanvas::clicked, this, [this] { emit backgroundClicked(); });
    canvas_->installEventFilter(this);

    createMenus();
    createToolbar();
    for (int i = 0; i < 64; ++i) {
        sourceTiles_[static_cast<std::size_t>(i)] =
            new MatrixTile(MatrixTile::Band::Source, i, canvas_);
        destinationTiles_[static_cast<std::size_t>(i)] =
            new MatrixTile(MatrixTile::Band::Destination, i, canvas_);
    }
    for (int k = 0; k < 128; ++k)
        lines_[static_cast<std::size_t>(k)] = new MatrixLine(k, canvas_);
    for (int i = 0; i < 64; ++i)
        createRowElements(i);
    createSingleElements();
}

void FormMainWindow::createRowElements(int row) {
    const auto i = static_cast<std::size_t>(row);
    MatrixTile* source = sourceTiles_[i];
    MatrixTile* destination = destinationTiles_[i];
    for (MatrixTile* tile : {source, destination}) {
        tile->hide();
        tile->installEventFilter(this);
        connect(tile, &MatrixTile::pointerMoved, this,
                [this](QPointF at) { TrackPointer(at.x(), at.y()); });
    }
    connect(source, &MatrixTile::clicked, this, &FormMainWindow::sourceTileClicked);
    connect(destination, &MatrixTile::clicked, this, &FormMainWindow::destinationTileClicked);
    connect(source, &MatrixTile::doubleClicked, this, [this](int r) { OpenNameDialog(r); });
    connect(destination, &MatrixTile::doubleClicked, this,
            [this](int r) { OpenNameDialog(kDestinationNameIndex + r); });

    lockButtons_[i] = NewPictureButton(
        canvas_, Indexed("CommandDestinationLock", row), pictures::LockButton(), kLockButtonLeft,
        kDestinationButtonTop, kDestinationButtonWidth, kDestinationButtonHeight);
    lockRedButtons_[i] =
        NewPictureButton(canvas_, Indexed("CommandDestinationLockRed", row),
                         pictures::LockRedButton(), kLockRedButtonLeft, kDestinationButtonTop,
                         kDestinationButtonWidth, kDestinationButtonHeight);
    undoButtons_[i] = NewPictureButton(
        canvas_, Indexed("CommandDestinationUndo", row), pictures::UndoButton(), kUndoButtonLeft,
        kDestinationButtonTop, kDestinationButtonWidth, kDestinationButtonHeight);
    undoButtons_[i]->setToolTip(QStringLiteral("Undo "));
    for (QToolButton* button : {lockButtons_[i], lockRedButtons_[i], undoButtons_[i]})
        button->installEventFilter(this);

    videoMarkers_[i] = NewMarker(canvas_, Indexed("ImageVideo", row), pictures::VideoMarker(),
                                 kVideoMarkerWidth, kVideoMarkerHeight, QStringLiteral("Video"));
    audio1Markers_[i] = NewMarker(canvas_, Indexed("ImageAudio1", row), pictures::Audio1Marker(),
                                  kAudioMarkerWidth, kAudioMarkerHeight, QStringLiteral("Audio 1"));
    audio2Markers_[i] = NewMarker(canvas_, Indexed("ImageAudio2", row), pictures::Audio2Marker(),
                                  kAudioMarkerWidth, kAudioMarkerHeight, QStringLiteral("Audio 2"));
}

void FormMainWindow::createMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addAction(QStringLiteral("&Open File"))->setObjectName(QStringLiteral("mnuOpenFile"));
    file->addAction(QStringLiteral("Sav&e File As"))
        ->setObjectName(QStringLiteral("mnuSaveFileAs"));
    file->addSeparator()->setObjectName(QStringLiteral("Bar2"));
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    connect(exit, &QAction::triggered, this, &FormMainWindow::ExitRoutine);

    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    mnuOpen_ = options->addAction(QStringLiteral("Port &Open"));
    mnuOpen_->setObjectName(QStringLiteral("mnuOpen"));
    mnuOpen_->setCheckable(true);
    connect(mnuOpen_, &QAction::triggered, this, [this] { link_.togglePort(); });
    options->addSeparator()->setObjectName(QStringLiteral("MBar1"));
    options->addAction(QStringLiteral("Properties..."))
        ->setObjectName(QStringLiteral("mnuProperties"));
}

void FormMainWindow::createToolbar() {
    // the strip behind the toolbar row, across the whole window
    dummyToolbar_ = new QLabel(canvas_);
    dummyToolbar_->setObjectName(QStringLiteral("dummy_toolbar"));
    dummyToolbar_->setStyleSheet(QStringLiteral(
        "background-color: rgb(236, 238, 241); border-bottom: 1px solid rgb(170, 176, 186);"));

    toolbar_ = new QToolBar(canvas_);
    toolbar_->setObjectName(QStringLiteral("tbrToolBar"));
    toolbar_->setIconSize(QSize(16, 16));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    // five buttons and four separators fit into the designed width
    toolbar_->setStyleSheet(
        QStringLiteral("QToolBar { background: transparent; border: 0; padding: 0; spacing: 1px; }"
                       "QToolBar::separator { width: 5px; }"
                       "QToolButton { padding: 2px; margin: 0; }"));
    toolbar_->setContentsMargins(0, 0, 0, 0);
    toolbar_->setGeometry(0, 0, Px(kToolbarWidth), Px(kToolbarStripHeight));
    // key, text, tooltip (the second stored text), image list entry
    auto add = [this](const char* key, const char* text, const char* tip, int image) {
        QAction* action = toolbar_->addAction(QIcon(Picture(pictures::ToolbarImage(image))),
                                              QString::fromLatin1(text));
        action->setObjectName(QLatin1String(key));
        action->setToolTip(QString::fromLatin1(tip));
        return action;
    };
    toolbar_->addSeparator();
    openFileButton_ = add("OpenFile", "Open File...", "Open File...", 9);
    saveFileAsButton_ = add("SaveFileAs", "Save File As", "Save File As..", 10);
    toolbar_->addSeparator();
    add("Properties", "Properties...", "Properties...", 5);
    toolbar_->addSeparator();
    lockPanelButton_ = add("LockPanel", "Lock panel", "Lock panel", 11);
    toolbar_->addSeparator();
    cpDefineButton_ = add("CP_define", "CHange Control Panel", "Change Control Panel", 14);
}

void FormMainWindow::createSingleElements() {
    static constexpr const char* kLayerButtonNames[] = {"Enable_Video", "Enable_Audio1",
                                                        "Enable_Audio2"};
    for (int layer = 0; layer < 3; ++layer) {
        auto* button = new QToolButton(canvas_);
        button->setObjectName(QLatin1String(kLayerButtonNames[layer]));
        button->resize(Px(kLayerButtonSize), Px(kLayerButtonSize));
        button->setIconSize(QSize(Px(kLayerButtonSize) - 4, Px(kLayerButtonSize) - 4));
        button->hide();
        connect(button, &QToolButton::clicked, this, [this, layer] { toggleLayer(layer); });
        layerButtons_[static_cast<std::size_t>(layer)] = button;
    }

    labelPCEnable_ = new QLabel(QStringLiteral("Connected"), canvas_);
    labelPCEnable_->setObjectName(QStringLiteral("LabelPCEnable"));
    labelPCEnable_->setAlignment(Qt::AlignCenter);
    labelPCEnable_->setStyleSheet(QStringLiteral(
        "background-color: rgb(128, 255, 128); color: black; border: 1px solid rgb(60, 140, 60);"));
    labelPCEnable_->resize(Px(kIndicatorWidth), Px(kIndicatorHeight));

    const QString site = settings_.read(QStringLiteral("Properties"), QLatin1String(kWebSiteKey),
                                        QLatin1String(kDefaultWebSite));
    linkLabel_ = new QLabel(site, canvas_);
    linkLabel_->setObjectName(QStringLiteral("DororIrivIzodoVada"));
    linkLabel_->setAttribute(Qt::WA_TranslucentBackground);
    linkLabel_->setForegroundRole(QPalette::Highlight);
    linkLabel_->setCursor(Qt::PointingHandCursor);
    linkLabel_->adjustSize();
    linkLabel_->installEventFilter(this);

    pleaseWait_ = new QLabel(canvas_);
    pleaseWait_->setObjectName(QStringLiteral("Please_Wait"));
    pleaseWait_->setPixmap(Picture(pictures::WaitPanel()));
    pleaseWait_->setScaledContents(true);
    pleaseWait_->resize(Px(kWaitPanelWidth), Px(kWaitPanelHeight));
    pleaseWait_->setToolTip(QStringLiteral("Making Connection to Vodev"));
    pleaseWait_->hide();
}

int FormMainWindow::toolbarHeight() const {
    return toolbar_->height() * kTwipsPerPixel;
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
    // names from the settings, the defaults where none is stored
    for (int i = 0; i < 64; ++i) {
        const auto r = static_cast<std::size_t>(i);
        sourceTiles_[r]->setText(ReadSourceName(settings_, i));
        destinationTiles_[r]->setText(ReadDestinationName(settings_, i));
    }
    // the tile grid and the lines through it
    for (int i = 0; i < 64; ++i) {
        const auto r = static_cast<std::size_t>(i);
        const TwipsRect source = SourceTileRect(i, hTb);
        const TwipsRect destination = DestinationTileRect(i, hTb);
        sourceTiles_[r]->setGeometry(Px(source.left), Px(source.top), Px(source.width),
                                     Px(source.height));
        destinationTiles_[r]->setGeometry(Px(destination.left), Px(destination.top),
                                          Px(destination.width), Px(destination.height));
        lines_[r]->setLine(DestinationLine(i, hTb));
        lines_[r + 64]->setLine(SourceLine(i, hTb));
    }
    ApplyRouterMode();
    RefreshNameTooltips();
    link_.DecodeStatusFrame(QByteArray(290, char(128)));
}

void FormMainWindow::sizeAndPlaceWindow() {
    const int hTb = toolbarHeight();
    const int width = WindowWidth(hTb);
    const int height = WindowHeight(hTb);
    resize(Px(width), Px(height));

    if (const QScreen* screen =
            this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + area.width() / 2 - Px(width) / 2,
             area.top() + area.height() / 2 - Px(height) / 2);
    }

    labelPCEnable_->move(Px(width / 2.0 - kIndicatorWidth / 2.0), Px(kIndicatorTop));
    labelPCEnable_->raise();
    toolbar_->move(0, 0);
    dummyToolbar_->setGeometry(0, 0, Px(width), Px(kToolbarStripHeight));
    const int linkWidth = linkLabel_->width() * kTwipsPerPixel;
    linkLabel_->move(Px(width - linkWidth - kLinkLabelRightMargin), Px(kIndicatorTop));
    linkLabel_->raise();
    pleaseWait_->move(Px(width / 2.0 - kWaitPanelWidth / 2.0),
                      Px(height / 2.0 - kWaitPanelHeight / 2.0));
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
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window != this && window->isVisible())
            window->close();
    }
    emit exited();
}

void FormMainWindow::closeEvent(QCloseEvent* event) {
    ExitRoutine();
    event->accept();
}

void FormMainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        emit helpRequested();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool FormMainWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::ToolTip:
    case QEvent::MouseButtonPress: {
        if (!widget || (widget != canvas_ && qobject_cast<MatrixTile*>(widget) == nullptr))
            break;
        // markers let the pointer through: their tooltips and clicks are looked up here
        const QPoint local = event->type() == QEvent::ToolTip
                                 ? static_cast<QHelpEvent*>(event)->pos()
                                 : static_cast<QMouseEvent*>(event)->position().toPoint();
        const QPoint at = widget == canvas_ ? local : widget->mapTo(canvas_, local);
        QLabel* marker = markerAt(at);
        if (!marker)
            break;
        if (event->type() == QEvent::ToolTip) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), marker->toolTip(),
                               marker);
            return true;
        }
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            emit backgroundClicked();
            return true;
        }
        break;
    }
    default:
        break;
    }
    if (watched == linkLabel_ && event->type() == QEvent::MouseButtonPress) {
        emit webSiteRequested();
        return true;
    }
    if (event->type() == QEvent::MouseMove && qobject_cast<QToolButton*>(widget) != nullptr) {
        const QPointF at = QPointF(widget->pos()) + static_cast<QMouseEvent*>(event)->position();
        TrackPointer(at.x() * kTwipsPerPixel, at.y() * kTwipsPerPixel);
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace rove
