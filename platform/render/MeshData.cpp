#include "platform/render/MeshData.h"

namespace kd {

bool MeshData::valid() const {
    if (indices.size() % 3 != 0) return false;
    for (int i : indices)
        if (i < 0 || static_cast<std::size_t>(i) >= positions.size()) return false;
    return true;
}

MeshData MeshData::box(Vec3 size, Vec3 center) {
    const Vec3 h = size * 0.5f;
    MeshData m;
    for (int i = 0; i < 8; ++i)
        m.positions.push_back(center + Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    // Corner i has bit 0 = +x, bit 1 = +y, bit 2 = +z; two triangles per face.
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces) m.indices.insert(m.indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    return m;
}

MeshData MeshData::ramp(Vec3 size, Vec3 center) {
    const Vec3 h = size * 0.5f;
    MeshData m;
    // Floor corners at y = 0, then the two top corners of the high end.
    m.positions = {center + Vec3{-h.x, 0, -h.z}, center + Vec3{h.x, 0, -h.z},
                   center + Vec3{h.x, 0, h.z},   center + Vec3{-h.x, 0, h.z},
                   center + Vec3{-h.x, size.y, h.z}, center + Vec3{h.x, size.y, h.z}};
    m.indices = {0, 1, 2, 0, 2, 3,   // floor
                 0, 4, 5, 0, 5, 1,   // slope
                 3, 2, 5, 3, 5, 4,   // high end
                 0, 3, 4,            // sides
                 1, 5, 2};
    return m;
}

}  // namespace kd
