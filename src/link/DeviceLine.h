#pragma once
// The router's line as the application opens it: a serial port, or a serial device server on the
// network when the device is "tcp://HOST:PORT". The device text chooses at each open; the link
// and the properties dialog see one line.

#include "link/QtSerialLine.h"
#include "link/TcpLine.h"

namespace rove {

class DeviceLine final : public SerialLine {
public:
    DeviceLine();

    void setDevice(const QString& device) override { device_ = device; }
    QString device() const override { return device_; }
    bool setOpen(bool open) override;
    bool isOpen() const override { return current_->isOpen(); }
    QString errorText() const override { return current_->errorText(); }
    bool openFailedBusy() const override { return current_->openFailedBusy(); }
    qint64 bytesWaiting() const override { return current_->bytesWaiting(); }
    QByteArray readAll() override { return current_->readAll(); }
    qint64 outputCount() const override { return current_->outputCount(); }
    void write(const QByteArray& block) override { current_->write(block); }
    void wakeAfter(int characters) override { current_->wakeAfter(characters); }

private:
    QtSerialLine serial_;
    TcpLine tcp_;
    SerialLine* current_ = &serial_;
    QString device_;
};

} // namespace rove
