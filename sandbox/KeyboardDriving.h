#pragma once
// Drives the car from a keyboard in a window: the arrow keys and space write the shared control
// flags and the steering angle, as the on-screen pedals and wheel do on a phone.
//
//   up: forward (gaz)   down: reverse (fren)   left / right: full lock   space: handbrake
//
// Only key presses and releases write, so a script that sets the flags itself is not undone.

#include <string>

#include "platform/scene/Component.h"

class KeyboardDriving : public kd::Component {
public:
    float lockAngle = 500;  ///< steering-wheel degrees while left or right is held

    void update() override;

    /// The flag change one key event makes; false for keys this component does not use.
    static bool apply(const std::string& key, bool down, float lockAngle);
};
