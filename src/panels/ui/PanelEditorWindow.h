#pragma once
// The panel editor window "Define Cotrol Panel": one button per slot of the chosen panel type,
// captioned with the name assigned to it, a selector list to change an assignment, the panel
// file commands, and the transfer of the map to and from the panel at the chosen address over
// the router link.
//
// Each opening is a new window: constructing it opens the editor (the shared panel state gets
// the default map and address 0, the main window is disabled); closing it closes the editor
// (address 127, no write) and deletes the window. The link's panel refresh is do_writeCP().

#include "link/CrosspointState.h"
#include "names/NameProvider.h"
#include "panels/PanelFile.h"
#include "panels/PanelModel.h"
#include "panels/ui/PanelEditorHooks.h"
#include "panels/ui/PanelGeometry.h"

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <array>

class QComboBox;
class QLabel;

namespace rove {

class SelectorList;
class WrapButton;

inline constexpr const char* kPanelEditorCaption = "Define Cotrol Panel";
inline constexpr const char* kWriteCaption = "WRITE To Panel";
inline constexpr const char* kCancelWriteCaption = "Cancel Write";
inline const QColor kWriteColour{255, 192, 192};
inline const QColor kCancelWriteColour{255, 0, 0};
inline const QColor kSlotButtonColour{239, 222, 189};

class PanelEditorWindow : public QWidget {
    Q_OBJECT
public:
    // panel: the shared panel state; link: the crosspoint state, for the latest status frame;
    // names: the current source and destination names.
    PanelEditorWindow(PanelState& panel, const CrosspointState& link, const NameProvider& names,
                      PanelEditorHooks hooks = {});
    ~PanelEditorWindow() override;

    // Redoes captions, visibility and positions of the buttons, the top row and the window size
    // for the selected type (following the panel's reported type while the type list is off).
    void LayoutPanel();
    // Opens the selector list over the button of slot PanelEditIndex.
    void ShowSelector();
    // Refreshes the transfer controls from the shared panel state; the link calls it after the
    // panel step of every status frame decoded while connected.
    void do_writeCP();

    // The save dialog with the given proposed name: the chosen path (".cpf" added to a name
    // without an extension), or an empty text when cancelled.
    QString GetFileName(const QString& defaultName);
    // Writes the map to path; a failure is shown in a message box and returns false.
    bool SaveFileAs(const QString& path);

    // What the elements do when clicked or chosen.
    void Load_file_Click();
    void Save_file_Click();
    void READCP_Click();
    void WRITECP_Click();
    void CPAddress_Click(int index);
    void cp_type_Click(int index);
    void cpbutton_Click(int slot);

    // The type the buttons are laid out for.
    int selectedType() const;
    // Where an element stands, in twips from the window's top left corner.
    TwipsRect slotRect(int slot) const { return slotRects_[static_cast<std::size_t>(slot)]; }
    // The window's outer size in twips, as the layout sets it.
    TwipsSize windowSizeTwips() const { return windowTwips_; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct FrameMargins {
        int left = 0, top = 0, width = 0, height = 0; // width and height: both sides together
    };
    static constexpr int kFrameChecks = 50; // give up looking for a frame after a second

    void createElements();
    QPoint designedFramePosition() const;
    void placeWindow();
    void attachToMainWindow();
    FrameMargins frameMargins() const;
    void applyWindowSize();
    void checkFrame();
    void closeEditor();
    void followReportedType();
    bool reportsChosenPanel() const;
    QString captionOf(int slot) const;
    void setCaption(int slot);
    void setAllCaptions();
    void place(QWidget* element, const TwipsRect& r);
    void selectorEnter();
    void hideSelector();
    void message(const QString& text);
    QString runFileDialog(const PanelFileDialog& dialog);
    void takeMap(const QString& path, const PanelFileContent& content);
    bool connectedShown() const;

    PanelState& panel_;
    const CrosspointState& link_;
    const NameProvider& names_;
    PanelEditorHooks hooks_;

    bool open_ = false;
    bool fileCommand_ = false; // a file command's dialog is up: the window must not go
    int layoutType_ = 0;       // the type of the last layout
    TwipsSize windowTwips_;
    std::array<TwipsRect, kPanelSlots> slotRects_{};
    SlotRole selectorRole_ = SlotRole::Source;
    QTimer frameWatch_; // after the first map, until the window manager has framed it
    int frameChecks_ = 0;
    bool frameKnown_ = false; // own frame seen, or none to be had

    WrapButton* Load_file = nullptr;
    WrapButton* Save_file = nullptr;
    WrapButton* READCP = nullptr;
    WrapButton* WRITECP = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cp_type = nullptr;
    QComboBox* CPAddress = nullptr;
    std::array<WrapButton*, kPanelSlots> cpbutton{};
    SelectorList* sdsel_combo = nullptr;
};

} // namespace rove
