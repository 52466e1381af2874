#pragma once
// SerialLine on QSerialPort, with the link's fixed line settings. A hang-up, an end of file or a
// resource error of the device closes the port and is reported as a loss: a dead descriptor is
// never polled.

#include "link/SerialLine.h"

#include <QSerialPort>

namespace rove {

class QtSerialLine final : public SerialLine {
public:
    QtSerialLine();

    void setDevice(const QString& device) override { device_ = device; }
    QString device() const override { return device_; }
    bool setOpen(bool open) override;
    bool isOpen() const override { return port_.isOpen(); }
    QString errorText() const override { return errorText_; }
    qint64 bytesWaiting() const override { return port_.bytesAvailable(); }
    QByteArray readAll() override { return port_.readAll(); }
    qint64 outputCount() const override { return port_.bytesToWrite(); }
    // The block leaves at once, not when the event loop next gets to the port: the answer is
    // on the line before the window refreshes and repaints.
    void write(const QByteArray& block) override {
        port_.write(block);
        port_.flush();
    }

private:
    void deviceFailed(QSerialPort::SerialPortError error);

    QSerialPort port_;
    QString device_;
    QString errorText_;
    bool lossPending_ = false; // a loss is reported once the port's own handler has returned
};

// The text shown when a port cannot be opened: the device, the reason, and for a permission
// failure how to get access.
QString PortOpenErrorText(const QString& device, QSerialPort::SerialPortError error,
                          const QString& reason);

} // namespace rove
