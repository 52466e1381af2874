#pragma once
// The serial devices the computer reports, as the properties dialog offers them: each by the
// path that stays the same across plugging and restarts (/dev/serial/by-id/... where the system
// has one) with its short name, description, maker and serial number.

#include <QList>
#include <QString>
#include <functional>

namespace rove {

struct SerialDevice {
    QString path;      // what is stored as the port's device
    QString shortName; // "ttyUSB0"
    QString description;
    QString manufacturer;
    QString serialNumber;
};

using SerialDeviceList = std::function<QList<SerialDevice>()>;

// Every serial port QSerialPortInfo reports; byIdFolder is where the stable names are looked for.
QList<SerialDevice>
SystemSerialDevices(const QString& byIdFolder = QStringLiteral("/dev/serial/by-id"));

// One line of the device list: the path, then the short name and what else is known of it,
// "/dev/serial/by-id/usb-X-if00-port0  (ttyUSB0: USB UART, FTDI, serial A1)".
QString SerialDeviceText(const SerialDevice& device);

} // namespace rove
