#include "matrix/StatusLine.h"

#include "link/CrosspointState.h"

#include <QStringList>

namespace rove {

namespace {

QString Quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString Source(int row) {
    return QStringLiteral("SRC %1").arg(row + 1);
}

QString Route(const StatusLineFacts& f) {
    QStringList layers;
    layers << QStringLiteral("video ") + Source(f.video);
    if (f.avRs422Mode) {
        layers << QStringLiteral("audio ") + Source(f.audio1);
        // a data port routed to the destination's own number is not connected
        layers << (f.audio2 == f.destination ? QStringLiteral("data not connected")
                                             : QStringLiteral("data ") + Source(f.audio2));
    } else {
        layers << QStringLiteral("audio ch 1 ") + Source(f.audio1);
        layers << QStringLiteral("audio ch 2 ") + Source(f.audio2);
    }
    if (f.locked)
        layers << (f.lockRequested ? QStringLiteral("locked, unlock requested")
                                   : QStringLiteral("locked"));
    else if (f.lockRequested)
        layers << QStringLiteral("lock requested");
    return layers.join(QStringLiteral(", "));
}

} // namespace

QString StatusLineText(const StatusLineFacts& f) {
    QString text;
    if (f.destination < 0 || f.destination > kLastRow) {
        text = QStringLiteral("No destination chosen");
    } else {
        text = QStringLiteral("Destination %1 ").arg(f.destination + 1) +
               Quoted(f.destinationName) + QStringLiteral(": ");
        text += f.routeKnown ? Route(f)
                             : QStringLiteral("route not known, the router is not connected");
    }
    if (f.source >= 0 && f.source <= kLastRow) {
        text += QStringLiteral(" \u2014 source %1 ").arg(f.source + 1) + Quoted(f.sourceName) +
                QStringLiteral(" chosen");
    }
    return text;
}

} // namespace rove
