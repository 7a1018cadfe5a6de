#pragma once
// Makes the toggles that name it exclusive: turning one on turns the others off (their handlers
// fire). Without `allowSwitchOff` a click on the toggle that is on leaves it on.

#include <vector>

#include "platform/scene/Component.h"

namespace kd {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    /// The toggles of the scene whose group is this one, active or not, in scene order.
    std::vector<Toggle*> toggles() const;
    /// The first member that is on, or null.
    Toggle* activeToggle() const;
    /// Called by a member that was turned on: turns every other member off.
    void notifyOn(Toggle& on);
};

}  // namespace kd
