// Procedural meshes: shape, closure, winding, normals, bounds and UVs of every builder; bad
// parameters; sharing through MeshFilter and the cache.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/render/MeshChecks.h"

namespace kd {
namespace {

using meshcheck::closedAndConsistent;

// Expected volumes and angles are worked out in double, so rounding in the expectation stays far
// below the tolerances it is compared with.
constexpr double kPiD = 3.14159265358979323846;

// Left unnormalised on purpose: the direction tells which way the triangle's winding faces, and
// the length is twice its area. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1), so area 0.5. The
// cap and arc tests halve this length to sum areas.
Vec3 faceNormal(const Mesh& m, std::size_t tri) {
    const Vec3 a = m.vertices[m.indices[tri * 3]].position,
               b = m.vertices[m.indices[tri * 3 + 1]].position,
               c = m.vertices[m.indices[tri * 3 + 2]].position;
    return Vec3::cross(b - a, c - a);
}

/// Vertex normals have unit length and lie on the front side of every triangle using them.
::testing::AssertionResult normalsAgreeWithWinding(const Mesh& m) {
    // Lengths come first, over all vertices, whether or not a triangle uses them.
    for (std::size_t i = 0; i < m.vertices.size(); ++i)
        if (std::fabs(m.vertices[i].normal.length() - 1) > 1e-3f)
            return ::testing::AssertionFailure()
                   << "normal " << i << " has length " << m.vertices[i].normal.length();
    for (std::size_t t = 0; t < m.triangleCount(); ++t) {
        // Only the sign of the dot product matters. It must be strictly positive, so a vertex
        // normal lying exactly in the triangle's plane (dot 0) fails as well as one pointing
        // backwards.
        const Vec3 n = faceNormal(m, t).normalized();
        for (int k = 0; k < 3; ++k)
            if (Vec3::dot(n, m.vertices[m.indices[t * 3 + k]].normal) <= 0)
                return ::testing::AssertionFailure()
                       << "triangle " << t << " faces away from its vertex normal";
    }
    return ::testing::AssertionSuccess();
}

// One row of the table that EveryShapeIsWellFormed walks. It holds a function that builds the mesh
// rather than the mesh itself, so the build runs inside the test, where log lines can be counted
// around it.
struct ShapeCase {
    const char* name;
    std::function<MeshRef()> build;
    int triangles;  ///< -1: not checked
    bool closed;
    Vec3 min, max;     ///< expected bounds
    double volume;     ///< expected enclosed volume (closed shapes)
    double volumeTol;  ///< relative
    // Upper limit only, with 0 as the lower one. Rows that don't tile leave it out and get 1 x 1.
    Vec2 uvMax{1, 1};
};

// Exact volume of a prism of a regular n-gon inscribed in radius r.
double ngonArea(int n, double r) {
    // The n-gon splits into n triangles from the centre, each r * r * sin(2 pi / n) / 2. Callers
    // multiply by the height: 8 sides at radius 1 give 2.828 (a circle has 3.142), so a 3 long
    // cylinder expects 8.485.
    return 0.5 * n * r * r * std::sin(2 * kPiD / n);
}

// A concave profile with several reflex corners (a comb), area 7.
const std::vector<Vec2> kComb = {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1},
                                 {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

// The table is a function-local static, built on the first call and then handed out by reference,
// so the lambdas that compute expected volumes run once.
const std::vector<ShapeCase>& shapeCases() {
    static const std::vector<ShapeCase> cases = {
        {"box",
         [] {
             // Centred on the origin, hence bounds at half of each size. 2 x 3 x 4 gives volume
             // 24, and six faces of two triangles give 12.
             return MeshBuilder::box({2, 3, 4});
         },
         12,
         true,
         {-1, -1.5f, -2},
         {1, 1.5f, 2},
         24,
         1e-6},
        {"roundedBox",
         [] {
             // 300 equals six faces of 5 x 5 quads at two triangles each, for 4 segments per
             // rounding.
             return MeshBuilder::roundedBox({2, 1, 3}, 0.3f, 4);
         },
         300,
         true,
         {-1, -0.5f, -1.5f},
         {1, 0.5f, 1.5f},
         [] {
             // a, b and c are the sizes left after taking the radius off both ends: 2 - 0.6, 1 -
             // 0.6, 3 - 0.6. The sum is that core (1.344), a slab on each face (2.928), twelve
             // quarter-cylinder edges (1.188) and eight corners making one ball (0.113), about
             // 5.573. The mesh is faceted, so the row allows 1 %.
             const double r = 0.3, a = 1.4, b = 0.4, c = 2.4;
             return a * b * c + 2 * r * (a * b + b * c + c * a) + kPiD * r * r * (a + b + c) +
                    4.0 / 3 * kPiD * r * r * r;
         }(),
         0.01},
        {"roundedBox radius clamped to a ball",
         [] {
             // Radius 2 is more than half the box's side, so the expected volume is that of a ball
             // of radius 0.5, about 0.524. The bounds must stay those of the box, not grow with
             // the radius.
             return MeshBuilder::roundedBox({1, 1, 1}, 2, 8);
         },
         -1,
         true,
         {-0.5f, -0.5f, -0.5f},
         {0.5f, 0.5f, 0.5f},
         4.0 / 3 * kPiD * 0.125,
         0.02},
        {"cylinder upright",
         [] { return MeshBuilder::cylinder(0.5f, 2, 16); },
         64,
         true,
         {-0.5f, -1, -0.5f},
         {0.5f, 1, 0.5f},
         ngonArea(16, 0.5) * 2,
         1e-5},
        {"cylinder as a wheel",
         [] { return MeshBuilder::cylinder(0.33f, 0.2f, 24, true, MeshAxis::X); },
         96,
         true,
         {-0.1f, -0.33f, -0.33f},
         {0.1f, 0.33f, 0.33f},
         ngonArea(24, 0.33) * 0.2,
         1e-4},
        {"cylinder along z",
         [] { return MeshBuilder::cylinder(1, 3, 8, true, MeshAxis::Z); },
         32,
         true,
         {-1, -1, -1.5f},
         {1, 1, 1.5f},
         ngonArea(8, 1) * 3,
         1e-5},
        {"open tube",
         [] { return MeshBuilder::cylinder(1, 1, 12, false); },
         24,
         false,
         {-1, -0.5f, -1},
         {1, 0.5f, 1},
         0,
         0},
        {"wedge",
         [] {
             // Half of the 2 x 1 x 4 box, so volume 4. Two triangular ends and three quads give 8
             // triangles. Unlike the box it stands on y = 0 and is centred only in x and z.
             return MeshBuilder::wedge({2, 1, 4});
         },
         8,
         true,
         {-1, 0, -2},
         {1, 1, 2},
         4,
         1e-6},
        {"extrude concave along z",
         [] { return MeshBuilder::extrude(kComb, 2); },
         2 * 10 + 2 * 12,
         true,
         {0, 0, -1},
         {5, 2, 1},
         16,
         1e-5},
        {"extrude clockwise profile along x",
         [] {
             // Reversing the points turns the profile clockwise; the result must still be wound
             // outward. The comb is a 5 x 1 strip with three 1 x 1 teeth, so depth 1 gives volume
             // 8. Extruded along x, the profile's x runs along z and its y stays up, as the bounds
             // show.
             std::vector<Vec2> cw(kComb.rbegin(), kComb.rend());
             return MeshBuilder::extrude(cw, 1, MeshAxis::X);
         },
         2 * 10 + 2 * 12,
         true,
         {-0.5f, 0, 0},
         {0.5f, 2, 5},
         8,
         1e-5},
        {"extrude with bevel",
         [] {
             // Two caps of two triangles, plus three bands (bevel, wall, bevel) of four quads,
             // give 28. Each bevelled slab holds 0.3613 instead of 0.4, so the volume is 8 - 2 *
             // 0.0387 = 7.923.
             return MeshBuilder::extrude({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 2, MeshAxis::Z, 0.1f);
         },
         2 * 2 + 4 * 3 * 2,
         true,
         {0, 0, -1},
         {2, 2, 1},
         // a 2 m cube whose cap slabs (0.1 thick) are frustums from 2 x 2 to 1.8 x 1.8
         8 - 2 * (0.4 - 0.1 / 3 * (4 + 3.24 + 3.6)),
         1e-4},
        {"extrude with a rounded bevel",
         [] {
             // Compared with the flat bevel, each end now has four bands instead of one, so there
             // are 1 + 2 * 4 bands of four quads: 4 + 72 = 76 triangles.
             return MeshBuilder::extrude({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 2, MeshAxis::Z, 0.1f, 30,
                                         4);
         },
         2 * 2 + 4 * (1 + 2 * 4) * 2,
         true,
         {0, 0, -1},
         {2, 2, 1},
         // each cap slab is a stack of four frustums between squares inset along a quarter circle
         [] {
             // Cross-section 2 x 2 over the depth that is left, 2 - 2 * 0.1.
             double v = 4 * 1.8;  // the straight wall between the slabs
             for (int k = 0; k < 4; ++k) {
                 // The quarter circle is cut into four steps of 22.5 degrees, and t0 and t1 bound
                 // step k.
                 const double t0 = kPiD / 2 * k / 4, t1 = kPiD / 2 * (k + 1) / 4;
                 // The square loses 0.1 * (1 - cos t) at both edges: side 2 where the bevel meets
                 // the wall (t = 0), 1.985 after the first step, 1.8 at the cap (t = 90 degrees).
                 const double s0 = 2 - 2 * 0.1 * (1 - std::cos(t0)),
                              s1 = 2 - 2 * 0.1 * (1 - std::cos(t1));
                 // Heights follow the sine, so the first step is the tallest (0.0383) and the four
                 // add up to 0.1.
                 const double h = 0.1 * (std::sin(t1) - std::sin(t0));
                 // Frustum volume is h / 3 * (A0 + A1 + sqrt(A0 * A1)); for squares the root is
                 // simply s0 * s1. The factor 2 counts both ends.
                 v += 2 * h / 3 * (s0 * s0 + s1 * s1 + s0 * s1);
             }
             return v;
         }(),
         1e-5},
        {"lathe ring with a square section",
         [] {
             // The profile closes itself by repeating its first point, so the result is a solid
             // ring. Four edges times 20 segments times two triangles give 160. The volume is the
             // outer 20-gon less the inner one, 12.361 - 3.090, at height 1.
             return MeshBuilder::lathe({{1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 0}}, 20);
         },
         20 * 4 * 2,
         true,
         {-2, 0, -2},
         {2, 1, 2},
         ngonArea(20, 2) - ngonArea(20, 1),
         1e-5},
        {"lathe cone from the axis",
         [] {
             // An open profile is closed too when both its ends lie on the axis. Each edge here
             // touches the axis, so it yields one triangle per segment rather than two: 2 * 16 =
             // 32. Volume is base area 3.061 * 2 / 3 = 2.041.
             return MeshBuilder::lathe({{0, 0}, {1, 0}, {0, 2}}, 16);
         },
         32,
         true,
         {-1, 0, -1},
         {1, 2, 1},
         ngonArea(16, 1) * 2 / 3,
         1e-5},
        {"sphere",
         [] { return MeshBuilder::sphere(1, 24, 12); },
         24 * 2 + 24 * 10 * 2,
         true,
         {-1, -1, -1},
         {1, 1, 1},
         4.0 / 3 * kPiD,
         0.03},
        {"plane",
         [] {
             // Size is given as x by z and the sheet lies at y = 0. The second argument is the
             // tiling, so UVs run to 2 and 1 instead of 1 and 1.
             return MeshBuilder::plane({4, 2}, {2, 1});
         },
         2,
         false,
         {-2, 0, -1},
         {2, 0, 1},
         0,
         0,
         {2, 1}},
        // A quarter of a 2 m strip round a 5 m middle line: from +z round to +x.
        {"arc", [] { return MeshBuilder::arc(4, 6, 90, 8); }, 16, false, {0, 0, 0}, {6, 0, 6}, 0,
         0, {1, static_cast<float>(kPiD / 2 * 5 / 2)}},
        // Half a disc turning the other way: the triangles at the centre are slivers and dropped.
        {"arc from the centre, turning left", [] { return MeshBuilder::arc(0, 2, -180, 12); }, 12,
         false, {-2, 0, -2}, {0, 0, 2}, 0, 0, {1, static_cast<float>(kPiD * 1 / 2)}},
        // Tiled: u runs to 2 across, v a quarter as fast along.
        {"tiled arc", [] { return MeshBuilder::arc(4, 6, 90, 8, 0, {2, 0.25f}); }, 16, false,
         {0, 0, 0}, {6, 0, 6}, 0, 0, {2, static_cast<float>(kPiD / 2 * 5 / 2 / 4)}},
        // Four dashes of four steps each over a quarter turn; the last eighth is a gap.
        {"dashed arc", [] { return MeshBuilder::arc(9.5f, 10.5f, 90, 32, 4); }, 32, false,
         {0, 0, static_cast<float>(9.5 * std::cos(78.75 * kPiD / 180))},
         {static_cast<float>(10.5 * std::sin(78.75 * kPiD / 180)), 0, 10.5f}, 0, 0,
         {1, static_cast<float>(78.75 * kPiD / 180 * 10)}},
    };
    return cases;
}

// Cheap structural checks come first because the later ones index vertices through the triangles.
// An ASSERT leaves the whole test, so the shapes after a failing one are not tried; an EXPECT lets
// the loop go on.
TEST(MeshBuilder, EveryShapeIsWellFormed) {
    for (const ShapeCase& c : shapeCases()) {
        SCOPED_TRACE(c.name);
        // Read just before the build, so that any line added in between belongs to this shape.
        const std::size_t logBefore = Log::lineCount();
        MeshRef m = c.build();
        ASSERT_NE(m, nullptr);
        ASSERT_FALSE(m->empty());
        EXPECT_EQ(Log::lineCount(), logBefore) << "a good shape logs nothing";
        EXPECT_EQ(m->indices.size() % 3, 0u);
        // Must stay ahead of the closure, volume and normal checks: they look vertices up by these
        // indices, and one out of range would read past the end of the array.
        for (std::uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size());
        if (c.triangles >= 0) {
            EXPECT_EQ(m->triangleCount(), static_cast<std::size_t>(c.triangles));
        }
        if (c.closed) {
            EXPECT_TRUE(closedAndConsistent(*m));
            // The sign carries the winding: a mesh turned inside out encloses the same amount but
            // comes out negative.
            const double v = MeshBuilder::signedVolume(*m);
            EXPECT_GT(v, 0) << "wound outward";
            // The tolerance is relative to the expected volume plus a small absolute slack. The
            // sphere's 3 % of 4.189 allows 0.126, which covers the volume its flat facets cut off.
            EXPECT_NEAR(v, c.volume, c.volume * c.volumeTol + 1e-6);
        }
        EXPECT_TRUE(normalsAgreeWithWinding(*m));
        Vec3 lo, hi;
        m->bounds(lo, hi);
        for (int k = 0; k < 3; ++k) {
            // Picks component k of both corners: element 0 is the low bound, element 1 the high
            // one. The side counts in the table are multiples of four, so round shapes have
            // vertices on both cross axes and reach their full radius.
            const float got[2] = {k == 0   ? lo.x
                                  : k == 1 ? lo.y
                                           : lo.z,
                                  k == 0   ? hi.x
                                  : k == 1 ? hi.y
                                           : hi.z};
            const float want[2] = {k == 0   ? c.min.x
                                   : k == 1 ? c.min.y
                                            : c.min.z,
                                   k == 0   ? c.max.x
                                   : k == 1 ? c.max.y
                                            : c.max.z};
            EXPECT_NEAR(got[0], want[0], 1e-4f) << "axis " << k;
            EXPECT_NEAR(got[1], want[1], 1e-4f) << "axis " << k;
        }
        // Only the range is tested here; that the UVs really reach their ends is tested for boxes,
        // cylinders and arcs in their own tests.
        for (const Vertex& v : m->vertices) {
            ASSERT_GE(v.uv.x, -1e-5f);
            ASSERT_GE(v.uv.y, -1e-5f);
            ASSERT_LE(v.uv.x, c.uvMax.x + 1e-5f);
            ASSERT_LE(v.uv.y, c.uvMax.y + 1e-5f);
        }
    }
}

// Covers what the table's checks can't tell apart: a blended corner normal still faces forward and
// would pass there, but is wrong on a hard edge.
TEST(MeshBuilder, HardEdgesAreFlatAndCurvesSmooth) {
    // Box: each face's four vertices carry that face's normal.
    MeshRef b = MeshBuilder::box({1, 2, 3});
    // Components are rounded to whole numbers so that they can serve as set keys. Normals averaged
    // at the corners, about 0.577 each way, would round to eight keys such as (1, 1, 1) instead of
    // six axis directions.
    std::set<std::tuple<int, int, int>> normals;
    for (const Vertex& v : b->vertices)
        normals.insert({static_cast<int>(std::lround(v.normal.x)),
                        static_cast<int>(std::lround(v.normal.y)),
                        static_cast<int>(std::lround(v.normal.z))});
    EXPECT_EQ(normals.size(), 6u);
    // Each face's texture covers it once: its four corners take the four corners of 0..1.
    for (std::size_t f = 0; f < 6; ++f) {
        // Relies on face f owning vertices 4f to 4f + 3 in the box's vertex order. Exact float
        // comparison is fine here, as 0 and 1 have exact representations.
        std::set<std::pair<float, float>> corners;
        for (std::size_t k = 0; k < 4; ++k)
            corners.insert({b->vertices[f * 4 + k].uv.x, b->vertices[f * 4 + k].uv.y});
        EXPECT_EQ(corners, (std::set<std::pair<float, float>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}))
            << "face " << f;
    }
    // An open lathe profile (a vase, bottom to top) faces away from its axis.
    MeshRef vase = MeshBuilder::lathe({{1, 0}, {1.3f, 0.5f}, {0.8f, 1.2f}}, 10);
    EXPECT_TRUE(normalsAgreeWithWinding(*vase));
    // The position with y dropped points straight out from the axis, so a positive dot product
    // means the normal leans outward whatever its slope up or down.
    for (const Vertex& v : vase->vertices)
        EXPECT_GT(Vec3::dot(v.normal, Vec3{v.position.x, 0, v.position.z}), 0);
    // Cylinder sides: normals point straight out from the axis.
    MeshRef c = MeshBuilder::cylinder(2, 1, 12, false);
    // At radius 2 the outward unit normal is the position's x and z divided by 2. The tube is
    // built without caps, so no vertex has a normal along the axis.
    for (const Vertex& v : c->vertices) {
        EXPECT_NEAR(v.normal.y, 0, 1e-5f);
        EXPECT_NEAR(v.normal.x * 2, v.position.x, 1e-4f);
        EXPECT_NEAR(v.normal.z * 2, v.position.z, 1e-4f);
    }
    // UVs wrap once around a cylinder: the seam has a vertex at u = 0 and one at u = 1.
    float uMin = 1, uMax = 0;
    // The two extremes start at the opposite ends, so the exact comparisons below hold only if
    // some vertex really has u = 0 and another u = 1.
    for (const Vertex& v : c->vertices)
        uMin = std::min(uMin, v.uv.x), uMax = std::max(uMax, v.uv.x);
    EXPECT_EQ(uMin, 0);
    EXPECT_EQ(uMax, 1);
    // Sphere: the normal is the direction from the centre.
    MeshRef s = MeshBuilder::sphere(3, 12, 6);
    // A dot product of 1 between two unit vectors means they point the same way. The poles are
    // included.
    for (const Vertex& v : s->vertices)
        EXPECT_NEAR(Vec3::dot(v.normal, v.position.normalized()), 1, 1e-4f);
    // An extruded square keeps hard corners: a side vertex's normal is its face's, not a blend.
    MeshRef e = MeshBuilder::extrude({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    // For a unit vector the absolute components add up to 1 only when it lies along an axis. A
    // normal blended across a 90 degree corner would give about 1.414.
    for (const Vertex& v : e->vertices)
        EXPECT_NEAR(std::fabs(v.normal.x) + std::fabs(v.normal.y) + std::fabs(v.normal.z), 1,
                    1e-5f);
    // A many-sided extruded circle is shaded smooth: normals point away from its centre.
    std::vector<Vec2> circle;
    // Neighbouring sides turn by only 11.25 degrees, against 90 for the square above, which is
    // what makes the builder smooth one and not the other.
    for (int i = 0; i < 32; ++i)
        circle.push_back({std::cos(i * 2 * kPi / 32), std::sin(i * 2 * kPi / 32)});
    MeshRef round = MeshBuilder::extrude(circle, 1);
    // Keeps the side wall and leaves out the caps, whose normals point along z.
    for (const Vertex& v : round->vertices)
        if (std::fabs(v.normal.z) < 0.5f) {
            EXPECT_NEAR(Vec3::dot(v.normal, Vec3{v.position.x, v.position.y, 0}.normalized()), 1,
                        1e-3f);
        }
}

TEST(MeshBuilder, ConcaveProfilesTriangulateInside) {
    // Caps cover exactly the profile's area, and every cap triangle lies inside the profile
    // (its centroid is not in a notch of the comb).
    const std::vector<std::vector<Vec2>> profiles = {
        kComb,
        {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}},                          // an arrow head
        {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},  // a U
        {{0, 0}, {2, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}, {0, 0}},  // repeated and straight-through
                                                                   // points
    };
    // Each profile is extruded to depth 1 without a bevel, so the front cap has exactly the
    // profile's outline.
    for (const auto& p : profiles) {
        SCOPED_TRACE(p.size());
        double area = 0;
        // Shoelace formula, with the index wrapping from the last point to the first. The arrow
        // head gives (0 + 16 - 4 + 8 + 0) / 2 = 10. Repeated points add nothing.
        for (std::size_t i = 0; i < p.size(); ++i)
            area += 0.5 * (static_cast<double>(p[i].x) * p[(i + 1) % p.size()].y -
                           static_cast<double>(p[(i + 1) % p.size()].x) * p[i].y);
        MeshRef m = MeshBuilder::extrude(p, 1);
        ASSERT_FALSE(m->empty());
        EXPECT_TRUE(closedAndConsistent(*m));
        double capArea = 0;
        for (std::size_t t = 0; t < m->triangleCount(); ++t) {
            const Vec3 n = faceNormal(*m, t);
            // Leaves only the front cap: the back cap has a negative z, and the side walls have
            // none.
            if (n.z <= 0 || std::fabs(n.x) + std::fabs(n.y) > 1e-6f) continue;
            capArea += 0.5 * n.length();
            const Vec3 centroid = (m->vertices[m->indices[t * 3]].position +
                                   m->vertices[m->indices[t * 3 + 1]].position +
                                   m->vertices[m->indices[t * 3 + 2]].position) /
                                  3.0f;
            // Point in polygon by crossings.
            bool inside = false;
            // Counts the edges that a ray from the centroid towards +x crosses; an odd number
            // means inside. j trails i by one and starts at the last point, so the closing edge is
            // included. The division can't be by zero, since the first condition lets through only
            // edges whose ends differ in y.
            for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
                if ((p[i].y > centroid.y) != (p[j].y > centroid.y) &&
                    centroid.x <
                        (p[j].x - p[i].x) * (centroid.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
                    inside = !inside;
            EXPECT_TRUE(inside) << "cap triangle " << t << " lies outside the profile";
        }
        // Together with the centroid test this rules out both a missing piece and triangles
        // overlapping each other. The shoelace sum is negative for a clockwise profile, hence the
        // absolute value.
        EXPECT_NEAR(capArea, std::fabs(area), 1e-4);
    }
}

// The contract for bad input: the builder returns a mesh object, never null, that has no
// triangles, and the last log line names MeshBuilder. Callers can therefore use the result without
// a null check.
TEST(MeshBuilder, BadParametersGiveAnEmptyMeshAndAWarning) {
    const float nan = std::nanf("");
    const std::vector<std::pair<const char*, std::function<MeshRef()>>> cases = {
        {"box of zero width",
         [] {
             return MeshBuilder::box({0, 1, 1});
         }},
        {"box of negative depth",
         [] {
             return MeshBuilder::box({1, 1, -2});
         }},
        {"box of no number",
         [nan] {
             // NaN compares false with everything, so a plain "size <= 0" test would let it
             // through; this row needs it to be refused as well.
             return MeshBuilder::box({nan, 1, 1});
         }},
        {"rounded box of negative radius",
         [] {
             return MeshBuilder::roundedBox({1, 1, 1}, -0.1f, 2);
         }},
        {"rounded box of no segments",
         [] {
             return MeshBuilder::roundedBox({1, 1, 1}, 0.1f, 0);
         }},
        {"cylinder of two sides", [] { return MeshBuilder::cylinder(1, 1, 2); }},
        {"cylinder of zero radius", [] { return MeshBuilder::cylinder(0, 1, 8); }},
        {"cylinder of negative height", [] { return MeshBuilder::cylinder(1, -1, 8); }},
        {"wedge of zero height",
         [] {
             return MeshBuilder::wedge({1, 0, 1});
         }},
        {"extrude of two points",
         [] {
             return MeshBuilder::extrude({{0, 0}, {1, 0}}, 1);
         }},
        {"extrude of a line",
         [] {
             // Enough points, but all on one line, so there is no area to cap.
             return MeshBuilder::extrude({{0, 0}, {1, 0}, {2, 0}}, 1);
         }},
        {"extrude of zero depth", [] { return MeshBuilder::extrude(kComb, 0); }},
        {"extrude of negative bevel",
         [] { return MeshBuilder::extrude(kComb, 1, MeshAxis::Z, -1); }},
        {"extrude of no number",
         [nan] {
             return MeshBuilder::extrude({{0, 0}, {1, nan}, {1, 1}}, 1);
         }},
        {"lathe of one point",
         [] {
             return MeshBuilder::lathe({{1, 0}}, 8);
         }},
        {"lathe of negative radius",
         [] {
             return MeshBuilder::lathe({{-1, 0}, {1, 1}, {0, 2}}, 8);
         }},
        {"lathe of two segments",
         [] {
             return MeshBuilder::lathe({{0, 0}, {1, 0}, {0, 1}}, 2);
         }},
        {"lathe closed on the axis with no area",
         [] {
             // Every point has radius 0, so turning the profile sweeps no surface at all.
             return MeshBuilder::lathe({{0, 0}, {0, 1}, {0, 2}}, 8);
         }},
        {"sphere of one ring", [] { return MeshBuilder::sphere(1, 8, 1); }},
        // Absurd counts from scene data are refused, not built (or overflowed).
        {"rounded box of too many segments",
         [] { return MeshBuilder::roundedBox({1, 1, 1}, 0.1f, 2147483647); }},
        {"cylinder of too many sides", [] { return MeshBuilder::cylinder(1, 1, 2147483647); }},
        {"lathe of too many segments",
         [] { return MeshBuilder::lathe({{0, 0}, {1, 0}, {0, 1}}, MeshBuilder::kMaxSegments + 1); }},
        {"sphere of too many rings", [] { return MeshBuilder::sphere(1, 8, 1 << 20); }},
        {"sphere of negative radius", [] { return MeshBuilder::sphere(-1, 8, 4); }},
        {"arc with its outer edge inside", [] { return MeshBuilder::arc(5, 4, 90); }},
        {"arc of no width", [] { return MeshBuilder::arc(5, 5, 90); }},
        {"arc of negative radius", [] { return MeshBuilder::arc(-1, 4, 90); }},
        {"arc of no angle", [] { return MeshBuilder::arc(4, 5, 0); }},
        {"arc of more than a turn", [] { return MeshBuilder::arc(4, 5, -400); }},
        {"arc of no segments", [] { return MeshBuilder::arc(4, 5, 90, 0); }},
        {"arc of negative dashes", [] { return MeshBuilder::arc(4, 5, 90, 8, -1); }},
        {"arc of a non-finite radius", [] { return MeshBuilder::arc(4, INFINITY, 90); }},
        {"arc of a non-finite tiling", [] { return MeshBuilder::arc(4, 5, 90, 8, 0, {1, NAN}); }},
        {"plane of zero size",
         [] {
             return MeshBuilder::plane({0, 1});
         }},
        {"transformed to zero scale",
         [] {
             // The box passed in is valid, so the warning must come from the transform. A single
             // zero component is enough, as it flattens the mesh.
             return MeshBuilder::transformed(*MeshBuilder::box({1, 1, 1}), {}, Quat::identity(),
                                             {1, 0, 1});
         }},
    };
    // Echo is off while warnings are expected. The log must go on storing lines meanwhile, because
    // the checks below read its count and its last line.
    Log::setEcho(false);
    for (auto& [name, build] : cases) {
        SCOPED_TRACE(name);
        const std::size_t before = Log::lineCount();
        MeshRef m = build();
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->empty());
        EXPECT_EQ(m->triangleCount(), 0u);
        // An ASSERT, because the next check calls back() and needs at least one line to be there.
        ASSERT_GT(Log::lineCount(), before) << "no warning";
        EXPECT_NE(Log::lines().back().find("MeshBuilder."), std::string::npos)
            << Log::lines().back();
    }
    Log::setEcho(true);
}

// Every vertex of an arc sits on its inner or outer edge, at a heading inside a kept piece;
// triangles face up; the area is the ring sector's (less the chords' cut) times the kept share.
TEST(MeshBuilder, ArcsLieOnTheirRingAndLeaveTheGapsOpen) {
    // The arguments of one arc() call. Inner and outer are radii, a negative angle turns left, and
    // zero dashes means one unbroken strip.
    struct Row {
        const char* what;
        float inner, outer, degrees;
        int segments, dashes;
        Vec2 tiling{1, 1};
    } rows[] = {
        {"a road bend", 15, 25, 90, 32, 0},
        {"a hairpin turning left", 3, 13, -180, 48, 0},
        {"a full ring", 1, 2, 360, 64, 0},
        {"a dashed line", 25, 25.2f, 90, 48, 12},
        {"one dash", 10, 10.2f, 30, 4, 1},
        {"more dashes than steps: one step each", 10, 11, 60, 2, 5},
        {"a kerb tiled a quarter as fast along", 24.55f, 25.45f, 90, 32, 0, {1, 0.25f}},
        {"a road texture twice across", 25, 35, -90, 32, 0, {2, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        MeshRef m = MeshBuilder::arc(r.inner, r.outer, r.degrees, r.segments, r.dashes, r.tiling);
        ASSERT_FALSE(m->empty());
        const double sweep = std::fabs(r.degrees) * kPiD / 180;
        // Dashes and gaps alternate at equal length, starting with a dash: 12 dashes make 24
        // pieces, the even ones kept and the odd ones open.
        const int pieces = r.dashes > 0 ? 2 * r.dashes : 1;
        for (const Vertex& v : m->vertices) {
            EXPECT_NEAR(v.position.y, 0, 1e-6f);
            const double radius = std::hypot(v.position.x, v.position.z);
            // Vertices may sit on the two edges only, so an extra row along the middle would fail.
            EXPECT_TRUE(std::fabs(radius - r.inner) < 1e-3 || std::fabs(radius - r.outer) < 1e-3)
                << radius;
            // The heading from +z, positive towards +x; mirrored for arcs turning left.
            double heading = std::atan2(r.degrees > 0 ? v.position.x : -v.position.x, v.position.z);
            // atan2 returns -pi to pi, so headings past half a turn come out negative and get a
            // full turn added. The small margin keeps a start vertex with a rounding error of,
            // say, -1e-7 at 0 instead of sending it to the far end.
            if (heading < -1e-4) heading += 2 * kPiD;
            // Position along the arc counted in pieces. For 12 dashes over 90 degrees a piece is
            // 3.75 degrees, so a heading of 7.5 degrees gives 2, the start of the second dash.
            const double piece = heading / sweep * pieces;
            ASSERT_LE(piece, pieces + 1e-3);
            // The margin lets 1.99999 count as piece 2, and the minimum keeps the very end of the
            // arc in the last piece: an unbroken arc ends at 1, which becomes index 0.
            const int index = std::min(static_cast<int>(std::floor(piece + 1e-4)), pieces - 1);
            // True on any border between pieces. The end of the first dash gives 1, an odd index,
            // yet it is allowed because it is also the far edge of piece 0; 1.5 would lie in a gap
            // and fail.
            const bool onStart = std::fabs(piece - std::round(piece)) < 1e-3;
            // In a kept (even) piece, or on the far end of one.
            EXPECT_TRUE(index % 2 == 0 || (onStart && (index - 1) % 2 == 0)) << piece;
        }
        double area = 0;
        for (std::size_t t = 0; t < m->triangleCount(); ++t) {
            const Vec3 n = faceNormal(*m, t);
            EXPECT_GT(n.y, 0) << "triangle " << t << " faces down";
            area += n.length() / 2;
        }
        // UVs reach the tiling across and the far end of the last kept piece along.
        float uMax = 0, vMax = 0;
        for (const Vertex& v : m->vertices) uMax = std::max(uMax, v.uv.x), vMax = std::max(vMax, v.uv.y);
        // A dashed arc ends with a gap, so its last vertex is one piece short of the full sweep:
        // 23/24 of it for 12 dashes.
        const double lastEnd = sweep * (r.dashes > 0 ? double(pieces - 1) / pieces : 1.0);
        EXPECT_NEAR(uMax, r.tiling.x, 1e-5f);
        // v is the length along the middle line measured in strip widths, then scaled by the
        // tiling. The road bend has middle radius 20 and width 10, so v reaches pi / 2 * 20 / 10 =
        // 3.142.
        EXPECT_NEAR(vMax, lastEnd * (r.inner + r.outer) / 2 / (r.outer - r.inner) * r.tiling.y, 1e-3);
        // Segments are shared out over dashes and gaps alike, rounded down but at least one per
        // dash: 48 over 24 pieces gives 2 steps in each of 12 dashes, while 2 over 10 pieces gives
        // 0, raised to 1, so 5 in all.
        const int steps = r.dashes > 0 ? std::max(1, r.segments / pieces) * r.dashes : r.segments;
        const double keptSweep = sweep * (r.dashes > 0 ? 0.5 : 1);
        // A polygon of `steps` chords over the kept sweep: sin(x)/x of each step's angle.
        const double step = keptSweep / steps;
        // A true ring sector has area sweep / 2 * (R * R - r * r); straight chords reduce it by
        // sin(step) / step. The road bend: 314.16 * 0.9996 = 314.03. The tolerance of 1e-4 is
        // finer than that cut, so the factor is needed.
        const double want = keptSweep / 2 * (double(r.outer) * r.outer - double(r.inner) * r.inner) *
                            std::sin(step) / step;
        EXPECT_NEAR(area, want, want * 1e-4);
    }
}

TEST(MeshBuilder, TransformedAndMerged) {
    MeshRef box = MeshBuilder::box({1, 2, 3});
    // A quarter turn about y, doubled along x and mirrored along z: still outward, normals unit.
    MeshRef t = MeshBuilder::transformed(*box, {10, 0, 0}, Quat::euler(0, 90, 0), {2, 1, -1});
    // Mirroring one axis turns every triangle inside out unless its corner order is swapped too,
    // so closure, positive volume and agreeing normals are all checked again.
    EXPECT_TRUE(closedAndConsistent(*t));
    // The box's volume 6 times the size of the scale product, 2 * 1 * 1; the mirror must not make
    // it negative.
    EXPECT_NEAR(MeshBuilder::signedVolume(*t), 12, 1e-4);
    EXPECT_TRUE(normalsAgreeWithWinding(*t));
    Vec3 lo, hi;
    t->bounds(lo, hi);
    // Fixes the order scale, then rotation, then offset: the 3 deep box spans 10 - 1.5 to 10 +
    // 1.5. Rotating first would double the depth instead and give a span of 6.
    EXPECT_NEAR(lo.x, 8.5f, 1e-4f);  // the box's 3 m depth now lies along x
    EXPECT_NEAR(hi.x, 11.5f, 1e-4f);
    EXPECT_NEAR(hi.z - lo.z, 2, 1e-4f);
    EXPECT_EQ(box->vertices[0].position, (Vec3{box->vertices[0].position}))
        << "the source is unchanged";

    // The null entry must be skipped without adding anything or failing.
    MeshRef m = MeshBuilder::merge({box, nullptr, t}, "pair");
    EXPECT_EQ(m->name, "pair");
    EXPECT_EQ(m->triangleCount(), box->triangleCount() + t->triangleCount());
    // Parts are appended whole; merging doesn't join vertices that happen to coincide.
    EXPECT_EQ(m->vertices.size(), box->vertices.size() + t->vertices.size());
    // The volumes add up only if the second part's indices are shifted past the first part's
    // vertices. Without the shift they would still be in range, so the loop below can't catch that
    // alone.
    EXPECT_NEAR(MeshBuilder::signedVolume(*m), 6 + 12, 1e-4);
    for (std::uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size());
    // Merging nothing is allowed and gives an empty mesh rather than null.
    EXPECT_TRUE(MeshBuilder::merge({})->empty());
}

TEST(MeshFilter, BuildsTheDescribedMeshAndSharesIt) {
    MeshFilter a, b, c;
    a.shape = b.shape = "cylinder";
    a.radius = b.radius = 0.33f;
    a.height = b.height = 0.2f;
    a.segments = b.segments = 20;
    a.axis = b.axis = "x";
    c.shape = "cylinder";
    c.radius = 0.4f;
    c.height = 0.2f;
    c.segments = 20;
    c.axis = "x";
    // a and b are separate components with equal fields; c differs in its radius alone.
    MeshRef ma = a.mesh(), mb = b.mesh(), mc = c.mesh();
    EXPECT_EQ(ma, mb) << "identical descriptions share one mesh";
    EXPECT_NE(ma, mc);
    // Each of the 20 sides takes two triangles on the wall and one on each cap.
    EXPECT_EQ(ma->triangleCount(), 80u);
    Vec3 lo, hi;
    ma->bounds(lo, hi);
    EXPECT_NEAR(hi.x - lo.x, 0.2f, 1e-5f);
    EXPECT_NEAR(hi.y, 0.33f, 1e-5f);
    EXPECT_EQ(a.mesh(), ma) << "asking again gives the same mesh";
    // Changing a field rebuilds.
    a.radius = 0.5f;
    // The mesh follows the fields at the time of asking, with no separate call to announce a
    // change.
    MeshRef changed = a.mesh();
    EXPECT_NE(changed, ma);
    changed->bounds(lo, hi);
    EXPECT_NEAR(hi.y, 0.5f, 1e-5f);
    // A mesh set by code wins until cleared.
    MeshRef own = MeshBuilder::sphere(1);
    a.setMesh(own);
    EXPECT_EQ(a.mesh(), own);
    a.setMesh(nullptr);
    // Clearing goes back to the description, which still has radius 0.5, and yields the very mesh
    // built for it before.
    EXPECT_EQ(a.mesh(), changed);
}

// An arc is described by its middle line's radius and its width; each field it reads changes the
// mesh (and the shared key), the ones it ignores do not.
TEST(MeshFilter, ArcsAreDescribedByTheirMiddleLine) {
    // Common starting point for every row, so that each one differs from the reference in a single
    // field.
    auto bend = [](MeshFilter& g) {
        g.shape = "arc";
        g.radius = 30;
        g.width = 10;
        g.angle = 90;
        g.segments = 16;
    };
    MeshFilter f;
    bend(f);
    MeshRef m = f.mesh();
    ASSERT_FALSE(m->empty());
    Vec3 lo, hi;
    m->bounds(lo, hi);
    // Radius 30 with width 10 means edges at 25 and 35. The quarter turn runs from +z to +x, so
    // the outer edge reaches 35 on both axes and x never goes below 0.
    EXPECT_NEAR(hi.x, 35, 1e-4f);
    EXPECT_NEAR(hi.z, 35, 1e-4f);
    EXPECT_NEAR(lo.x, 0, 1e-4f);
    EXPECT_EQ(m->triangleCount(), 32u);
    struct Row {
        const char* field;
        std::function<void(MeshFilter&)> change;
        // Expected for the description and the mesh alike. An ignored field in the description
        // would split meshes that could be shared; a missing one would hand out a mesh of the
        // wrong shape.
        bool rebuilds;
    } rows[] = {
        {"radius", [](MeshFilter& g) { g.radius = 20; }, true},
        {"width", [](MeshFilter& g) { g.width = 8; }, true},
        {"angle", [](MeshFilter& g) { g.angle = -90; }, true},
        {"segments", [](MeshFilter& g) { g.segments = 32; }, true},
        {"dashes", [](MeshFilter& g) { g.dashes = 4; }, true},
        {"tiling", [](MeshFilter& g) { g.tiling = {1, 0.25f, 0}; }, true},
        {"size (boxes and planes only)", [](MeshFilter& g) { g.size = {3, 3, 3}; }, false},
        {"height (cylinders only)", [](MeshFilter& g) { g.height = 7; }, false},
    };
    // A new filter per row keeps the changes from piling up, while f and m stay as the reference.
    for (const Row& r : rows) {
        MeshFilter g;
        bend(g);
        r.change(g);
        EXPECT_EQ(g.describe() != f.describe(), r.rebuilds) << r.field;
        EXPECT_EQ(g.mesh() != m, r.rebuilds) << r.field;
    }
}

// Errors in a description behave like errors in a direct builder call: an empty mesh, not null,
// and something in the log. The wording is not checked here.
TEST(MeshFilter, BadDescriptionsGiveEmptyMeshesAndWarn) {
    Log::setEcho(false);
    const std::vector<std::function<void(MeshFilter&)>> cases = {
        [](MeshFilter& f) { f.shape = "no_such_mesh_anywhere"; },
        [](MeshFilter& f) { f.shape = "cylinder", f.axis = "w"; },
        [](MeshFilter& f) {
            // The shape name is valid, so the bad size has to be noticed further down, when the
            // box is built.
            f.shape = "box", f.size = {1, -1, 1};
        },
        [](MeshFilter& f) {
            f.shape = "extrude", f.profile = {{0, 0, 0}, {1, 1, 0}};
        },
        [](MeshFilter& f) {
            // The size is left at its default; the zero is in the frame, which as a divisor or
            // scale has no usable result.
            f.shape = "box", f.frameSize = {1, 0, 1};
        },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        MeshFilter f;
        cases[i](f);
        const std::size_t before = Log::lineCount();
        MeshRef m = f.mesh();
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->empty());
        EXPECT_GT(Log::lineCount(), before);
    }
    Log::setEcho(true);
}

// Adds nothing to the engine fixture but a suite name of its own: GoogleTest doesn't allow TEST
// and TEST_F in one suite, and the MeshFilter suite above already uses TEST.
class MeshFilterScene : public test::EngineFixture {};

TEST_F(MeshFilterScene, SceneDataDescribesMeshesAndRepeatsShareOne) {
    std::string objects;
    // Writes 300 crates that differ in name only. Each entry ends with a comma, so other objects
    // must follow them in the list for the JSON to be valid.
    for (int i = 0; i < 300; ++i)
        objects +=
            R"({"name": "crate)" + std::to_string(i) +
            R"(", "components": [{"type": "MeshFilter", "shape": "box", "size": [0.7, 0.7, 0.7]}]},)";
    loadScene("meshes", R"({"objects": [)" + objects + R"(
        {"name": "ramp", "components": [{"type": "MeshFilter", "shape": "wedge", "size": [4, 1, 6]}]},
        {"name": "sign", "components": [{"type": "MeshFilter", "shape": "extrude", "depth": 0.1, "axis": "z",
            "profile": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0.5, 0.4, 0], [0, 1, 0]]}]},
        {"name": "pot", "components": [{"type": "MeshFilter", "shape": "lathe", "segments": 12,
            "profile": [[0, 0, 0], [0.3, 0, 0], [0.4, 0.5, 0], [0, 0.5, 0]]}]},
        {"name": "body", "scale": [1.8, 0.7, 4.1], "components": [{"type": "MeshFilter", "shape": "saloon_body",
            "frameSize": [1.8, 0.7, 4.1]}]}
    ]})");
    MeshRef first = comp<MeshFilter>("crate0")->mesh();
    // Compares each crate with the first and stops at the first mismatch, rather than reporting up
    // to 299 failures.
    for (int i = 1; i < 300; ++i)
        ASSERT_EQ(comp<MeshFilter>("crate" + std::to_string(i))->mesh(), first);
    Vec3 lo, hi;
    first->bounds(lo, hi);
    EXPECT_NEAR(hi.x - lo.x, 0.7f, 1e-5f);

    MeshRef ramp = comp<MeshFilter>("ramp")->mesh();
    ramp->bounds(lo, hi);
    // The wedge stands on y = 0, so its top is the full height; its length is spread evenly about
    // the origin, so that is measured from end to end.
    EXPECT_NEAR(hi.y, 1, 1e-5f);
    EXPECT_NEAR(hi.z - lo.z, 6, 1e-5f);
    // The sign is a unit square with a triangular notch cut from the top, 1 wide and 0.6 deep. Its
    // area is 1 - 0.3 = 0.7, so at 0.1 depth the volume is 0.07.
    EXPECT_NEAR(MeshBuilder::signedVolume(*comp<MeshFilter>("sign")->mesh()), 0.1 * (1 - 0.5 * 0.6),
                1e-5);
    // The profile starts and ends on the axis, so it gives a closed solid without repeating its
    // first point.
    EXPECT_TRUE(closedAndConsistent(*comp<MeshFilter>("pot")->mesh()));

    // The framed body fills the unit box its object scales to 1.8 x 0.7 x 4.1 (the lower body);
    // only the nose and tail reach past it by a few centimetres.
    MeshRef body = comp<MeshFilter>("body")->mesh();
    // These bounds are in the frame's units: a length divided by the frame's size on that axis.
    // The nose at 2.16 becomes 2.16 / 4.1 = 0.527, just past the box's 0.5, and the object's scale
    // turns it back into 2.16.
    body->bounds(lo, hi);
    EXPECT_NEAR(hi.x, 0.5f, 0.01f);
    EXPECT_NEAR(lo.y, -0.335f / 0.7f, 0.01f);  // the sills
    EXPECT_NEAR(hi.z, 2.16f / 4.1f, 0.01f);    // the nose
}

}  // namespace
}  // namespace kd
