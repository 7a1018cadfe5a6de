/*
 * Resolves which object shows the wheel, records that object's scene pose at creation and
 * registers settings and read-outs by name. No physics runs here: the wheel holds state, and the
 * base pose is kept for the controller, a friend class.
 */
#include "platform/physics/WheelCollider.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

float WheelCollider::camber() const {
    // The roll of the object against its parent (the car), in (-180, 180].
    float roll = gameObject().transform().localEulerAngles().z;
    // A roll of 350 becomes -10, while exactly 180 stays 180.
    return roll > 180.0f ? roll - 360.0f : roll;
}

// The explicit reference wins, then "mesh" before "Mesh", then the first child; a wheel with no
// children gives null.
GameObject* WheelCollider::visualObject() const {
    if (visual) return visual.get();
    const Transform& t = gameObject().transform();
    for (const char* name : {"mesh", "Mesh"})
        if (GameObject* g = t.find(name)) return g;
    return t.childCount() > 0 ? t.child(0) : nullptr;
}

// The pose must be taken before the visual is moved, since it stands for the top of the travel.
// Without a visual, visualBaseSet_ stays false and the base pose means nothing.
void WheelCollider::onCreate() {
    if (GameObject* v = visualObject()) {
        visualBase_ = v->transform().localPosition();
        visualBaseRot_ = v->transform().localRotation();
        visualBaseSet_ = true;
    }
}

KD_COMPONENT(WheelCollider) {
    t.field("radius", &WheelCollider::radius);
    t.field("width", &WheelCollider::width);
    t.field("suspensionDistance", &WheelCollider::suspensionDistance);
    t.field("targetPosition", &WheelCollider::targetPosition);
    t.field("spring", &WheelCollider::spring);
    t.field("damper", &WheelCollider::damper);
    t.field("inertia", &WheelCollider::inertia);
    t.field("visual", &WheelCollider::visual);
    // Read-outs: registered so scripts can watch them; the controller overwrites them each step.
    t.field("angularVelocity", &WheelCollider::angularVelocity);
    t.field("combinedSlip", &WheelCollider::combinedSlip);
    t.field("grounded", &WheelCollider::grounded);
    t.field("surface", &WheelCollider::surface);
    t.field("offRoad", &WheelCollider::offRoad);
    t.field("suspensionForce", &WheelCollider::suspensionForce);
    t.field("compression", &WheelCollider::compression);
    t.field("steerAngle", &WheelCollider::steerAngle);
}

}  // namespace kd
