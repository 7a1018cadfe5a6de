#pragma once
// An on/off tick box; a click flips it and fires the value-changed handlers. In a ToggleGroup,
// turning one on turns the group's others off.

#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

class ToggleGroup;

class Toggle : public Selectable {
public:
    std::vector<HandlerBinding> onValueChanged;  ///< a handler taking a bool gets the state
    Ref<GameObject> graphic;                     ///< shown while on
    Ref<ToggleGroup> group;                      ///< optional

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void pointerUp(int pointerId, Vec2 pixels, bool inside) override;
    void onEnable() override;

private:
    bool isOn_ = false;
    friend struct ToggleAccess;
};

}  // namespace kd
