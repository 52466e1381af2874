#pragma once
// The properties dialog frmProperties: the serial port of the router link and the router mode.
// The main window shows it modally; OK changes the port (falling back to the old one when the
// new one cannot be opened), stores "CommPort" and "Router Mode" and lets the main window follow
// the mode through its hooks.

#include "settings/ui/SerialDevices.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace rove {

class RouterLink;
class SettingsStore;

// What the dialog asks of the main window. Every hook may be left empty.
struct PropertiesHooks {
    // OK, after the settings are stored: the layer-3 connection markers (ImageAudio2) are to be
    // visible exactly when the argument is true (standard mode chosen and layer 3 enabled).
    std::function<void(bool visible)> setLayer3MarkersVisible;
    // OK, last step before closing: ApplyRouterMode (caption, marker tooltips, layer buttons).
    std::function<void()> applyRouterMode;
    // F1: the user manual window; the dialog stays open.
    std::function<void()> showHelp;
    // The warning box; empty means ShowWarning.
    std::function<void(QWidget* parent, const QString& text)> warn;
    // The serial devices offered in the device list; empty means SystemSerialDevices.
    SerialDeviceList serialDevices;
};

// The new row under the designed elements: the device of the chosen port.
inline constexpr int kDeviceRowTop = 2340;   // twips, in the settings frame
inline constexpr int kDeviceRowHeight = 420; // the dialog and its tab strip grow by this

class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    PropertiesDialog(RouterLink& link, SettingsStore& settings, PropertiesHooks hooks,
                     QWidget* parent = nullptr);

    // Fills the dialog from the serial port and the settings: the port list "Com1".."Com16"
    // (each with its device as tooltip) at the port's number, the device list with the serial
    // devices of the computer and the chosen port's device, and the option of the mode the
    // application runs in.
    void LoadPropertySettings();

    // The device typed or chosen in the device list.
    QString chosenDevice() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void placeOver(const QWidget* mainWindow);
    void buildDeviceRow();
    void fillDevices();
    void showDeviceOfPort();
    void fitDeviceField(const QString& device);
    bool applyPortAndDevice();
    bool reopenOnDevice(QString* error);
    void ok();
    void warn(const QString& text);

    RouterLink& link_;
    SettingsStore& settings_;
    PropertiesHooks hooks_;

    QTabWidget* tabSettings_ = nullptr;
    QFrame* fraSettings_ = nullptr;
    QLabel* label1_ = nullptr;
    QComboBox* cboPort_ = nullptr;
    QRadioButton* option1_ = nullptr;
    QRadioButton* option2_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QLabel* lblDevice_ = nullptr;
    QComboBox* cboDevice_ = nullptr;
    int designedDeviceWidth_ = 0; // pixels: the field's width before it grew for a path
};

} // namespace rove
