// The eight level spawners: by the mode flags and the selected index, which manager's object is
// switched on, whether the level object (and the checkpoint marker) is made, and the camera's far
// clip; an index outside the rows makes nothing and says so once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/LevelCareerNew.h"
#include "modes/LevelCpNew.h"
#include "modes/Level_Break.h"
#include "modes/Level_Career.h"
#include "modes/Level_Cp.h"
#include "modes/Level_Lap.h"
#include "modes/Level_Lapnew.h"
#include "modes/Level_Park.h"
#include "modes/Level_ParkFloor.h"
#include "modes/Level_Ramps.h"
#include "modes/GameManager.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "tests/modes/RunFixture.h"

namespace runtest {
namespace {

// Each test sets the static mode flags and selected indexes, lets enter() load a play scene and
// run its first frames, then inspects the objects, camera and log that result. The choice must be
// written before enter(), because the spawner works from the statics it finds. The rows in cases()
// hold addresses of those statics, so one loop can drive quite different modes through the same
// checks. The other two tests stay with parking: one feeds it indexes that match no row, the other
// follows a made level into the manager's run data.
struct SpawnCase {
    const char* what;
    const char* scene;
    std::vector<bool*> flags;  ///< mode flags set before the load
    int* index;                ///< the selected index set, or null
    // Counts from zero while the object names count from one: 1 in the career row gives
    // "level_career_2". It is ignored when index is null.
    int value;
    const char* level;         ///< the level object made, or null for none
    // Paths are relative to "Run/", so a nested entry such as "Manager_Break/Count" is looked up
    // as "Run/Manager_Break/Count".
    std::vector<const char*> on, off;  ///< Run/... objects switched on / off after the spawn
    float farClip;             ///< the main camera's far clip; < 0: as the rig has it
    bool marker;               ///< a checkpoint marker copy exists
};

// Rows with two flags fix the order of precedence: both flags are true at once and only the
// winner's objects may be on. Rows without flags rely on the scene name and the index alone.
const std::vector<SpawnCase>& cases() {
    static const std::vector<SpawnCase> rows = {
        {"parking level 1", "Parking", {}, &Level_Park::selectedLeveL_park, 0, "level_park_1",
         {"GameManager"}, {}, -1, false},
        {"parking, nothing chosen", "Parking", {}, &Level_Park::selectedLeveL_park, -1, nullptr,
         {"GameManager"}, {}, -1, false},
        {"parking, past the rows", "Parking", {}, &Level_Park::selectedLeveL_park, 2, nullptr,
         {"GameManager"}, {}, -1, false},
        {"multi-storey level 1", "ParkingFloor", {}, &Level_ParkFloor::selectedLeveL_parkfloor, 0,
         "level_parkfloor_1", {"Manager_ParkingFloor"}, {}, -1, false},
        {"ramp level 1", "Ramp", {}, &Level_Ramps::selectedLeveL_ramps, 0, "level_ramps_1",
         {"Ramps_Menu"}, {}, -1, false},
        {"checkpoint wins over career", "Free_1", {&Menu::checkpoint, &Menu::career},
         &Level_Cp::selectedLeveL_cp, 0, "level_cp_1", {"checkpoint_menu"},
         {"Career_menu", "CareerSpawner"}, 198, true},
        {"career level 2", "Free_0", {&Menu::career}, &Level_Career::selectedLeveL_career, 1,
         "level_career_2", {"Career_menu", "CareerSpawner"}, {"checkpoint_menu"}, 210, false},
        {"free scene without a flag", "Free_0", {}, nullptr, 0, nullptr, {},
         {"Career_menu", "checkpoint_menu", "CareerSpawner"}, -1, false},
        {"new checkpoint wins over new career", "City", {&Menu::checkpointNew, &Menu::careerNew},
         &LevelCpNew::selectedLeveL_cpNew, 0, "level_cpNew_1", {"CpMenuNew"},
         {"CareerMenuNew", "FreeRoam"}, -1, true},
        {"new career", "City", {&Menu::careerNew, &Menu::city},
         &LevelCareerNew::selectedLeveL_careerNew, 0, "level_careerNew_1", {"CareerMenuNew"},
         {"CpMenuNew", "FreeRoam"}, -1, false},
        {"free city", "City", {&Menu::city}, nullptr, 0, nullptr, {"FreeRoam"},
         {"CpMenuNew", "CareerMenuNew"}, -1, false},
        {"break wins over airport", "Airport", {&Menu::breaking, &Menu::airport},
         &Level_Break::selectedLeveL_break, 0, "level_break_1", {"Manager_Break"}, {"FreeRoam"},
         298, false},
        {"free airport", "Airport", {&Menu::airport}, nullptr, 0, nullptr, {"FreeRoam"},
         {"Manager_Break", "Manager_Break/Count", "Manager_Break/Collect", "Manager_Break/TimeFrame"},
         390, false},
        {"lap wins over race", "Race", {&Menu::lap, &Menu::race}, &Level_Lap::selectedLeveL_lap, 0,
         "level_lap_1", {"Manager_Lap"}, {"FreeRoam"}, -1, false},
        {"free race", "Race", {&Menu::race}, nullptr, 0, nullptr, {"FreeRoam"},
         {"Manager_Lap", "Manager_Lap/TimeFrame"}, -1, false},
        {"new lap wins over mountain", "Mountain", {&Menu::lapNew, &Menu::mountain},
         &Level_Lapnew::selectedLeveL_lapnew, 0, "level_lapnew_1", {"Manager_LapNew"},
         {"FreeRoam"}, -1, false},
        {"free mountain", "Mountain", {&Menu::mountain}, nullptr, 0, nullptr, {"FreeRoam"},
         {"Manager_LapNew", "Manager_LapNew/TimeFrame"}, -1, false},
    };
    return rows;
}

class LevelSpawnTest : public RunFixture {};

TEST_F(LevelSpawnTest, EachBranchSwitchesItsManagerAndMakesItsLevel) {
    for (const SpawnCase& c : cases()) {
        SCOPED_TRACE(c.what);
        // Statics outlive a scene load. Without this, the checkpoint flag of the "checkpoint wins
        // over career" row would still be set in the career row after it and would win there too.
        resetStatics();
        for (bool* f : c.flags) *f = true;
        if (c.index) *c.index = c.value;
        // Takes the camera's far clip from a scene outside the table as the baseline for rows that
        // expect no change. The lambda uses EXPECT because gtest's ASSERT macros cannot be used in
        // a function that returns a value.
        const float rigFar = [&] {
            kd::Result<void> r = engine().loadNow("TestTrack");
            EXPECT_TRUE(r);
            kd::Camera* cam = LevelSpawn::camera({});
            return cam ? cam->farClipPlane : -1.0f;
        }();
        enter(c.scene);
        if (c.level) {
            // Counting the "level_" roots as well as finding the name catches a second branch that
            // also made its level.
            EXPECT_EQ(levelObjects(), 1);
            EXPECT_NE(scene().find(c.level), nullptr) << c.level;
        } else {
            EXPECT_EQ(levelObjects(), 0);
        }
        for (const char* p : c.on) EXPECT_TRUE(shown(std::string("Run/") + p)) << p;
        // This asks for the object's own switch, whereas shown() above asks for the whole parent
        // chain. "Manager_Break/Count" must therefore be off itself, not merely hidden by its
        // parent.
        for (const char* p : c.off) EXPECT_FALSE(at(std::string("Run/") + p)->activeSelf()) << p;
        // Fetched again because enter() has replaced the scene the baseline camera belonged to.
        kd::Camera* cam = LevelSpawn::camera({});
        ASSERT_NE(cam, nullptr);
        // A row with 198 must show exactly 198; a row with -1 must still show the baseline.
        EXPECT_FLOAT_EQ(cam->farClipPlane, c.farClip >= 0 ? c.farClip : rigFar);
        EXPECT_EQ(scene().findWithTag("cp") != nullptr, c.marker);
    }
}

// Valid indexes for the two parking rows are 0 and 1. The cases take one below, the first one past
// the end and one far past it; a negative index has its own wording, since nothing was chosen.
TEST_F(LevelSpawnTest, AnIndexOutsideTheRowsSaysSoOnceAndMakesNothing) {
    struct Row {
        int index;
        const char* line;
    } rows[] = {
        {-1, "level_secim_park: no level object: no level of \"park\" chosen (index -1)"},
        {2, "level_secim_park: no level object: level index 2 of \"park\" is outside its 2 rows"},
        {39, "level_secim_park: no level object: level index 39 of \"park\" is outside its 2 rows"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        // Emptied for each row, so the count below covers this load alone.
        kd::Log::clear();
        Level_Park::selectedLeveL_park = r.index;
        // Three frames instead of the default two give a message repeated every frame more chance
        // to show up in the count.
        enter("Parking", 3);
        EXPECT_EQ(levelObjects(), 0);
        int said = 0;
        for (const std::string& l : kd::Log::lines())
            if (l == r.line) ++said;
        EXPECT_EQ(said, 1);
    }
}

TEST_F(LevelSpawnTest, TheLevelStandsAtTheOriginBeforeTheManagerReadsIt) {
    // Zero-based, so this picks the second row, "level_park_2".
    Level_Park::selectedLeveL_park = 1;
    enter("Parking");
    kd::GameObject* level = scene().find("level_park_2");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->transform().parent(), nullptr);
    const kd::Vec3 p = level->transform().position();
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_FLOAT_EQ(p.z, 0);
    // The manager's set-up found the row's time, money and finish spot.
    LevelRun& run = manager<GameManager>().run;
    // These numbers come from the level records under tests/scripts/levels and must change
    // together with them. The timer is compared as exactly 30 after two frames; counting down for
    // even those 0.033 s would fail it.
    EXPECT_FLOAT_EQ(run.timer, 30);
    EXPECT_EQ(run.levelMoney, 150);
    // Stops here if no finish was found, as the next line dereferences it.
    ASSERT_TRUE(run.finish);
    EXPECT_FLOAT_EQ(run.finish->transform().position().x, 5);
}

}  // namespace
}  // namespace runtest
