#pragma once
// SerialLine on a raw TCP byte stream, for a router behind a serial device server: the device is
// "tcp://HOST:PORT". The line settings belong to the server's own serial port and do not apply.
// A dropped or failed connection closes the line and is reported as a loss, like an unplugged
// serial device.

#include "link/SerialLine.h"

#include <QTcpSocket>
#include <QTimer>

namespace rove {

// Whether the device names a network line ("tcp://", in any letter case).
bool IsTcpDevice(const QString& device);
// Splits "tcp://HOST:PORT" (an IPv6 host in brackets); false unless the device is one.
bool ParseTcpDevice(const QString& device, QString* host, quint16* port);

class TcpLine final : public SerialLine {
public:
    TcpLine();

    void setDevice(const QString& device) override { device_ = device; }
    QString device() const override { return device_; }
    // Connects to the server. A refused connection or a bad address fails at once with the
    // error text; a connection that takes longer (a host name to look up, a slow network) is
    // open while it is being made, and reported lost if it does not come about.
    bool setOpen(bool open) override;
    bool isOpen() const override { return open_; }
    QString errorText() const override { return errorText_; }
    qint64 bytesWaiting() const override { return socket_.bytesAvailable(); }
    QByteArray readAll() override { return socket_.readAll(); }
    qint64 outputCount() const override { return socket_.bytesToWrite(); }
    // The block goes to the network at once.
    void write(const QByteArray& block) override {
        socket_.write(block);
        socket_.flush();
    }

private:
    void connectionFailed(const QString& reason);

    QTcpSocket socket_;
    QTimer connectTimeout_;
    QString device_;
    QString errorText_;
    bool open_ = false;
    bool lossPending_ = false; // a loss is reported once the socket's own handler has returned
};

} // namespace rove
