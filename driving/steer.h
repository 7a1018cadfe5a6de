#pragma once
// The on-screen steering wheel. Every steering scheme (the wheel, the left/right buttons, tilt)
// writes the one shared angle below; the car's input bridge reads it each physics step.

#include "platform/scene/Component.h"

class steer : public kd::Component {
public:
    /// Degrees of the virtual steering wheel, -500 .. 500, positive when turned to the left.
    /// Shared by the whole game and kept across scene loads.
    static float wheelAngle;

    /// The current wheel angle.
    float GetAngle() const { return wheelAngle; }
};
