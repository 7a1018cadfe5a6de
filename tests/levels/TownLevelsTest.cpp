// The levels of the town, city and airport venues, each spawned into its venue: played in the
// scene its mode asks for, starting and finishing on open road, gates standing across a street
// rather than in a house, and enough crates for every hit a break level counts.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "levels/LevelRecords.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

struct Mode {
    const char* file;
    /// The venue of the row at `index`: career and checkpoint levels alternate between the two
    /// town districts as the level list loads them (index 0, 2, 4 in Free_1).
    std::string (*venue)(int index);
};

std::string freeByParity(int index) {
    return index % 2 == 0 ? "Free_1" : "Free_0";
}
std::string city(int) {
    return "City";
}
std::string airport(int) {
    return "Airport";
}

const Mode kModes[] = {
    {"career", freeByParity}, {"cp", freeByParity}, {"careerNew", city},
    {"cpNew", city},          {"break", airport},
};

Vec3 forwardOf(float yawDegrees) {
    const float r = yawDegrees * 3.14159265f / 180.0f;
    return {std::sin(r), 0, std::cos(r)};
}

class TownLevelsTest : public EngineFixture {
protected:
    void SetUp() override {
        engine().setAssetDir((fs::path(KESTRALA_SOURCE_DIR) / "assets").string());
    }

    /// Spawns row `index` of `file` into its venue and runs a frame, so its colliders are in.
    void spawn(const LevelRecordFile& file, int index) {
        const LevelRow& row = file.rows[static_cast<std::size_t>(index)];
        Result<void> venue = engine().loadNow(row.venue);
        ASSERT_TRUE(venue) << venue.error();
        Result<GameObject*> level = LevelRecords::spawn(engine(), file, index);
        ASSERT_TRUE(level) << level.error();
        step();
    }

    /// The point is on the road: under a tyre's width round it (four rays from 3 m above, so a
    /// seam between two slabs does not count as a hole) the first solid thing is at ground
    /// height, not a kerb, a roof, a bollard or a parked car, and paving (asphalt, or an apron's
    /// concrete), not a lawn. `ignore` (by default the scene's own car) is looked through.
    void expectOnRoad(Vec3 p, const std::string& what, const GameObject* ignore = nullptr) {
        if (!ignore) ignore = scene().find("Car_0");
        bool paved = false;
        for (Vec3 d : {Vec3{0.25f, 0, 0.25f}, Vec3{-0.25f, 0, 0.25f}, Vec3{0.25f, 0, -0.25f},
                       Vec3{-0.25f, 0, -0.25f}}) {
            RaycastHit h = Physics::rayCast({p.x + d.x, 3, p.z + d.z}, {p.x + d.x, -1, p.z + d.z},
                                            LayerMask::kAll, ignore);
            ASSERT_TRUE(h.hit) << what << ": nothing under " << p.x << " " << p.z;
            EXPECT_LT(h.point.y, 0.05f) << what << " stands on " << h.object->name();
            ASSERT_NE(h.surface, nullptr);
            paved = paved || *h.surface == "asphalt" || *h.surface == "concrete";
        }
        EXPECT_TRUE(paved) << what << " at " << p.x << " " << p.z << " is not on paving";
    }

    /// Nothing solid on the segment, at the height of a car's body.
    void expectClear(Vec3 from, Vec3 to, const std::string& what) {
        const Vec3 a{from.x, 0.6f, from.z}, b{to.x, 0.6f, to.z};
        RaycastHit h = Physics::rayCast(a, b, LayerMask::kAll, scene().find("Car_0"));
        EXPECT_FALSE(h.hit) << what << ": blocked by " << (h.object ? h.object->name() : "?")
                            << " at " << h.point.x << " " << h.point.z;
    }
};

TEST_F(TownLevelsTest, EachModeShipsItsFirstFiveLevelsInTheVenueItsListLoads) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.file);
        Result<LevelRecordFile> file = LevelRecords::load(engine(), mode.file, 5);
        ASSERT_TRUE(file) << file.error();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(file->rows[static_cast<std::size_t>(i)].venue, mode.venue(i))
                << "level " << i + 1;
    }
}

TEST_F(TownLevelsTest, CarsStartOnOpenRoadFacingAClearRun) {
    for (const Mode& mode : kModes) {
        Result<LevelRecordFile> file = LevelRecords::load(engine(), mode.file, 5);
        ASSERT_TRUE(file) << file.error();
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(std::string(mode.file) + " level " + std::to_string(i + 1));
            ASSERT_NO_FATAL_FAILURE(spawn(file.value(), i));
            const LevelRow& row = file->rows[static_cast<std::size_t>(i)];
            expectOnRoad(row.startPosition, "the start");
            // The first 12 m ahead are free: the car can pull away before any steering.
            expectClear(row.startPosition, row.startPosition + forwardOf(row.startEuler.y) * 12,
                        "the run from the start");
        }
    }
}

TEST_F(TownLevelsTest, CareerBaysLieOnTheRoadWithRoomToStopOnThem) {
    for (const char* mode : {"career", "careerNew"}) {
        Result<LevelRecordFile> file = LevelRecords::load(engine(), mode, 5);
        ASSERT_TRUE(file) << file.error();
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(std::string(mode) + " level " + std::to_string(i + 1));
            const LevelRow& row = file->rows[static_cast<std::size_t>(i)];
            ASSERT_TRUE(row.hasFinish);
            ASSERT_NO_FATAL_FAILURE(spawn(file.value(), i));
            ASSERT_NE(scene().find("finish"), nullptr);
            expectOnRoad(row.finish, "the bay");
            // A car 1.8 m wide by 4.2 m long stopped on the spot, heading either way along the
            // street, touches nothing: the marked obstacles stand round the bay, not in it.
            bool fitsSomeWay = false;
            for (float yaw : {0.0f, 90.0f}) {
                const Vec3 along = forwardOf(yaw), across = forwardOf(yaw + 90);
                bool clear = true;
                for (float side : {-0.9f, 0.0f, 0.9f}) {
                    const Vec3 from = row.finish + across * side - along * 2.1f;
                    const Vec3 to = row.finish + across * side + along * 2.1f;
                    clear = clear && !Physics::rayCast({from.x, 0.6f, from.z}, {to.x, 0.6f, to.z},
                                                       LayerMask::kAll, scene().find("Car_0"))
                                          .hit;
                }
                fitsSomeWay = fitsSomeWay || clear;
            }
            EXPECT_TRUE(fitsSomeWay) << "no room for the car on the bay";
        }
    }
}

TEST_F(TownLevelsTest, CheckpointGatesStandAcrossOpenStreets) {
    for (const char* mode : {"cp", "cpNew"}) {
        Result<LevelRecordFile> file = LevelRecords::load(engine(), mode, 5);
        ASSERT_TRUE(file) << file.error();
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(std::string(mode) + " level " + std::to_string(i + 1));
            const LevelRow& row = file->rows[static_cast<std::size_t>(i)];
            ASSERT_GE(row.checkpoints.size(), 3u);
            EXPECT_GE(row.time, 30.0f);
            ASSERT_NO_FATAL_FAILURE(spawn(file.value(), i));
            Vec3 previous = row.startPosition;
            for (std::size_t k = 0; k < row.checkpoints.size(); ++k) {
                const Vec3 gate = row.checkpoints[k];
                const std::string what = "gate " + std::to_string(k + 1);
                expectOnRoad(gate, what);
                // The gate faces along the chain; its 12 m span across is open street.
                Vec3 along = gate - previous;
                along.y = 0;
                ASSERT_GT(along.length(), 10.0f) << what << " is on top of the one before";
                along = along * (1.0f / along.length());
                const Vec3 across{along.z, 0, -along.x};
                expectClear(gate - across * 6, gate + across * 6, what + " across");
                previous = gate;
            }
        }
    }
}

TEST_F(TownLevelsTest, BreakLevelsHaveACrateForEveryHitTheyCount) {
    Result<LevelRecordFile> file = LevelRecords::load(engine(), "break", 5);
    ASSERT_TRUE(file) << file.error();
    int before = 0;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("break level " + std::to_string(i + 1));
        const LevelRow& row = file->rows[static_cast<std::size_t>(i)];
        ASSERT_NO_FATAL_FAILURE(spawn(file.value(), i));
        const std::vector<GameObject*> crates = scene().findAllWithTag("break");
        EXPECT_EQ(static_cast<int>(crates.size()), row.collect);
        for (GameObject* crate : crates)
            expectOnRoad(crate->transform().position(), crate->name(), crate);
        EXPECT_GT(row.collect, before) << "each level asks for more hits than the one before";
        before = row.collect;
    }
}

}  // namespace
}  // namespace kd::test
