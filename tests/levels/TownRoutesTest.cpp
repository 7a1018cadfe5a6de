// Every town, city and airport level driven to its end by a steady driver: the car starts from
// the row's start with the default controls (the shared wheel angle, the gas and brake flags),
// follows the route a player would take through the streets at town speeds, and
//   - checkpoint levels: passes every gate of the chain, in order, inside the level time;
//   - career levels: stops on the bay (within the 0.8 m the level asks, at a standstill) without
//     touching anything marked "engel";
//   - break levels: knocks every crate off its spot inside the level time.
// The routes are tables of the corners a player turns at; the gates, crates and bay are the
// row's own, so a row moved away from its route fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "driving/button_ic.h"
#include "driving/steer.h"
#include "levels/LevelRecords.h"
#include "modes/LevelLists.h"
#include "platform/core/Engine.h"
#include "platform/physics/VehicleController.h"
#include "platform/scene/Scene.h"
#include "tests/platform/EngineFixture.h"
#include "vehicle/VehicleInputBridge.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

constexpr float kPi = 3.14159265f;

/// A point of a route: a gate of the row's chain, a corner to steer through, a crate of the row,
/// or the row's finish.
struct Point {
    enum Kind { Gate, Corner, Crate, Finish } kind;
    float x, z;
};

struct Route {
    const char* mode;
    int index;
    float kmh;  ///< the pace on straights
    std::vector<Point> points;
};

using P = Point;
const Point::Kind G = Point::Gate, V = Point::Corner, C = Point::Crate, F = Point::Finish;

// Corners sit at the middle of a junction; the driver keeps to the right-hand lanes between.
const Route kRoutes[] = {
    {"cp", 0, 45, {{G, -70, -74}, {G, -30, -74}, {G, 10, -74}, {G, 50, -74}, {G, 90, -74}}},
    {"cp", 1, 45, {{G, 32, -60}, {G, 32, 0}, {G, 32, 64}, {V, 32, 96}, {G, 0, 96}, {G, -64, 96}}},
    {"cp",
     2,
     45,
     {{G, -27, -74},
      {G, 27, -74},
      {V, 54, -74},
      {G, 54, -37},
      {G, 54, 37},
      {V, 54, 74},
      {G, 27, 74},
      {G, -27, 74}}},
    {"cp",
     3,
     45,
     {{G, 32, 0},
      {V, 32, 32},
      {G, 0, 32},
      {V, -32, 32},
      {G, -32, 0},
      {V, -32, -32},
      {G, 0, -32},
      {G, 64, -32}}},
    {"cp",
     4,
     45,
     {{G, 27, 74},
      {G, -27, 74},
      {G, -81, 74},
      {V, -108, 74},
      {G, -108, 37},
      {G, -108, -37},
      {V, -108, -74},
      {G, -81, -74},
      {G, -27, -74},
      {G, 27, -74}}},
    {"cpNew", 0, 60, {{G, 0, -120}, {G, 0, -40}, {G, 0, 40}, {G, 0, 120}}},
    {"cpNew",
     1,
     60,
     {{G, 0, -120},
      {V, 0, -80},
      {G, 40, -80},
      {G, 120, -80},
      {V, 160, -80},
      {G, 160, -40},
      {G, 160, 40}}},
    {"cpNew",
     2,
     60,
     {{G, 0, 40},
      {V, 0, 80},
      {G, 40, 80},
      {V, 80, 80},
      {G, 80, 40},
      {V, 80, 0},
      {G, 40, 0},
      {G, -40, 0}}},
    {"cpNew",
     3,
     60,
     {{G, -80, -120},
      {G, -80, -40},
      {V, -80, 0},
      {G, -40, 0},
      {G, 40, 0},
      {V, 80, 0},
      {G, 80, 40},
      {G, 80, 120},
      {V, 80, 160},
      {G, 40, 160},
      {G, -40, 160}}},
    {"cpNew",
     4,
     60,
     {{G, -160, -120},
      {G, -160, -40},
      {G, -160, 40},
      {G, -160, 120},
      {V, -160, 160},
      {G, -120, 160},
      {G, -40, 160},
      {G, 40, 160},
      {G, 120, 160},
      {V, 160, 160},
      {G, 160, 120},
      {G, 160, 40},
      {G, 160, -40},
      {G, 160, -120}}},
    {"career", 0, 40, {{F, -20, -76.5f}}},
    {"career", 1, 40, {{V, 33, -33}, {F, 64, -34.5f}}},
    {"career", 2, 40, {{V, 0, -74}, {F, 2.5f, 40}}},
    {"career", 3, 40, {{V, -29.5f, 28}, {V, -29.5f, 6}, {V, -32, -32}, {F, 0, -34.5f}}},
    {"career", 4, 40, {{V, -56.5f, 76.5f}, {V, -56.5f, -72}, {F, -27, -76.5f}}},
    {"careerNew", 0, 40, {{F, 5, -40}}},
    {"careerNew", 1, 40, {{V, 3, -83}, {F, 40, -85}}},
    {"careerNew",
     2,
     40,
     {{V, -8.5f, 110}, {V, -5.5f, 60}, {V, -4.5f, 30}, {V, -8.5f, -10}, {F, -5, -40}}},
    {"careerNew", 3, 40, {{V, 0, 2}, {F, -120, 5}}},
    {"careerNew", 4, 40, {{V, -80, 80}, {F, 120, 75}}},
    {"break", 0, 40, {{C, 0, -15}, {C, 0, 25}}},
    {"break", 1, 40, {{C, -20, 0}, {C, 0, 15}, {C, 20, 30}}},
    {"break", 2, 45, {{C, 0, 30}, {C, 40, 90}, {C, 120, 90}, {C, 200, 90}}},
    {"break",
     3,
     40,
     {{C, -40, -40}, {C, -100, -60}, {V, -150, -55}, {C, -160, -10}, {C, -100, 20}, {C, -40, 20}}},
    {"break",
     4,
     50,
     {{C, -300, 120}, {C, -200, 150}, {C, -100, 145}, {C, 0, 155}, {C, 100, 150}, {C, 200, 145}}},
};

float wrapDegrees(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

/// Distance from a point to a rectangle (half sizes `hw` across, `hl` along) at `centre`
/// heading `yaw` degrees; 0 inside.
float toRectangle(Vec3 p, Vec3 centre, float yaw, float hw, float hl) {
    const float r = yaw * kPi / 180, s = std::sin(r), c = std::cos(r);
    const float dx = p.x - centre.x, dz = p.z - centre.z;
    const float across = dx * c - dz * s, along = dx * s + dz * c;
    const float ox = std::max(std::fabs(across) - hw, 0.0f),
                oz = std::max(std::fabs(along) - hl, 0.0f);
    return std::sqrt(ox * ox + oz * oz);
}

/// The corners and edge middles of a rectangle.
std::vector<Vec3> outline(Vec3 centre, float yaw, float hw, float hl) {
    const float r = yaw * kPi / 180, s = std::sin(r), c = std::cos(r);
    std::vector<Vec3> out;
    for (float a : {-1.0f, 0.0f, 1.0f})
        for (float b : {-1.0f, 0.0f, 1.0f}) {
            if (a == 0 && b == 0) continue;
            const float across = a * hw, along = b * hl;
            out.push_back(
                {centre.x + across * c + along * s, 0, centre.z - across * s + along * c});
        }
    return out;
}

/// An obstacle the run fails on: a bollard (a post 0.2 m round) or a marked car.
struct Obstacle {
    std::string name;
    Vec3 centre;
    float yaw, hw, hl;
};

class TownRoutesTest : public EngineFixture {
protected:
    void SetUp() override {
        engine().setAssetDir((fs::path(KESTRALA_SOURCE_DIR) / "assets").string());
        saved_ = {steer::wheelAngle, steer::wheelFreeSpeed, VehicleInputBridge::gaz,
                  button_ic::frenDurumu};
        steer::wheelFreeSpeed = 0;  // the wheel stays where the driver puts it
    }
    void TearDown() override {
        steer::wheelAngle = saved_.wheelAngle;
        steer::wheelFreeSpeed = saved_.wheelFreeSpeed;
        VehicleInputBridge::gaz = saved_.gaz;
        button_ic::frenDurumu = saved_.brake;
    }

    /// Drives `route` from the start of its row; failures name the route.
    void drive(const Route& route);

private:
    struct Saved {
        float wheelAngle, wheelFreeSpeed;
        int gaz;
        bool brake;
    } saved_{};
};

/// The object of the level manager a mode's runs are played by, under the scene's `Run`.
std::string managerOf(const std::string& mode) {
    static const std::pair<const char*, const char*> kManagers[] = {
        {"career", "Career_menu"},      {"cp", "checkpoint_menu"}, {"careerNew", "CareerMenuNew"},
        {"cpNew", "CpMenuNew"},         {"break", "Manager_Break"}, {"park", "GameManager"},
        {"parkfloor", "Manager_ParkingFloor"}, {"ramps", "Ramps_Menu"}, {"lap", "Manager_Lap"},
        {"lapnew", "Manager_LapNew"}};
    for (const auto& [m, object] : kManagers)
        if (mode == m) return object;
    return {};
}

// The car's footprint, with a little to spare: 1.9 m by 4.5 m.
constexpr float kCarHalfWidth = 0.95f, kCarHalfLength = 2.25f;

void TownRoutesTest::drive(const Route& route) {
    Result<LevelRecordFile> file = LevelRecords::load(engine(), route.mode, 5);
    ASSERT_TRUE(file) << file.error();
    const LevelRow& row = file->rows[static_cast<std::size_t>(route.index)];
    // As a player gets there: the mode's list sets its flags, the level's button its index, and
    // the play scene's spawner makes the level and switches its manager on.
    const LevelListMode& mode = LevelLists::byMode(route.mode);
    LevelLists::open(mode);
    *mode.index = route.index;
    ASSERT_EQ(LevelLists::playScene(mode, route.index), row.venue);
    ASSERT_TRUE(engine().loadNow(row.venue));
    ASSERT_NE(scene().find(file->levelName(route.index)), nullptr) << "the spawner made no level";
    const std::string manager = managerOf(route.mode);
    GameObject* result = scene().findPath("Run/" + manager + "/Result");
    GameObject* failed = scene().findPath("Run/" + manager + "/Failed");
    ASSERT_NE(result, nullptr);
    ASSERT_NE(failed, nullptr);

    // The route's gates are the row's chain, in order; its crates are the row's; its end the bay.
    std::vector<Vec3> gates, crates;
    for (const Point& p : route.points) {
        if (p.kind == Point::Gate) gates.push_back({p.x, 0, p.z});
        if (p.kind == Point::Crate) crates.push_back({p.x, 0, p.z});
        if (p.kind == Point::Finish) {
            ASSERT_TRUE(row.hasFinish);
            EXPECT_NEAR(row.finish.x, p.x, 1e-3f);
            EXPECT_NEAR(row.finish.z, p.z, 1e-3f);
        }
    }
    ASSERT_EQ(gates.size(), row.checkpoints.size());
    for (std::size_t i = 0; i < gates.size(); ++i) {
        EXPECT_NEAR(gates[i].x, row.checkpoints[i].x, 1e-3f) << "gate " << i + 1;
        EXPECT_NEAR(gates[i].z, row.checkpoints[i].z, 1e-3f) << "gate " << i + 1;
    }
    std::vector<GameObject*> crateObjects = scene().findAllWithTag("break");
    ASSERT_EQ(crateObjects.size(), crates.size());
    std::vector<Vec3> crateStart;
    for (GameObject* c : crateObjects) crateStart.push_back(c->transform().position());
    for (Vec3 c : crates) {
        bool found = false;
        for (Vec3 s : crateStart) found = found || Vec3::distance({s.x, 0, s.z}, c) < 1e-3f;
        EXPECT_TRUE(found) << "no crate of the row at " << c.x << " " << c.z;
    }
    std::vector<Obstacle> obstacles;
    for (GameObject* g : scene().findAllWithTag("engel")) {
        const bool post = g->name() == "bollard";
        obstacles.push_back({g->name(), g->transform().position(), g->transform().eulerAngles().y,
                             post ? 0.2f : 0.9f, post ? 0.2f : 2.1f});
    }

    auto* car = scene().findObjectOfType<VehicleController>();
    ASSERT_NE(car, nullptr);
    car->maxForwardSpeed = route.kmh;
    car->transform().setPosition(row.startPosition);
    car->transform().setEulerAngles(row.startEuler);
    steer::wheelAngle = 0;
    VehicleInputBridge::gaz = 0;
    button_ic::frenDurumu = false;
    step(2);

    const double dt = 1.0 / 60;
    const float cruise = route.kmh / 3.6f;
    std::size_t next = 0;
    int gatesPassed = 0;
    float clearance = 1e9f, seconds = 0, afterLast = 0;
    std::string closest;
    bool stopped = false;
    while (seconds < row.time && !stopped) {
        const Vec3 pos = car->transform().position();
        const float yaw = car->transform().eulerAngles().y;
        for (const Obstacle& o : obstacles) {
            float d = 1e9f;
            for (Vec3 q : outline(o.centre, o.yaw, o.hw, o.hl))
                d = std::min(d, toRectangle(q, pos, yaw, kCarHalfWidth, kCarHalfLength));
            for (Vec3 q : outline(pos, yaw, kCarHalfWidth, kCarHalfLength))
                d = std::min(d, toRectangle(q, o.centre, o.yaw, o.hw, o.hl));
            if (d < clearance) clearance = d, closest = o.name;
        }
        if (next == route.points.size()) {
            // Past the last point: drive on for a moment, through the last crate.
            if ((afterLast += static_cast<float>(dt)) > 1.0f) break;
            step(1, dt);
            seconds += static_cast<float>(dt);
            continue;
        }
        const Point& target = route.points[next];
        const Vec3 to{target.x - pos.x, 0, target.z - pos.z};
        const float d = to.length();
        const float reach = target.kind == Point::Gate    ? 4.0f
                            : target.kind == Point::Crate ? 2.0f
                                                          : 7.0f;
        if (target.kind != Point::Finish && d < reach) {
            if (target.kind == Point::Gate) ++gatesPassed;
            ++next;
            continue;
        }
        const float err = wrapDegrees(std::atan2(to.x, to.z) * 180 / kPi - yaw);
        steer::wheelAngle = std::clamp(-err * 12, -500.0f, 500.0f);
        float want = std::fabs(err) > 20 ? 5.0f : cruise;
        if (target.kind == Point::Corner)
            want = std::min(want, 5 + 0.4f * std::max(d - reach, 0.0f));
        if (target.kind == Point::Finish) {
            want = std::min(want, 0.45f * d);
            if (d < 0.3f) want = 0;
        }
        const float v = car->forwardSpeed;
        VehicleInputBridge::gaz = v < want ? 1 : 0;
        button_ic::frenDurumu = v > want + 1.0f || want == 0;
        if (target.kind == Point::Finish && d < 0.8f && car->speed < 0.1f) stopped = true;
        step(1, dt);
        seconds += static_cast<float>(dt);
    }

    // The manager has seen the level done: its result panel shows, its failure panel does not.
    step(3);
    EXPECT_TRUE(result->activeInHierarchy()) << manager << " shows no result";
    EXPECT_FALSE(failed->activeInHierarchy()) << manager << " failed the run";
    EXPECT_EQ(gatesPassed, static_cast<int>(gates.size())) << "gates passed in " << seconds << " s";
    EXPECT_LT(seconds, row.time) << "the level's time ran out at point " << next + 1
                                 << ", the car at " << car->transform().position().x << " "
                                 << car->transform().position().z;
    if (row.hasFinish) {
        EXPECT_TRUE(stopped) << "not stopped on the bay: " << car->transform().position().x << " "
                             << car->transform().position().z << " at " << car->speed << " m/s";
    }
    for (std::size_t i = 0; i < crateObjects.size(); ++i) {
        const Vec3 now = crateObjects[i]->transform().position();
        EXPECT_GT(Vec3::distance({now.x, 0, now.z}, {crateStart[i].x, 0, crateStart[i].z}), 0.3f)
            << "the crate at " << crateStart[i].x << " " << crateStart[i].z << " was never hit";
    }
    if (!obstacles.empty()) {
        EXPECT_GT(clearance, 0.05f) << "touched " << closest;
    }
}

TEST_F(TownRoutesTest, EveryLevelIsDrivenToItsEndOnItsRoute) {
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(std::string(route.mode) + " level " + std::to_string(route.index + 1));
        ASSERT_NO_FATAL_FAILURE(drive(route));
    }
}

}  // namespace
}  // namespace kd::test
