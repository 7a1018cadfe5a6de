#pragma once
// Geometry for drawing: vertices with normals and texture coordinates, three indices per
// triangle, in the object's own axes (Y up, +Z forward, +X right, left-handed). Front faces are
// wound clockwise when seen from outside in these axes: the cross product of a triangle's first
// two edges points out of the surface. The renderer's conversion to OpenGL (z flipped) mirrors
// depth, not the picture, so they stay clockwise on screen there (glFrontFace(GL_CW)).
//
// Meshes are shared: many renderers may draw one mesh. Bump `version` after changing it so the
// renderer uploads it again.
//
// A round shape from MeshBuilder carries coarser versions of itself (`lods`): the renderer draws
// the coarsest whose deviation from the true shape stays under half a pixel on screen.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshData.h"

namespace kd {

struct Vertex {
    Vec3 position;
    Vec3 normal{0, 1, 0};
    Vec2 uv;
};

struct Mesh;
using MeshRef = std::shared_ptr<Mesh>;

/// A coarser version of a mesh, for drawing it small.
struct MeshLod {
    float error = 0;                ///< m in the mesh's own units: how far its surface strays
                                    ///< from the true shape at most
    std::function<MeshRef()> build; ///< makes it, when it is first drawn
    MeshRef mesh;                   ///< once built
};

struct Mesh {
    std::string name;               ///< for logs and scripts; may be empty
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  ///< three per triangle
    std::uint64_t version = 0;      ///< bump after changing the arrays
    /// Coarser versions, finest first, and how far this mesh itself strays from the true shape
    /// (m). They hold for the arrays as built: once `version` moves past `lodVersion` they are
    /// ignored.
    std::vector<MeshLod> lods;
    float ownError = 0;
    std::uint64_t lodVersion = 0;

    std::size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return indices.size() < 3 || vertices.empty(); }
    void touch() { ++version; }

    /// Corners of the axis-aligned box around every vertex (both zero for an empty mesh).
    void bounds(Vec3& min, Vec3& max) const {
        min = max = Vec3{};
        if (vertices.empty()) return;
        min = max = vertices[0].position;
        for (const Vertex& v : vertices) {
            const Vec3& p = v.position;
            min = {p.x < min.x ? p.x : min.x, p.y < min.y ? p.y : min.y, p.z < min.z ? p.z : min.z};
            max = {p.x > max.x ? p.x : max.x, p.y > max.y ? p.y : max.y, p.z > max.z ? p.z : max.z};
        }
    }
    /// The same triangles as collision geometry.
    MeshData collisionData() const {
        MeshData d;
        d.positions.reserve(vertices.size());
        for (const Vertex& v : vertices) d.positions.push_back(v.position);
        d.indices.assign(indices.begin(), indices.end());
        return d;
    }
};

}  // namespace kd
