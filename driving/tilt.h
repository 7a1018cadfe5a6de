#pragma once
// Steering by tilting the phone: the sideways acceleration, low-pass filtered, sets the wheel.
// It runs after every other per-frame update, so while it is active its angle is the one that
// counts. The filter takes one fixed step per frame, whatever the frame time.
//
// On a desktop the "steer" axis (assets/input/bindings.json) rolls a pretend phone
// (kd::TiltEmulator) whose reading stands in for the device's while it is rolled.

#include "platform/input/TiltEmulator.h"
#include "platform/scene/Component.h"

class tilt : public kd::Component {
public:
    float AccelerometerUpdateInterval = 1.0f / 60.0f;  ///< s, set at start
    float LowPassKernelSeconds = 0.5f;                 ///< s
    float LowPassFilterFactor = 0;                     ///< computed at start
    float LowPassValue = 0;                            ///< g, the filtered sideways reading

    void start() override;
    void lateUpdate() override;

    /// One filter step towards `x` with the factor clamped to 0..1; returns the new value.
    static float filterStep(float value, float x, float factor);

private:
    /// The sideways reading the filter follows this frame (once per frame: it moves the pretend
    /// phone): the pretend phone's while the steer axis has rolled it, else the device's.
    float readingThisFrame();

    // No dead zone of its own: the axis's stick value is already past its dead zone.
    kd::TiltEmulator desk_{kd::TiltEmulatorSettings{50, 200, 200, 0}};
};
