// The level rows of the car parks, the stunt ground, the circuit and the mountain road, checked
// against their venues: every start stands on a floor at the car's ride height with no bollard
// in the car's way, every finish spot lies on a floor with nothing standing on it, every finish
// line lies across a road, and a multi-storey finish cannot be met on a floor below it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "levels/LevelRecords.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

struct VenueMode {
    const char* mode;
    const char* venue;
    float storey;  ///< m between floors where the finish test cannot tell them apart; 0 for none
};

const VenueMode kModes[] = {
    {"park", "Parking", 0},          // the open car park
    {"parkfloor", "ParkingFloor", 3.5f},  // four floors, 3.5 m apart
    {"ramps", "Ramp", 0},            // the stunt ground
    {"lap", "Race", 0},              // the circuit
    {"lapnew", "Mountain", 0},       // the mountain road
};

constexpr float kRideHeight = 0.72f;  ///< m, the car's body above the road at rest

class VenueLevelsTest : public EngineFixture {
protected:
    void SetUp() override {
        engine().setAssetDir((fs::path(KESTRALA_SOURCE_DIR) / "assets").string());
    }
    /// The top of whatever solid lies under `p`, cast from `above` metres over it; NaN for none.
    float floorUnder(Vec3 p, float above) {
        GameObject* car = scene().find("Car_0");
        RaycastHit hit = Physics::rayCast({p.x, p.y + above, p.z}, {p.x, p.y - 3.0f, p.z},
                                          LayerMask::kAll, car);
        return hit.hit ? hit.point.y : std::nanf("");
    }
    void loadVenue(const char* venue) {
        Result<void> r = engine().loadNow(venue);
        ASSERT_TRUE(r) << r.error();
        step(1);
    }
};

TEST_F(VenueLevelsTest, StartsFinishesAndLinesSitOnTheVenuesFloorsAndRoads) {
    for (const VenueMode& m : kModes) {
        SCOPED_TRACE(m.mode);
        Result<LevelRecordFile> file = LevelRecords::load(engine(), m.mode, 5);
        ASSERT_TRUE(file) << file.error();
        for (std::size_t i = 0; i < file->rows.size(); ++i) {
            SCOPED_TRACE("level " + std::to_string(i + 1));
            const LevelRow& row = file->rows[i];
            EXPECT_EQ(row.venue, m.venue);
            if (i > 0) {
                EXPECT_GT(row.money, file->rows[i - 1].money) << "a harder level pays more";
            }

            // The lines the row places: where they stand, read from the spawned level.
            ASSERT_NO_FATAL_FAILURE(loadVenue(m.venue));
            Result<GameObject*> level = LevelRecords::spawn(engine(), file.value(), static_cast<int>(i));
            ASSERT_TRUE(level) << level.error();
            step(1);
            std::vector<Vec3> lines;
            std::vector<Vec3> engel;
            for (GameObject* c : level.value()->transform().children()) {
                if (c->name() == "line") lines.push_back(c->transform().position());
                if (c->tag() == "engel") engel.push_back(c->transform().position());
            }
            if (!row.hasFinish) {
                EXPECT_FALSE(lines.empty()) << "a row without a finish spot places a finish line";
            }

            // Nothing the level stands on the finish spot; on the floors below it, something does.
            if (row.hasFinish) {
                EXPECT_NEAR(floorUnder(row.finish, 2.5f), row.finish.y, 0.05f) << "the finish spot is clear";
                if (m.storey > 0)
                    for (float y = row.finish.y - m.storey; y > -0.01f; y -= m.storey) {
                        SCOPED_TRACE("floor at y = " + std::to_string(y));
                        EXPECT_GT(floorUnder({row.finish.x, y, row.finish.z}, 2.5f), y + 0.3f)
                            << "the same bay on a lower floor must be closed";
                    }
            }
            for (Vec3 b : engel) {
                float d = std::hypot(b.x - row.startPosition.x, b.z - row.startPosition.z);
                EXPECT_GT(d, 2.6f) << "a bollard at " << b.x << ", " << b.z << " touches the car at its start";
            }

            // The venue alone: the start and the finish on a floor, the lines across a road.
            ASSERT_NO_FATAL_FAILURE(loadVenue(m.venue));
            float under = floorUnder(row.startPosition, 1.0f);
            ASSERT_FALSE(std::isnan(under)) << "no floor under the start";
            EXPECT_NEAR(row.startPosition.y - under, kRideHeight, 0.08f) << "the car starts at its ride height";
            if (row.hasFinish) {
                EXPECT_NEAR(floorUnder(row.finish, 1.0f), row.finish.y, 0.05f) << "the finish spot is on a floor";
            }
            for (Vec3 l : lines) EXPECT_NEAR(floorUnder(l, 1.0f), l.y, 0.05f) << "the line lies on the road";
        }
    }
}

}  // namespace
}  // namespace kd::test
