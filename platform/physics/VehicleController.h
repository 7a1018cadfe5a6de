#pragma once
// The car's vehicle physics: one rigid body (the car's Rigidbody) carried by four WheelColliders.
// Each physics step, before the world steps, every wheel is cast to the ground, sprung with an
// implicit suspension force and given tyre rows (longitudinal and lateral velocity rows whose
// impulse limits come from the tyre curve) that Bullet's solver solves together with gravity and
// the car's contacts; after the step the wheels' spins take the rows' reaction.
//
// Sections: settings - inputs - limits and assists - read-outs - operations - hooks.
//
// Setting up a car (scene data or code): a root object with a Rigidbody (its mass is the car's),
// the chassis colliders and this component; four children with a WheelCollider each, in the order
// front left, front right, rear left, rear right (or listed in `wheels`). A car with no wheels at
// start gets four default ones ("Wheel_FL" .. "Wheel_RR") at the saloon's hard points.
//
// The inputs are read at every physics step; the game's input bridge writes them each step.

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/core/Math.h"

namespace kd {

class WheelCollider;
template <class R>
struct RecordBuilder;

/// Tuning of the car that is not per wheel. Defaults: a 1,200 kg front-engined, rear-driven
/// saloon (0-100 km/h in about 9 s, about 200 km/h flat out).
struct VehicleSettings {
    // ---- drive ----
    std::string drive = "rear";       ///< driven wheels: "rear", "front" or "all"
    float maxDriveForce = 6000;       ///< N at the driven tyres' contact, all of them together
    float maxPower = 75000;           ///< W; the drive force is min(maxDriveForce, maxPower / v)
    float reverseForceScale = 0.6f;   ///< share of the drive force available backwards
    float limiterFade = 1;            ///< m/s below a speed limit over which the drive fades out
    float limiterBrakeForce = 3000;   ///< N of engine braking after resetLimiter() above a limit
    float dragArea = 0.38f;           ///< N·s²/m², air drag = dragArea · v² against the motion
    // ---- brakes ----
    float frontBrakeTorque = 1800;    ///< N·m per front wheel at full brake
    float rearBrakeTorque = 1000;     ///< N·m per rear wheel at full brake
    float handbrakeTorque = 3000;     ///< N·m per rear wheel at full handbrake
    // ---- suspension ----
    float antiRollFront = 8000;       ///< N/m of compression difference across the front axle
    float antiRollRear = 4000;        ///< N/m across the rear axle
    // ---- steering ----
    float steerRate = 4;              ///< rad/s the front wheels turn at most
    float steerLimitSpeed = 15;       ///< m/s where the speed-sensitive lock halves
    float steerLimitMin = 0.25f;      ///< smallest share of the lock the speed limit leaves
    float steerAssistSpeed = 10;      ///< m/s by which the steering assist is fully blended in
    // ---- tyres ----
    float tyreGrip = 1;               ///< friction coefficient μ on asphalt
    float tyreSlipPeak = 0.10f;       ///< slip ratio κ of the peak longitudinal force
    float tyreSlipAnglePeak = 8;      ///< degrees, slip angle of the peak lateral force
    float stickySpeed = 0.5f;         ///< m/s below which the tyres hold the car like a floor
    float tyreForceLift = 0.6f;       ///< where the tyre forces act: 0 at the contact, 1 level with
                                      ///< the centre of mass (less body roll and pitch)
    // ---- engine note read-out ----
    float finalDrive = 3.9f;          ///< engine turns per gearbox output turn
    std::vector<float> gearRatios{3.3f, 2.0f, 1.4f, 1.05f, 0.82f};  ///< forward gears
    float idleRpm = 800;              ///< rpm
    float shiftUpRpm = 6000;          ///< rpm of an up-shift of the automatic read-out
    float shiftDownRpm = 2500;        ///< rpm of a down-shift
    // ---- reset ----
    float resetHeight = 1.6f;         ///< m the upright reset lifts the car

    static void reflect(RecordBuilder<VehicleSettings>& r);
};

class VehicleController : public Component {
public:
    VehicleController();
    ~VehicleController() override;

    VehicleSettings settings;
    std::vector<Ref<WheelCollider>> wheels;  ///< FL, FR, RL, RR; empty: the children's, in order

    // ---- inputs, read at every physics step ----
    float steerInput = 0;      ///< -1 (full left) .. 1 (full right)
    float throttleInput = 0;   ///< -1 .. 1; negative drives backwards
    float brakeInput = 0;      ///< 0 .. 1
    float handbrakeInput = 0;  ///< 0 .. 1, rear wheels

    // ---- limits and assists (settable at run time) ----
    float maxSteerAngle = 35;      ///< degrees of the front wheels at full lock
    float maxForwardSpeed = 200;   ///< km/h the drive stops pushing at; 0 allows no forward drive
    float maxReverseSpeed = 30;    ///< km/h, backwards
    float rollingResistance = 0.015f;  ///< rolling resistance coefficient on asphalt (other
                                       ///< surfaces add their own difference to it)
    bool tractionControl = true;   ///< cut drive torque while a driven wheel spins past the peak
    bool brakeAssist = true;       ///< anti-lock brakes: release a wheel that locks while moving
    bool steeringLimit = true;     ///< less lock at speed
    bool steeringAssist = true;    ///< keep the front tyres near their best slip angle
    bool resetLimiter = true;      ///< resetCar may reset now; false for a second after one

    // ---- read-outs, written every physics step ----
    float forwardSpeed = 0;  ///< m/s along the car's forward (negative rolling backwards)
    float speed = 0;         ///< m/s, magnitude of the car's velocity
    float steerAngle = 0;    ///< degrees the front wheels are turned now, positive to the right
    int gear = 1;            ///< gear of the engine-note read-out: -1 reverse, 1 .. gearRatios
    float engineRpm = 800;   ///< rpm of the engine-note read-out

    // ---- operations ----
    int wheelCount() const;
    /// Wheel i (0 FL, 1 FR, 2 RL, 3 RR), or null.
    WheelCollider* wheel(int i) const;
    bool isDriven(int i) const;
    int drivenWheelCount() const;
    /// rad/s, mean angular velocity of the driven wheels (0 with none).
    float drivenWheelSpin() const;
    /// Makes the current speed limits take hold at once: a car above a lowered limit is pulled
    /// down to it by engine braking (settings.limiterBrakeForce) instead of coasting down. The
    /// braking ends once the car is within the limit or a limit is raised above its speed.
    void enforceSpeedLimits();
    /// Upright reset: keeps only the heading, lifts the car by settings.resetHeight, stops it.
    void resetVehicle();
    /// Rate-limited upright reset for level triggers: does nothing while `resetLimiter` is
    /// false; otherwise resets, and shuts `resetLimiter` for one second of game time.
    void resetCar();
    /// The car's speed limit in m/s the drive aims at now, forward or backwards.
    float activeForwardLimit() const;
    float activeReverseLimit() const;

    // ---- hooks ----
    void onEnable() override;
    void onDisable() override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace kd
