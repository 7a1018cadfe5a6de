/*
 * Keeps an image's fill fraction in range, maps the stored method number to its enum, and
 * registers the fields for scene data.
 */
#include "platform/ui/Image.h"

#include <cmath>

#include "platform/scene/TypeRegistry.h"

namespace kd {

void Image::setFillAmount(float f) { fill_ = std::isnan(f) ? 0 : math::clamp01(f); }

// A number other than 1 or 2, such as 7 or -1, counts as Horizontal.
FillMethod Image::method() const {
    return fillMethod == 1 ? FillMethod::Vertical : fillMethod == 2 ? FillMethod::Radial360 : FillMethod::Horizontal;
}

struct ImageAccess {
    // Writes through this pointer bypass setFillAmount(), so fillAmount() clamps again on reading.
    static float* fill(Image& i) { return &i.fill_; }
};

KD_COMPONENT(Image) {
    t.field("color", &Image::color);
    t.field("sprite", &Image::sprite);
    t.fieldAt<float>("fillAmount", &ImageAccess::fill);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillClockwise", &Image::fillClockwise);
    t.field("raycastTarget", &Image::raycastTarget);
}

}  // namespace kd
