#include "driving/tilt.h"

#include <algorithm>

#include "driving/steer.h"
#include "platform/core/GameTime.h"
#include "platform/input/Input.h"
#include "platform/scene/TypeRegistry.h"

namespace {
/// Wheel degrees per g of sideways pull; rolled right (positive x) steers right (negative).
constexpr float kWheelPerG = -700;
}  // namespace

float tilt::filterStep(float value, float x, float factor) {
    return value + (x - value) * std::clamp(factor, 0.0f, 1.0f);
}

float tilt::readingThisFrame() {
    const kd::AxisState axis = kd::Input::axis("steer");
    desk_.update(kd::Time::deltaTime(), axis.stick, axis.keys);
    if (desk_.roll() != 0) return desk_.acceleration().x;
    return kd::Input::acceleration().x;
}

void tilt::start() {
    AccelerometerUpdateInterval = 1.0f / 60.0f;
    // A kernel of 0 s or less takes the reading as it is.
    LowPassFilterFactor =
        LowPassKernelSeconds > 0 ? AccelerometerUpdateInterval / LowPassKernelSeconds : 1.0f;
    desk_.reset();
    LowPassValue = kd::Input::acceleration().x;
}

void tilt::lateUpdate() {
    LowPassValue = filterStep(LowPassValue, readingThisFrame(), LowPassFilterFactor);
    steer::wheelAngle = kWheelPerG * LowPassValue;
}

KD_COMPONENT(tilt) {
    t.field("AccelerometerUpdateInterval", &tilt::AccelerometerUpdateInterval);
    t.field("LowPassKernelSeconds", &tilt::LowPassKernelSeconds);
    t.field("LowPassFilterFactor", &tilt::LowPassFilterFactor);
    t.field("LowPassValue", &tilt::LowPassValue);
}
