#pragma once
// Turns the car's steering-wheel model with the front wheels: every frame the model's local z
// becomes -degreesOfRotation / 2 x (steer angle / maximum steer angle), so a wheel of 420
// degrees lock to lock stands at 210 degrees at full lock, clockwise (as the driver sees it)
// when the car steers right. The model keeps its own x and y (the column's tilt).
//
// The car's vehicle component is the one on this object, else the nearest one above it, so the
// component can live with the dashboard it drives (the car's "Interior").

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class GameObject;
class VehicleController;
}  // namespace kd

class VehicleVisuals : public kd::Component {
public:
    kd::Ref<kd::GameObject> steeringWheel;     ///< the steering-wheel model
    float degreesOfRotation = 420;             ///< degrees, full left to full right
    kd::Ref<kd::VehicleController> m_vehicle;  ///< found at start

    /// The model's local z (degrees) for a steer angle of `steer` out of `maxSteer` degrees.
    static float wheelTurn(float degreesOfRotation, float steer, float maxSteer);

    void start() override;
    void update() override;
};
