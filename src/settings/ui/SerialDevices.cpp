/*
 * Lists the serial ports the system reports and turns each into one line of the device list. For
 * every port, the path kept is the link in the by-id folder that resolves to the same device, and
 * the port's own system location when no link leads there. Only links whose target resolves are
 * used, and when several lead to one device the first one listed wins. SerialDeviceText then joins
 * that path with whatever else is known of the device.
 */
#include "settings/ui/SerialDevices.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSerialPortInfo>

namespace rove {

QList<SerialDevice> SystemSerialDevices(const QString& byIdFolder) {
    // the stable names are links to the devices: the device each one leads to
    QHash<QString, QString> stableName;
    const QFileInfoList links =
        QDir(byIdFolder).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& link : links) {
        const QString target = link.canonicalFilePath();
        // A broken link resolves to an empty path and is skipped; a second link to a device
        // already named is ignored, so each device keeps one stable name.
        if (!target.isEmpty() && !stableName.contains(target))
            stableName.insert(target, link.absoluteFilePath());
    }

    QList<SerialDevice> devices;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        SerialDevice d;
        d.shortName = port.portName();
        // Both sides are resolved to canonical paths so that a link and the port meet on the same
        // real device; with no matching link the system location, such as /dev/ttyUSB0, is kept.
        d.path = stableName.value(QFileInfo(port.systemLocation()).canonicalFilePath(),
                                  port.systemLocation());
        d.description = port.description();
        d.manufacturer = port.manufacturer();
        d.serialNumber = port.serialNumber();
        devices.append(d);
    }
    return devices;
}

QString SerialDeviceText(const SerialDevice& device) {
    QStringList known;
    for (const QString& part : {device.description, device.manufacturer})
        if (!part.isEmpty())
            known.append(part);
    if (!device.serialNumber.isEmpty())
        known.append(QStringLiteral("serial ") + device.serialNumber);
    QString about = device.shortName;
    if (!known.isEmpty())
        about +=
            (about.isEmpty() ? QString() : QStringLiteral(": ")) + known.join(QStringLiteral(", "));
    // The path stands alone when nothing else is known or the text would only repeat it; with only
    // a description "USB UART" and no short name the line is "path  (USB UART)", with no colon.
    if (about.isEmpty() || about == device.path)
        return device.path;
    return device.path + QStringLiteral("  (") + about + QLatin1Char(')');
}

} // namespace rove
