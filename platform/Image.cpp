/*
 * Holds the fill fraction within 0..1 when code sets it, NaN becoming 0, and lets the registry
 * reach the private fill_ through ImageAccess.
 */
#include "platform/Image.h"

#include <cmath>

#include "platform/TypeRegistry.h"

namespace kd {

void Image::setFillAmount(float f) { fill_ = std::isnan(f) ? 0 : math::clamp01(f); }

struct ImageAccess {
    static float* fill(Image& i) { return &i.fill_; }
};

KD_COMPONENT(Image) {
    t.field("color", &Image::color);
    t.field("sprite", &Image::sprite);
    t.fieldAt<float>("fillAmount", &ImageAccess::fill);
}

}  // namespace kd
