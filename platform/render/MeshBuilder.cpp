/*
 * Builds triangle meshes from a few dimensions and shares them by key. A shape builder checks its
 * arguments first and answers bad ones with a logged warning and an empty mesh. Good ones go
 * through Writer, which appends vertices and turns each triangle to face an outward hint, so the
 * builders needn't track winding. Round shapes end by attaching recipes for coarser versions, and
 * levelOfDetail runs a recipe when its mesh is first wanted. The cache holds weak references, so a
 * mesh lives only while someone else holds it.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <unordered_map>

#include "platform/core/Log.h"

namespace kd {

namespace {

// Lengths up to this count as zero: repeated points, radii on the axis, extents too small to
// divide by.
constexpr float kEps = 1e-6f;

bool positive(float v) {
    // isfinite turns away NaN and infinity, which would otherwise spread into every vertex.
    return std::isfinite(v) && v > 0;
}
bool positive(Vec3 v) {
    return positive(v.x) && positive(v.y) && positive(v.z);
}

std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
std::string vec(Vec3 v) {
    return num(v.x) + " " + num(v.y) + " " + num(v.z);
}

// Coarser versions of a round shape of `segments`: half as many, then half again, down to
// `fewest`. `error(n)` is how far the shape built with n strays from the true one; `build(n)`
// builds it.
void attachLods(Mesh& m, int segments, int fewest, const std::function<float(int)>& error,
                const std::function<MeshRef(int)>& build) {
    m.lods.clear();
    m.ownError = error(segments);
    // levelOfDetail compares this with the mesh's version, so touching the mesh later switches its
    // coarser versions off.
    m.lodVersion = m.version;
    float last = m.ownError;
    // From 32 segments with a lower limit of 8 this tries 16, then 8. The `n < segments` test
    // stops the loop for counts of zero or below.
    for (int n = segments / 2; n >= fewest && n < segments; n /= 2) {
        const float e = error(n);
        if (e <= last) continue;  // builds the same shape as the step before
        // The lambda holds its own copy of `build`, since it runs long after this function has
        // returned. Errors grow along the list, an order levelOfDetail relies on.
        m.lods.push_back({e, [build, n] { return build(n); }, nullptr});
        last = e;
    }
}

// How far a circle of `radius` drawn with `sides` straight sides strays from it: the sagitta.
float chordError(float radius, int sides) {
    // Radius 1 with 8 sides gives 1 - cos(22.5 degrees), about 0.076. Fewer than 3 sides count as
    // 3, which also avoids dividing by zero.
    return radius * (1 - std::cos(kPi / static_cast<float>(std::max(sides, 3))));
}

MeshRef refuse(const char* builder, const std::string& why) {
    Log::warning(std::string("MeshBuilder.") + builder + ": " + why + "; the mesh is empty");
    // Callers get a mesh with no triangles and not a null, so they can go on using the result.
    return MeshBuilder::empty(builder);
}

/// Appends vertices and triangles, turning each triangle so it faces a given outward direction.
struct Writer {
    Mesh& m;

    std::uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        m.vertices.push_back({p, n, uv});
        // Returns the new vertex's index. Vertices are not merged, so a corner that needs two
        // normals is added twice.
        return static_cast<std::uint32_t>(m.vertices.size() - 1);
    }
    /// Adds (a, b, c) wound so that its face normal points along `outward`; drops slivers.
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 outward) {
        const Vec3 pa = m.vertices[a].position;
        const Vec3 n = Vec3::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
        // The cross product is twice the triangle's area long, so this drops areas below about
        // 5e-8. Builders rely on it where a quad collapses to a triangle, as in an arc with inner
        // radius 0.
        if (n.sqrLength() < 1e-14f) return;
        // Only the sign counts, so `outward` may be a rough direction of any length. Swapping two
        // corners reverses the winding without moving a vertex.
        if (Vec3::dot(n, outward) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    /// Adds the quad a-b-c-d (corners in order around it) as two triangles.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, Vec3 outward) {
        tri(a, b, c, outward);
        tri(a, c, d, outward);
    }
    /// A flat convex face: corners in order, UVs 0..1 over its extent with u along `right` and
    /// v = 0 at its top (along `up`).
    void face(const std::vector<Vec3>& corners, Vec3 normal, Vec3 right, Vec3 up) {
        // The ranges start inverted so that the first corner sets both ends.
        float r0 = 1e30f, r1 = -1e30f, u0 = 1e30f, u1 = -1e30f;
        for (Vec3 c : corners) {
            r0 = std::min(r0, Vec3::dot(c, right));
            r1 = std::max(r1, Vec3::dot(c, right));
            u0 = std::min(u0, Vec3::dot(c, up));
            u1 = std::max(u1, Vec3::dot(c, up));
        }
        // A face with no extent along an axis divides by 1, giving a coordinate of 0 and not NaN.
        const float rs = r1 - r0 > kEps ? r1 - r0 : 1, us = u1 - u0 > kEps ? u1 - u0 : 1;
        const std::uint32_t first = static_cast<std::uint32_t>(m.vertices.size());
        for (Vec3 c : corners)
            vertex(c, normal, {(Vec3::dot(c, right) - r0) / rs, (u1 - Vec3::dot(c, up)) / us});
        // A fan from the first corner: four corners give (0,1,2) and (0,2,3). This covers the face
        // correctly only when it is convex.
        for (std::uint32_t i = 1; i + 1 < corners.size(); ++i)
            tri(first, first + i, first + i + 1, normal);
    }
};

/// The right-hand direction of a viewer looking at a face with outward `normal`, head along `up`.
Vec3 rightOf(Vec3 normal, Vec3 up) {
    // For the +Z face with +Y up this gives -X, since someone looking back at that face has +X on
    // their left. Texture u then runs left to right as seen from outside.
    return Vec3::cross(up, -normal);
}

/// Turns a mesh built along one axis so it runs along another: proper rotations only, so the
/// winding stays outward. `from` is Y (cylinders, lathes) or Z (extrusions).
void turnAxis(Mesh& m, MeshAxis from, MeshAxis to) {
    if (from == to) return;
    // Y turned to X or Z, and Z turned to Y, send the positive end to the positive end, but Z
    // turned to X sends +Z to -X. An extrusion turned to X therefore keeps its profile's y upright
    // and lays the profile's x along +Z.
    auto map = [&](Vec3 v) -> Vec3 {
        if (from == MeshAxis::Y) {
            if (to == MeshAxis::X) return {v.y, -v.x, v.z};  // a quarter turn about Z
            return {v.x, -v.z, v.y};                         // to Z: a quarter turn about X
        }
        // from Z
        if (to == MeshAxis::X) return {-v.z, v.y, v.x};  // a quarter turn about Y
        return {v.x, v.z, -v.y};                         // to Y: a quarter turn about X
    };
    for (Vertex& v : m.vertices) {
        v.position = map(v.position);
        v.normal = map(v.normal);
    }
}

double cross2(Vec2 a, Vec2 b) {
    // Positive when `b` turns counter-clockwise from `a`. The products are taken in double because
    // the two terms nearly cancel for almost straight corners.
    return static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
}

double signedArea(const std::vector<Vec2>& p) {
    double a = 0;
    // The shoelace sum, with the last point joined to the first: the unit square gives 2, halved
    // to 1 when counter-clockwise and -1 when clockwise.
    for (std::size_t i = 0; i < p.size(); ++i) a += cross2(p[i], p[(i + 1) % p.size()]);
    return a * 0.5;
}

bool finite(const std::vector<Vec2>& p) {
    for (Vec2 v : p)
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    return true;
}

/// Drops points equal to their predecessor (and a last point equal to the first when `loop`).
std::vector<Vec2> withoutRepeats(const std::vector<Vec2>& in, bool loop) {
    std::vector<Vec2> out;
    for (Vec2 v : in)
        if (out.empty() || (v - out.back()).length() > kEps) out.push_back(v);
    if (loop)
        while (out.size() > 1 && (out.back() - out.front()).length() <= kEps) out.pop_back();
    return out;
}

bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // For a counter-clockwise triangle all three are positive inside. The small tolerance counts
    // points on an edge as inside, so an ear can't be cut along another corner of the outline.
    const double d1 = cross2(b - a, p - a), d2 = cross2(c - b, p - b), d3 = cross2(a - c, p - c);
    return d1 >= -1e-12 && d2 >= -1e-12 && d3 >= -1e-12;
}

/// Ear clipping of a counter-clockwise simple polygon; false when no ear is left (a polygon that
/// crosses itself).
bool triangulate(const std::vector<Vec2>& p, std::vector<std::uint32_t>& out) {
    // Works on indices into `p`, so the triangles can be used for any ring of points in the same
    // order. The unit square clips (3,0,1) first and leaves (1,2,3).
    std::vector<std::uint32_t> idx(p.size());
    for (std::uint32_t i = 0; i < idx.size(); ++i) idx[i] = i;
    while (idx.size() > 3) {
        bool clipped = false;
        const std::size_t n = idx.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t ia = idx[(i + n - 1) % n], ib = idx[i], ic = idx[(i + 1) % n];
            const Vec2 a = p[ia], b = p[ib], c = p[ic];
            const double turn = cross2(b - a, c - b);
            if (turn <= 1e-12) continue;  // reflex corner, or a straight run (never an ear)
            bool ear = true;
            for (std::uint32_t j : idx) {
                if (j == ia || j == ib || j == ic) continue;
                const Vec2 q = p[j];
                // A corner at the same place as one of the ear's own lies on its border and would
                // block the ear, though it covers nothing.
                if ((q - a).length() <= kEps || (q - b).length() <= kEps ||
                    (q - c).length() <= kEps)
                    continue;
                if (insideTriangle(q, a, b, c)) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            out.insert(out.end(), {ia, ib, ic});
            // Removing a corner changes both neighbours' angles, so the search starts again from
            // the shortened outline.
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Only straight runs left to clip: drop one such point, else the polygon crosses
            // itself.
            bool dropped = false;
            for (std::size_t i = 0; i < n && !dropped; ++i) {
                const Vec2 a = p[idx[(i + n - 1) % n]], b = p[idx[i]], c = p[idx[(i + 1) % n]];
                if (std::fabs(cross2(b - a, c - b)) <= 1e-12) {
                    // The dropped point gets no triangle, so the result can have fewer than the
                    // usual n - 2.
                    idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
                    dropped = true;
                }
            }
            if (!dropped) return false;
        }
    }
    // The last three corners are written only if they enclose area; a flat remainder still counts
    // as success.
    if (idx.size() == 3 && cross2(p[idx[1]] - p[idx[0]], p[idx[2]] - p[idx[1]]) > 1e-12)
        out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return true;
}

Vec2 perpRight(Vec2 d) {  // the right-hand side of a direction in a y-up plane
    const float l = d.length();
    // On a counter-clockwise outline the right-hand side is the outside: the bottom edge (1, 0)
    // gives (0, -1). An edge too short to have a direction gives zero.
    return l > kEps ? Vec2{d.y / l, -d.x / l} : Vec2{};
}

Vec2 norm2(Vec2 v) {
    const float l = v.length();
    return l > kEps ? v * (1 / l) : v;
}

float dot2(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

/// Coordinates of a rounded-box face grid along one axis of half-extent `h`: flat from -inner to
/// inner, then `m` steps into each rounded half edge.
std::vector<float> roundedSteps(float inner, float radius, int m) {
    // The tangent spaces the steps at equal angles once roundedBox projects them onto the round.
    // With inner 1, radius 1 and m = 2 the half angle is 22.5 degrees, giving -2, -1.414, -1, 1,
    // 1.414, 2.
    std::vector<float> out;
    for (int k = m; k >= 1; --k) out.push_back(-(inner + radius * std::tan(k * (kPi / 4) / m)));
    out.push_back(-inner);
    // With no flat part -inner and inner coincide, and adding both would make a column of zero
    // width.
    if (inner > kEps) out.push_back(inner);
    for (int k = 1; k <= m; ++k) out.push_back(inner + radius * std::tan(k * (kPi / 4) / m));
    return out;
}

}  // namespace

bool parseMeshAxis(const std::string& text, MeshAxis& out) {
    // The comma sets `out` and then returns true; for other text `out` is left unchanged.
    if (text == "x" || text == "X") return out = MeshAxis::X, true;
    if (text == "y" || text == "Y") return out = MeshAxis::Y, true;
    if (text == "z" || text == "Z") return out = MeshAxis::Z, true;
    return false;
}

MeshRef MeshBuilder::empty(const std::string& name) {
    // A new object on each call, so a builder can fill it in without touching another caller's
    // mesh.
    auto m = std::make_shared<Mesh>();
    m->name = name;
    return m;
}

MeshRef MeshBuilder::box(Vec3 size) {
    if (!positive(size)) return refuse("box", "size must be positive (got " + vec(size) + ")");
    MeshRef out = empty("box");
    Writer w{*out};
    const Vec3 h = size * 0.5f;
    const Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
    for (int a = 0; a < 3; ++a)
        for (float sign : {1.0f, -1.0f}) {
            const Vec3 n = axes[a] * sign;
            // The head direction must not be parallel to the normal, or the cross product in
            // rightOf is zero, so the top and bottom use Z in place of Y.
            const Vec3 up = a == 1 ? Vec3::forward() * sign : Vec3::up();
            const Vec3 right = rightOf(n, up);
            const Vec3 c = Vec3::scale(n, h);
            const Vec3 rr = Vec3::scale(right, h), uu = Vec3::scale(up, h);
            // Each face gets four vertices of its own, 24 in all, which keeps the edges hard and
            // gives each face the full texture.
            w.face({c - rr - uu, c - rr + uu, c + rr + uu, c + rr - uu}, n, right, up);
        }
    return out;
}

MeshRef MeshBuilder::roundedBox(Vec3 size, float radius, int segments) {
    if (!positive(size))
        return refuse("roundedBox", "size must be positive (got " + vec(size) + ")");
    if (!std::isfinite(radius) || radius < 0)
        return refuse("roundedBox", "radius must be 0 or more (got " + num(radius) + ")");
    if (segments < 1 || segments > kMaxSegments)
        return refuse("roundedBox", "needs 1 to " + std::to_string(kMaxSegments) + " segments (got " +
                                        std::to_string(segments) + ")");
    const Vec3 h = size * 0.5f;
    // A radius larger than half the smallest side is cut to that half, so `inner` below can't go
    // negative.
    const float r = std::min({radius, h.x, h.y, h.z});
    if (r <= kEps) {
        // Without a usable radius the grid would only add degenerate strips, so a plain box takes
        // over under this builder's name.
        MeshRef b = box(size);
        b->name = "roundedBox";
        return b;
    }
    MeshRef out = empty("roundedBox");
    Writer w{*out};
    const Vec3 inner{h.x - r, h.y - r, h.z - r};
    // Two neighbouring faces each cover half of a rounded edge, so the segments are split between
    // them, rounded up: 5 segments give 3 steps per half.
    const int m = std::max(1, (segments + 1) / 2);
    auto comp = [](Vec3 v, Vec3 axis) { return std::fabs(Vec3::dot(v, axis)); };
    const Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
    for (int a = 0; a < 3; ++a)
        for (float sign : {1.0f, -1.0f}) {
            const Vec3 n = axes[a] * sign;
            const Vec3 up = a == 1 ? Vec3::forward() * sign : Vec3::up();
            const Vec3 right = rightOf(n, up);
            const float hr = comp(h, right), hu = comp(h, up);
            const std::vector<float> xs = roundedSteps(comp(inner, right), r, m);
            const std::vector<float> ys = roundedSteps(comp(inner, up), r, m);
            const std::uint32_t first = static_cast<std::uint32_t>(out->vertices.size());
            for (float y : ys)
                for (float x : xs) {
                    // The grid starts on the sharp box and is pulled onto the rounded one by
                    // measuring from the nearest point of the inner box. For a cube of side 2 with
                    // radius 0.5, corner (1,1,1) has inner point (0.5,0.5,0.5) and lands at about
                    // 0.789 on each axis. On the flat part the pull changes nothing.
                    const Vec3 p = Vec3::scale(n, h) + right * x + up * y;
                    const Vec3 c{math::clamp(p.x, -inner.x, inner.x),
                                 math::clamp(p.y, -inner.y, inner.y),
                                 math::clamp(p.z, -inner.z, inner.z)};
                    // This direction serves as the normal too. Faces meeting at an edge compute
                    // the same point and direction there, so no seam shows although they share no
                    // vertices.
                    const Vec3 dir = (p - c).normalized();
                    w.vertex(c + dir * r, dir, {(x / hr + 1) * 0.5f, (1 - y / hu) * 0.5f});
                }
            const std::uint32_t nx = static_cast<std::uint32_t>(xs.size());
            for (std::uint32_t j = 0; j + 1 < ys.size(); ++j)
                for (std::uint32_t i = 0; i + 1 < nx; ++i) {
                    const std::uint32_t a0 = first + j * nx + i;
                    // The face normal is a good enough hint even on the rounded part, because a
                    // face's grid bends away from it by less than a right angle.
                    w.quad(a0, a0 + 1, a0 + nx + 1, a0 + nx, n);
                }
        }
    // A quarter round of m steps is a quarter of a circle of 4m sides.
    attachLods(
        *out, segments, 1, [r](int n) { return chordError(r, 4 * std::max(1, (n + 1) / 2)); },
        [size, radius](int n) { return roundedBox(size, radius, n); });
    return out;
}

MeshRef MeshBuilder::cylinder(float radius, float height, int segments, bool capped,
                              MeshAxis axis) {
    if (!positive(radius) || !positive(height))
        return refuse("cylinder", "radius and height must be positive (got " + num(radius) + ", " +
                                      num(height) + ")");
    if (segments > kMaxSegments)
        return refuse("cylinder", "takes at most " + std::to_string(kMaxSegments) + " segments (got " +
                                      std::to_string(segments) + ")");
    if (segments < 3)
        return refuse("cylinder",
                      "needs at least 3 segments (got " + std::to_string(segments) + ")");
    MeshRef out = empty("cylinder");
    Writer w{*out};
    const float hh = height * 0.5f;
    const std::uint32_t first = static_cast<std::uint32_t>(out->vertices.size());
    // One column more than there are segments: the last repeats the first position with u = 1,
    // without which the final strip would squeeze the whole texture backwards. The modulo makes
    // both columns use exactly the same angle.
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2 * kPi * static_cast<float>(j % segments) / static_cast<float>(segments);
        const Vec3 n{std::cos(phi), 0, std::sin(phi)};
        const float u = static_cast<float>(j) / static_cast<float>(segments);
        w.vertex(n * radius + Vec3{0, hh, 0}, n, {u, 0});
        w.vertex(n * radius - Vec3{0, hh, 0}, n, {u, 1});
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
        // Each column holds its top vertex and then its bottom one, so column j starts at first +
        // 2j and the next column is two further on.
        const std::uint32_t a = first + 2 * j;
        // The hint points through the middle of the strip, which is the flat side's true normal.
        const float phi = 2 * kPi * (static_cast<float>(j) + 0.5f) / static_cast<float>(segments);
        w.quad(a, a + 2, a + 3, a + 1, {std::cos(phi), 0, std::sin(phi)});
    }
    if (capped)
        for (float sign : {1.0f, -1.0f}) {
            const Vec3 n{0, sign, 0};
            const std::uint32_t centre = w.vertex({0, hh * sign, 0}, n, {0.5f, 0.5f});
            for (int j = 0; j < segments; ++j) {
                const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
                w.vertex({std::cos(phi) * radius, hh * sign, std::sin(phi) * radius}, n,
                         {0.5f + 0.5f * std::cos(phi), 0.5f - 0.5f * std::sin(phi)});
            }
            for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j)
                w.tri(centre, centre + 1 + j,
                      centre + 1 + (j + 1) % static_cast<std::uint32_t>(segments), n);
        }
    // The coarser versions are given the same axis and turn themselves when they are built.
    turnAxis(*out, MeshAxis::Y, axis);
    attachLods(
        *out, segments, kFewestRoundSides, [radius](int n) { return chordError(radius, n); },
        [radius, height, capped, axis](int n) { return cylinder(radius, height, n, capped, axis); });
    return out;
}

MeshRef MeshBuilder::wedge(Vec3 size) {
    if (!positive(size)) return refuse("wedge", "size must be positive (got " + vec(size) + ")");
    MeshRef out = empty("wedge");
    Writer w{*out};
    // Unlike the box, the wedge stands on y = 0; it is centred only in x and z. The slope climbs
    // from the bottom edge at -z to the full height at +z.
    const float x = size.x * 0.5f, y = size.y, z = size.z * 0.5f;
    const Vec3 b0{-x, 0, -z}, b1{x, 0, -z}, b2{x, 0, z}, b3{-x, 0, z}, t2{x, y, z}, t3{-x, y, z};
    w.face({b0, b1, b2, b3}, {0, -1, 0}, rightOf({0, -1, 0}, {0, 0, -1}), {0, 0, -1});
    // For height 1 and length 4 the slope runs along (0, 1, 4), and (0, 4, -1) is at right angles
    // to it, pointing up and back.
    const Vec3 slopeN = Vec3{0, size.z, -size.y}.normalized();
    const Vec3 slopeUp = Vec3{0, size.y, size.z}.normalized();
    w.face({b0, b1, t2, t3}, slopeN, rightOf(slopeN, slopeUp), slopeUp);
    w.face({b3, b2, t2, t3}, {0, 0, 1}, rightOf({0, 0, 1}, Vec3::up()), Vec3::up());
    w.face({b0, b3, t3}, {-1, 0, 0}, rightOf({-1, 0, 0}, Vec3::up()), Vec3::up());
    w.face({b1, b2, t2}, {1, 0, 0}, rightOf({1, 0, 0}, Vec3::up()), Vec3::up());
    return out;
}

MeshRef MeshBuilder::extrude(const std::vector<Vec2>& profileIn, float depth, MeshAxis axis,
                             float bevel, float smoothAngle, int bevelSegments) {
    if (profileIn.size() < 3)
        return refuse("extrude", "the profile needs at least 3 points (got " +
                                     std::to_string(profileIn.size()) + ")");
    if (!finite(profileIn))
        return refuse("extrude", "the profile has a point that is not a number");
    if (!positive(depth))
        return refuse("extrude", "depth must be positive (got " + num(depth) + ")");
    if (!std::isfinite(bevel) || bevel < 0)
        return refuse("extrude", "bevel must be 0 or more (got " + num(bevel) + ")");
    // The order below matters: repeats go first because they have no direction, then straight
    // points, then the outline is made counter-clockwise, which both perpRight and triangulate
    // need.
    std::vector<Vec2> p = withoutRepeats(profileIn, true);
    // Points in the middle of a straight edge would split the side walls where the caps have no
    // vertex; leave them out.
    for (std::size_t i = 0; p.size() > 3 && i < p.size();) {
        const Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
        const double turn = cross2(b - a, c - b);
        // The turn is compared with the size of the outline around it, so a large profile isn't
        // held to a tighter limit. The dot product keeps a spike that doubles back, which is also
        // collinear.
        if (std::fabs(turn) <= 1e-9 * std::max(1.0, static_cast<double>((c - a).length())) &&
            dot2(b - a, c - b) > 0)
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    const double area = signedArea(p);
    if (p.size() < 3 || std::fabs(area) < 1e-10)
        return refuse("extrude", "the profile encloses no area");
    if (area < 0) std::reverse(p.begin(), p.end());
    std::vector<std::uint32_t> caps;
    if (!triangulate(p, caps)) return refuse("extrude", "the profile crosses itself");

    const std::size_t n = p.size();
    // Outward edge normals in the profile plane, and the outward miter at each corner.
    std::vector<Vec2> edgeN(n), cornerN(n);
    float shortest = 1e30f;
    for (std::size_t i = 0; i < n; ++i) {
        // Normal i belongs to the edge from corner i to corner i + 1, so corner i lies between
        // edges i - 1 and i.
        edgeN[i] = perpRight(p[(i + 1) % n] - p[i]);
        shortest = std::min(shortest, (p[(i + 1) % n] - p[i]).length());
    }
    // Comparing cosines spares an angle per corner: 30 degrees gives 0.866, so a square's corners,
    // with a dot product of 0, stay sharp, while 180 gives -1 and smooths everything.
    const float cosSmooth = std::cos(math::clamp(smoothAngle, 0, 180) * kDeg2Rad);
    // Each corner moves in along its bisector far enough to keep `b` from both edges (at most
    // three times `b` at sharp corners).
    std::vector<Vec2> miter(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 n0 = edgeN[(i + n - 1) % n], n1 = edgeN[i];
        // Dividing the sum of the normals by 1 + dot makes a vector that reaches one unit from
        // both edges. At a right angle (0,-1) and (1,0) give (1,-1); on an almost straight run the
        // result is about the normal itself.
        const float d = 1 + dot2(n0, n1);
        const Vec2 sum = n0 + n1;
        // Where the outline doubles back the normals cancel, so the direction of the incoming edge
        // is used and the tip moves back along it.
        Vec2 m = sum.length() > 1e-3f ? sum * (1 / std::max(d, 1e-6f)) : Vec2{-n0.y, n0.x};
        // Corners sharper than about 39 degrees reach this limit; without it a needle tip would
        // move in enormously far.
        if (m.length() > 3) m = norm2(m) * 3;
        miter[i] = m;
        cornerN[i] = norm2(sum);
    }
    // The caps are the profile moved in by the bevel; a bevel too large for the profile (the
    // moved outline would cross itself) is made smaller until it fits.
    float b = std::min({bevel, depth * 0.45f, shortest * 0.45f});
    std::vector<Vec2> inset(p);
    for (int tries = 0; b > 0; ++tries) {
        for (std::size_t i = 0; i < n; ++i) inset[i] = p[i] - miter[i] * b;
        std::vector<std::uint32_t> insetCaps;
        // A moved outline is accepted if it hasn't turned inside out, can still be triangulated
        // and gives as many triangles as the original.
        if (signedArea(inset) > 0 && triangulate(inset, insetCaps) &&
            insetCaps.size() == caps.size()) {
            caps = std::move(insetCaps);
            break;
        }
        // Seven sizes are tried, from b down to b / 64, and then the bevel is given up. The caps
        // of the plain profile are still in place for that case, as they are replaced only on
        // success.
        b = tries < 6 ? b * 0.5f : 0;
    }
    if (b <= 0) inset = p;
    // The profile moved in by `amount` (a fraction of the bevel's inset).
    auto insetBy = [&](float t) {
        std::vector<Vec2> r(n);
        // 0 gives the profile and 1 the cap outline; each corner slides along its own line, so the
        // rings in between match point for point.
        for (std::size_t i = 0; i < n; ++i) r[i] = p[i] + (inset[i] - p[i]) * t;
        return r;
    };

    MeshRef out = empty("extrude");
    Writer w{*out};
    const float hz = depth * 0.5f;
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (Vec2 v : p)
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x), minY = std::min(minY, v.y),
        maxY = std::max(maxY, v.y);
    // Cap UVs are measured over the full profile, so a bevel leaves a small margin of the texture
    // unused and doesn't stretch it.
    const float sx = std::max(maxX - minX, kEps), sy = std::max(maxY - minY, kEps);

    // Caps.
    const std::vector<Vec2>& capRing = b > 0 ? inset : p;
    for (float sign : {1.0f, -1.0f}) {
        const Vec3 nrm{0, 0, sign};
        const std::uint32_t first = static_cast<std::uint32_t>(out->vertices.size());
        for (Vec2 v : capRing) {
            const float u = (v.x - minX) / sx;
            // The front cap is seen with +X on the left, so u is mirrored there and a picture
            // reads the right way round on both ends.
            w.vertex({v.x, v.y, hz * sign}, nrm, {sign > 0 ? 1 - u : u, (maxY - v.y) / sy});
        }
        for (std::size_t t = 0; t + 2 < caps.size(); t += 3)
            w.tri(first + caps[t], first + caps[t + 1], first + caps[t + 2], nrm);
    }

    // Sides (and bevel bands), one strip per edge; normals smoothed across gentle corners.
    std::vector<float> along(n + 1, 0);
    // Length walked around the outline, so the texture is spread evenly over long and short edges
    // and goes round once.
    for (std::size_t i = 0; i < n; ++i) along[i + 1] = along[i] + (p[(i + 1) % n] - p[i]).length();
    const float perimeter = std::max(along[n], kEps);
    auto sideNormal = [&](std::size_t edge, std::size_t corner) {
        // A corner with the edge's own number is its start, shared with the edge before; otherwise
        // it is the end, shared with the edge after.
        const std::size_t other = corner == edge ? (edge + n - 1) % n : (edge + 1) % n;
        return dot2(edgeN[edge], edgeN[other]) >= cosSmooth ? cornerN[corner] : edgeN[edge];
    };
    // Rings of the side wall from the back cap to the front one. A bevel of several steps rounds
    // the cap edge along a quarter circle; its normals turn from the side's to the cap's.
    struct Ring {
        std::vector<Vec2> pts;
        float z;
        float side;  ///< weight of the side normal
        float lean;  ///< weight of +z
    };
    std::vector<Ring> rings;
    // Without a bevel there are no steps and bevelRing isn't called, so it can't divide by zero.
    // With one, bevelSegments below 1 counts as 1.
    const int steps = b > 0 ? std::max(1, bevelSegments) : 0;
    auto bevelRing = [&](int k, float sign) {  // k = 0 at the side wall, steps at the cap
        const float th = (kPi / 2) * static_cast<float>(k) / static_cast<float>(steps);
        const bool round = steps > 1;
        // Halfway through a round of two steps the angle is 45 degrees: the ring has moved in by
        // 0.293 of the bevel but is already 0.707 of the way to the cap.
        const float in = round ? 1 - std::cos(th) : static_cast<float>(k);
        const float up = round ? std::sin(th) : static_cast<float>(k);
        // A one-step chamfer is flat: both its rings share the chamfer's 45-degree normal.
        const float sw = round ? std::cos(th) : 1, lw = round ? std::sin(th) : 1;
        return Ring{insetBy(in), sign * (hz - b + b * up), sw, sign * lw};
    };
    // Backwards at this end, so that z keeps rising through the list. With 2 steps there are 6
    // rings, the middle two bounding the straight wall.
    for (int k = steps; k >= 1; --k) rings.push_back(bevelRing(k, -1));
    rings.push_back({p, -hz + b, 1, 0});
    rings.push_back({p, hz - b, 1, 0});
    for (int k = 1; k <= steps; ++k) rings.push_back(bevelRing(k, 1));
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const Vec2 na = sideNormal(i, i), nb = sideNormal(i, j);
        for (std::size_t k = 0; k + 1 < rings.size(); ++k) {
            // Copies, because the chamfer changes the weights for its own band while the wall band
            // next to it needs the ring as it was.
            Ring r0 = rings[k], r1 = rings[k + 1];
            if (steps == 1) {  // chamfer bands are flat
                // The ring at the wall normally has no lean. Giving it the chamfer's lean makes
                // both edges of the band share one normal, so it looks flat with a crease against
                // the wall.
                if (k == 0) r1.side = 1, r1.lean = -1, r0.side = 1;
                if (k + 2 == rings.size()) r0.side = 1, r0.lean = 1;
            }
            auto n3 = [](Vec2 e, const Ring& r) {
                return Vec3{e.x * r.side, e.y * r.side, r.lean}.normalized();
            };
            const Vec2 a0 = r0.pts[i], b0 = r0.pts[j], a1 = r1.pts[i], b1 = r1.pts[j];
            const float u0 = along[i] / perimeter, u1 = along[i + 1] / perimeter;
            const float vv0 = (hz - r0.z) / depth, vv1 = (hz - r1.z) / depth;
            // Each band of each edge has four vertices of its own, which lets normals and UVs
            // break at creases and at the seam.
            const std::uint32_t v0 = w.vertex({a0.x, a0.y, r0.z}, n3(na, r0), {u0, vv0});
            const std::uint32_t v1 = w.vertex({b0.x, b0.y, r0.z}, n3(nb, r0), {u1, vv0});
            const std::uint32_t v2 = w.vertex({b1.x, b1.y, r1.z}, n3(nb, r1), {u1, vv1});
            const std::uint32_t v3 = w.vertex({a1.x, a1.y, r1.z}, n3(na, r1), {u0, vv1});
            Ring mid = r0;
            // Adding the two rings' weights gives a direction between them, enough to tell the
            // outside of a tilted band.
            mid.side = r0.side + r1.side, mid.lean = r0.lean + r1.lean;
            w.quad(v0, v1, v2, v3, n3(edgeN[i], mid));
        }
    }
    turnAxis(*out, MeshAxis::Z, axis);
    return out;
}

MeshRef MeshBuilder::lathe(const std::vector<Vec2>& profileIn, int segments, float smoothAngle,
                           MeshAxis axis) {
    if (profileIn.size() < 2)
        return refuse("lathe", "the profile needs at least 2 points (got " +
                                   std::to_string(profileIn.size()) + ")");
    if (!finite(profileIn)) return refuse("lathe", "the profile has a point that is not a number");
    for (Vec2 v : profileIn)
        if (v.x < 0) return refuse("lathe", "a profile radius is negative (" + num(v.x) + ")");
    if (segments > kMaxSegments)
        return refuse("lathe", "takes at most " + std::to_string(kMaxSegments) + " segments (got " +
                                   std::to_string(segments) + ")");
    if (segments < 3)
        return refuse("lathe", "needs at least 3 segments (got " + std::to_string(segments) + ")");
    // x is the radius and y the height. Repeating the first point at the end closes the profile
    // into a ring, such as a tyre.
    const bool loop =
        profileIn.size() > 2 && (profileIn.front() - profileIn.back()).length() <= kEps;
    std::vector<Vec2> p = withoutRepeats(profileIn, loop);
    if (p.size() < 2) return refuse("lathe", "the profile has fewer than 2 distinct points");
    // A profile that starts and ends on the axis also encloses a solid, so for both kinds the
    // outside is known and the direction can be corrected. Any other open profile keeps the
    // caller's order, and its surface faces the right-hand side of the path.
    const bool ends = p.front().x <= kEps && p.back().x <= kEps;
    if (loop || ends) {
        const double area = signedArea(p);
        if (std::fabs(area) < 1e-10) return refuse("lathe", "the closed profile encloses no area");
        if (area < 0) std::reverse(p.begin(), p.end());
    }
    for (Vec2& v : p)
        if (v.x <= kEps) v.x = 0;

    const std::size_t n = p.size();
    // A closed profile has one more edge, from the last point back to the first.
    const std::size_t edges = loop ? n : n - 1;
    std::vector<Vec2> edgeN(edges);
    std::vector<float> along(edges + 1, 0);
    for (std::size_t e = 0; e < edges; ++e) {
        const Vec2 d = p[(e + 1) % n] - p[e];
        edgeN[e] = perpRight(d);
        along[e + 1] = along[e] + d.length();
    }
    const float total = std::max(along[edges], kEps);
    const float cosSmooth = std::cos(math::clamp(smoothAngle, 0, 180) * kDeg2Rad);
    auto endNormal = [&](std::size_t e, bool atEnd) {
        const bool hasOther = loop || (atEnd ? e + 1 < edges : e > 0);
        // The free end of an open profile has no neighbour to blend with, so it keeps its own
        // edge's normal.
        if (!hasOther) return edgeN[e];
        const std::size_t o = atEnd ? (e + 1) % edges : (e + edges - 1) % edges;
        // Both edges at a gentle corner work out the same blended normal, so the shading runs
        // across it although they share no vertices.
        return dot2(edgeN[e], edgeN[o]) >= cosSmooth ? norm2(edgeN[e] + edgeN[o]) : edgeN[e];
    };

    MeshRef out = empty("lathe");
    Writer w{*out};
    const std::uint32_t s = static_cast<std::uint32_t>(segments);
    for (std::size_t e = 0; e < edges; ++e) {
        const Vec2 a = p[e], b = p[(e + 1) % n];
        if (a.x == 0 && b.x == 0) continue;  // along the axis: no surface
        const Vec2 na = endNormal(e, false), nb = endNormal(e, true);
        const std::uint32_t first = static_cast<std::uint32_t>(out->vertices.size());
        for (std::uint32_t j = 0; j <= s; ++j) {
            const float phi = 2 * kPi * static_cast<float>(j % s) / static_cast<float>(s);
            const float c = std::cos(phi), sn = std::sin(phi);
            const float u = static_cast<float>(j) / static_cast<float>(s);
            // The profile's x is spread over x and z by the angle while y stays; the normal turns
            // the same way.
            w.vertex({a.x * c, a.y, a.x * sn}, Vec3{na.x * c, na.y, na.x * sn}.normalized(),
                     {u, along[e] / total});
            w.vertex({b.x * c, b.y, b.x * sn}, Vec3{nb.x * c, nb.y, nb.x * sn}.normalized(),
                     {u, along[e + 1] / total});
        }
        for (std::uint32_t j = 0; j < s; ++j) {
            const std::uint32_t v0 = first + 2 * j, v1 = v0 + 2, v2 = v0 + 3,
                                v3 = v0 + 1;  // a_j, a_j+1, b_j+1, b_j
            const float phi = 2 * kPi * (static_cast<float>(j) + 0.5f) / static_cast<float>(s);
            const Vec3 hint{edgeN[e].x * std::cos(phi), edgeN[e].y, edgeN[e].x * std::sin(phi)};
            // At an axis point one side of the quad has no length, so only the triangle that keeps
            // some area is written.
            if (a.x == 0)
                w.tri(v0, v2, v3, hint);
            else if (b.x == 0)
                w.tri(v0, v1, v2, hint);
            else
                w.quad(v0, v1, v2, v3, hint);
        }
    }
    turnAxis(*out, MeshAxis::Y, axis);
    float widest = 0;
    // The widest ring strays furthest from its circle, so its error stands for the whole shape.
    for (Vec2 v : p) widest = std::max(widest, v.x);
    attachLods(
        *out, segments, kFewestRoundSides, [widest](int n) { return chordError(widest, n); },
        [profileIn, smoothAngle, axis](int n) { return lathe(profileIn, n, smoothAngle, axis); });
    return out;
}

MeshRef MeshBuilder::sphere(float radius, int segments, int rings) {
    if (!positive(radius))
        return refuse("sphere", "radius must be positive (got " + num(radius) + ")");
    if (segments > kMaxSegments || rings > kMaxSegments)
        return refuse("sphere", "takes at most " + std::to_string(kMaxSegments) +
                                    " segments and rings (got " + std::to_string(segments) + ", " +
                                    std::to_string(rings) + ")");
    if (segments < 3 || rings < 2)
        return refuse("sphere", "needs at least 3 segments and 2 rings (got " +
                                    std::to_string(segments) + ", " + std::to_string(rings) + ")");
    std::vector<Vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        // Runs from the bottom pole at -90 degrees to the top one at 90. The ends are set to
        // radius 0 outright because the cosine in floats isn't exactly zero there.
        const float t = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({i == 0 || i == rings ? 0 : radius * std::cos(t), radius * std::sin(t)});
    }
    MeshRef out = lathe(profile, segments, 180);
    // On a sphere the direction from the centre is the exact normal, better than the blend of
    // neighbouring edges that lathe gives.
    for (Vertex& v : out->vertices) v.normal = v.position.normalized();
    out->name = "sphere";
    // Segments and rings halve together; rings span half a circle, so they count double. A
    // facet is curved both ways, so the two sagittas add up.
    const float ringsPerSegment = static_cast<float>(rings) / static_cast<float>(segments);
    auto ringsFor = [ringsPerSegment](int n) {
        return std::max(2, static_cast<int>(std::lround(static_cast<float>(n) * ringsPerSegment)));
    };
    // Replaces the list lathe attached, which would reduce only the segments. From 32 segments and
    // 16 rings the first coarser version has 16 and 8.
    attachLods(
        *out, segments, kFewestRoundSides,
        [radius, ringsFor](int n) { return chordError(radius, n) + chordError(radius, 2 * ringsFor(n)); },
        [radius, ringsFor](int n) { return sphere(radius, n, ringsFor(n)); });
    return out;
}

MeshRef MeshBuilder::plane(Vec2 size, Vec2 tiling) {
    if (!positive(size.x) || !positive(size.y))
        return refuse("plane",
                      "size must be positive (got " + num(size.x) + " " + num(size.y) + ")");
    if (!std::isfinite(tiling.x) || !std::isfinite(tiling.y))
        return refuse("plane", "tiling must be a number");
    MeshRef out = empty("plane");
    Writer w{*out};
    const float x = size.x * 0.5f, z = size.y * 0.5f;
    const Vec3 up = Vec3::up();
    // One quad facing up, with v = 0 at the +z edge. A tiling of (4, 2) runs the UVs to 4 and 2,
    // repeating the picture if the texture is set to wrap.
    const std::uint32_t a = w.vertex({-x, 0, z}, up, {0, 0});
    const std::uint32_t b = w.vertex({x, 0, z}, up, {tiling.x, 0});
    const std::uint32_t c = w.vertex({x, 0, -z}, up, {tiling.x, tiling.y});
    const std::uint32_t d = w.vertex({-x, 0, -z}, up, {0, tiling.y});
    w.quad(a, b, c, d, up);
    return out;
}

MeshRef MeshBuilder::arc(float innerRadius, float outerRadius, float degrees, int segments,
                         int dashes, Vec2 tiling) {
    if (!std::isfinite(innerRadius) || innerRadius < 0)
        return refuse("arc", "innerRadius must be 0 or more (got " + num(innerRadius) + ")");
    if (!std::isfinite(outerRadius) || outerRadius <= innerRadius)
        return refuse("arc", "outerRadius must be more than innerRadius (got " + num(innerRadius) +
                                 " to " + num(outerRadius) + ")");
    if (!std::isfinite(degrees) || degrees == 0 || std::fabs(degrees) > 360)
        return refuse("arc", "the angle must be within a full turn and not 0 (got " + num(degrees) +
                                 ")");
    if (segments < 1 || segments > kMaxSegments)
        return refuse("arc", "needs 1 to " + std::to_string(kMaxSegments) + " segments (got " +
                                 std::to_string(segments) + ")");
    if (dashes < 0 || dashes > kMaxSegments)
        return refuse("arc", "needs 0 to " + std::to_string(kMaxSegments) + " dashes (got " +
                                 std::to_string(dashes) + ")");
    if (!std::isfinite(tiling.x) || !std::isfinite(tiling.y))
        return refuse("arc", "tiling must be a number");
    MeshRef out = empty("arc");
    Writer w{*out};
    const Vec3 up = Vec3::up();
    const float sweep = degrees * kDeg2Rad;
    // More than zero thanks to the check on the radii, so dividing by it below is fine.
    const float width = outerRadius - innerRadius;
    const float middle = (innerRadius + outerRadius) * 0.5f;
    // Each kept piece runs from a to b (radians); a solid arc is one piece.
    const int pieces = dashes > 0 ? 2 * dashes : 1;
    // The segments are shared among dashes and gaps alike: 24 over 6 pieces gives 4 steps per
    // dash, and never fewer than 1.
    const int stepsPerPiece = dashes > 0 ? std::max(1, segments / pieces) : segments;
    for (int piece = 0; piece < pieces; piece += 2) {
        const float a = sweep * piece / pieces, b = sweep * (piece + 1) / pieces;
        std::uint32_t prevIn = 0, prevOut = 0;
        for (int s = 0; s <= stepsPerPiece; ++s) {
            const float t = a + (b - a) * s / stepsPerPiece;
            // Angle 0 is +Z and positive angles turn towards +X. A negative sweep goes the other
            // way, and Writer still makes it face up.
            const Vec3 dir{std::sin(t), 0, std::cos(t)};
            // Length along the middle of the band in units of its width, so the texture keeps its
            // proportions. Radii 1 to 3 at 1 radian give 1 x 2 / 2 = 1.
            const float v = std::fabs(t) * middle / width * tiling.y;
            const std::uint32_t in = w.vertex(dir * innerRadius, up, {0, v});
            const std::uint32_t outer = w.vertex(dir * outerRadius, up, {tiling.x, v});
            if (s > 0) w.quad(prevIn, prevOut, outer, in, up);
            prevIn = in, prevOut = outer;
        }
    }
    return out;
}

MeshRef MeshBuilder::levelOfDetail(const MeshRef& mesh, float pixelsPerMetre, float maxPixels) {
    if (!mesh || mesh->lods.empty() || mesh->version != mesh->lodVersion || !std::isfinite(pixelsPerMetre) ||
        pixelsPerMetre < 0)
        return mesh;
    // The pointer leads into the shared mesh, where the built version is kept for the next call,
    // so two threads must not do this for one mesh at the same time.
    MeshLod* chosen = nullptr;
    for (MeshLod& l : mesh->lods)
        if (l.error * pixelsPerMetre <= maxPixels) chosen = &l;
    if (!chosen) return mesh;
    if (!chosen->mesh) {
        chosen->mesh = chosen->build();
        if (chosen->mesh) chosen->mesh->name = mesh->name;
    }
    // If the recipe gives nothing to draw, the full mesh stands in for it.
    return chosen->mesh && !chosen->mesh->empty() ? chosen->mesh : mesh;
}

MeshRef MeshBuilder::transformed(const Mesh& mesh, Vec3 position, Quat rotation, Vec3 scale) {
    if (!std::isfinite(scale.x) || !std::isfinite(scale.y) || !std::isfinite(scale.z) ||
        scale.x == 0 || scale.y == 0 || scale.z == 0)
        return refuse("transformed", "scale must be non-zero (got " + vec(scale) + ")");
    MeshRef out = std::make_shared<Mesh>();
    out->name = mesh.name;
    out->vertices.reserve(mesh.vertices.size());
    const Quat q = rotation.normalized();
    // Normals take the inverse scale to stay at right angles to the surface: stretched by 2 in x,
    // a slope with normal (1,1,0) gets (0.5,1,0) before normalising.
    const Vec3 inv{1 / scale.x, 1 / scale.y, 1 / scale.z};
    for (const Vertex& v : mesh.vertices)
        out->vertices.push_back({q * Vec3::scale(v.position, scale) + position,
                                 (q * Vec3::scale(v.normal, inv)).normalized(), v.uv});
    out->indices = mesh.indices;
    // An odd number of negative factors mirrors the mesh and turns its faces inside out, so the
    // winding is swapped back. Two negatives amount to a rotation and need nothing.
    if (scale.x * scale.y * scale.z < 0)
        for (std::size_t i = 0; i + 2 < out->indices.size(); i += 3)
            std::swap(out->indices[i + 1], out->indices[i + 2]);
    // The result carries no coarser versions, so levelOfDetail returns it as it is.
    return out;
}

MeshRef MeshBuilder::merge(const std::vector<MeshRef>& meshes, const std::string& name) {
    MeshRef out = empty(name);
    // Counted first so the arrays are allocated once; null entries are skipped in both passes.
    std::size_t nv = 0, ni = 0;
    for (const MeshRef& m : meshes)
        if (m) nv += m->vertices.size(), ni += m->indices.size();
    out->vertices.reserve(nv);
    out->indices.reserve(ni);
    for (const MeshRef& m : meshes) {
        if (!m) continue;
        // Taken before the vertices are appended: the second mesh's index 0 becomes the first
        // mesh's vertex count.
        const std::uint32_t base = static_cast<std::uint32_t>(out->vertices.size());
        out->vertices.insert(out->vertices.end(), m->vertices.begin(), m->vertices.end());
        for (std::uint32_t i : m->indices) out->indices.push_back(base + i);
    }
    return out;
}

double MeshBuilder::signedVolume(const Mesh& mesh) {
    double v = 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[i]].position;
        const Vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
        const Vec3 c = mesh.vertices[mesh.indices[i + 2]].position;
        const Vec3 bc = Vec3::cross(b, c);
        // Each triangle forms a tetrahedron with the origin, and six times its signed volume is
        // added; parts outside the shape cancel. This holds for a closed mesh, and the result is
        // positive when its faces point outward.
        v += static_cast<double>(a.x) * bc.x + static_cast<double>(a.y) * bc.y +
             static_cast<double>(a.z) * bc.z;
    }
    return v / 6.0;
}

// ---- cache ----------------------------------------------------------------------------------

namespace {
std::unordered_map<std::string, std::weak_ptr<Mesh>>& cacheMap() {
    static std::unordered_map<std::string, std::weak_ptr<Mesh>> m;
    return m;
}
}  // namespace

MeshRef MeshCache::get(const std::string& key, const std::function<MeshRef()>& build) {
    // A hit doesn't run `build`, so the key must include everything that shapes the mesh, or two
    // different shapes would share one.
    auto& map = cacheMap();
    auto it = map.find(key);
    if (it != map.end())
        if (MeshRef m = it->second.lock()) return m;
    // No iterator is used after this call, so `build` may itself ask the cache for another mesh.
    MeshRef m = build ? build() : nullptr;
    if (!m) m = MeshBuilder::empty();
    // A sweep, not a limit: only dead entries go, so more than 256 meshes in use all stay.
    if (map.size() > 256)  // forget meshes nobody uses any more
        for (auto i = map.begin(); i != map.end();)
            i = i->second.expired() ? map.erase(i) : std::next(i);
    map[key] = m;
    return m;
}

std::size_t MeshCache::size() {
    std::size_t n = 0;
    for (auto& [k, w] : cacheMap())
        if (!w.expired()) ++n;
    return n;
}

void MeshCache::clear() {
    // Meshes in use stay valid with their holders, but the next get builds a second copy.
    cacheMap().clear();
}

}  // namespace kd
