#include "gateway/AllowList.h"

namespace rove::gateway {

bool AllowList::add(const QString& cidr) {
    const QString text = cidr.trimmed();
    // an IPv4 address in full, four numbers: the short forms ("10.1") are easy to mistype
    const QString hostText = text.section(QLatin1Char('/'), 0, 0);
    if (!hostText.contains(QLatin1Char(':')) && hostText.count(QLatin1Char('.')) != 3)
        return false;
    QPair<QHostAddress, int> subnet;
    if (text.contains(QLatin1Char('/'))) {
        subnet = QHostAddress::parseSubnet(text);
    } else {
        const QHostAddress host(text);
        const bool v4 = host.protocol() == QAbstractSocket::IPv4Protocol;
        subnet = qMakePair(host, v4 ? 32 : 128);
    }
    if (subnet.first.isNull() || subnet.second < 0)
        return false;
    subnets_.append(subnet);
    return true;
}

bool AllowList::allows(const QHostAddress& address) const {
    if (subnets_.isEmpty())
        return true;
    // a connection to a server listening on both families comes from an IPv4-mapped address
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    const QHostAddress plain = isV4 ? QHostAddress(v4) : address;
    for (const auto& [subnet, length] : subnets_)
        if (plain.isInSubnet(subnet, length))
            return true;
    return false;
}

QStringList AllowList::texts() const {
    QStringList out;
    for (const auto& [subnet, length] : subnets_)
        out << subnet.toString() + QLatin1Char('/') + QString::number(length);
    return out;
}

} // namespace rove::gateway
