#pragma once
// Triangle geometry in an object's own axes: positions and three indices per triangle. Collision
// does not care about winding; drawing will.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace kd {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<int> indices;  ///< three per triangle

    std::size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return indices.size() < 3 || positions.empty(); }
    /// Every index names a position and the count is a multiple of three.
    bool valid() const;

    /// A box of `size` centred on `center`.
    static MeshData box(Vec3 size, Vec3 center = {});
    /// A ramp of `size`: the floor spans x and z, rising along +z from height 0 at z = -size.z/2
    /// to size.y at z = +size.z/2 (a wedge with a vertical back face), centred on x and z.
    static MeshData ramp(Vec3 size, Vec3 center = {});
};

}  // namespace kd
