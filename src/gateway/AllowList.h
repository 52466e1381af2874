#pragma once
// The addresses the gateway's servers accept connections from: subnets in CIDR form
// ("192.168.10.0/24", "::1/128"; a plain address is that one host; an IPv4 address has all four
// numbers). An empty list allows every
// address.

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

namespace rove::gateway {

class AllowList {
public:
    // Adds one subnet; false for a text that is none.
    bool add(const QString& cidr);
    bool allows(const QHostAddress& address) const;
    bool isEmpty() const { return subnets_.isEmpty(); }
    // The subnets as given, in CIDR form, for the log.
    QStringList texts() const;

private:
    QList<QPair<QHostAddress, int>> subnets_;
};

} // namespace rove::gateway
