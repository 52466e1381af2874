#include "link/QtSerialLine.h"

#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <algorithm>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace rove {

namespace {
// Ten frames of 291 characters, as the router link's receive buffer.
constexpr qint64 kReceiveBufferSize = 2910;
// Whether this user may read and write the device: a refusal "for want of permission" is then
// another program's lock or exclusive hold.
bool MayUse(const QString& device) {
#if defined(Q_OS_UNIX)
    return ::access(QFile::encodeName(device).constData(), R_OK | W_OK) == 0;
#else
    Q_UNUSED(device);
    return true; // a port that exists but cannot be opened is held by another program
#endif
}

} // namespace

QString LineLossReason(QSerialPort& port, QSerialPort::SerialPortError error,
                       const QString& device) {
#if defined(Q_OS_UNIX)
    if (!device.isEmpty() && !QFileInfo::exists(device))
        return QStringLiteral("the device was removed");
    // A read that meets the end of the line sets no error code of the system: the port's error
    // text would then be whatever an earlier call left behind. A hang-up is told by the line.
    if (error == QSerialPort::ReadError && port.handle() >= 0) {
        pollfd line{port.handle(), POLLIN, 0};
        if (::poll(&line, 1, 0) == 1 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
            return QStringLiteral("the device hung up");
        return QStringLiteral("the device ended the line");
    }
#else
    Q_UNUSED(error);
    Q_UNUSED(device);
#endif
    return port.errorString();
}

QString PortOpenErrorText(const QString& device, QSerialPort::SerialPortError error,
                          const QString& reason) {
    QString text = QStringLiteral("The serial port %1 cannot be opened: %2.").arg(device, reason);
    if (error == QSerialPort::PermissionError) {
        text += QStringLiteral(
            "\n\nThe port may be in use by another program, or your user may not be allowed to "
            "use it. To get access, add your user to the \"dialout\" group "
            "(sudo adduser $USER dialout) and log in again.");
    } else if (error == QSerialPort::DeviceNotFoundError) {
        text += QStringLiteral("\n\nCheck that the router's serial adapter is plugged in, or "
                               "choose another port under Options, Properties.");
    }
    return text;
}

QtSerialLine::QtSerialLine() {
    port_.setReadBufferSize(kReceiveBufferSize);
    QObject::connect(&port_, &QSerialPort::readyRead, [this] {
        if (onReadyRead)
            onReadyRead();
    });
    QObject::connect(&port_, &QSerialPort::errorOccurred,
                     [this](QSerialPort::SerialPortError error) { deviceFailed(error); });
}

void QtSerialLine::deviceFailed(QSerialPort::SerialPortError error) {
    // A hung-up or unplugged device reads as an I/O error (a resource error) or as an end of
    // file (a read error); writing to it fails too. Anything else is no loss.
    const bool gone = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                      error == QSerialPort::WriteError;
    if (!gone || !port_.isOpen() || lossPending_)
        return;
    lossPending_ = true;
    const QString reason = LineLossReason(port_, error, device_);
    // The port is in the middle of its own read or write: close it once that has returned, which
    // is before the event loop polls the descriptor again.
    QMetaObject::invokeMethod(
        &port_,
        [this, reason] {
            if (!lossPending_ || !port_.isOpen())
                return; // closed or opened anew by the link meanwhile
            lossPending_ = false;
            port_.close();
            port_.clearError();
            if (onLost)
                onLost(reason);
        },
        Qt::QueuedConnection);
}

void QtSerialLine::wakeAfter(int characters) {
#if defined(Q_OS_UNIX)
    // only the control characters change: the drivers leave the line itself alone then
    const int count = std::clamp(characters, 1, 255);
    if (count == wakeAfter_ || !port_.isOpen())
        return;
    if (!haveSettings_) {
        if (::tcgetattr(port_.handle(), &settings_) != 0)
            return;
        haveSettings_ = true;
    }
    settings_.c_cc[VMIN] = static_cast<cc_t>(count);
    settings_.c_cc[VTIME] = 0; // no timer: the count alone decides
    if (::tcsetattr(port_.handle(), TCSANOW, &settings_) == 0)
        wakeAfter_ = count;
#else
    Q_UNUSED(characters);
#endif
}

void QtSerialLine::write(const QByteArray& block) {
    qsizetype written = 0;
#if defined(Q_OS_UNIX)
    if (port_.isOpen() && port_.bytesToWrite() == 0) {
        const ssize_t n =
            ::write(port_.handle(), block.constData(), static_cast<std::size_t>(block.size()));
        if (n > 0)
            written = n; // a failure is the port's to find and report with the rest
    }
#endif
    if (written < block.size()) {
        port_.write(block.constData() + written, block.size() - written);
        port_.flush();
    }
}

QByteArray QtSerialLine::readAll() {
    QByteArray all = port_.readAll();
#if defined(Q_OS_UNIX)
    // bounded by what the terminal said it holds, and by the port's own buffer size; an error
    // or an end of the line is left for the port's next read to find and report
    int waiting = 0;
    if (!port_.isOpen() || ::ioctl(port_.handle(), FIONREAD, &waiting) != 0 || waiting <= 0)
        return all;
    const qsizetype start = all.size();
    all.resize(start + std::min<qsizetype>(waiting, kReceiveBufferSize));
    qsizetype got = start;
    while (got < all.size()) {
        const ssize_t n =
            ::read(port_.handle(), all.data() + got, static_cast<std::size_t>(all.size() - got));
        if (n <= 0)
            break;
        got += n;
    }
    all.truncate(got);
#endif
    return all;
}

bool QtSerialLine::setOpen(bool open) {
    errorText_.clear();
    wakeAfter_ = 0;
#if defined(Q_OS_UNIX)
    haveSettings_ = false;
#endif
    lossPending_ = false;
    busy_ = false;
    if (!open) {
        if (port_.isOpen())
            port_.close();
        return true;
    }
    if (port_.isOpen())
        return true;
    port_.setPortName(device_);
    port_.setBaudRate(QSerialPort::Baud38400);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::TwoStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        errorText_ = PortOpenErrorText(device_, port_.error(), port_.errorString());
        busy_ = port_.error() == QSerialPort::PermissionError && MayUse(device_);
        port_.clearError();
        return false;
    }
    port_.setRequestToSend(false); // a pseudo-terminal has no RTS line: its refusal is harmless
    port_.clearError();
    return true;
}

} // namespace rove
