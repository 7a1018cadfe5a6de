#pragma once
// Collision shapes. A collider on an object with a Rigidbody, or below one, is part of that body;
// any other collider is static. Each uses its object's layer; a trigger reports objects entering
// and leaving it instead of blocking them. `surface` names the ground material the wheels read.
//
// Shape fields (size, radius, mesh, ...), the surface, the object's layer and scale are read when
// the collider becomes active; disable and enable it to rebuild after changing them. Moving a
// static collider's object by code moves the collider.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "platform/core/Math.h"
#include "platform/render/MeshData.h"

namespace kd {

class Rigidbody;

/// The geometry a collider asks for, in its object's axes (before the object's scale).
struct ShapeDesc {
    enum Kind { Box, Sphere, Capsule, Mesh, ConvexHull } kind = Box;
    Vec3 center{};
    Vec3 size{1, 1, 1};      ///< Box: full extents
    float radius = 0.5f;     ///< Sphere, Capsule
    float height = 2;        ///< Capsule: end to end, caps included
    int direction = 1;       ///< Capsule axis: 0 x, 1 y, 2 z
    const MeshData* mesh = nullptr;  ///< Mesh, ConvexHull
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    std::string surface = "asphalt";
    Vec3 center{};  ///< m, offset of the shape in the object's axes

    /// Stable within a world; 0 while not in one.
    uint32_t colliderId() const;
    /// The body this collider belongs to, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    bool inSimulation() const;

    virtual ShapeDesc shape() const = 0;

    void onEnable() override;
    void onDisable() override;

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};  ///< m, full extents
    ShapeDesc shape() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  ///< m
    ShapeDesc shape() const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  ///< m
    float height = 2;     ///< m, end to end
    int direction = 1;    ///< 0 x, 1 y, 2 z
    ShapeDesc shape() const override;
};

/// Triangles for static ground (ramps, roads), or their convex hull (`convex`), which may also be
/// part of a moving body. A triangle mesh on a Rigidbody is taken as its convex hull.
/// In data, `primitive` "box" or "ramp" with `primitiveSize` builds the mesh.
class MeshCollider : public Collider {
public:
    MeshData mesh;
    bool convex = false;
    std::string primitive;          ///< "", "box" or "ramp" (see MeshData::box / ramp)
    Vec3 primitiveSize{1, 1, 1};    ///< m
    ShapeDesc shape() const override;

private:
    mutable MeshData built_;
};

}  // namespace kd
