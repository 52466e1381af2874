#pragma once
// How large the matrix is drawn, and where: the main window shows its client area at the designed
// size (factor 1) and, when the window is made larger, scales all of it by one factor in the
// designed proportions, centred in the room. Positions are given in matrix twips (the designed
// coordinates, 15 to a pixel at factor 1) and become canvas pixels here; a pointer position in
// canvas pixels goes back to matrix twips the same way.

#include "matrix/Twips.h"

#include <QPointF>
#include <QRect>
#include <cmath>

namespace rove {

struct MatrixZoom {
    double factor = 1.0;
    QPoint origin; // the canvas pixel of the matrix's top-left corner

    // Pixels of a length in twips, to the nearest pixel.
    int length(double twips) const {
        return static_cast<int>(std::lround(twips * factor / kTwipsPerPixel));
    }
    // A length designed in pixels (a frame, a strip), never less than one pixel.
    int pixels(double designed) const {
        return std::max(1, static_cast<int>(std::lround(designed * factor)));
    }
    QPoint at(double x, double y) const { return origin + QPoint(length(x), length(y)); }
    QRect rect(const TwipsRect& r) const {
        return {at(r.left, r.top), QSize(length(r.width), length(r.height))};
    }
    // Matrix twips of a canvas position, for the pointer.
    QPointF twips(const QPointF& canvasPixels) const {
        return (canvasPixels - QPointF(origin)) * (kTwipsPerPixel / factor);
    }
    // Window twips of a place in matrix twips: where it stands on the canvas, with a fraction.
    double windowX(double twips) const { return origin.x() * kTwipsPerPixel + twips * factor; }
    double windowY(double twips) const { return origin.y() * kTwipsPerPixel + twips * factor; }

    bool operator==(const MatrixZoom&) const = default;
};

// A rectangle designed in pixels within a designed place (a button in its tile), in the same
// proportions within the place that one has now: its edges scale with the place's, so that it
// stays inside it whatever the rounding.
inline QRect PlaceProportionally(const QRect& designed, const QRect& designedPlace,
                                 const QRect& place) {
    auto edge = [](int offset, int designedLength, int length) {
        return static_cast<int>(std::lround(double(offset) * length / designedLength));
    };
    const QPoint from = designed.topLeft() - designedPlace.topLeft();
    const QPoint to = from + QPoint(designed.width(), designed.height());
    const QPoint topLeft(edge(from.x(), designedPlace.width(), place.width()),
                         edge(from.y(), designedPlace.height(), place.height()));
    const QPoint bottomRight(edge(to.x(), designedPlace.width(), place.width()),
                             edge(to.y(), designedPlace.height(), place.height()));
    return QRect(place.topLeft() + topLeft, place.topLeft() + bottomRight - QPoint(1, 1));
}

} // namespace rove
