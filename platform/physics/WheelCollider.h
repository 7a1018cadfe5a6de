#pragma once
// One wheel of a car driven by a VehicleController: a component on the wheel's own object, a
// child of the car. The object's position (in the car's frame) is the wheel's hard point, the top
// of its suspension travel; its local roll is the wheel's camber. The controller casts the wheel,
// springs it and runs its tyre every physics step and writes the read-outs below.
//
// A mesh object under the wheel (the `visual` reference, else a child named "mesh" or "Mesh",
// else the first child) is moved down the travel, steered and spun to match; its place in the
// scene is taken as the wheel at the top of its travel.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/core/Math.h"

namespace kd {

class GameObject;

class WheelCollider : public Component {
public:
    // ---- settings (scene data; all settable at run time) ----
    float radius = 0.33f;              ///< m
    float width = 0.2f;                ///< m (the wheel is cast as a ray down its centre line)
    float suspensionDistance = 0.15f;  ///< m of travel below the hard point, 0.02 .. 0.5
    float targetPosition = 0.5f;       ///< where the wheel rests in its travel, 0 (top) .. 1
    float spring = 30300;              ///< N/m
    float damper = 2400;               ///< N·s/m
    float inertia = 1.2f;              ///< kg·m² of the wheel, tyre and brake disc
    Ref<GameObject> visual;            ///< mesh to spin and steer; see the header comment

    // ---- read-outs, written every physics step ----
    float angularVelocity = 0;  ///< rad/s, positive rolling forwards
    float combinedSlip = 0;     ///< m/s, |(ω·r − v_long, v_lat)| low-passed; 0 in the air
    float longitudinalSlip = 0; ///< slip ratio κ, (ω·r − v_long) / max(|v_long|, 3 m/s)
    float lateralSlip = 0;      ///< slip angle in degrees, positive when sliding to the right
    bool grounded = false;
    Vec3 contactPoint{};        ///< world, valid while grounded
    Vec3 contactNormal{0, 1, 0};///< world, valid while grounded
    std::string surface;        ///< the ground collider's surface text; empty in the air
    bool offRoad = false;       ///< the ground is an off-road surface (grass, sand, ...)
    float suspensionForce = 0;  ///< N along the contact normal, smoothed
    float compression = 0;      ///< m into the travel, 0 (hanging) .. suspensionDistance
    bool locked = false;        ///< held still by the brakes this step
    float steerAngle = 0;       ///< degrees, set by the controller on steered wheels

    /// rpm of the wheel (angularVelocity in turns per minute).
    float rpm() const { return angularVelocity * 60.0f / (2.0f * kPi); }
    /// Camber in degrees, from the object's local rotation (its roll about the car's forward).
    float camber() const;
    /// The object that is spun and steered, or null.
    GameObject* visualObject() const;

    void onCreate() override;

private:
    friend class VehicleController;
    Vec3 visualBase_{};       // the visual's local position as the scene placed it
    Quat visualBaseRot_{};    // and its local rotation
    bool visualBaseSet_ = false;
    float spinAngle_ = 0;     // degrees the visual has turned
};

}  // namespace kd
