#pragma once
// Shape helpers shared by the builders of the car's dressing parts (PartMeshes.cpp and
// CarMeshes.cpp): the saloon's surfaces (bonnet and boot deck, roof, flanks) as functions, so a
// part can be laid on them, and a few small builders (tubes, beams, sheets that follow a surface).
// Internal to garage/look.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "garage/look/CarMeshes.h"
#include "platform/render/MeshBuilder.h"

namespace kd::partshape {

// Layout of the saloon, metres in the car's axes (see CarMeshes.h).
constexpr float kWheelX = 0.78f, kWheelY = -0.3f, kWheelZ = 1.35f;
constexpr float kArchRadius = 0.385f, kArchY = -0.28f;
constexpr float kRoofY = 0.945f;

inline float smooth(float e0, float e1, float x) {
    const float t = math::clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

/// Height of the body's upper line at length `z` (bonnet, deck under the glasshouse, boot), on
/// the car's centre line.
inline float deckY(float z) {
    static const float pts[][2] = {{2.11f, 0.15f},   {2.02f, 0.21f},   {1.82f, 0.265f},
                                   {1.45f, 0.315f},  {1.15f, 0.345f},  {0.0f, 0.37f},
                                   {-1.30f, 0.38f},  {-1.62f, 0.385f}, {-1.90f, 0.377f},
                                   {-2.05f, 0.345f}, {-2.12f, 0.28f}};
    constexpr int n = sizeof(pts) / sizeof(pts[0]);
    if (z >= pts[0][0]) return pts[0][1];
    for (int i = 1; i < n; ++i)
        if (z >= pts[i][0]) {
            const float t = (z - pts[i][0]) / (pts[i - 1][0] - pts[i][0]);
            return math::lerp(pts[i][1], pts[i - 1][1], t);
        }
    return pts[n - 1][1];
}

/// Height of the roof panel's top at length `z` (from the windscreen header, z 0.3, to the rear
/// screen, z -0.78).
inline float roofTopY(float z) {
    static const float pts[][2] = {
        {0.30f, 0.907f}, {0.15f, 0.954f}, {-0.15f, 0.969f}, {-0.55f, 0.959f}, {-0.78f, 0.922f}};
    constexpr int n = sizeof(pts) / sizeof(pts[0]);
    if (z >= pts[0][0]) return pts[0][1];
    for (int i = 1; i < n; ++i)
        if (z >= pts[i][0]) {
            const float t = (z - pts[i][0]) / (pts[i - 1][0] - pts[i][0]);
            return math::lerp(pts[i][1], pts[i - 1][1], t);
        }
    return pts[n - 1][1];
}

/// The flank's x (positive side) at height `y` and length `z`.
inline float sideX(float y, float z) {
    return CarMeshes::bodyHalfWidth(y, z);
}

inline MeshRef at(const MeshRef& m, Vec3 pos, Vec3 euler = {}, Vec3 scale = {1, 1, 1}) {
    return MeshBuilder::transformed(*m, pos, Quat::euler(euler), scale);
}

/// A box of cross-section `w` x `h` running from `a` to `b`.
inline MeshRef beam(Vec3 a, Vec3 b, float w, float h, float round = 0) {
    const Vec3 d = b - a;
    const float len = d.length();
    MeshRef m =
        round > 0 ? MeshBuilder::roundedBox({w, h, len}, round, 2) : MeshBuilder::box({w, h, len});
    const Vec3 upHint = std::fabs(d.normalized().y) > 0.95f ? Vec3::forward() : Vec3::up();
    return MeshBuilder::transformed(*m, (a + b) * 0.5f, Quat::lookRotation(d, upHint));
}

/// A round bar of `radius` from `a` to `b`.
inline MeshRef tube(Vec3 a, Vec3 b, float radius, int sides = 10) {
    const Vec3 d = b - a;
    MeshRef m = MeshBuilder::cylinder(radius, d.length(), sides, true, MeshAxis::Z);
    const Vec3 upHint = std::fabs(d.normalized().y) > 0.95f ? Vec3::forward() : Vec3::up();
    return MeshBuilder::transformed(*m, (a + b) * 0.5f, Quat::lookRotation(d, upHint));
}

/// Round bars through `points` in turn, with a ball at every inner corner so the bends close.
inline void polyTube(std::vector<MeshRef>& out, const std::vector<Vec3>& points, float radius,
                     int sides = 10) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        out.push_back(tube(points[i - 1], points[i], radius, sides));
        if (i + 1 < points.size())
            out.push_back(at(MeshBuilder::sphere(radius, sides, 5), points[i]));
    }
}

/// Recomputes smooth normals from the faces (vertices shared only within a grid stay sharp at
/// the grids' seams) and turns the winding outward when the mesh encloses a negative volume.
inline MeshRef finish(MeshRef m) {
    if (MeshBuilder::signedVolume(*m) < 0)
        for (std::size_t i = 0; i + 2 < m->indices.size(); i += 3)
            std::swap(m->indices[i + 1], m->indices[i + 2]);
    std::vector<Vec3> acc(m->vertices.size(), Vec3{});
    for (std::size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        const Vec3 a = m->vertices[m->indices[i]].position;
        const Vec3 b = m->vertices[m->indices[i + 1]].position;
        const Vec3 c = m->vertices[m->indices[i + 2]].position;
        const Vec3 n = Vec3::cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) acc[m->indices[i + k]] += n;
    }
    for (std::size_t i = 0; i < acc.size(); ++i) {
        const Vec3 n = acc[i].normalized();
        m->vertices[i].normal = n.sqrLength() > 0.5f ? n : Vec3::up();
    }
    return m;
}

/// A thin plate laid over a surface: `surf(u, v)` (u, v in 0..1) gives the surface point, the
/// plate rises `thickness` from it along the side of `outHint`. Closed (edges walled), UVs run
/// 0..1 over the top. `nu` x `nv` cells.
inline MeshRef sheet(int nu, int nv, const std::function<Vec3(float, float)>& surf, float thickness,
                     Vec3 outHint) {
    auto m = std::make_shared<Mesh>();
    const int cu = nu + 1, cv = nv + 1;
    std::vector<Vec3> base(static_cast<std::size_t>(cu * cv)), top(base.size());
    const float e = 1e-3f;
    for (int j = 0; j < cv; ++j)
        for (int i = 0; i < cu; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(nu);
            const float v = static_cast<float>(j) / static_cast<float>(nv);
            const Vec3 p = surf(u, v);
            const Vec3 du = surf(std::min(u + e, 1.0f), v) - surf(std::max(u - e, 0.0f), v);
            const Vec3 dv = surf(u, std::min(v + e, 1.0f)) - surf(u, std::max(v - e, 0.0f));
            Vec3 n = Vec3::cross(du, dv).normalized();
            if (n.sqrLength() < 0.5f) n = outHint.normalized();
            if (Vec3::dot(n, outHint) < 0) n = -n;
            base[static_cast<std::size_t>(j * cu + i)] = p;
            top[static_cast<std::size_t>(j * cu + i)] = p + n * thickness;
        }
    auto grid = [&](const std::vector<Vec3>& pts, int w, int h) {
        const auto first = static_cast<std::uint32_t>(m->vertices.size());
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                m->vertices.push_back(
                    {pts[static_cast<std::size_t>(j * w + i)], Vec3::up(),
                     Vec2{static_cast<float>(i) / static_cast<float>(w - 1),
                          1.0f - static_cast<float>(j) / static_cast<float>(h - 1)}});
        for (int j = 0; j + 1 < h; ++j)
            for (int i = 0; i + 1 < w; ++i) {
                const std::uint32_t a = first + static_cast<std::uint32_t>(j * w + i);
                const std::uint32_t b = a + 1, c = a + static_cast<std::uint32_t>(w), d = c + 1;
                m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
            }
    };
    // The bottom is wound against the top so both face away from the plate once finished.
    std::vector<Vec3> bottom(base.size());
    for (int j = 0; j < cv; ++j)
        for (int i = 0; i < cu; ++i)
            bottom[static_cast<std::size_t>(j * cu + i)] =
                base[static_cast<std::size_t>(j * cu + (nu - i))];
    grid(top, cu, cv);
    grid(bottom, cu, cv);
    // Walls along the four edges: each a 2-row grid from the base edge to the top edge.
    auto wall = [&](auto index, int n, bool flip) {
        std::vector<Vec3> pts;
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < n; ++k) {
                const int kk = flip ? n - 1 - k : k;
                const std::size_t id = index(kk);
                pts.push_back(r == 0 ? base[id] : top[id]);
            }
        grid(pts, n, 2);
    };
    wall([&](int k) { return static_cast<std::size_t>(k); }, cu, false);
    wall([&](int k) { return static_cast<std::size_t>(nv * cu + k); }, cu, true);
    wall([&](int k) { return static_cast<std::size_t>(k * cu); }, cv, true);
    wall([&](int k) { return static_cast<std::size_t>(k * cu + nu); }, cv, false);
    // A wall's winding follows from the top's: with the top wound (a, c, b) the walls above run
    // so that every edge is shared in opposite senses; `finish` then turns everything outward.
    return finish(m);
}

/// A flat strip on the bonnet or boot deck: x from `x0` to `x1`, z from `z0` to `z1` (z0 > z1
/// or not), `lift` above the paint.
inline MeshRef deckStrip(float x0, float x1, float z0, float z1, float thickness = 0.004f,
                         float lift = 0.002f, int steps = 10) {
    return sheet(
        1, steps,
        [=](float u, float v) {
            const float z = math::lerp(z0, z1, v);
            return Vec3{math::lerp(x0, x1, u), deckY(z) + lift, z};
        },
        thickness, Vec3::up());
}

/// A strip on the right flank (mirror with `sign` -1): z from `z0` to `z1`, height y from `y0`
/// to `y1` (either may vary with z through the functions).
inline MeshRef flankStrip(float sign, float z0, float z1, const std::function<float(float)>& y0,
                          const std::function<float(float)>& y1, float thickness = 0.004f,
                          int steps = 12) {
    return sheet(
        steps, 1,
        [=](float u, float v) {
            const float z = math::lerp(z0, z1, u);
            const float y = math::lerp(y0(z), y1(z), v);
            return Vec3{sign * (sideX(y, z) + 0.002f), y, z};
        },
        thickness, Vec3{sign, 0, 0});
}

/// A strip along the roof panel: x from `x0` to `x1`, z from `z0` to `z1`.
inline MeshRef roofStrip(float x0, float x1, float z0, float z1, float thickness = 0.004f) {
    return sheet(
        1, 8,
        [=](float u, float v) {
            const float z = math::lerp(z0, z1, v);
            return Vec3{math::lerp(x0, x1, u), roofTopY(z) + 0.002f, z};
        },
        thickness, Vec3::up());
}

/// Mirrors a right-side part to both flanks.
inline void bothSides(std::vector<MeshRef>& out, const std::function<MeshRef(float sign)>& make) {
    out.push_back(make(1));
    out.push_back(make(-1));
}

}  // namespace kd::partshape
