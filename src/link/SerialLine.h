#pragma once
// The serial line to the router, as the link uses it. QtSerialLine drives a real port, TcpLine a
// serial device server on the network, DeviceLine the one of them that the device names; tests
// can run the link on a scripted line.

#include <QByteArray>
#include <QString>
#include <functional>

namespace rove {

class SerialLine {
public:
    virtual ~SerialLine() = default;

    // The device the next open uses ("/dev/ttyS0", "/dev/pts/7", "COM1").
    virtual void setDevice(const QString& device) = 0;
    virtual QString device() const = 0;

    // Opens or closes the line with the link's fixed settings (38400 baud, 8 data bits, no
    // parity, 2 stop bits, RTS off). On failure returns false and errorText() says why.
    virtual bool setOpen(bool open) = 0;
    virtual bool isOpen() const = 0;
    virtual QString errorText() const = 0;
    // Whether the last open failed because another program holds the device; such a port is
    // tried again, as a lost one.
    virtual bool openFailedBusy() const { return false; }

    // Characters waiting to be read, and all of them read at once.
    virtual qint64 bytesWaiting() const = 0;
    virtual QByteArray readAll() = 0;
    // Characters written and not yet sent.
    virtual qint64 outputCount() const = 0;
    virtual void write(const QByteArray& block) = 0;
    // The reader can do nothing before this many more characters have arrived: a line that can
    // holds back onReadyRead until then (never later), which spares the reader a wakeup for
    // every few characters of a frame. A hint; a line may raise onReadyRead sooner.
    virtual void wakeAfter(int characters) { (void)characters; }

    // Raised on the user-interface thread whenever new characters arrived.
    std::function<void()> onReadyRead;
    // Raised on the user-interface thread when the device is gone (a hang-up, an end of file, a
    // resource error, a dropped connection). The line has closed itself before; reason says what
    // happened, in the system's words.
    std::function<void(const QString& reason)> onLost;
};

} // namespace rove
