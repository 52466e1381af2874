#pragma once
// What a destination tile's routing strip shows, laid out in the strip's middle, between the
// places of the lock and undo buttons: the padlock (when locked), the layer-1 source's number,
// and the dot (when layer 2 or 3 comes from another source), side by side and centred. Where
// the middle has no room for all three, the number's type gets smaller; the buttons' places
// are never used.

#include <QFont>
#include <QRect>
#include <QRectF>
#include <QString>

namespace rove {

struct StripLayout {
    QRectF padlock; // empty when not locked
    QRectF number;  // where the number is drawn (centred in it)
    QString numberText;
    QFont numberFont;
    QRectF dot; // the dot's bounds; empty when there is none
};

// The strip `width` pixels wide and kStripHeightPixels high, from its top-left corner; `source`
// is 0-based.
StripLayout LayOutStrip(int width, int source, bool locked, bool dot);

} // namespace rove
