#include "link/TcpLine.h"

#include "link/QtSerialLine.h"

#include <QHostAddress>
#include <QUrl>

namespace rove {

namespace {

// How long an open waits for a numeric address to answer before it goes on in the background,
// and how long a connection may take in all.
constexpr int kConnectWaitMs = 200;
constexpr int kConnectTimeoutMs = 5000;

QString TcpOpenErrorText(const QString& device, const QString& reason) {
    return PortOpenErrorText(device, QSerialPort::NoError, reason) +
           QStringLiteral("\n\nCheck that the serial device server is reachable on the network "
                          "and that the port is written as tcp://HOST:PORT.");
}

} // namespace

bool IsTcpDevice(const QString& device) {
    return device.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive);
}

bool ParseTcpDevice(const QString& device, QString* host, quint16* port) {
    if (!IsTcpDevice(device))
        return false;
    const QUrl url(device, QUrl::StrictMode);
    const int number = url.port(-1);
    if (!url.isValid() || url.host().isEmpty() || number < 1 || number > 65535 ||
        !(url.path().isEmpty() || url.path() == QLatin1String("/")) || url.hasQuery() ||
        !url.userInfo().isEmpty())
        return false;
    *host = url.host();
    *port = static_cast<quint16>(number);
    return true;
}

TcpLine::TcpLine() {
    connectTimeout_.setSingleShot(true);
    connectTimeout_.setInterval(kConnectTimeoutMs);
    QObject::connect(&connectTimeout_, &QTimer::timeout,
                     [this] { connectionFailed(QStringLiteral("the connection timed out")); });
    QObject::connect(&socket_, &QTcpSocket::connected, [this] {
        connectTimeout_.stop();
        // every answer leaves at once, not held back to fill a segment
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    });
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] {
        if (onReadyRead)
            onReadyRead();
    });
    QObject::connect(&socket_, &QTcpSocket::errorOccurred, [this](QAbstractSocket::SocketError) {
        connectionFailed(socket_.errorString());
    });
    QObject::connect(&socket_, &QTcpSocket::disconnected, [this] {
        connectionFailed(QStringLiteral("The remote host closed the connection"));
    });
}

void TcpLine::connectionFailed(const QString& reason) {
    if (!open_ || lossPending_)
        return;
    lossPending_ = true;
    // the socket is in the middle of its own handler: close it once that has returned
    QMetaObject::invokeMethod(
        &socket_,
        [this, reason] {
            if (!lossPending_ || !open_)
                return; // closed or opened anew meanwhile
            lossPending_ = false;
            open_ = false;
            connectTimeout_.stop();
            socket_.abort();
            if (onLost)
                onLost(reason);
        },
        Qt::QueuedConnection);
}

bool TcpLine::setOpen(bool open) {
    errorText_.clear();
    lossPending_ = false;
    if (!open) {
        open_ = false;
        connectTimeout_.stop();
        socket_.abort();
        return true;
    }
    if (open_)
        return true;
    QString host;
    quint16 port = 0;
    if (!ParseTcpDevice(device_, &host, &port)) {
        errorText_ =
            TcpOpenErrorText(device_, QStringLiteral("the address is not tcp://HOST:PORT"));
        return false;
    }
    socket_.abort();
    socket_.connectToHost(host, port);
    // a numeric address answers at once on a working network; a name is looked up meanwhile
    if (!QHostAddress(host).isNull())
        socket_.waitForConnected(kConnectWaitMs);
    if (socket_.state() == QAbstractSocket::UnconnectedState) {
        errorText_ = TcpOpenErrorText(device_, socket_.errorString());
        socket_.abort();
        return false;
    }
    open_ = true;
    if (socket_.state() != QAbstractSocket::ConnectedState)
        connectTimeout_.start();
    return true;
}

} // namespace rove
