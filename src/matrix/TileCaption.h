#pragma once
// The caption of a source or destination tile fitted into its room: the largest type of a few
// sizes in which the whole name fits, words wrapped; a name too long even in the smallest type
// shows as many whole words as the room holds and ends in "…", and a single word wider than the
// tile ends in "…" too, so that no word is cut off without a sign.

#include <QFont>
#include <QSize>
#include <QString>

namespace rove {

struct TileCaption {
    QFont font;
    QString text; // with its line ends where it was shortened
    int flags = 0;
};

// `zoom` scales the type with the window (1 at the designed size).
TileCaption FitTileCaption(const QString& name, QFont font, const QSize& area, double zoom);

} // namespace rove
