/*
 * Finds where the shadow patch lies and whether the ground is near enough for it, from one
 * downward ray.
 */
#include "platform/render/BlobShadow.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"

namespace kd {

bool BlobShadow::ground(Vec3& point, Vec3& normal, float& height) const {
    Vec3 origin = transform().position();
    Vec3 from = origin + Vec3{0, castFrom, 0};
    Vec3 to = origin - Vec3{0, maxHeight + 1, 0};
    // Skipping the whole hierarchy from the root keeps the ray from stopping on the car's own
    // colliders.
    RaycastHit hit = Physics::rayCast(from, to, LayerMask::kAll, &gameObject().transform().root());
    if (hit.hit) {
        point = hit.point;
        normal = hit.normal;
    } else {
        point = {origin.x, 0, origin.z};
        normal = Vec3::up();
    }
    // Negative when the ground is above the origin. The y = 0 fallback is range-checked too: at y
    // = 9 with nothing hit, 9 exceeds the default 6 and the result is false.
    height = origin.y - point.y;
    return height <= maxHeight && height >= -castFrom;
}

KD_COMPONENT(BlobShadow) {
    t.field("width", &BlobShadow::width);
    t.field("length", &BlobShadow::length);
    t.field("opacity", &BlobShadow::opacity);
    t.field("maxHeight", &BlobShadow::maxHeight);
    t.field("castFrom", &BlobShadow::castFrom);
}

}  // namespace kd
