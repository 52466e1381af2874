#pragma once
// Captions show whole with the platform's default font: a label whose designed width is too
// narrow for its caption grows to fit it, keeping its designed left and top.

#include <QLabel>

namespace rove {

inline void GrowToFitCaption(QLabel* label) {
    const int needed = label->sizeHint().width();
    if (label->width() < needed)
        label->resize(needed, label->height());
}

} // namespace rove
