// The properties dialog's device row: the device the chosen port number stands for (the setting
// "Com<n>" of section "Ports"), chosen from the serial devices of the computer or typed (a
// device not plugged in now, or "tcp://HOST:PORT"), and the port change that OK makes with it.
// The field shows the device's whole path: the dialog grows with it, up to a bound, and the
// tooltip holds it whole.

#include "settings/ui/PropertiesDialog.h"

#include "link/RouterLink.h"
#include "link/SerialLine.h"
#include "matrix/Twips.h"
#include "settings/SettingsStore.h"
#include "settings/ui/FitCaption.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>

#include <algorithm>

namespace rove {

namespace {

constexpr int kDevicePathRole = Qt::UserRole;
constexpr int kDeviceListWidth = 480;      // pixels: the popup shows whole stable names
constexpr int kMostDeviceFieldWidth = 600; // pixels: the widest the field grows for a path

QString PortKey(int portNumber) {
    return QStringLiteral("Com") + QString::number(portNumber);
}

const QString& PortsSection() {
    static const QString section = QStringLiteral("Ports");
    return section;
}

} // namespace

void PropertiesDialog::buildDeviceRow() {
    lblDevice_ = new QLabel(QStringLiteral("Device"), fraSettings_);
    lblDevice_->setObjectName(QStringLiteral("lblDevice"));
    lblDevice_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblDevice_->setGeometry(FittedLabelRect(lblDevice_, PxRect({120, kDeviceRowTop, 495, 315})));

    cboDevice_ = new QComboBox(fraSettings_);
    cboDevice_->setObjectName(QStringLiteral("cboDevice"));
    cboDevice_->setEditable(true); // a device that is not plugged in now can be typed
    cboDevice_->setInsertPolicy(QComboBox::NoInsert);
    const int left = std::max(Px(720), lblDevice_->geometry().right() + 4);
    cboDevice_->setGeometry(left, Px(kDeviceRowTop), Px(2625 - 120) - left, Px(315));
    designedDeviceWidth_ = cboDevice_->width();
    cboDevice_->view()->setMinimumWidth(kDeviceListWidth);
    lblDevice_->setBuddy(cboDevice_);
    // an entry of the list puts its device alone into the field
    connect(cboDevice_, &QComboBox::activated, this, [this](int index) {
        const QString path = cboDevice_->itemData(index, kDevicePathRole).toString();
        if (!path.isEmpty())
            cboDevice_->setEditText(path);
    });
}

void PropertiesDialog::fillDevices() {
    const QList<SerialDevice> devices =
        hooks_.serialDevices ? hooks_.serialDevices() : SystemSerialDevices();
    cboDevice_->clear();
    for (const SerialDevice& device : devices) {
        cboDevice_->addItem(SerialDeviceText(device), device.path);
        cboDevice_->setItemData(cboDevice_->count() - 1, device.path, Qt::ToolTipRole);
    }
    showDeviceOfPort();
}

void PropertiesDialog::showDeviceOfPort() {
    const QString device = PortDevice(cboPort_->currentIndex() + 1, &settings_);
    cboDevice_->setCurrentIndex(cboDevice_->findData(device, kDevicePathRole));
    cboDevice_->setEditText(device);
    cboDevice_->setToolTip(device);
    fitDeviceField(device);
}

void PropertiesDialog::fitDeviceField(const QString& device) {
    // the field, its tab and the dialog grow alike until the whole path shows, up to a bound;
    // a longer path scrolls in the field and shows whole in the tooltip
    QStyleOptionComboBox option;
    option.initFrom(cboDevice_);
    option.editable = true;
    const QRect field = cboDevice_->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, cboDevice_);
    const int chrome = cboDevice_->width() - field.width() + 6; // the line edit's own margins
    const int needed = cboDevice_->fontMetrics().horizontalAdvance(device) + chrome;
    const int width = std::clamp(needed, designedDeviceWidth_,
                                 std::max(designedDeviceWidth_, kMostDeviceFieldWidth));
    const int grow = width - cboDevice_->width();
    if (grow == 0)
        return;
    cboDevice_->resize(width, cboDevice_->height());
    tabSettings_->resize(tabSettings_->width() + grow, tabSettings_->height());
    setFixedSize(this->width() + grow, height());
    cboDevice_->lineEdit()->setCursorPosition(0);
}

QString PropertiesDialog::chosenDevice() const {
    const QString typed = cboDevice_->currentText().trimmed();
    // a whole line of the list stands for its device
    const int entry = cboDevice_->findText(typed, Qt::MatchExactly);
    if (entry >= 0)
        return cboDevice_->itemData(entry, kDevicePathRole).toString();
    return typed;
}

bool PropertiesDialog::applyPortAndDevice() {
    const int chosen = cboPort_->currentIndex() + 1;
    const QString device = chosenDevice();
    const QString key = PortKey(chosen);
    const QString oldSetting = settings_.read(PortsSection(), key);
    const bool newDevice = !device.isEmpty() && device != PortDevice(chosen, &settings_);
    if (newDevice)
        settings_.write(PortsSection(), key, device); // the open below reads it

    QString error;
    bool opened = true;
    if (chosen != link_.portNumber())
        opened = link_.changePort(chosen, &settings_, &error);
    else if (newDevice)
        opened = reopenOnDevice(&error);
    if (opened)
        return true;

    // the port number keeps the device it had, and the old port is open again (a port change
    // has opened it already)
    if (newDevice) {
        settings_.write(PortsSection(), key, oldSetting);
        if (chosen == link_.portNumber()) {
            link_.setPortNumber(chosen, &settings_);
            link_.ensurePortOpen();
        }
    }
    warn(error);
    cboPort_->setCurrentIndex(link_.portNumber() - 1);
    showDeviceOfPort();
    cboPort_->repaint();
    return false;
}

bool PropertiesDialog::reopenOnDevice(QString* error) {
    // the same port number on another device: closed, then opened on the new device, as a
    // port change does; on failure the old device is opened again
    SerialLine& line = link_.line();
    const int number = link_.portNumber();
    if (line.isOpen())
        line.setOpen(false);
    link_.setPortNumber(number, &settings_);
    link_.ensurePortOpen(); // tells the main window whether the port is open
    if (line.isOpen())
        return true;
    *error = line.errorText();
    return false;
}

} // namespace rove
