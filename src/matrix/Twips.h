#pragma once
// Geometry of the windows is given in twips: 1440 to the inch, 15 to a logical pixel at 96 dots
// per inch. Qt scales logical pixels for high-density screens.

#include <QRect>

namespace rove {

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }
    bool operator==(const TwipsRect&) const = default;
};

inline constexpr int kTwipsPerPixel = 15;

// Pixels of a length in twips, rounded to the nearest pixel.
inline int Px(int twips) {
    return (twips * 2 + (twips >= 0 ? kTwipsPerPixel : -kTwipsPerPixel)) / (2 * kTwipsPerPixel);
}

inline QRect PxRect(const TwipsRect& r) {
    return QRect(Px(r.left), Px(r.top), Px(r.width), Px(r.height));
}

} // namespace rove
