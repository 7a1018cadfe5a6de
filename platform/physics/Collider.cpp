/*
 * Connects collision-shape components to the physics world and registers their fields as data.
 * Enabling hands the component to the current engine's world, which calls shape() while building
 * its record. impl_ then points to that record and to the world, and the id and the body are read
 * through it. Disabling, or destruction without it, goes to the world stored in impl_ and not to
 * the current one, since a scene load may have put another in its place.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/physics/PhysicsInternal.h"

namespace kd {

Collider::Collider() : impl_(std::make_unique<Impl>()) {}

Collider::~Collider() {
    // Teardown: no events, the objects around it are going too.
    if (impl_->world) impl_->world->impl().dropCollider(*this);
}

void Collider::onEnable() { PhysicsWorld::of(Engine::current()).impl().addCollider(*this); }

void Collider::onDisable() {
    // A null world means the collider was not taken in, for instance because its mesh was
    // rejected, or that the world went first and cleared the link.
    if (impl_->world) impl_->world->impl().removeCollider(*this, true);
}

uint32_t Collider::colliderId() const { return impl_->rec ? impl_->rec->info.id : 0; }

Rigidbody* Collider::attachedRigidbody() const { return impl_->rec ? impl_->rec->info.rigidbody : nullptr; }

bool Collider::inSimulation() const { return impl_->rec != nullptr; }

ShapeDesc BoxCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Box;
    d.center = center;
    d.size = size;
    return d;
}

ShapeDesc SphereCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Sphere;
    d.center = center;
    d.radius = radius;
    return d;
}

ShapeDesc CapsuleCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
}

ShapeDesc MeshCollider::shape() const {
    ShapeDesc d;
    d.kind = convex ? ShapeDesc::ConvexHull : ShapeDesc::Mesh;
    d.center = center;
    d.mesh = &mesh;
    if (!primitive.empty()) {
        if (primitive == "box") {
            built_ = MeshData::box(primitiveSize);
        } else if (primitive == "ramp") {
            built_ = MeshData::ramp(primitiveSize);
        } else {
            Log::error("MeshCollider on " + gameObject().path() + ": unknown primitive \"" + primitive + "\"");
            built_ = {};
        }
        // The description holds only a pointer, so the built mesh is a member: a local would be
        // gone before the world reads the vertices.
        d.mesh = &built_;
    }
    return d;
}

struct MeshColliderAccess {
    // The vertex lists sit inside `mesh`, where a pointer to a member of MeshCollider cannot
    // reach, so the registry gets functions returning their address.
    static std::vector<Vec3>* positions(MeshCollider& m) { return &m.mesh.positions; }
    static std::vector<int>* indices(MeshCollider& m) { return &m.mesh.indices; }
};

namespace {
template <class T>
void colliderFields(TypeBuilder<T>& t) {
    t.field("isTrigger", &Collider::isTrigger);
    t.field("surface", &Collider::surface);
    t.field("center", &Collider::center);
}
}  // namespace

KD_COMPONENT(BoxCollider) {
    colliderFields(t);
    t.field("size", &BoxCollider::size);
}

KD_COMPONENT(SphereCollider) {
    colliderFields(t);
    t.field("radius", &SphereCollider::radius);
}

KD_COMPONENT(CapsuleCollider) {
    colliderFields(t);
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
}

KD_COMPONENT(MeshCollider) {
    colliderFields(t);
    t.fieldAt<std::vector<Vec3>>("positions", &MeshColliderAccess::positions);
    t.fieldAt<std::vector<int>>("indices", &MeshColliderAccess::indices);
    t.field("convex", &MeshCollider::convex);
    t.field("primitive", &MeshCollider::primitive);
    t.field("primitiveSize", &MeshCollider::primitiveSize);
}

}  // namespace kd
