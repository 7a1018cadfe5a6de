#pragma once
// A slider between a minimum and a maximum. Setting the value, from a drag or from code, fires the
// value-changed handlers when the value changes.

#include <vector>

#include "platform/Selectable.h"
#include "platform/TypeRegistry.h"

namespace kd {

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    std::vector<HandlerBinding> onValueChanged;  ///< a handler taking a float gets the value

    float value() const { return value_; }
    /// Clamps to [minValue, maxValue] (rounds with wholeNumbers); fires when it changed.
    void setValue(float v);
    /// Sets without firing the handlers.
    void setValueWithoutNotify(float v);
    /// 0..1 position of the value between minimum and maximum.
    float normalizedValue() const;

private:
    float clampValue(float v) const;
    float value_ = 0;
    friend struct SliderAccess;
};

}  // namespace kd
