/*
 * Keeps a slider's value within its limits and runs the value-changed handlers when setValue()
 * really changes it. Both setters go through clampValue().
 */
#include "platform/Slider.h"

#include <cmath>

namespace kd {

float Slider::clampValue(float v) const {
    // Ordering the limits first lets a slider with minValue above maxValue work; NaN falls to the
    // lower one.
    float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = math::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    float c = clampValue(v);
    if (c == value_) return;
    value_ = c;
    // Iterates over a copy, since a handler may change the list.
    auto bindings = onValueChanged;
    for (auto& b : bindings) invoke(b, value_);
}

void Slider::setValueWithoutNotify(float v) { value_ = clampValue(v); }

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. With limits 10 and 20, 15 gives 0.5.
    float span = maxValue - minValue;
    return span == 0 ? 0 : (value_ - minValue) / span;
}

struct SliderAccess {
    static float* value(Slider& s) { return &s.value_; }
};

KD_COMPONENT(Slider) {
    t.field("interactable", &Slider::interactable);
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.fieldAt<float>("value", &SliderAccess::value);
    t.field("onValueChanged", &Slider::onValueChanged);
}

}  // namespace kd
