#pragma once
// SerialLine on QSerialPort, with the link's fixed line settings. A hang-up, an end of file or a
// resource error of the device closes the port and is reported as a loss: a dead descriptor is
// never polled.

#include "link/SerialLine.h"

#include <QSerialPort>

#if defined(Q_OS_UNIX)
#include <termios.h>
#endif

namespace rove {

class QtSerialLine final : public SerialLine {
public:
    QtSerialLine();

    void setDevice(const QString& device) override { device_ = device; }
    QString device() const override { return device_; }
    bool setOpen(bool open) override;
    bool isOpen() const override { return port_.isOpen(); }
    QString errorText() const override { return errorText_; }
    // A refusal for want of permission on a device that the user may read and write: another
    // program has locked it or holds it exclusively.
    bool openFailedBusy() const override { return busy_; }
    qint64 bytesWaiting() const override { return port_.bytesAvailable(); }
    // What the port has read, and what waits in the terminal besides: the terminal gives at
    // most 64 characters a read, which would otherwise cost a wakeup each.
    QByteArray readAll() override;
    qint64 outputCount() const override { return port_.bytesToWrite(); }
    // The block leaves at once, not when the event loop next gets to the port: the answer is
    // on the line before the window refreshes and repaints. With nothing else waiting it goes
    // to the terminal directly, which spares the port's write notifier a round through the
    // event loop at every frame; what the terminal does not take goes through the port.
    void write(const QByteArray& block) override;
    // Sets the terminal's least read count (VMIN, at most 255): the port's descriptor reads as
    // ready only once that many characters are in, so a frame wakes the link twice, not at every
    // few characters the line delivers.
    void wakeAfter(int characters) override;

private:
    void deviceFailed(QSerialPort::SerialPortError error);

    QSerialPort port_;
    QString device_;
    QString errorText_;
    bool lossPending_ = false; // a loss is reported once the port's own handler has returned
    bool busy_ = false;
    int wakeAfter_ = 0; // the least read count set on the open port; 0: the port's own
#if defined(Q_OS_UNIX)
    bool haveSettings_ = false; // settings_ holds the open port's terminal settings
    termios settings_{};
#endif
};

// Why an open line was lost, in the system's words: "the device was removed" when its device is
// gone, "the device hung up" for a hang-up or an end of file (for which the system gives no error
// code of its own), otherwise the error of the failing read or write.
QString LineLossReason(QSerialPort& port, QSerialPort::SerialPortError error,
                       const QString& device);

// The text shown when a port cannot be opened: the device, the reason, and for a permission
// failure how to get access.
QString PortOpenErrorText(const QString& device, QSerialPort::SerialPortError error,
                          const QString& reason);

} // namespace rove
