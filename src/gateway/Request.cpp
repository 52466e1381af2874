/*
 * Turns requests, requesters and outcomes into the operator's log text, checks a request's numbers
 * against the router's ranges, and takes the host out of a peer address. Describe adds 1 to every
 * destination, source and layer, so numbers counted from 0 on the wire read as the operator's
 * numbers from 1.
 */
#include "gateway/Request.h"

#include "names/NameProvider.h"

namespace rove::gateway {

QString Describe(const Requester& who) {
    if (who.isRouter())
        return QStringLiteral("the router");
    return QStringLiteral("%1 client %2 (%3)").arg(who.protocol).arg(who.client).arg(who.address);
}

QString HostOf(const QString& address) {
    if (address.startsWith(QLatin1Char('['))) {
        // An opening bracket with no closing one gives everything after the bracket: "[::1" gives
        // "::1".
        const qsizetype end = address.indexOf(QLatin1Char(']'));
        return end < 0 ? address.mid(1) : address.mid(1, end - 1);
    }
    const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? address : address.left(colon);
}

bool IsValid(const Request& request) {
    const auto in = [](int n, int last) { return n >= 0 && n <= last; };
    if (!in(request.destination, 63))
        return false;
    switch (request.kind) {
    case RequestKind::Route:
        return in(request.layer, 2) && in(request.source, 63);
    case RequestKind::LockToggle:
    case RequestKind::Lock:
    case RequestKind::Unlock:
        return true;
    // undoLayers is a mask of three layer bits: 1..7 means at least one layer and no bit above
    // layer 3.
    case RequestKind::Undo:
        return request.undoLayers >= 1 && request.undoLayers <= 7;
    }
    // Reached only for a kind outside the five enumerators, which is refused.
    return false;
}

QString Describe(const Request& request, const NameProvider* names) {
    // a number, and its name in quotes when the names are known
    const auto named = [names](int row, bool source) {
        // Row 9 reads "10", with its name in quotes after it when names are given.
        QString text = QString::number(row + 1);
        if (names)
            text += QStringLiteral(" \"%1\"").arg(source ? names->sourceName(row)
                                                         : names->destinationName(row));
        return text;
    };
    const QString destination = named(request.destination, false);
    switch (request.kind) {
    case RequestKind::Route:
        // one pass: a name that holds "%1" stays as it is
        return QStringLiteral("route source %1 to destination %2 on layer %3")
            .arg(named(request.source, true), destination, QString::number(request.layer + 1));
    case RequestKind::LockToggle:
        return QStringLiteral("lock toggle of destination ") + destination;
    case RequestKind::Lock:
        return QStringLiteral("lock of destination ") + destination;
    case RequestKind::Unlock:
        return QStringLiteral("unlock of destination ") + destination;
    case RequestKind::Undo:
        return QStringLiteral("undo of destination ") + destination;
    }
    return QString();
}

QString Describe(RequestOutcome outcome) {
    switch (outcome) {
    case RequestOutcome::Done:
        return QStringLiteral("done");
    case RequestOutcome::Superseded:
        return QStringLiteral("superseded by a later request");
    case RequestOutcome::Lost:
        return QStringLiteral("given up: the router was lost");
    case RequestOutcome::Refused:
        return QStringLiteral("held off: the destination is locked");
    }
    return QString();
}

} // namespace rove::gateway
