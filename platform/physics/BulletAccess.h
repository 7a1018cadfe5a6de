#pragma once
// Inside platform/ only: the Bullet objects behind the physics world, for code that works on the
// simulation directly (the vehicle's solver rows and wheel casts). Game code uses the public
// headers.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace kd {

/// The user pointer of every collision object and of every child shape of a body's compound.
struct ColliderInfo {
    uint32_t id = 0;                   ///< stable within the world, never reused in it
    GameObject* object = nullptr;      ///< the collider's object
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;    ///< the body it belongs to, or null when static
    int layer = 0;                     ///< the object's layer when it last entered the world
    std::string surface;
    int surfaceId = 0;                 ///< PhysicsWorld::surfaceId(surface)
    bool isTrigger = false;
    const std::string& tag() const { return object->tag(); }
};

btDiscreteDynamicsWorld& bulletWorld(PhysicsWorld& world);
/// The body's Bullet object, or null while it is not in a world.
btRigidBody* bulletBody(Rigidbody& body);

/// The collider behind a collision object: `childIndex` picks the child shape of a body's
/// compound (a cast's or contact point's shape index); -1, or an object that is not a compound,
/// gives the object's own (for a compound, its first collider). Null for foreign objects.
const ColliderInfo* colliderInfo(const btCollisionObject* object, int childIndex = -1);

/// Conversions between engine and Bullet types.
inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }
inline Pose fromBt(const btTransform& t) { return {fromBt(t.getOrigin()), fromBt(t.getRotation())}; }

}  // namespace kd
