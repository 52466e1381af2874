#pragma once
// FormMainWindow: the application's one main window. It shows the 64 source tiles and the 64
// destination tiles with their names, per destination the connection markers, lock and undo
// buttons, the matrix lines, the layer buttons, the toolbar strip with the "Connected" indicator
// and the link label, and the menus. Creating it runs its load sequence: the router mode, the
// elements, LayoutMatrix, the window size and place, and the serial port set-up.
//
// It is the link's view (the link calls it after every status decoding and never touches a
// widget itself) and a view of the names (NameBook): the tiles, their tooltips, the marker
// tooltips and the status line show the book's names, and follow every rename at once, whether
// the naming dialog or another view of the book made it.
// Everything it runs on is handed in, so that tests run it on a scripted line with timers they
// fire by hand and a settings file of their own.

#include "link/LinkView.h"
#include "matrix/MarkerPlacement.h"
#include "matrix/MatrixZoom.h"
#include "matrix/StatusLine.h"
#include "names/NameProvider.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolBar;
class QTimer;
class QToolButton;

namespace rove {

class BlockingWindows;
class ClientArea;
class ConnectionDialog;
class MatrixCanvas;
class MatrixLine;
class MatrixTile;
class MessageSink;
class NameBook;
class RouterLink;
class SettingsStore;
class StatusLineLabel;
class NameDialog;

class FormMainWindow final : public QMainWindow, public LinkView, public NameProvider {
    Q_OBJECT
public:
    // names: the application's names, read from settings; both outlive the window.
    FormMainWindow(RouterLink& link, SettingsStore& settings, NameBook& names,
                   MessageSink& messages, QWidget* parent = nullptr);
    // A window with a name book of its own, read from settings (a run with no other view of the
    // names).
    FormMainWindow(RouterLink& link, SettingsStore& settings, MessageSink& messages,
                   QWidget* parent = nullptr);
    ~FormMainWindow() override;

    // Sizes, places and names the tiles, puts every per-destination element into its start
    // state, presents the router mode, sets the name tooltips and decodes the dummy frame.
    void LayoutMatrix();
    // Reads the stored router mode and brings the caption, the layer-2 and layer-3 marker
    // tooltips and the layer buttons into line with it. Run after the mode was changed.
    void ApplyRouterMode();
    // Pictures, tooltips and places of the three layer buttons from the layer enables and the
    // router mode. The buttons are on screen while the link is connected.
    void RefreshLayerButtons();
    // Tile tooltips "[#n] name" and the lock button tooltips from the current names.
    void RefreshNameTooltips();
    // Opens the naming dialog: 0..63 a source row, 64..127 destination row index - 64.
    void OpenNameDialog(int nameEditIndex);
    NameDialog* nameDialog() const;
    // Closes the port, then the windows; emits exited() for the application to end.
    void ExitRoutine();

    // The view of the link.
    void statusRefresh(const StatusRefresh& refresh, const CrosspointState& state) override;
    void connectedChanged(bool connected) override;
    void portOpenChanged(bool open) override;
    void portError(const QString& text) override;
    void panelRefresh() override;
    // The lost or busy line: "LabelLinkMessage" in the toolbar strip
    // (FormMainWindowLinkMessage.cpp).
    void lineLost(const QString& device, const QString& reason) override;
    void lineBusy(const QString& device) override;
    void lineLostCleared() override;

    // The names, as the book has them (and the tiles show them).
    QString sourceName(int row) const override;
    QString destinationName(int row) const override;
    NameBook& names() { return names_; }

    // H_tb: the toolbar's designed height in twips (the zoom leaves it as it is).
    int toolbarHeight() const;
    // How large and where the matrix is drawn: factor 1 at the designed size; a larger window
    // shows the whole client area larger, centred. The window is never smaller than designed.
    const MatrixZoom& zoom() const;

    // The chosen pair. A value above 63 means none. A click on a source tile chooses that source,
    // which stays chosen until another source tile is clicked; the pointer moved over a
    // destination tile chooses that destination. The keys choose too (the arrows the destination,
    // with shift the source): the last of pointer and keys wins. Both chosen tiles are framed. The
    // connected view shows the chosen destination's markers, lines, lock and undo buttons.
    int selectedSource() const { return selectedSource_; }
    int selectedDestination() const { return selectedDestination_; }
    void setSelectedSource(int source);
    void setSelectedDestination(int destination);
    // Chooses the pair from a pointer position in matrix twips (every pointer move over the
    // window and its elements arrives here).
    void TrackPointer(double x, double y);

    // The connection offer, run by a click on a destination tile (once it is clear that the
    // click does not begin a double-click), on the window's background or over a marker: opens
    // "Make Connection" for the chosen pair while the link is connected, both rows are chosen and
    // the destination is not locked. The main window is disabled until the dialog closes.
    void OfferConnection();
    // The "Make Connection" dialog while it is open, otherwise null.
    ConnectionDialog* linkDialog() const;

    // True while the lines of the chosen pair are drawn plain (width 1, black).
    bool selectionLinesPlain() const { return selectionLinesPlain_; }
    void setSelectionLinesPlain(bool plain) { selectionLinesPlain_ = plain; }
    // The "X" key: inverts SelectionLinesPlain and draws the chosen pair's lines red and 3 wide,
    // or plain again.
    void ToggleSelectionLines();

    // The windows that disable this one while they are open, one at a time (the naming dialog,
    // "Make Connection", the control panel editor).
    BlockingWindows& blockingWindows() { return *blocking_; }

    // The status line at the window's bottom edge: the chosen destination, its route in words,
    // and the chosen source. Brought up to date after every change it shows; the text is set
    // only when it changes.
    QString statusLineText() const;
    void refreshStatusLine();
    // A refused request (a locked destination, no router connected): told in the status line for
    // kNoticeMs and recorded in the event log (FormMainWindowNotices.cpp).
    void refuse(const QString& text);
    static constexpr int kNoticeMs = 4000;
    // After this long without a frame on an open port, the status line names the device it
    // listens on and since when.
    static constexpr int kSilenceMs = 1000;

    // Where the markers of a destination stand (twips) and whether they are shown.
    const RowMarkers& rowMarkers(int destination) const;

    RouterLink& link() { return link_; }
    SettingsStore& settings() { return settings_; }
    MessageSink& messages() { return messages_; }

signals:
    void sourceTileClicked(int row);
    void destinationTileClicked(int row);
    // A click on the window's background or over a connection marker: the connection offer.
    void backgroundClicked();
    void pointerMoved(QPointF windowTwips);
    void selectionChanged();
    // F1 in the main window, the naming dialog or "Make Connection".
    void helpRequested();
    // "Properties..." or its shortcut control and P: the properties dialog.
    void propertiesRequested();
    // A click on the link label.
    void webSiteRequested();
    // The link's moment for the panel editor to refresh itself (do_writeCP).
    void panelEditorRefreshDue();
    // The window shows a change of the names (by the naming dialog or from elsewhere).
    void namesChanged();
    // The exit routine has run: the port is closed and the application ends.
    void exited();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // load sequence
    void createElements();
    void createMenus();
    void createToolbar();
    void createSingleElements();
    void createRowElements(int row);
    void sizeAndPlaceWindow();
    void applyOuterSize();
    void createStatusLine(QWidget* client);
    void placeSingleElements();

    // zoom (FormMainWindowZoom.cpp): every element placed and sized for the canvas's zoom
    void applyZoom();
    void placeMatrix();
    void placeLayerButtons();
    void placeToolbar();
    void placeMarkersAgain();
    void zoomFonts();

    // refresh
    void refreshWaiting();
    void refreshConnected(const StatusRefresh& refresh, const CrosspointState& state);
    void applyRowMarkers(int row);
    void labelRowMarkers(int row, const CrosspointState& state);
    void offerChosenRow(int previous);
    void showChosenLines();
    void raiseChosenButtons(int destination);
    void setConnectedCommandsEnabled(bool enabled);
    QLabel* markerAt(const QPoint& windowPixels) const;

    // routing: the connection offer, its dialog, the lock and undo buttons, the chosen source
    void createRoutingCommands();
    void offerClickedDestination();
    void linkDialogActivated();
    void confirmConnection();
    void linkDialogFinished();
    void lockClicked(int row);
    void lockRedClicked(int row);
    void undoClicked(int row);
    bool refusedWhileWaiting(const char* request); // told as refused when not connected
    void showChosenButtons(int previous);
    void placeSourceMark();
    void placeMark(QFrame* mark, const QRect& tile, const QColor& colour);

    // keys: the chosen pair moved, renamed, locked and undone from the keyboard
    void createKeyCommands();
    bool chosenButtonsOffered() const;
    void lockChosenDestination();
    void undoChosenDestination();
    void placeDestinationMark();
    void pointerMovedOver(QPointF matrixTwips, QPointF global);

    // names
    FormMainWindow(RouterLink& link, SettingsStore& settings, std::unique_ptr<NameBook> ownNames,
                   MessageSink& messages, QWidget* parent);
    void showNames(int nameIndex); // the book's change on the tiles and their tooltips
    void showNameTooltips(int row);
    void acceptName(int nameEditIndex, const QString& text);
    void nameDialogFinished();

    // the note on the line's trouble: the device, then what happened
    void showLinkMessage(const QString& device, const QString& tail);

    // layer buttons
    void toggleLayer(int layer);
    void showLayerButtons();

    std::unique_ptr<NameBook> ownNames_; // the book, when the window has one of its own
    RouterLink& link_;
    SettingsStore& settings_;
    NameBook& names_;
    MessageSink& messages_;
    CrosspointState& state_;

    ClientArea* client_ = nullptr;
    MatrixCanvas* canvas_ = nullptr;
    std::array<MatrixTile*, 64> sourceTiles_{};
    std::array<MatrixTile*, 64> destinationTiles_{};
    std::array<QToolButton*, 64> lockButtons_{};
    std::array<QToolButton*, 64> lockRedButtons_{};
    std::array<QToolButton*, 64> undoButtons_{};
    std::array<MatrixLine*, 128> lines_{};
    std::array<QLabel*, 64> videoMarkers_{};
    std::array<QLabel*, 64> audio1Markers_{};
    std::array<QLabel*, 64> audio2Markers_{};
    std::array<QToolButton*, 3> layerButtons_{}; // video, audio 1, audio 2
    std::array<int, 3> layerButtonLefts_{};      // their places for the router mode, twips

    QToolBar* toolbar_ = nullptr;
    QLabel* dummyToolbar_ = nullptr;
    QLabel* labelPCEnable_ = nullptr;
    QLabel* linkLabel_ = nullptr;
    QLabel* linkMessage_ = nullptr; // LabelLinkMessage, made at the first loss of the line
    QString linkMessageDevice_, linkMessageTail_; // what the note says, to place it again
    QLabel* pleaseWait_ = nullptr;
    StatusLineLabel* statusLine_ = nullptr;
    BlockingWindows* blocking_ = nullptr;
    QAction* openFileButton_ = nullptr;
    QAction* saveFileAsButton_ = nullptr;
    QAction* lockPanelButton_ = nullptr;
    QAction* cpDefineButton_ = nullptr;
    QAction* mnuOpen_ = nullptr;

    // per destination: the markers as the refresh worked them out, and as last put on screen
    std::array<RowMarkers, 64> rows_{};
    std::array<RowMarkers, 64> shownRows_{};
    // per destination: what the marker tooltips were last built from
    struct RowLabels {
        int video = -1;
        int audio1 = -1;
        int audio2 = -1;
        quint64 version = 0;
    };
    std::array<RowLabels, 64> labels_{};
    // The names the marker tooltips are built from, as of markerNamesVersion_.
    std::array<QString, 64> markerSourceNames_, markerDestinationNames_;
    quint64 markerNamesVersion_ = 0;
    // raised whenever a name or the router mode changes, so that the tooltips are rebuilt
    quint64 labelVersion_ = 1;

    int selectedSource_ = 0;
    int selectedDestination_ = 0;
    bool selectionLinesPlain_ = true;
    bool refreshConnected_ = false; // the last refresh was one of the connected state
    // What the last connected refresh worked from: a frame that brings the same again (as most
    // do) leaves every widget as it is without visiting any of them. The markers' places are
    // among the inputs because the placing rules read what the previous frame left.
    struct RefreshInputs {
        std::array<RowMarkers, 64> rows{};
        RowBytes video{}, audio1{}, audio2{};
        RowBytes previousAudio1{}, previousAudio2{};
        RowFlags locked{}, lockRequested{};
        bool videoEnabled = false, audio1Enabled = false, audio2Enabled = false;
        bool avRs422Mode = false;
        bool connectedShown = false;
        int chosenDestination = -1;
        int toolbarHeight = 0;
        quint64 labelVersion = 0;
        bool operator==(const RefreshInputs&) const = default;
    };
    std::optional<RefreshInputs> refreshedInputs_; // none after a waiting-state refresh
    QList<int> shownLines_;
    QPointer<NameDialog> nameDialog_;
    QPointer<ConnectionDialog> linkDialog_;
    int offeredSource_ = kLastRow + 1; // the pair that the open dialog names
    int offeredDestination_ = kLastRow + 1;
    QTimer* offerDelay_ = nullptr; // a click on a destination tile waits for a double-click
    int clickedDestination_ = kLastRow + 1;
    QFrame* sourceMark_ = nullptr; // the frame around the chosen source's tile
    QString nameWriteWarning_;     // shown once the naming dialog has closed
    QString linkDialogWarning_;    // shown once "Make Connection" has closed
    StatusLineFacts statusFacts_;  // what the status line shows now
    // refusals and the silent router in the status line (FormMainWindowNotices.cpp)
    void createNotices();
    bool routerSilent() const;
    void checkRouterSilence();
    void listenFrom(bool portOpen); // the port opened (listening starts now) or closed
    QString describeDestination(int row) const;
    QString notice_;
    QTimer* noticeTimer_ = nullptr;
    QTimer* silenceCheck_ = nullptr;
    bool portOpen_ = false;
    quint64 framesHeard_ = 0; // frames received as of lastHeardMs_
    qint64 lastHeardMs_ = 0;  // when the port opened or a frame was last seen
    bool statusLineSet_ = false;
    QRect designedFrame_;              // the window's designed outer place, in pixels
    QTimer* outerSizeCheck_ = nullptr; // waits for the window manager's frame after the show
    int outerSizeChecks_ = 0;
    bool exited_ = false;

    QFrame* destinationMark_ = nullptr; // the frame around the chosen destination's tile
    QPointF lastPointer_{-1e9, -1e9};   // where the last pointer move was, on the screen
    int toolbarHeight_ = 0;             // H_tb, as the toolbar was made
};

} // namespace rove
