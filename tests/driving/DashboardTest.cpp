// The interior the camera rig's interior view shows: the steering wheel turned by the car's
// steering (VehicleVisuals), and the car's two dials, whose marks sit where the engine-sound
// component's rule turns the needles.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "driving/DashMeshes.h"
#include "driving/VehicleVisuals.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/MeshLibrary.h"
#include "platform/scene/Transform.h"
#include "tests/platform/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using kd::Vec3;

TEST(VehicleVisualsRule, TheWheelTurnsHalfItsLockEachWay) {
    struct Row {
        float degrees, steer, maxSteer, expected;
        const char* what;
    } rows[] = {
        {420, 35, 35, -210, "full lock right: 210 degrees, clockwise as the driver sees it"},
        {420, -35, 35, 210, "full lock left"},
        {420, 17.5f, 35, -105, "half lock"},
        {420, 0, 35, 0, "straight ahead"},
        {900, 30, 30, -450, "a wheel of more turns"},
        {420, 10, 0, 0, "a car without lock keeps the wheel straight"},
        {420, NAN, 35, 0, "a broken read-out keeps it straight"},
    };
    for (const Row& r : rows)
        EXPECT_FLOAT_EQ(VehicleVisuals::wheelTurn(r.degrees, r.steer, r.maxSteer), r.expected) << r.what;
}

class Dash : public kd::test::EngineFixture {};

// The component finds the car's vehicle above it, turns only the model's z and keeps the
// column's tilt.
TEST_F(Dash, TheModelFollowsTheCarsSteerAngleToFullLock) {
    loadScene("dash", R"({"objects": [
        {"name": "Car", "components": [
            {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider", "size": [1.8, 0.7, 4.5]},
            {"type": "VehicleController", "maxSteerAngle": 35}],
         "children": [{"name": "Interior", "components": [{"type": "VehicleVisuals", "steeringWheel": "Car/Interior/Wheel"}],
            "children": [{"name": "Wheel", "euler": [-25, 0, 0]}]}]}]})");
    auto* vc = comp<kd::VehicleController>("Car");
    auto* vis = comp<VehicleVisuals>("Car/Interior");
    ASSERT_TRUE(vc && vis);
    kd::Transform& wheel = at("Car/Interior/Wheel")->transform();
    struct Row {
        float input;
        float expectedZ;  // degrees, wrapped to -180..180
    } rows[] = {{1, 150}, {-1, -150}, {0, 0}};  // +-210 wrapped
    for (const Row& r : rows) {
        SCOPED_TRACE(r.input);
        vc->steerInput = r.input;
        step(60);
        ASSERT_NEAR(vc->steerAngle, r.input * vc->maxSteerAngle, 0.05f) << "the car reached its lock";
        const Vec3 e = wheel.localEulerAngles();
        EXPECT_NEAR(kd::math::deltaAngle(0, e.z), r.expectedZ, 0.1f);
        EXPECT_NEAR(kd::math::deltaAngle(0, e.x), -25, 0.05f);
        EXPECT_NEAR(kd::math::deltaAngle(0, e.y), 0, 0.05f);
    }
}

// The needles as the engine sound turns them (local Euler (ibreX, 180, value x rate)) point at
// the marks drawn for those values: the rev dial's at rpm / 57.2958 degrees, the speed dial's
// at one degree per km/h.
TEST_F(Dash, NeedlesTurnedByTheGaugeRulePointAtTheirMarks) {
    engine().setAssetDir((fs::path(KESTRALA_SOURCE_DIR) / "assets").string());
    loadScene("car", R"({"objects": [{"name": "Car_0", "instance": "Car_0", "euler": [0, 40, 0]}]})");
    struct Row {
        const char* dial;
        const char* needle;
        float perUnit;  // the gauge rule's degrees per unit
        float values[4];
    } rows[] = {
        {"rev", "Car_0/Interior/Dash/RevGauge/ibre_gaz", 1 / 57.2958f, {0, 1000, 6500, 8000}},
        {"speed", "Car_0/Interior/Dash/SpeedGauge/ibre_hiz", 1, {0, 60, 120, 240}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.dial);
        const kd::DashDial* d = kd::DashMeshes::dial(r.dial);
        ASSERT_NE(d, nullptr);
        EXPECT_NEAR(d->degreesPerUnit, r.perUnit, 1e-6f);
        kd::GameObject* needle = at(r.needle);
        ASSERT_NE(needle, nullptr);
        ASSERT_EQ(needle->transform().childCount(), 1) << "the needle mesh";
        const kd::Transform& mesh = needle->transform().child(0)->transform();
        const kd::Transform& face = needle->transform().parent()->transform();
        for (float v : r.values) {
            SCOPED_TRACE(v);
            needle->transform().setLocalEulerAngles({0, 180, v * r.perUnit});
            // The needle mesh points along its +y; the mark's direction is on the dial's face.
            const Vec3 points = mesh.transformDirection(Vec3::up());
            const Vec3 mark = face.transformDirection(kd::DashMeshes::pointOn(*d, v, 1));
            EXPECT_GT(Vec3::dot(points, mark), std::cos(0.5f * kd::kDeg2Rad));
        }
    }
    // The rev dial's 8000 sits about 140 degrees round from its 0, the speed dial's 240 at 240.
    EXPECT_NEAR(kd::DashMeshes::angleOf(*kd::DashMeshes::dial("rev"), 8000) - kd::DashMeshes::angleOf(*kd::DashMeshes::dial("rev"), 0), 139.6f, 0.1f);
    EXPECT_NEAR(kd::DashMeshes::angleOf(*kd::DashMeshes::dial("speed"), 240) - kd::DashMeshes::angleOf(*kd::DashMeshes::dial("speed"), 0), 240, 1e-3f);
}

// Every mark of a dial's mesh is drawn at its value's angle: the outer end of each mark lies on
// the value's direction, white below the red zone and red in it.
TEST(DashMeshes, MarksAreDrawnWhereTheirValuesPoint) {
    for (const kd::DashDial& d : kd::DashMeshes::dials()) {
        SCOPED_TRACE(d.name);
        kd::MeshRef white = kd::MeshLibrary::get(std::string("gauge_marks_") + d.name);
        ASSERT_TRUE(white && !white->empty());
        kd::MeshRef red = d.redFrom < d.maximum ? kd::MeshLibrary::get(std::string("gauge_red_") + d.name) : nullptr;
        const int steps = static_cast<int>(std::lround(d.maximum / d.minorStep));
        for (int i = 0; i <= steps; ++i) {
            const float v = static_cast<float>(i) * d.minorStep;
            const bool inRed = d.redFrom < d.maximum && v >= d.redFrom;
            const kd::Mesh& m = inRed ? *red : *white;
            const Vec3 tip = kd::DashMeshes::pointOn(d, v, kd::DashMeshes::kDialRadius * 0.92f);
            float nearest = 1e9f;
            for (const kd::Vertex& vx : m.vertices)
                nearest = std::min(nearest, Vec3::distance({vx.position.x, vx.position.y, 0}, tip));
            EXPECT_LT(nearest, 0.0025f) << "no mark at " << v;
        }
    }
    for (const std::string& name : kd::DashMeshes::meshNames()) {
        kd::MeshRef m = kd::MeshLibrary::get(name);
        EXPECT_TRUE(m && !m->empty()) << name;
    }
}

}  // namespace
