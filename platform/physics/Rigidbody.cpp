/*
 * Links a component to its Bullet body, which exists in the simulation only some of the time.
 * Velocity and centre-of-mass calls ask live() first: with a body in the world they use Bullet,
 * otherwise they work from the pending values in Impl or the transform. Forces and torques are
 * only summed in Impl for the step to use, while impulses act at once. Poses come from the body's
 * record when there is one, and from the transform when there is none.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/physics/PhysicsInternal.h"

namespace kd {

namespace {
// A record can exist while its body is out of the world, so both are checked; null sends callers
// to their fallback.
btRigidBody* live(const Rigidbody& rb) {
    BodyRec* r = rb.impl().rec;
    return r && r->inWorld ? r->body.get() : nullptr;
}
}  // namespace

Rigidbody::Rigidbody() : impl_(std::make_unique<Impl>()) {}

Rigidbody::~Rigidbody() {
    if (impl_->world) impl_->world->impl().dropBody(*this);
}

void Rigidbody::onEnable() { PhysicsWorld::of(Engine::current()).impl().addBody(*this); }

void Rigidbody::onDisable() {
    if (impl_->world) impl_->world->impl().removeBody(*this);
}

bool Rigidbody::inSimulation() const { return live(*this) != nullptr; }

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = live(*this)) return fromBt(b->getLinearVelocity());
    return impl_->pendingVelocity;
}

// The pending value is stored even for a kinematic body, whose Bullet velocity is left alone.
// Setting zero does not wake a sleeping body.
void Rigidbody::setVelocity(Vec3 v) {
    impl_->pendingVelocity = v;
    if (btRigidBody* b = live(*this); b && !isKinematic) {
        b->setLinearVelocity(toBt(v));
        if (v.sqrLength() > 0) b->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = live(*this)) return fromBt(b->getAngularVelocity());
    return impl_->pendingAngular;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    impl_->pendingAngular = w;
    if (btRigidBody* b = live(*this); b && !isKinematic) {
        b->setAngularVelocity(toBt(w));
        if (w.sqrLength() > 0) b->activate(true);
    }
}

// Both branches compute v + ω × r, with r taken from the centre of mass in world axes: v = 0, ω =
// (0, 2, 0) and r = (3, 0, 0) give (0, 0, −6).
Vec3 Rigidbody::pointVelocity(Vec3 worldPoint) const {
    if (btRigidBody* b = live(*this))
        return fromBt(b->getVelocityInLocalPoint(toBt(worldPoint) - b->getWorldTransform().getOrigin()));
    return impl_->pendingVelocity + Vec3::cross(impl_->pendingAngular, worldPoint - worldCenterOfMass());
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* b = live(*this)) return fromBt(b->getWorldTransform().getOrigin());
    return transform().transformPoint(centerOfMass);
}

void Rigidbody::addForce(Vec3 force) { impl_->force += force; }

// The arm is measured from the centre of mass at the time of the call; a force through that centre
// adds no torque.
void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint) {
    impl_->force += force;
    impl_->torque += Vec3::cross(worldPoint - worldCenterOfMass(), force);
}

void Rigidbody::addTorque(Vec3 torque) { impl_->torque += torque; }

void Rigidbody::addImpulse(Vec3 impulse) {
    if (isKinematic) return;
    if (btRigidBody* b = live(*this)) {
        b->applyCentralImpulse(toBt(impulse));
        b->activate(true);
    } else if (mass > 0) {
        // 1000 N·s on 500 kg adds 2 m/s; the mass check above prevents a division by zero.
        impl_->pendingVelocity += impulse / mass;
    }
}

void Rigidbody::setPose(Vec3 position, Quat rotation) {
    Transform& t = transform();
    t.setPosition(position);
    t.setRotation(rotation);
    // Tests the record rather than live(), so a body that is out of the world is teleported too.
    // The transform must be written first, as its pose is read back here.
    if (BodyRec* r = impl_->rec) {
        r->kinMoving = false;
        impl_->world->impl().teleport(*r, {t.position(), t.rotation()});
    }
}

Pose Rigidbody::previousPose() const {
    if (BodyRec* r = impl_->rec) return r->prev;
    return {transform().position(), transform().rotation()};
}

Pose Rigidbody::currentPose() const {
    if (BodyRec* r = impl_->rec) return r->cur;
    return {transform().position(), transform().rotation()};
}

Pose Rigidbody::interpolatedPose(float alpha) const {
    const Pose a = previousPose(), b = currentPose();
    const float t = math::clamp01(alpha);
    return {Vec3::lerp(a.position, b.position, t), Quat::slerp(a.rotation, b.rotation, t)};
}

bool Rigidbody::isSleeping() const {
    btRigidBody* b = live(*this);
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wakeUp() {
    if (btRigidBody* b = live(*this)) b->activate(true);
}

KD_COMPONENT(Rigidbody) {
    t.field("mass", &Rigidbody::mass);
    t.field("centerOfMass", &Rigidbody::centerOfMass);
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("drag", &Rigidbody::drag);
    t.field("angularDrag", &Rigidbody::angularDrag);
    t.field("sleepLinearThreshold", &Rigidbody::sleepLinearThreshold);
    t.field("sleepAngularThreshold", &Rigidbody::sleepAngularThreshold);
    t.field("canSleep", &Rigidbody::canSleep);
    t.field("ccdMotionThreshold", &Rigidbody::ccdMotionThreshold);
    t.field("ccdSweptSphereRadius", &Rigidbody::ccdSweptSphereRadius);
    t.field("friction", &Rigidbody::friction);
    t.field("restitution", &Rigidbody::restitution);
}

}  // namespace kd
