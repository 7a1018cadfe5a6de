/*
 * Works out how many canvas units to keep clear at each side of a wide screen.
 */
#include "platform/ui/SafeArea.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"

namespace kd {

float SafeArea::insetOn(const Canvas& canvas, int width, int height) const {
    if (!(sideInset > 0)) return 0;  // also a NaN from data
    const float extra = canvas.rect(width, height).width - canvas.referenceWidth;
    if (!(extra > 0)) return 0;
    // With 100 extra units, an inset of 60 becomes 50.
    return std::min(sideInset, extra * 0.5f);
}

KD_COMPONENT(SafeArea) { t.field("sideInset", &SafeArea::sideInset); }

}  // namespace kd
