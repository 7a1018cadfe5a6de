/*
 * Works out how many screen pixels make one canvas unit, and from that the screen's size in canvas
 * units. Width and height each give a ratio to the reference size; fitReference takes the smaller,
 * otherwise the two are blended.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

float Canvas::scaleFactor(int width, int height) const {
    // Bad reference sizes in data must not divide by zero: fall back to 1:1.
    float sw = referenceWidth > 0 ? static_cast<float>(width) / referenceWidth : 1.0f;
    float sh = referenceHeight > 0 ? static_cast<float>(height) / referenceHeight : 1.0f;
    // Negated tests also catch NaN; a zero ratio has no finite log2 and would make rect() divide
    // by zero.
    if (!(sw > 0) || !(sh > 0)) return 1.0f;
    if (fitReference) return std::min(sw, sh);
    float m = std::isnan(matchWidthOrHeight) ? 0.0f : math::clamp01(matchWidthOrHeight);
    // Ratios 2 and 1 at m = 0.5 give exp2(0.5), about 1.41, where a plain average gives 1.5.
    return std::exp2(math::lerp(std::log2(sw), std::log2(sh), m));
}

float Canvas::scaleFactor() const {
    return scaleFactor(Input::screenWidth(), Input::screenHeight());
}

Rect Canvas::rect(int width, int height) const {
    float s = scaleFactor(width, height);
    return {0, 0, static_cast<float>(width) / s, static_cast<float>(height) / s};
}

KD_COMPONENT(Canvas) {
    t.field("referenceWidth", &Canvas::referenceWidth);
    t.field("referenceHeight", &Canvas::referenceHeight);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("fitReference", &Canvas::fitReference);
    t.field("sortOrder", &Canvas::sortOrder);
}

}  // namespace kd
