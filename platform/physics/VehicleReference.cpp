/*
 * Builds a box-shaped car on Bullet's ray-cast vehicle and registers its body and vehicle with the
 * given physics world. drive() only stores steering and engine force; the world's step then runs
 * the vehicle as an action, which casts the wheels' rays through SkipSelfCaster and pushes the
 * body. position() and forward() read the body's transform after that. The world must outlive this
 * object, because the destructor unregisters from it.
 */
#include "platform/physics/VehicleReference.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/physics/BulletAccess.h"

namespace kd {

namespace {
// Bullet's default caster also hits the car's own box (the hard points sit inside it) and stands
// only on rigid bodies, while the world's static colliders are plain collision objects.
struct SkipSelfCaster : btVehicleRaycaster {
    btDynamicsWorld* world;
    const btCollisionObject* self;
    SkipSelfCaster(btDynamicsWorld* w, const btCollisionObject* s) : world(w), self(s) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Cb : btCollisionWorld::ClosestRayResultCallback {
            const btCollisionObject* self;
            Cb(const btVector3& a, const btVector3& b, const btCollisionObject* s) : ClosestRayResultCallback(a, b), self(s) {}
            bool needsCollision(btBroadphaseProxy* p) const override {
                return p->m_clientObject != self && ClosestRayResultCallback::needsCollision(p);
            }
        } cb(from, to, self);
        world->rayTest(from, to, cb);
        // Null tells the vehicle that this wheel has no ground under it.
        if (!cb.hasHit() || !cb.m_collisionObject->hasContactResponse()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        // The vehicle turns this fraction into spring length: with a 0.48 m ray (0.15 rest + 0.33
        // radius), 0.9 gives 0.432 - 0.33 = 0.102 m, so 0.048 m of compression.
        result.m_distFraction = cb.m_closestHitFraction;
        const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
        // A static collider that is no rigid body must still give a non-null result, or the wheel
        // would count as airborne; the shared fixed body stands in for it.
        return body ? const_cast<btRigidBody*>(body) : &btTypedConstraint::getFixedBody();
    }
};
}  // namespace

// Member order matters: destruction runs backwards, so the vehicle goes before the caster and body
// it points to, and the body before its motion state and shapes.
struct VehicleReference::Impl {
    btDiscreteDynamicsWorld* world = nullptr;
    btBoxShape box{btVector3(0.9f, 0.35f, 2.25f)};
    btCompoundShape compound;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btVehicleRaycaster> caster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRaycastVehicle::btVehicleTuning tuning;
};

VehicleReference::VehicleReference(PhysicsWorld& world, Vec3 position) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.world = &bulletWorld(world);
    // The body's origin is its centre of mass, 0.25 m below the box centre, as our car's.
    m.compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.25f, 0)), &m.box);
    const float mass = 1200;
    btVector3 inertia;
    m.compound.calculateLocalInertia(mass, inertia);
    m.motion = std::make_unique<btDefaultMotionState>(
        btTransform(btQuaternion::getIdentity(), toBt(position) - btVector3(0, 0.25f, 0)));
    m.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, m.motion.get(), &m.compound, inertia));
    // The vehicle's forces don't wake a sleeping body, so a parked car would ignore the throttle
    // if it could sleep.
    m.body->setActivationState(DISABLE_DEACTIVATION);
    m.body->setUserIndex(0);  // the world layer, so the world's pair filter lets it meet the ground
    m.world->addRigidBody(m.body.get());
    m.caster = std::make_unique<SkipSelfCaster>(m.world, m.body.get());
    m.tuning.m_suspensionStiffness = 30300.0f / 300.0f;  // per kg of the corner, as Bullet wants it
    m.tuning.m_suspensionDamping = 2400.0f / 300.0f;
    m.tuning.m_suspensionCompression = 2400.0f / 300.0f;
    m.tuning.m_maxSuspensionTravelCm = 15;
    m.tuning.m_frictionSlip = 1.0f;
    m.vehicle = std::make_unique<btRaycastVehicle>(m.tuning, m.body.get(), m.caster.get());
    m.vehicle->setCoordinateSystem(0, 1, 2);
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    // Wheel order is front left, front right, rear left, rear right; drive() relies on these
    // indices.
    const float xs[4] = {-0.78f, 0.78f, -0.78f, 0.78f}, zs[4] = {1.35f, 1.35f, -1.35f, -1.35f};
    for (int i = 0; i < 4; ++i)
        m.vehicle->addWheel(btVector3(xs[i], -0.05f, zs[i]), down, axle, 0.15f, 0.33f, m.tuning, i < 2);
    m.world->addAction(m.vehicle.get());
}

VehicleReference::~VehicleReference() {
    Impl& m = *impl_;
    m.world->removeAction(m.vehicle.get());
    m.world->removeRigidBody(m.body.get());
}

void VehicleReference::drive(float steer, float throttle) {
    btRaycastVehicle& v = *impl_->vehicle;
    v.setSteeringValue(steer * 0.61f, 0);  // 35° at full lock, as ours
    v.setSteeringValue(steer * 0.61f, 1);
    // Full throttle gives 2 × 3000 = 6000 N at the rear wheels; the values persist until the next
    // call.
    v.applyEngineForce(3000 * throttle, 2);
    v.applyEngineForce(3000 * throttle, 3);
}

// This is the centre of mass, so a level car built at height 1.0 starts by reporting 0.75.
Vec3 VehicleReference::position() const { return fromBt(impl_->body->getWorldTransform().getOrigin()); }
Vec3 VehicleReference::forward() const { return fromBt(impl_->body->getWorldTransform().getBasis().getColumn(2)); }

}  // namespace kd
