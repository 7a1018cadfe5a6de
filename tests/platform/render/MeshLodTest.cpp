// Coarser versions of round shapes: each builder's ladder gets coarser step by step, its stated
// error really bounds how far the coarse surface strays from the true shape, the choice by size
// on screen keeps the full mesh up close, and a mesh changed after building drops its versions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/MeshBuilder.h"

namespace kd {
namespace {

struct Shape {
    const char* what;
    std::function<MeshRef()> build;
    // Distance of a point from the true surface (m), for the error check.
    std::function<float(Vec3)> offSurface;
};

std::vector<Shape> shapes() {
    return {
        {"sphere", [] { return MeshBuilder::sphere(2, 32, 16); },
         [](Vec3 p) { return std::fabs(p.length() - 2); }},
        {"cylinder", [] { return MeshBuilder::cylinder(1.5f, 3, 48, true); },
         // Points on the side (the caps are flat in every version).
         [](Vec3 p) { return std::fabs(std::hypot(p.x, p.z) - 1.5f) * (std::fabs(p.y) < 1.49f ? 1.0f : 0.0f); }},
        {"lathe (a vase)", [] { return MeshBuilder::lathe({{0, 0}, {1, 0}, {1, 2}, {0, 2}}, 40); },
         [](Vec3 p) { return p.y > 0.01f && p.y < 1.99f ? std::fabs(std::hypot(p.x, p.z) - 1) : 0.0f; }},
        {"rounded box", [] { return MeshBuilder::roundedBox({2, 2, 2}, 0.5f, 8); },
         // The corner spheres: distance from the nearest inner-box point less the radius.
         [](Vec3 p) {
             Vec3 c{std::clamp(p.x, -0.5f, 0.5f), std::clamp(p.y, -0.5f, 0.5f), std::clamp(p.z, -0.5f, 0.5f)};
             return std::fabs((p - c).length() - 0.5f);
         }},
    };
}

TEST(MeshLod, EachRoundShapeGetsCoarserStepByStep) {
    for (const Shape& s : shapes()) {
        MeshRef m = s.build();
        ASSERT_FALSE(m->lods.empty()) << s.what;
        float lastError = m->ownError;
        std::size_t lastTriangles = m->triangleCount();
        for (MeshLod& l : m->lods) {
            ASSERT_TRUE(l.build) << s.what;
            MeshRef coarse = l.build();
            ASSERT_TRUE(coarse && !coarse->empty()) << s.what;
            EXPECT_GT(l.error, lastError) << s.what << ": a coarser version strays more";
            EXPECT_LT(coarse->triangleCount(), lastTriangles) << s.what << ": and has fewer triangles";
            lastError = l.error;
            lastTriangles = coarse->triangleCount();
        }
    }
}

TEST(MeshLod, TheStatedErrorBoundsTheCoarseSurface) {
    // Midpoints of every triangle's edges and its centre lie between the vertices, where a
    // coarse facet strays furthest from the curve.
    for (const Shape& s : shapes()) {
        MeshRef m = s.build();
        for (MeshLod& l : m->lods) {
            MeshRef coarse = l.build();
            float worst = 0;
            for (std::size_t t = 0; t + 2 < coarse->indices.size(); t += 3) {
                Vec3 a = coarse->vertices[coarse->indices[t]].position;
                Vec3 b = coarse->vertices[coarse->indices[t + 1]].position;
                Vec3 c = coarse->vertices[coarse->indices[t + 2]].position;
                for (Vec3 p : {(a + b) * 0.5f, (b + c) * 0.5f, (c + a) * 0.5f, (a + b + c) * (1.0f / 3)})
                    worst = std::max(worst, s.offSurface(p));
            }
            EXPECT_LE(worst, l.error * 1.01f + 1e-5f) << s.what << " with error " << l.error;
            EXPECT_GT(worst, 0.0f) << s.what << ": the check sees the facets";
        }
    }
}

TEST(MeshLod, ChoosesByPixelsPerMetre) {
    MeshRef m = MeshBuilder::sphere(1, 32, 16);
    ASSERT_GE(m->lods.size(), 2u);
    struct Case {
        const char* what;
        float pixelsPerMetre;
        int expected;  // -1: the mesh itself, else the index into lods
    } cases[] = {
        {"up close: every facet would show", 2000, -1},
        {"just fine enough for the first version", 0.5f / m->lods[0].error, 0},
        {"a little closer than that", 0.5f / m->lods[0].error * 1.01f, -1},
        {"far away: the coarsest", 0.5f / m->lods.back().error, static_cast<int>(m->lods.size()) - 1},
        {"nothing on screen at all", 0, static_cast<int>(m->lods.size()) - 1},
        {"a broken size keeps the mesh", -1, -1},
    };
    for (const Case& c : cases) {
        MeshRef got = MeshBuilder::levelOfDetail(m, c.pixelsPerMetre);
        if (c.expected < 0) {
            EXPECT_EQ(got, m) << c.what;
        } else {
            EXPECT_EQ(got, m->lods[static_cast<std::size_t>(c.expected)].mesh) << c.what;
            EXPECT_LT(got->triangleCount(), m->triangleCount()) << c.what;
        }
    }
    // Built once, then shared by every later choice.
    MeshRef far1 = MeshBuilder::levelOfDetail(m, 0), far2 = MeshBuilder::levelOfDetail(m, 0);
    EXPECT_EQ(far1, far2);
}

TEST(MeshLod, AMeshChangedAfterBuildingIsDrawnAsItIs) {
    MeshRef m = MeshBuilder::sphere(1, 24, 12);
    m->vertices[0].position = {0, 5, 0};
    m->touch();
    EXPECT_EQ(MeshBuilder::levelOfDetail(m, 0), m) << "its coarser versions no longer match it";
}

TEST(MeshLod, ShapesWithNothingCoarserCarryNone) {
    struct Case {
        const char* what;
        MeshRef mesh;
    } cases[] = {
        {"a box", MeshBuilder::box({1, 1, 1})},
        {"a cylinder already at the fewest sides", MeshBuilder::cylinder(1, 1, MeshBuilder::kFewestRoundSides)},
        {"a rounded box of one step", MeshBuilder::roundedBox({1, 1, 1}, 0.2f, 1)},
        {"a merged mesh", MeshBuilder::merge({MeshBuilder::sphere(1, 24, 12)})},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.mesh->lods.empty()) << c.what;
        EXPECT_EQ(MeshBuilder::levelOfDetail(c.mesh, 0), c.mesh) << c.what;
    }
}

}  // namespace
}  // namespace kd
