#pragma once
// The status line at the main window's bottom edge: the chosen destination by number and name,
// its route in words as the router reports it, its lock, and the chosen source. It keeps the
// chosen destination legible while its own tile carries markers and buttons. While the router
// does not answer on an open port it says which device it listens on and since when, and for a
// few seconds after a refused request it tells the refusal. Plain text: names are shown as
// typed, never as markup.

#include <QString>
#include <QStringList>

namespace rove {

struct StatusLineFacts {
    int destination = 64; // 0-based; above 63: none chosen
    QString destinationName;
    bool routeKnown = false; // the router is connected and has reported the route
    bool avRs422Mode = false;
    int video = 0; // 0-based sources of the three layers
    int audio1 = 0;
    int audio2 = 0;
    bool locked = false;
    bool lockRequested = false; // a lock toggle is requested and not yet answered
    int source = 64;            // the chosen source, 0-based; above 63: none
    QString sourceName;
    // A refusal told for a few seconds in place of the line (empty: none).
    QString notice;
    // The port is open and nothing came from the router for a while: the device listened on and
    // since when ("07:52:10"); empty while frames arrive or the port is closed.
    QString listenDevice;
    QString listenSince;
    bool operator==(const StatusLineFacts&) const = default;
};

// For example: Destination 10 "Studio B": video SRC 1, audio ch 1 SRC 1, audio ch 2 SRC 3,
// locked — source 6 "Camera 6" chosen
QString StatusLineText(const StatusLineFacts& facts);

// The same text in the pieces it is made of (each name, each layer's part, the words between),
// which joined give StatusLineText. A piece recurs from frame to frame while the whole rarely
// does, so the line lays out each piece once and reuses it.
QStringList StatusLineSegments(const StatusLineFacts& facts);

// Which of those pieces are names (the quoted destination and source names): the line shortens
// them before it gives up any other part.
QList<qsizetype> StatusLineNamePieces(const StatusLineFacts& facts);

} // namespace rove
