/*
 * Turns StatusLineFacts into the status line as a list of pieces. Build alone decides the pieces
 * and which of them are names, and the three public functions each call it on the same facts, so
 * the name indexes always match the segments. A non-empty notice replaces the whole line.
 */
#include "matrix/StatusLine.h"

#include "link/CrosspointState.h"

#include <QStringList>

namespace rove {

namespace {

QString Quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Rows are 0-based and shown 1-based: row 4 reads "SRC 5".
QString Source(int row) {
    return QStringLiteral("SRC %1").arg(row + 1);
}

// Each layer's part a segment of its own, the separators included.
QStringList Route(const StatusLineFacts& f) {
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
    // Every part but the first gets its separator prepended, so each part stays one recurring
    // piece: "video SRC 1", then ", audio ch 1 SRC 1".
    for (qsizetype i = 1; i < layers.size(); ++i)
        layers[i].prepend(QStringLiteral(", "));
    return layers;
}

} // namespace

namespace {

// The pieces of the line; the indexes of the name pieces go to `names`.
QStringList Build(const StatusLineFacts& f, QList<qsizetype>* names) {
    // A notice is the only piece and records no name index.
    if (!f.notice.isEmpty())
        return {f.notice};
    QStringList segments;
    // The index is taken before the append, so it is the quoted name's own position.
    auto name = [&](const QString& text) {
        names->append(segments.size());
        segments << Quoted(text);
    };
    // A destination outside 0..kLastRow, such as the default 64, counts as none chosen.
    const bool destination = f.destination >= 0 && f.destination <= kLastRow;
    if (!f.listenDevice.isEmpty()) {
        segments << QStringLiteral("Waiting for the router on %1 since %2")
                        .arg(f.listenDevice, f.listenSince);
        if (destination) {
            segments << QStringLiteral(" \u2014 destination %1 ").arg(f.destination + 1);
            name(f.destinationName);
        }
    } else if (!destination) {
        segments << QStringLiteral("No destination chosen");
    } else {
        segments << QStringLiteral("Destination %1 ").arg(f.destination + 1);
        name(f.destinationName);
        segments << QStringLiteral(": ");
        if (f.routeKnown)
            segments << Route(f);
        else
            segments << QStringLiteral("route not known, the router is not connected");
    }
    // The chosen source is appended after any of the three openings above, including the listening
    // text.
    if (f.source >= 0 && f.source <= kLastRow) {
        segments << QStringLiteral(" \u2014 source %1 ").arg(f.source + 1);
        name(f.sourceName);
        segments << QStringLiteral(" chosen");
    }
    return segments;
}

} // namespace

QStringList StatusLineSegments(const StatusLineFacts& f) {
    QList<qsizetype> names;
    return Build(f, &names);
}

// Build runs again on the same facts and only its name indexes are kept.
QList<qsizetype> StatusLineNamePieces(const StatusLineFacts& f) {
    QList<qsizetype> names;
    Build(f, &names);
    return names;
}

QString StatusLineText(const StatusLineFacts& f) {
    return StatusLineSegments(f).join(QString());
}

} // namespace rove
