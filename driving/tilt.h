#pragma once
// Steering by tilting the phone: the sideways acceleration, low-pass filtered, sets the wheel.

#include "platform/scene/Component.h"

class tilt : public kd::Component {
public:
    float AccelerometerUpdateInterval = 1.0f / 60.0f;  ///< s, set at start
    float LowPassKernelSeconds = 0.5f;                 ///< s
    float LowPassFilterFactor = 0;                     ///< computed at start
    float LowPassValue = 0;                            ///< g, the filtered sideways reading
};
