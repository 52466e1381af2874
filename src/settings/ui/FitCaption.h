#pragma once
// Captions that show whole with whatever font the platform gives: a label keeps its designed
// left and top and grows to the right and down when its designed size is too small for its text.

#include <QRect>

class QLabel;

namespace rove {

// The designed place of the label, grown to hold its text (each word of a wrapping label on a
// line of its own at most).
QRect FittedLabelRect(const QLabel* label, const QRect& designed);

} // namespace rove
