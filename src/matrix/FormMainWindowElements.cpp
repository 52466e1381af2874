// The elements of the main window: the tiles, lines, markers and buttons of every row, the
// menus, the toolbar strip and the single elements. Each carries its designed name.

#include "link/RouterLink.h"
#include "matrix/ClientArea.h"
#include "matrix/FormMainWindow.h"
#include "matrix/MatrixCanvas.h"
#include "matrix/MatrixGeometry.h"
#include "matrix/MatrixLine.h"
#include "matrix/MatrixTile.h"
#include "matrix/Pictures.h"
#include "matrix/StatusLineLabel.h"
#include "names/Names.h"
#include "settings/SettingsStore.h"
#include "settings/WebSite.h"

#include <QLabel>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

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

// Builds every element of the window once, and the order matters: the canvas must exist before the
// toolbar, tiles, lines, markers and buttons that are its children, and all tiles must be in the
// arrays before createRowElements reads them back.
void FormMainWindow::createElements() {
    // the client area: the matrix, and the status line along the bottom edge
    client_ = new ClientArea(this);
    canvas_ = new MatrixCanvas(client_);
    // The status line is made before place, which takes both the canvas and the status line.
    createStatusLine(client_);
    client_->place(canvas_, statusLine_);
    setCentralWidget(client_);
    connect(canvas_, &MatrixCanvas::pointerMoved, this, &FormMainWindow::pointerMovedOver);
    connect(canvas_, &MatrixCanvas::clicked, this, [this] { emit backgroundClicked(); });
    // The window filters the canvas's events, as it does below for each tile, each row button and
    // the link label.
    canvas_->installEventFilter(this);

    createMenus();
    createToolbar();
    // Each band has 64 tiles, one per row, indexed 0 to 63; the same index names a row's source
    // tile and its destination tile.
    for (int i = 0; i < 64; ++i) {
        sourceTiles_[static_cast<std::size_t>(i)] =
            new MatrixTile(MatrixTile::Band::Source, i, canvas_);
        destinationTiles_[static_cast<std::size_t>(i)] =
            new MatrixTile(MatrixTile::Band::Destination, i, canvas_);
    }
    // There are 128 lines, twice the 64 rows, and each is given its own index k.
    for (int k = 0; k < 128; ++k)
        lines_[static_cast<std::size_t>(k)] = new MatrixLine(k, canvas_);
    for (int i = 0; i < 64; ++i)
        createRowElements(i);
    createSingleElements();
    createRoutingCommands();
    createKeyCommands();
}

// Wires one row's two tiles and creates its three buttons and three markers, all hidden; it needs
// the tiles already created for this row.
void FormMainWindow::createRowElements(int row) {
    const auto i = static_cast<std::size_t>(row);
    MatrixTile* source = sourceTiles_[i];
    MatrixTile* destination = destinationTiles_[i];
    // Both tiles of the row get the same handling: plain text, hidden until shown, filtered by the
    // window, and pointer moves sent to pointerMovedOver.
    for (MatrixTile* tile : {source, destination}) {
        tile->setTextFormat(Qt::PlainText); // a name is text, never markup
        tile->hide();
        tile->installEventFilter(this);
        connect(tile, &MatrixTile::pointerMoved, this, &FormMainWindow::pointerMovedOver);
    }
    connect(source, &MatrixTile::clicked, this, &FormMainWindow::sourceTileClicked);
    connect(destination, &MatrixTile::clicked, this, &FormMainWindow::destinationTileClicked);
    // A double click opens the name dialog; a source row r uses index r and a destination row uses
    // kDestinationNameIndex + r, so destination 3 opens kDestinationNameIndex + 3 and the two
    // bands never share an index.
    connect(source, &MatrixTile::doubleClicked, this, [this](int r) { OpenNameDialog(r); });
    connect(destination, &MatrixTile::doubleClicked, this,
            [this](int r) { OpenNameDialog(kDestinationNameIndex + r); });

    // The lock, red lock and undo buttons share one top, width and height and differ only in their
    // left edge, so they stand side by side in a row.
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

    // The three markers of a row get their size and tooltip here but no position.
    videoMarkers_[i] = NewMarker(canvas_, Indexed("ImageVideo", row), pictures::VideoMarker(),
                                 kVideoMarkerWidth, kVideoMarkerHeight, QStringLiteral("Video"));
    audio1Markers_[i] = NewMarker(canvas_, Indexed("ImageAudio1", row), pictures::Audio1Marker(),
                                  kAudioMarkerWidth, kAudioMarkerHeight, QStringLiteral("Audio 1"));
    audio2Markers_[i] = NewMarker(canvas_, Indexed("ImageAudio2", row), pictures::Audio2Marker(),
                                  kAudioMarkerWidth, kAudioMarkerHeight, QStringLiteral("Audio 2"));
}

// Every menu, entry and separator gets an object name; only Exit, Port Open and Properties are
// connected to handlers here.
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
    // Port Open is checkable, so Qt flips its check mark on each trigger, and each trigger asks
    // link_ to toggle the port.
    connect(mnuOpen_, &QAction::triggered, this, [this] { link_.togglePort(); });
    options->addSeparator()->setObjectName(QStringLiteral("MBar1"));
    QAction* properties = options->addAction(QStringLiteral("Properties..."));
    properties->setObjectName(QStringLiteral("mnuProperties"));
    // Control and P triggers Properties, which emits propertiesRequested instead of opening
    // anything itself.
    properties->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_P));
    connect(properties, &QAction::triggered, this, &FormMainWindow::propertiesRequested);
}

void FormMainWindow::createToolbar() {
    // the strip behind the toolbar row, across the whole window
    dummyToolbar_ = new QLabel(canvas_);
    dummyToolbar_->setObjectName(QStringLiteral("dummy_toolbar"));
    dummyToolbar_->setStyleSheet(QStringLiteral(
        "background-color: rgb(236, 238, 241); border-bottom: 1px solid rgb(170, 176, 186);"));

    toolbar_ = new QToolBar(canvas_);
    toolbar_->setObjectName(QStringLiteral("tbrToolBar"));
    // The icon size is a fixed 16 by 16, unlike the geometry below, which goes through Px.
    toolbar_->setIconSize(QSize(16, 16));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    // its look and size follow the zoom (placeToolbar)
    toolbar_->setContentsMargins(0, 0, 0, 0);
    toolbar_->setGeometry(0, 0, Px(kToolbarWidth), Px(kToolbarStripHeight));
    // Keeps the toolbar height in twips: a toolbar 30 pixels high gives 30 times kTwipsPerPixel.
    toolbarHeight_ = toolbar_->height() * kTwipsPerPixel; // H_tb
    // key, text, tooltip (the second stored text), image list entry
    auto add = [this](const char* key, const char* text, const char* tip, int image) {
        QAction* action = toolbar_->addAction(QIcon(Picture(pictures::ToolbarImage(image))),
                                              QString::fromLatin1(text));
        action->setObjectName(QLatin1String(key));
        action->setToolTip(QString::fromLatin1(tip));
        return action;
    };
    toolbar_->addSeparator();
    // Only the Properties action is not kept; the other four are stored for later use.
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
    // The three layer buttons are indexed 0 to 2 in this order, and each lambda captures its own
    // layer by value, so a button always toggles its own layer.
    static constexpr const char* kLayerButtonNames[] = {"Enable_Video", "Enable_Audio1",
                                                        "Enable_Audio2"};
    for (int layer = 0; layer < 3; ++layer) {
        auto* button = new QToolButton(canvas_);
        button->setObjectName(QLatin1String(kLayerButtonNames[layer]));
        button->resize(Px(kLayerButtonSize), Px(kLayerButtonSize));
        // The icon is 4 pixels smaller than the button on each axis, which leaves a margin around
        // the picture.
        button->setIconSize(QSize(Px(kLayerButtonSize) - 4, Px(kLayerButtonSize) - 4));
        button->hide();
        connect(button, &QToolButton::clicked, this, [this, layer] { toggleLayer(layer); });
        layerButtons_[static_cast<std::size_t>(layer)] = button;
    }

    // The indicator starts with the text Connected on a green background, and only its size is set
    // here.
    labelPCEnable_ = new QLabel(QStringLiteral("Connected"), canvas_);
    labelPCEnable_->setObjectName(QStringLiteral("LabelPCEnable"));
    labelPCEnable_->setAlignment(Qt::AlignCenter);
    labelPCEnable_->setStyleSheet(QStringLiteral(
        "background-color: rgb(128, 255, 128); color: black; border: 1px solid rgb(60, 140, 60);"));
    labelPCEnable_->resize(Px(kIndicatorWidth), Px(kIndicatorHeight));

    // The link label shows WebSiteAddress(settings_); adjustSize fits the label to that text, and
    // its events pass through the window's filter.
    linkLabel_ = new QLabel(WebSiteAddress(settings_), canvas_);
    linkLabel_->setObjectName(QStringLiteral("DororIrivIzodoVada"));
    linkLabel_->setAttribute(Qt::WA_TranslucentBackground);
    linkLabel_->setForegroundRole(QPalette::Highlight);
    linkLabel_->setCursor(Qt::PointingHandCursor);
    linkLabel_->adjustSize();
    linkLabel_->installEventFilter(this);

    // The wait panel is a stretched picture with a tooltip, hidden until shown.
    pleaseWait_ = new QLabel(canvas_);
    pleaseWait_->setObjectName(QStringLiteral("Please_Wait"));
    pleaseWait_->setPixmap(Picture(pictures::WaitPanel()));
    pleaseWait_->setScaledContents(true);
    pleaseWait_->resize(Px(kWaitPanelWidth), Px(kWaitPanelHeight));
    pleaseWait_->setToolTip(QStringLiteral("Making Connection to Vodev"));
    pleaseWait_->hide();
}

} // namespace rove
