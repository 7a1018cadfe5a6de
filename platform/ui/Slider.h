#pragma once
// A slider between a minimum and a maximum. Setting the value, from a drag or from code, fires the
// value-changed handlers when the value changes. A finger that pressed the slider moves it as it
// drags: the value follows the finger's place along the slider's screen rectangle (clamped at the
// ends). A press alone does not move it.

#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

/// Which way the value grows along the slider's rectangle.
enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    int direction = 0;  ///< a SliderDirection value
    std::vector<HandlerBinding> onValueChanged;  ///< a handler taking a float gets the value

    float value() const { return value_; }
    /// Clamps to [minValue, maxValue] (rounds with wholeNumbers); fires when it changed.
    void setValue(float v);
    /// Sets without firing the handlers.
    void setValueWithoutNotify(float v);
    /// 0..1 position of the value between minimum and maximum.
    float normalizedValue() const;
    /// Sets the value from a 0..1 position (firing when it changed).
    void setNormalizedValue(float t);

    void pointerDrag(int pointerId, Vec2 pixels, Vec2 delta) override;

private:
    float clampValue(float v) const;
    float value_ = 0;
    friend struct SliderAccess;
};

}  // namespace kd
