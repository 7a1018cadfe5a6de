/*
 * Keeps a slider's value in range and reports changes to its handlers. A drag becomes a 0..1
 * position, then a value, and ends in setValue(), the one place that fires handlers.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/UiSystem.h"

namespace kd {

float Slider::clampValue(float v) const {
    // The limits may be given in either order, so they are sorted before clamping.
    float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = math::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    float c = clampValue(v);
    if (c == value_) return;
    value_ = c;
    // A handler may change the list while it runs, so the loop walks a copy.
    auto bindings = onValueChanged;
    for (auto& b : bindings) invoke(b, value_);
}

void Slider::setValueWithoutNotify(float v) { value_ = clampValue(v); }

float Slider::normalizedValue() const {
    float span = maxValue - minValue;
    // An empty range would divide by zero. A reversed range still works: from 10 to 0, a value of
    // 2.5 gives 0.75.
    return span == 0 ? 0 : (value_ - minValue) / span;
}

void Slider::setNormalizedValue(float t) {
    if (std::isnan(t)) return;
    setValue(math::lerp(minValue, maxValue, math::clamp01(t)));
}

void Slider::pointerDrag(int, Vec2 pixels, Vec2) {
    if (!pressed_ || !interactable || !isActiveAndEnabled()) return;
    Rect r;
    if (!UiSystem::screenRect(gameObject(), r)) return;
    auto along = [](float p, float lo, float size) { return size > 0 ? (p - lo) / size : 0.0f; };
    float t = 0;
    switch (static_cast<SliderDirection>(direction)) {
        case SliderDirection::RightToLeft: t = 1 - along(pixels.x, r.x, r.width); break;
        case SliderDirection::BottomToTop: t = along(pixels.y, r.y, r.height); break;
        case SliderDirection::TopToBottom: t = 1 - along(pixels.y, r.y, r.height); break;
        default: t = along(pixels.x, r.x, r.width); break;
    }
    setNormalizedValue(t);
}

// Gives the field registration below a pointer to the private value.
struct SliderAccess {
    static float* value(Slider& s) { return &s.value_; }
};

KD_COMPONENT(Slider) {
    t.field("interactable", &Slider::interactable);
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("direction", &Slider::direction);
    t.fieldAt<float>("value", &SliderAccess::value);
    t.field("onValueChanged", &Slider::onValueChanged);
}

}  // namespace kd
