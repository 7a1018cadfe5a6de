// The car's meshes: every part registered and well formed, the body clear of the wheels, and the
// shipped car templates' visual parts built from them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "garage/look/CarMeshes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Templates.h"
#include "tests/platform/render/MeshChecks.h"

namespace kd {
namespace {

using meshcheck::closedAndConsistent;

TEST(CarMeshes, EveryPartIsRegisteredAndWellFormed) {
    // Solid parts are closed and outward; thin or several-piece ones at least face outward.
    for (const std::string& name : MeshLibrary::names()) {
        SCOPED_TRACE(name);
        MeshRef m = MeshLibrary::get(name);
        ASSERT_NE(m, nullptr);
        ASSERT_FALSE(m->empty());
        EXPECT_EQ(MeshLibrary::get(name), m) << "built once";
        for (std::uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size());
        for (const Vertex& v : m->vertices) ASSERT_NEAR(v.normal.length(), 1, 1e-3f);
        if (name != "neon_glow") {
            EXPECT_GT(MeshBuilder::signedVolume(*m), 0);
        }
    }
    for (const char* n :
         {"saloon_body", "saloon_cabin", "saloon_glass", "tyre", "rim_0", "lamp_front", "lamp_rear",
          "plate", "bumper_front_0", "bumper_rear_0", "spoiler_0", "driver_0", "roof_0"})
        EXPECT_TRUE(MeshLibrary::has(n)) << n;
    EXPECT_EQ(MeshLibrary::has("rim_" + std::to_string(CarMeshes::rimStyles().size())), false);
    for (const char* n : {"saloon_body", "saloon_glass", "tyre", "plate"})
        EXPECT_TRUE(closedAndConsistent(*MeshLibrary::get(n))) << n;

    // The wheel fits the physics wheel (radius 0.33, width 0.2) and the rim sits inside the tyre.
    Vec3 lo, hi;
    MeshLibrary::get("tyre")->bounds(lo, hi);
    EXPECT_NEAR(hi.y, 0.33f, 1e-3f);
    EXPECT_NEAR(hi.x - lo.x, 0.2f, 1e-3f);
    for (std::size_t i = 0; i < CarMeshes::rimStyles().size(); ++i) {
        MeshLibrary::get("rim_" + std::to_string(i))->bounds(lo, hi);
        EXPECT_LT(hi.y, 0.23f) << i;
        EXPECT_LE(hi.x, 0.1f) << i;
    }
    // Rims of different rows differ.
    EXPECT_NE(MeshLibrary::get("rim_0")->triangleCount(),
              MeshLibrary::get("rim_3")->triangleCount());
}

TEST(CarMeshes, BodyLeavesRoomForTheWheels) {
    // No body vertex lies inside the space a wheel sweeps (radius 0.33 around its axle, within
    // its width) so the arches are open.
    MeshRef body = MeshLibrary::get("saloon_body");
    for (const Vertex& v : body->vertices) {
        const Vec3 p = v.position;
        for (float z : {1.35f, -1.35f}) {
            const float d = std::hypot(p.y + 0.3f, p.z - z);
            if (std::fabs(std::fabs(p.x) - 0.78f) < 0.1f) {
                ASSERT_GT(d, 0.34f) << p.x << " " << p.y << " " << p.z;
            }
        }
    }
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

// The car templates the game ships: every visual part has a mesh that builds and a material.
TEST(CarTemplates, VisualPartsHaveMeshesAndMaterials) {
    Log::setEcho(false);
    for (const char* name : {"Car_0", "Car_show"}) {
        SCOPED_TRACE(name);
        Engine engine;
        engine.setAssetDir(std::string(KESTRALA_SOURCE_DIR) + "/assets");
        Result<GameObject*> t = engine.templates().get(name);
        ASSERT_TRUE(t.ok()) << t.error();
        GameObject* car = t.value();
        const std::size_t before = Log::lineCount();
        for (const char* path :
             {"body", "cabin", "glass", "interior", "bumper_front", "bumper_rear", "lamp_front",
              "lamp_rear", "grille", "trim", "plate_front", "plate_rear", "neonMesh",
              "ObjCamurlukL", "driver_0", "spoiler_0", "Wheel_FL/wheel_fl",
              "Wheel_FL/wheel_fl/rim_0", "Wheel_RR/wheel_rr/rim_0"}) {
            SCOPED_TRACE(path);
            GameObject* part = car->transform().find(path);
            ASSERT_NE(part, nullptr);
            auto* filter = part->getComponent<MeshFilter>();
            auto* renderer = part->getComponent<MeshRenderer>();
            ASSERT_NE(filter, nullptr);
            ASSERT_NE(renderer, nullptr);
            EXPECT_NE(renderer->sharedMaterial(), nullptr);
            ASSERT_NE(renderer->drawnMesh(), nullptr);
            EXPECT_FALSE(renderer->drawnMesh()->empty());
        }
        EXPECT_EQ(Log::lineCount(), before) << Log::lines().back();
        // The display car carries no physics.
        EXPECT_EQ(std::string(name) == "Car_0", car->getComponent<Rigidbody>() != nullptr);
        // Framed parts fill their scaled objects: the body's mesh spans the unit box.
        Vec3 lo, hi;
        car->transform().find("body")->getComponent<MeshFilter>()->mesh()->bounds(lo, hi);
        EXPECT_NEAR(hi.x - lo.x, 1, 0.01f);
        // Left rims are turned to face outwards (-x), right ones face +x.
        EXPECT_NEAR(
            car->transform().find("Wheel_FL/wheel_fl/rim_0")->transform().localEulerAngles().y, 180,
            0.01f);
        EXPECT_NEAR(
            car->transform().find("Wheel_FR/wheel_fr/rim_0")->transform().localEulerAngles().y, 0,
            0.01f);
    }
    Log::setEcho(true);
}

}  // namespace
}  // namespace kd
