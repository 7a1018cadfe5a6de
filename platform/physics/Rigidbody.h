#pragma once
// A simulated body. Its object's pose follows the simulation after every step; the colliders on
// the object and on its children (down to the next Rigidbody) form its shape.
//
// Dynamic bodies are moved by forces and contacts; moving the transform of one by code teleports
// it. Kinematic bodies are moved by code through their transform (or setPose) and push dynamic
// bodies out of the way, but nothing moves them.

#include <cstdint>
#include <memory>

#include "platform/scene/Component.h"
#include "platform/core/Math.h"

namespace kd {

class PhysicsWorld;

/// A world pose.
struct Pose {
    Vec3 position{};
    Quat rotation{};
    bool operator==(const Pose&) const = default;
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // Fields; changes are picked up before the next step.
    float mass = 1;             ///< kg, above 0
    Vec3 centerOfMass{};        ///< m, in the object's own axes
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0;             ///< fraction of linear velocity lost per second, 0..1
    float angularDrag = 0.05f;  ///< fraction of angular velocity lost per second, 0..1
    float sleepLinearThreshold = 0.8f;   ///< m/s; below this (and the angular one) for 2 s, it sleeps
    float sleepAngularThreshold = 1.0f;  ///< rad/s
    bool canSleep = true;
    /// Continuous collision: above this distance per step the body is swept as a sphere of
    /// `ccdSweptSphereRadius` so it does not pass through thin walls; 0 turns it off.
    float ccdMotionThreshold = 0;        ///< m
    float ccdSweptSphereRadius = 0;      ///< m
    float friction = 0.5f;     ///< of the body's colliders, 0..
    float restitution = 0;     ///< bounciness, 0..1

    // Velocities (world axes).
    Vec3 velocity() const;            ///< m/s of the centre of mass
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;     ///< rad/s
    void setAngularVelocity(Vec3 w);
    /// Velocity of a world point moving with the body.
    Vec3 pointVelocity(Vec3 worldPoint) const;

    // Forces act during the next step (every substep of it), then are cleared.
    void addForce(Vec3 force);                           ///< N, at the centre of mass
    void addForceAtPosition(Vec3 force, Vec3 worldPoint);  ///< N
    void addTorque(Vec3 torque);                         ///< N·m
    /// Changes the velocity at once (N·s).
    void addImpulse(Vec3 impulse);

    /// Places the body (its object's world pose) without passing through the space between, with
    /// no interpolation from the old pose. Velocities stay.
    void setPose(Vec3 position, Quat rotation);
    /// The object's pose `alpha` (0..1) of the way from the step before the last one to the last
    /// one, for drawing between steps. The transform always holds the exact last pose.
    Pose interpolatedPose(float alpha) const;
    Pose previousPose() const;
    Pose currentPose() const;
    Vec3 worldCenterOfMass() const;

    bool isSleeping() const;
    void wakeUp();
    /// In a world's simulation now.
    bool inSimulation() const;

    void onEnable() override;
    void onDisable() override;

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace kd
