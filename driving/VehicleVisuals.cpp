/*
 * Copies the car's steer angle onto the steering-wheel model once a frame. At start a vehicle
 * already set in the data is kept, otherwise one is looked up; each update then skips its work
 * while the model or the car is missing. The angle arithmetic is static and touches no object.
 */
#include "driving/VehicleVisuals.h"

#include <cmath>

#include "platform/physics/VehicleController.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

float VehicleVisuals::wheelTurn(float degreesOfRotation, float steer, float maxSteer) {
    // A car without steering lock (or a broken value) leaves the wheel straight.
    if (!(std::fabs(maxSteer) > 1e-6f) || !std::isfinite(steer)) return 0;
    // With 420 degrees, a steer of 15 out of 30 gives -0.5 x 420 x 15 / 30 = -105.
    return -0.5f * degreesOfRotation * steer / maxSteer;
}

void VehicleVisuals::start() {
    if (!m_vehicle) m_vehicle = gameObject().getComponentInParent<kd::VehicleController>();
}

void VehicleVisuals::update() {
    kd::GameObject* wheel = steeringWheel.get();
    const kd::VehicleController* car = m_vehicle.get();
    if (!wheel || !car) return;
    kd::Transform& t = wheel->transform();
    const kd::Vec3 e = t.localEulerAngles();
    t.setLocalEulerAngles({e.x, e.y, wheelTurn(degreesOfRotation, car->steerAngle, car->maxSteerAngle)});
}

KD_COMPONENT(VehicleVisuals) {
    t.field("steeringWheel", &VehicleVisuals::steeringWheel);
    t.field("degreesOfRotation", &VehicleVisuals::degreesOfRotation);
    t.field("m_vehicle", &VehicleVisuals::m_vehicle);
}
