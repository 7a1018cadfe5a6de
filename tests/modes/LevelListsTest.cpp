// The ten level lists: what opening a list sets, what a level button's press chooses and loads,
// the back key, the result pictures and lock icons read from the saved results, and how a list
// copes with a record file that is missing, malformed or has bad rows.
//
// The lists are the shipped scenes and templates; the record files are the test's own (a temp
// asset folder whose scenes and templates are the shipped ones), and the play scenes and the
// menu are empty stand-ins registered by code, so a press's load is seen by the scene's name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "garage/Menu.h"
#include "modes/LevelButtons.h"
#include "modes/LevelLists.h"
#include "modes/Level_Park.h"
#include "modes/Locks.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/TempDir.h"
#include "tests/platform/UiFixture.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

// ---- the ten lists as the game's rules describe them ------------------------------------------

struct Flag {
    // Points at one of Menu's static flags, so the tests can both spoil it beforehand and read it
    // after the list has opened.
    bool* flag;
    // What the list must leave in the flag, whatever it held before.
    bool value;
};

// The tests loop over these rows instead of being written once per list. The selection class and
// its static are held as names and looked up in the type registry, because each list has a class
// of its own.
struct ListCase {
    const char* scene;        // the list scene the menu button loads
    const char* menuButton;   // Menu handler
    const char* mode;         // record file
    const char* selection;    // selection screen class on each button
    const char* index;        // its static
    std::vector<Flag> flags;  // set by the list when it opens
    const char* playEven;     // play scene for index 0, 2, ...
    const char* playOdd;      // play scene for index 1, 3, ...
    const char* prefix;       // saved result key prefix
    bool threeStars;          // parking lists show 0..3 stars; the others done or not
};

// The order of the rows matters: some tests pick lists by position, 0 for the open car park, 2 for
// the laps and 6 for the career. Add new rows at the end.
const std::vector<ListCase>& lists() {
    static const std::vector<ListCase> c = {
        {"level_park",
         "Parking",
         "park",
         "Level_Park",
         "selectedLeveL_park",
         {},
         "Parking",
         "Parking",
         "p_",
         true},
        {"level_parkfloor",
         "Parkfloor",
         "parkfloor",
         "Level_ParkFloor",
         "selectedLeveL_parkfloor",
         {},
         "ParkingFloor",
         "ParkingFloor",
         "pf_",
         true},
        {"level_lap",
         "Lap",
         "lap",
         "Level_Lap",
         "selectedLeveL_lap",
         {},
         "Race",
         "Race",
         "lap_",
         false},
        {"level_lapnew",
         "Lapnew",
         "lapnew",
         "Level_Lapnew",
         "selectedLeveL_lapnew",
         {},
         "Mountain",
         "Mountain",
         "lapnew_",
         false},
        {"level_break",
         "Breake",
         "break",
         "Level_Break",
         "selectedLeveL_break",
         {{&Menu::airport, false}, {&Menu::breaking, true}},
         "Airport",
         "Airport",
         "break_",
         false},
        {"level_ramps",
         "Ramp",
         "ramps",
         "Level_Ramps",
         "selectedLeveL_ramps",
         {},
         "Ramp",
         "Ramp",
         "ramps_",
         false},
        {"level_career",
         "Career",
         "career",
         "Level_Career",
         "selectedLeveL_career",
         {{&Menu::career, true}, {&Menu::checkpoint, false}},
         "Free_1",
         "Free_0",
         "career_",
         false},
        {"level_carreerNew",
         "CareerNew",
         "careerNew",
         "LevelCareerNew",
         "selectedLeveL_careerNew",
         {{&Menu::careerNew, true}, {&Menu::checkpointNew, false}, {&Menu::city, false}},
         "City",
         "City",
         "careerNew_",
         false},
        {"level_cp",
         "Checkpoint",
         "cp",
         "Level_Cp",
         "selectedLeveL_cp",
         {{&Menu::career, false}, {&Menu::checkpoint, true}},
         "Free_1",
         "Free_0",
         "cp_",
         false},
        {"level_cpNew",
         "CheckpointNew",
         "cpNew",
         "LevelCpNew",
         "selectedLeveL_cpNew",
         {{&Menu::careerNew, false}, {&Menu::checkpointNew, true}, {&Menu::city, false}},
         "City",
         "City",
         "cpNew_",
         false},
    };
    return c;
}

// Setting up and tearing down reset just the flags in here, so a flag used in a row of lists()
// must be in this list too, or its value would leak into the next test.
std::vector<bool*> allFlags() {
    return {&Menu::checkpoint, &Menu::career,   &Menu::checkpointNew, &Menu::careerNew,
            &Menu::city,       &Menu::airport,  &Menu::breaking,      &Menu::lap,
            &Menu::race,       &Menu::mountain, &Menu::lapNew,        &Menu::mapdrift};
}

// Returns a reference to the selection class's own static, so a test can assign through it as well
// as read it. A failed lookup is reported and falls back to a local dummy, because a function that
// returns a value cannot use ASSERT.
int& indexOf(const ListCase& c) {
    const ComponentType* type = TypeRegistry::instance().find(c.selection);
    EXPECT_NE(type, nullptr) << c.selection;
    const StaticInfo* s = type ? type->findStatic(c.index) : nullptr;
    EXPECT_NE(s, nullptr) << c.selection << "." << c.index;
    static int none = 0;
    return s ? *static_cast<int*>(s->address) : none;
}

// Even indexes, starting with button 1, use playEven. In the career list index 0 plays in "Free_1"
// and index 1 in "Free_0". The test for 0 or more sends negative even numbers to playOdd as well.
const char* playScene(const ListCase& c, int index) {
    return index >= 0 && index % 2 == 0 ? c.playEven : c.playOdd;
}

/// `rows` good rows, each made for the venue its list plays it in.
std::string recordFile(const ListCase& c, int rows) {
    // The venue has to follow the index: a row made for another venue than the one its list plays
    // it in is refused and its level stays locked.
    std::string s = "{\"levels\": [";
    for (int i = 0; i < rows; ++i) {
        if (i) s += ",";
        s += std::string("{\"venue\": \"") + playScene(c, i) +
             "\", \"start\": {\"position\": [0, 0.72, -40]}, \"time\": 60, \"money\": 100}";
    }
    return s + "]}";
}

// ---- fixture ---------------------------------------------------------------------------------

class LevelListTest : public UiFixture {
protected:
    void SetUp() override {
        // The saved store is global, so the one in place is kept and put back in TearDown. The
        // tests then write results in memory only.
        previousStore_ = installSavedStore(makeMemoryStore());
        const fs::path shipped = fs::path(KESTRALA_SOURCE_DIR) / "assets";
        // The levels folder is a real, empty one while the other asset folders are links to the
        // shipped ones. Record files written by a test therefore do not touch the shipped files,
        // and a test that writes none runs without any.
        fs::create_directories(dir_.path() / "levels");
        for (const char* sub : {"scenes", "templates", "strings", "materials", "input"})
            fs::create_directory_symlink(shipped / sub, dir_.path() / sub);
        engine().setAssetDir(dir_.path().string());
        for (const char* s : {"menu", "Parking", "ParkingFloor", "Race", "Mountain", "Airport",
                              "Ramp", "Free_0", "Free_1", "City"})
            addScene(s, R"({"objects": [{"name": "Stand-in"}]})");
        // Flags and indexes are statics that outlive a scene and a test, so both are reset here
        // and again in TearDown.
        for (bool* f : allFlags()) *f = false;
        for (const ListCase& c : lists()) indexOf(c) = -1;
    }
    void TearDown() override {
        // A test that stops early at a failed ASSERT may leave the key held down, which would
        // reach the next test.
        Input::keyUp("escape");
        for (bool* f : allFlags()) *f = false;
        for (const ListCase& c : lists()) indexOf(c) = -1;
        installSavedStore(std::move(previousStore_));
    }

    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before a list can read it. A file already there is replaced.
    void writeLevels(const char* mode, const std::string& text) {
        std::ofstream(dir_.path() / "levels" / (std::string(mode) + ".json")) << text;
    }
    /// Loads the list and runs its first frame.
    void open(const char* scene) {
        // A failed ASSERT leaves only this helper. The calling test goes on, so its own checks
        // have to notice that the scene is not there.
        Result<void> r = engine().loadNow(scene);
        ASSERT_TRUE(r) << r.error();
        step();
    }
    // Buttons are numbered from 1 and level indexes from 0, so button 3 stands for index 2.
    std::string path(int number) { return "Canvas/Levels/" + std::to_string(number); }
    Button* button(int number) { return comp<Button>(path(number)); }
    // A lock that is absent, destroyed or hidden counts as no lock, since the player sees none in
    // any of these cases.
    bool hasLock(int number) {
        GameObject* lock = at(path(number) + "/Lock");
        return lock && !lock->isDestroyed() && lock->activeInHierarchy();
    }
    // Returns a readable text for a missing picture, so the comparison fails with a clear message
    // instead of reading through a null pointer.
    std::string picture(int number) {
        Image* i = comp<Image>(path(number) + "/Stars");
        return i ? i->sprite : "(no picture)";
    }
    /// A finger's tap on the middle of button N, as a player makes it.
    void tap(int number) {
        UiSystem::invalidate();
        Rect r = rectOf(path(number));
        Vec2 mid{r.x + r.width / 2, r.y + r.height / 2};
        touch("down", 0, mid);
        touch("up", 0, mid);
    }

    TempDir dir_;
    std::unique_ptr<SavedStore> previousStore_;
};

// ---- opening, choosing, going back ------------------------------------------------------------

TEST_F(LevelListTest, OpeningAListSetsItsFlagsAndClearsItsIndexOnFortyNamedButtons) {
    for (const ListCase& c : lists()) {
        // Names the list in each failure message, since one loop covers all ten.
        SCOPED_TRACE(c.scene);
        // Whatever was left behind: every flag the other way, a level chosen.
        for (const Flag& f : c.flags) *f.flag = !f.value;
        // Any value other than -1 would do; it shows that the list itself clears the index.
        indexOf(c) = 12;
        open(c.scene);
        for (const Flag& f : c.flags) EXPECT_EQ(*f.flag, f.value);
        EXPECT_EQ(indexOf(c), -1);
        const ComponentType* type = TypeRegistry::instance().find(c.selection);
        ASSERT_NE(type, nullptr);
        for (int n = 1; n <= 40; ++n) {
            GameObject* b = at(path(n));
            ASSERT_NE(b, nullptr) << n;
            EXPECT_NE(b->getComponent(*type), nullptr)
                << "button " << n << " carries " << c.selection;
            ASSERT_NE(comp<Text>(path(n) + "/Number"), nullptr);
            EXPECT_EQ(comp<Text>(path(n) + "/Number")->text, std::to_string(n));
        }
        // Together with the loop above, this pins the buttons to the numbers 1 to 40.
        EXPECT_EQ(at(path(41)), nullptr);
        EXPECT_EQ(at(path(0)), nullptr);
        ASSERT_NE(at("Canvas/Loading"), nullptr);
        EXPECT_FALSE(at("Canvas/Loading")->activeSelf()) << "hidden until a level is chosen";
    }
}

TEST_F(LevelListTest, FlagsTheListDoesNotNameStayAsTheMenuSetThem) {
    for (const ListCase& c : lists()) {
        SCOPED_TRACE(c.scene);
        // All flags start true, so a flag that the list clears without naming it in its row shows
        // up as false.
        for (bool* f : allFlags()) *f = true;
        open(c.scene);
        for (bool* f : allFlags()) {
            bool named = false;
            // Flags are matched by address. The ones the list does set are left out here, because
            // the test before this one checks their values.
            for (const Flag& g : c.flags) named = named || g.flag == f;
            if (!named) {
                EXPECT_TRUE(*f);
            }
        }
    }
}

TEST_F(LevelListTest, ButtonOneChoosesIndexZeroAndLoadsThePlaySceneShowingTheLoadingScreen) {
    for (const ListCase& c : lists()) {
        SCOPED_TRACE(c.scene);
        // Without rows in the record file the button would be locked and the tap would do nothing.
        writeLevels(c.mode, recordFile(c, 5));
        open(c.scene);
        ASSERT_TRUE(button(1)->interactable);
        tap(1);
        EXPECT_EQ(indexOf(c), 0);
        EXPECT_EQ(engine().activeSceneName(), c.playEven);
        for (const Flag& f : c.flags) EXPECT_EQ(*f.flag, f.value) << "the flags survive the load";
    }
}

TEST_F(LevelListTest, APressSetsTheIndexFromTheButtonsNumberAndPicksTheVenueByItsParity) {
    struct Press {
        int number;
        int index;
    };
    // Level 1 and 3 are even indexes, 2 and 40 odd ones ("Free_1" / "Free_0" for the old career
    // and checkpoint lists).
    const std::vector<Press> presses = {{1, 0}, {2, 1}, {3, 2}, {40, 39}};
    // No record file is written here, so the buttons have no playable level behind them. The press
    // handler is called directly, which lets button 40 be tried without forty rows.
    for (const ListCase& c : lists())
        for (const Press& p : presses) {
            SCOPED_TRACE(std::string(c.scene) + " button " + std::to_string(p.number));
            open(c.scene);
            const ComponentType* type = TypeRegistry::instance().find(c.selection);
            Component* sel = at(path(p.number))->getComponent(*type);
            ASSERT_NE(sel, nullptr);
            // The handler is found by name because the component's class differs from list to
            // list. Button 40 gives index 39, which is odd, so the career list goes on to
            // "Free_0".
            type->findHandler("Bas")->call(*sel, {});
            EXPECT_EQ(indexOf(c), p.index);
            // Checked before the next step, while the list's scene and the selection component are
            // still there; the checks on sel below rely on that too.
            EXPECT_TRUE(at("Canvas/Loading")->activeSelf());
            const FieldInfo* name = type->findField("levelName");
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(*static_cast<std::string*>(name->address(sel)), std::to_string(p.number));
            step();
            EXPECT_EQ(engine().activeSceneName(), playScene(c, p.index));
        }
}

TEST_F(LevelListTest, TheBackKeyLoadsTheMenuAndLeavesFlagsAndIndexAsTheListSetThem) {
    for (const ListCase& c : lists()) {
        SCOPED_TRACE(c.scene);
        // The flags are cleared first, so the values checked after the key press can only come
        // from opening the list.
        for (bool* f : allFlags()) *f = false;
        open(c.scene);
        indexOf(c) = -1;
        Input::keyDown("escape");
        step();
        // Released before the next round, so the next list does not open with the key already
        // down.
        Input::keyUp("escape");
        EXPECT_EQ(engine().activeSceneName(), "menu");
        EXPECT_EQ(indexOf(c), -1);
        for (const Flag& f : c.flags) EXPECT_EQ(*f.flag, f.value);
    }
}

TEST_F(LevelListTest, TheTopBarsBackButtonLoadsTheMenu) {
    open("level_park");
    Button* back = comp<Button>("Canvas/TopBar/Back");
    ASSERT_NE(back, nullptr);
    back->click();
    step();
    EXPECT_EQ(engine().activeSceneName(), "menu");
}

// A button whose name is no number keeps the index as it was and still loads the play scene.
TEST_F(LevelListTest, AButtonNamedOtherwiseKeepsTheIndex) {
    // Two bare buttons without the list around them are enough, as the press depends only on the
    // object's name and the loading object.
    loadScene("odd", R"({"objects": [
      {"name": "Loading", "active": false},
      {"name": "seven", "components": [{"type": "Level_Park", "loading": "Loading"}]},
      {"name": "8", "components": [{"type": "Level_Park", "loading": "Loading"}]}]})");
    step();
    ASSERT_EQ(Level_Park::selectedLeveL_park, -1);
    // Button "8" first sets the index to 7. That gives the second press a value to keep which
    // differs from the -1 of the start.
    comp<Level_Park>("8")->Bas();
    EXPECT_EQ(Level_Park::selectedLeveL_park, 7);
    comp<Level_Park>("seven")->Bas();
    EXPECT_EQ(Level_Park::selectedLeveL_park, 7) << "no number: the index keeps its value";
    EXPECT_EQ(comp<Level_Park>("seven")->levelName, "seven");
    step();
    EXPECT_EQ(engine().activeSceneName(), "Parking");
}

TEST(LevelListsNumbers, AButtonsNameReadsAsADecimalNumberOrNone) {
    struct Row {
        const char* text;
        std::optional<int> number;
    };
    // One sign and blanks around the number are accepted. Anything else in the text spoils all of
    // it, so "1a" is not read as 1. 99999999999 does not fit an int and gives no number rather
    // than a cut-off one.
    const std::vector<Row> rows = {
        {"1", 1},
        {"40", 40},
        {" 7 ", 7},
        {"+3", 3},
        {"-2", -2},
        {"0", 0},
        {"", std::nullopt},
        {"x", std::nullopt},
        {"1a", std::nullopt},
        {"1 2", std::nullopt},
        {"+-1", std::nullopt},
        {"99999999999", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(LevelLists::parseNumber(r.text), r.number) << r.text;
}

// ---- locks -----------------------------------------------------------------------------------

TEST_F(LevelListTest, LevelsOpenOneAfterAnother) {
    struct Row {
        const char* comment;
        // Results are keyed by index from 0 while open lists button numbers from 1, so a result at
        // index 0 opens button 2.
        std::vector<std::pair<int, int>> saved;  // level index -> result
        std::vector<int> open;                   // buttons that react, of 1..5
    };
    // Only the level directly before counts. With a result at index 2 alone, button 4 opens
    // although buttons 2 and 3 stay locked.
    const std::vector<Row> rows = {
        {"nothing done: only the first", {}, {1}},
        {"the first done opens the second", {{0, 1}}, {1, 2}},
        {"a zero is no result", {{0, 0}}, {1}},
        {"two done open the third", {{0, 3}, {1, 2}}, {1, 2, 3}},
        {"each level asks only for the one before", {{2, 1}}, {1, 4}},
        {"a result out of range still counts", {{3, -4}}, {1, 5}},
    };
    // Three lists stand for the rest: one with stars, one with done or not done, and one whose
    // venue changes with the parity of the index.
    for (const ListCase& c : {lists()[0], lists()[2], lists()[6]}) {
        writeLevels(c.mode, recordFile(c, 5));
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(c.scene) + ": " + r.comment);
            // A new store for each row, so results saved by the row before cannot open a level
            // here.
            installSavedStore(makeMemoryStore());
            for (auto [index, value] : r.saved)
                savedStore().setInt(std::string(c.prefix) + std::to_string(index), value);
            open(c.scene);
            for (int n = 1; n <= 5; ++n) {
                bool want = std::find(r.open.begin(), r.open.end(), n) != r.open.end();
                EXPECT_EQ(button(n)->interactable, want) << "button " << n;
                // The lock icon and the button's state must agree, so that a locked button does
                // not look open or the other way round.
                EXPECT_EQ(hasLock(n), !want) << "lock of button " << n;
            }
        }
    }
}

TEST_F(LevelListTest, ALockedButtonDoesNotReactToATap) {
    const ListCase& c = lists()[0];
    writeLevels(c.mode, recordFile(c, 5));
    open(c.scene);
    ASSERT_FALSE(button(2)->interactable);
    tap(2);
    EXPECT_EQ(engine().activeSceneName(), "level_park");
    EXPECT_EQ(Level_Park::selectedLeveL_park, -1);
    EXPECT_FALSE(at("Canvas/Loading")->activeSelf());
    // The same kind of tap on an open button does load a scene, which shows that the first tap
    // failed because of the lock and not because taps miss.
    tap(1);
    EXPECT_EQ(engine().activeSceneName(), "Parking");
}

TEST_F(LevelListTest, LevelFiveOfTheLapListAsksForTheResultOfLevelFour) {
    const ListCase& c = lists()[2];
    writeLevels(c.mode, recordFile(c, 5));
    struct Row {
        std::optional<int> saved;
        bool open;
    };
    // A missing result and a saved 0 must both keep the level locked.
    for (const Row& r : std::vector<Row>{{std::nullopt, false}, {0, false}, {1, true}}) {
        installSavedStore(makeMemoryStore());
        if (r.saved) savedStore().setInt("lap_3", *r.saved);
        open(c.scene);
        EXPECT_EQ(button(5)->interactable, r.open);
        Locks* lock = comp<Locks>(path(5) + "/Lock");
        // An open button may have no lock object at all, so the lock is looked into only when the
        // level is closed.
        if (!r.open) {
            ASSERT_NE(lock, nullptr);
            // Button 5 is index 4, so it asks for the result of index 3.
            EXPECT_EQ(lock->lvl, "lap_3");
            EXPECT_EQ(lock->i, 3);
            EXPECT_EQ(lock->levelName, "5");
        }
    }
}

TEST_F(LevelListTest, LevelOneHasNoLockWhateverIsSaved) {
    for (const ListCase& c : lists()) {
        SCOPED_TRACE(c.scene);
        writeLevels(c.mode, recordFile(c, 5));
        // Index -1 is what "the level before" would work out to for the first level. A zero there
        // would lock button 1 if the key were ever consulted.
        savedStore().setInt(std::string(c.prefix) + "-1", 0);
        open(c.scene);
        EXPECT_TRUE(button(1)->interactable);
        EXPECT_FALSE(hasLock(1));
    }
}

// ---- result pictures -------------------------------------------------------------------------

TEST_F(LevelListTest, EachButtonPicturesTheSavedResultOfItsOwnLevel) {
    struct Row {
        std::optional<int> saved;
        const char* stars;  // parking lists
        const char* done;   // the others
    };
    // Values outside 0 to 3 go to the nearest picture: 7 shows three stars and -2 shows none. This
    // differs from the locks, where a negative result still opens the next level.
    const std::vector<Row> rows = {
        {std::nullopt, "stars_0", "level_todo"},  // never played
        {0, "stars_0", "level_todo"},
        {1, "stars_1", "level_done"},
        {2, "stars_2", "level_done"},
        {3, "stars_3", "level_done"},
        {7, "stars_3", "level_done"},   // too high: the best picture
        {-2, "stars_0", "level_todo"},  // below zero: not done
    };
    for (const ListCase& c : lists())
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(c.scene) + " saved " +
                         (r.saved ? std::to_string(*r.saved) : "nothing"));
            installSavedStore(makeMemoryStore());
            // Level 3 (index 2) holds the value; its neighbours something else, so a key read
            // one level off shows.
            savedStore().setInt(std::string(c.prefix) + "1", 0);
            // With 0 on one side and 1 on the other, a read that slips by one level gives a wrong
            // picture for at least some of the values tried.
            savedStore().setInt(std::string(c.prefix) + "3", 1);
            if (r.saved) savedStore().setInt(std::string(c.prefix) + "2", *r.saved);
            open(c.scene);
            // No record file exists in this test, so the pictures must appear even on levels that
            // cannot be played.
            EXPECT_EQ(picture(3), c.threeStars ? r.stars : r.done);
            EXPECT_EQ(picture(2), c.threeStars ? "stars_0" : "level_todo");
            EXPECT_EQ(picture(4), c.threeStars ? "stars_1" : "level_done");
        }
}

TEST_F(LevelListTest, AListReadsOnlyItsOwnPrefix) {
    savedStore().setInt("p_0", 3);
    savedStore().setInt("p_1", 3);
    open("level_lap");
    EXPECT_EQ(picture(1), "level_todo");
    EXPECT_EQ(picture(2), "level_todo");
    open("level_parkfloor");
    EXPECT_EQ(picture(1), "stars_0");
    // The list that owns the prefix comes last, to prove that the saved results are really there
    // to be read.
    open("level_park");
    EXPECT_EQ(picture(1), "stars_3");
}

// ---- record files ----------------------------------------------------------------------------

TEST_F(LevelListTest, LevelsBeyondTheFilesRowsCannotBePlayedYet) {
    for (const ListCase& c : lists()) {
        SCOPED_TRACE(c.scene);
        writeLevels(c.mode, recordFile(c, 5));
        installSavedStore(makeMemoryStore());
        // Results for indexes 0 to 38 satisfy the locks of buttons 2 to 40. The only reason left
        // for a closed button is that the file has no row for it.
        for (int i = 0; i < 39; ++i)
            savedStore().setInt(std::string(c.prefix) + std::to_string(i), 1);
        open(c.scene);
        for (int n = 1; n <= 40; ++n) {
            EXPECT_EQ(button(n)->interactable, n <= 5) << n;
            EXPECT_EQ(hasLock(n), n > 5) << n;
        }
        // playable takes the button's number, not the index: with five rows, 5 is the last that
        // can be played.
        EXPECT_TRUE(comp<LevelButtons>("Canvas/Levels")->playable(5));
        EXPECT_FALSE(comp<LevelButtons>("Canvas/Levels")->playable(6));
    }
}

TEST_F(LevelListTest, ABadFileOrRowLocksOnlyWhatItSpoilsAndTheLogSaysWhere) {
    // The base for the damaged files: a row for the venue this list plays in, so that it is
    // accepted wherever it stands.
    const std::string good =
        R"({"venue": "Parking", "start": {"position": [0, 0.72, 0]}, "time": 60, "money": 10})";
    struct Row {
        const char* comment;
        std::string text;           // "" writes no file
        std::vector<int> playable;  // of 1..5
        std::string log;            // after the file's path
    };
    // A bad row keeps its place and the later ones do not move up. In the bad time case rows 1, 2
    // and 4 are good, so buttons 1, 2 and 4 open and 3 stays locked.
    const std::vector<Row> rows = {
        {"no file", "", {}, ": cannot be read"},
        {"not JSON", "{\"levels\": [", {}, ""},
        {"not an object", "[1, 2]", {}, ": the file must hold a JSON object"},
        {"no list", R"({"levels": 3})", {}, ": \"levels\" must be a list of levels"},
        {"a bad time",
         "{\"levels\": [" + good + "," + good +
             ", {\"venue\": \"Parking\", \"start\": {\"position\": [0, 0, 0]}, \"time\": 0, "
             "\"money\": 1}," +
             good + "]}",
         {1, 2, 4},
         ": levels[2].time: must be a number above 0 (seconds)"},
        {"an unknown venue",
         "{\"levels\": [" + good +
             ", {\"venue\": \"Nowhere\", \"start\": {\"position\": [0, 0, 0]}, \"time\": 5, "
             "\"money\": 1}]}",
         {1},
         ": levels[1].venue: no scene \"Nowhere\""},
        {"another list's venue",
         "{\"levels\": [{\"venue\": \"Race\", \"start\": {\"position\": [0, 0, 0]}, \"time\": 5, "
         "\"money\": 1}," +
             good + "]}",
         {2},
         ": levels[0].venue: level 1 of this list is played in \"Parking\", not \"Race\""},
        {"a row that is no object",
         "{\"levels\": [" + good + ", 5, " + good + "]}",
         {1, 3},
         ": levels[1]: a level must be a JSON object"},
        {"an unknown template",
         "{\"levels\": [" + good +
             ", {\"venue\": \"Parking\", \"start\": {\"position\": [0, 0, 0]}, \"time\": 5, "
             "\"money\": 1, \"placements\": [{\"template\": \"pylon\"}]}]}",
         {1},
         ": levels[1].placements[0].template: no template \"pylon\""},
    };
    const fs::path file = dir_.path() / "levels" / "park.json";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.comment);
        // Takes away the file of the row before, so the case without a file really has none.
        // Removing a file that is not there is no error.
        fs::remove(file);
        if (!r.text.empty()) writeLevels("park", r.text);
        installSavedStore(makeMemoryStore());
        // Every level has the result before it, so a button that is closed here is closed by the
        // record file alone.
        for (int i = 0; i < 5; ++i) savedStore().setInt("p_" + std::to_string(i), 1);
        // Old lines name the same path, so without this an earlier row's message could satisfy the
        // search below.
        Log::clear();
        open("level_park");
        ASSERT_NE(comp<LevelButtons>("Canvas/Levels"), nullptr);
        EXPECT_EQ(comp<LevelButtons>("Canvas/Levels")->built(), 40)
            << "the list opens all the same";
        for (int n = 1; n <= 5; ++n) {
            bool want = std::find(r.playable.begin(), r.playable.end(), n) != r.playable.end();
            EXPECT_EQ(button(n)->interactable, want) << n;
            EXPECT_EQ(hasLock(n), !want) << n;
        }
        bool named = false;
        // The path and the message must stand in the same line, so that the log tells which file
        // to open and where to look in it.
        for (const std::string& line : Log::lines())
            named = named || (line.find(file.string()) != std::string::npos &&
                              line.find(r.log) != std::string::npos);
        EXPECT_TRUE(named) << "no log line naming " << file << r.log;
    }
}

// ---- layout ------------------------------------------------------------------------------------

TEST_F(LevelListTest, EveryButtonIsOnScreenAndBigEnoughToTapOnAPhoneAndATablet) {
    struct Screen {
        int w, h;
        float dpi;  // pixels per inch (a 6-inch phone, a 9.7-inch tablet)
    };
    for (Screen s : std::vector<Screen>{{1280, 720, 245}, {2340, 1080, 429}, {2048, 1536, 264}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        // The size is set before the list is opened, so the layout measured is the one built for
        // this screen.
        Input::setScreenSize(s.w, s.h);
        open("level_park");
        // The smallest accepted side is 9 mm, turned into pixels at 25.4 mm to the inch: about 87
        // px at 245 dpi and 152 px at 429 dpi.
        const float minPx = 9.0f / 25.4f * s.dpi;
        std::vector<Rect> seen;
        for (int n = 1; n <= 40; ++n) {
            Rect r = rectOf(path(n));
            EXPECT_GE(r.x, 0) << n;
            EXPECT_GE(r.y, 0) << n;
            EXPECT_LE(r.xMax(), static_cast<float>(s.w)) << n;
            EXPECT_LE(r.yMax(), static_cast<float>(s.h)) << n;
            EXPECT_GE(r.height, minPx) << n;
            EXPECT_GE(r.width, minPx) << n;
            // Strict comparisons let neighbours share an edge. Since a button joins the list only
            // after its own check, each pair is compared once and no button is compared with
            // itself.
            for (const Rect& o : seen)
                EXPECT_FALSE(r.x < o.xMax() && o.x < r.xMax() && r.y < o.yMax() && o.y < r.yMax())
                    << "button " << n << " overlaps another";
            seen.push_back(r);
            for (const char* part : {"/Number", "/Stars", "/Lock"}) {
                GameObject* g = at(path(n) + part);
                // Not every part is there on every button; an open level, for one, shows no lock.
                if (!g || g->isDestroyed()) continue;
                Rect p = rectOf(path(n) + part);
                // Half a pixel of slack allows for rounding in the layout.
                EXPECT_TRUE(p.x >= r.x - 0.5f && p.y >= r.y - 0.5f && p.xMax() <= r.xMax() + 0.5f &&
                            p.yMax() <= r.yMax() + 0.5f)
                    << "button " << n << part << " sticks out of its button";
            }
        }
        Rect bar = rectOf("Canvas/TopBar");
        Rect first = rectOf(path(1));
        // Screen y grows upwards in these rectangles, so a button below the bar has its upper
        // edge, yMax, at or under the bar's y.
        EXPECT_LE(first.yMax(), bar.y) << "the first row sits under the top bar";
    }
}

}  // namespace
}  // namespace kd::test
