// The menu's start: the single instance, the look restored from the saved store, the lock
// icons, the language and the balance; the colour tables; the slides, the settings, the mode
// buttons and quitting.

#include <gtest/gtest.h>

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
#include "platform/audio/AudioListener.h"
#include "platform/headless/HeadlessLoop.h"
#include "platform/core/Tween.h"
#include "state/Utilities.h"
#include "tests/garage/MenuFixture.h"

namespace {

using namespace menutest;

using MenuStartTest = MenuFixture;

// Every key is absent here, so the values checked are the defaults that the menu falls back on at
// start.
TEST_F(MenuStartTest, AFreshStoreShowsTheStockCar) {
    startMenu();
    EXPECT_EQ(shown(cat("JantClick")), 0);
    EXPECT_EQ(menu().mat->getColor("_Color"), kd::Color::fromBytes(255, 255, 255, 255));
    EXPECT_EQ(menu().mat3->getColor("_Color"), kd::Color::fromBytes(255, 255, 255, 50));
    EXPECT_EQ(menu().neon->getColor("_TintColor"), kd::Color::fromBytes(0, 0, 0, 0));
    EXPECT_FALSE(menu().neonMesh->activeSelf()) << "neon 0 keeps the mesh as the scene has it";
    for (const Cat& c : cats()) {
        // A category with an empty list name has no list of models to look at, so it is passed
        // over.
        if (!*c.list) continue;
        SCOPED_TRACE(c.list);
        // Item 0 is the default in these categories, except for "ton", which starts at 1.
        EXPECT_EQ(shown(c), std::string(c.key) == "ton" ? 1 : 0);
    }
    EXPECT_EQ(menu().mat->getTexture("_MainTex"), nullptr);
    EXPECT_FALSE(menu().ObjCamurlukL->activeSelf());
    EXPECT_TRUE(menu().Duman->activeSelf());
    EXPECT_EQ(menu().plakaText->text, "KESTRALA");
    EXPECT_EQ(menu().camonText->text, "");
    EXPECT_EQ(moneyText(), "17,500");
    EXPECT_FLOAT_EQ(menu().slid_left->value(), 0.15f);
    EXPECT_FLOAT_EQ(menu().slid_right->value(), 0.15f);
    EXPECT_FLOAT_EQ(menu().sound->value(), 0.5f);
    EXPECT_EQ(shown(cat("FarClick")), 0);
    EXPECT_EQ(shown(cat("SisClick")), 0);
    for (const Cat& c : cats())
        for (auto& lock : listField(c.locks)) {
            // With nothing bought, each lock icon is on, including the one of item 0. The
            // assertion ends the test at the first icon that is off.
            ASSERT_TRUE(lock->activeSelf()) << c.locks;
        }
}

// Fills the store before the menu starts, since the start is what reads it. The values differ from
// the defaults, so a key that was not read shows up as a wrong item.
TEST_F(MenuStartTest, StoredSelectionsAreShownAndBoughtItemsLoseTheirLocks) {
    struct Row {
        const char* key;
        int value;
    } rows[] = {{"spoyler", 7}, {"ton", 0}, {"tarka", 14}, {"egzoz", 40}, {"driver", 11},
                {"detailon", 60}, {"far", 4}, {"sis", 11}, {"cover", 53}, {"camurlukL", 2}};
    for (const Row& r : rows) store().setInt(r.key, r.value);
    store().setInt("renk", 19);
    store().setInt("jant", 47);  // past the rim models: model 0
    store().setInt("neon", 1);
    // An ownership key is a category prefix and the item's index, and 1 means bought: "j_4" takes
    // the lock off rim 4 and leaves rim 3 locked.
    store().setInt("j_4", 1);
    store().setInt("c_20", 1);
    store().setInt("sis_11", 1);
    store().setInt("es_0", 1);
    store().setInt("money", 1234567);
    // Stored but empty is not the same as never stored, which gives the default plate text
    // instead.
    store().setText("plaka", "");
    startMenu();
    for (const Row& r : rows) {
        for (const Cat& c : cats())
            if (c.key == std::string(r.key)) {
                EXPECT_EQ(shown(c), r.value) << r.key;
            }
    }
    // Only the model shown falls back to 0. The selection itself keeps the stored 47, as jant_str
    // shows further down.
    EXPECT_EQ(shown(cat("JantClick")), 0);
    EXPECT_EQ(menu().lastJant.at(0).get(), menu().allJants[0].jant[0].get());
    EXPECT_EQ(menu().mat->getColor("_Color"), kd::Color::fromBytes(100, 149, 237, 237));
    EXPECT_EQ(menu().neon->getColor("_TintColor"), kd::Color::fromBytes(255, 255, 255, 50));
    EXPECT_TRUE(menu().neonMesh->activeSelf());
    EXPECT_TRUE(menu().ObjCamurlukL->activeSelf());
    EXPECT_TRUE(menu().Duman->activeSelf()) << "exhaust 40 still smokes";
    EXPECT_EQ(menu().plakaText->text, "") << "an emptied plate stays empty";
    EXPECT_EQ(moneyText(), "1,234,567");
    EXPECT_FALSE(listField("rimLocks")[4]->activeSelf());
    EXPECT_TRUE(listField("rimLocks")[3]->activeSelf());
    EXPECT_FALSE(listField("colorLocks")[20]->activeSelf());
    EXPECT_FALSE(listField("sisLocks")[11]->activeSelf());
    EXPECT_FALSE(listField("engineLocks")[0]->activeSelf());
    // Item 0 of the engines was bought, not item 0 of the horns, so one category's key must not
    // open the same index in another.
    EXPECT_TRUE(listField("hornLocks")[0]->activeSelf());
    EXPECT_EQ(menu().jant_str, 47);
    // The default for this one is 1, so a 0 here can only come from the store.
    EXPECT_EQ(menu().ton_str, 0);
}

// Together with the stored exhaust 40 in the test above, this pins the boundary: 40 smokes, 41
// does not.
TEST_F(MenuStartTest, ExhaustFortyOneAndUpHasNoSmoke) {
    store().setInt("egzoz", 41);
    startMenu();
    EXPECT_FALSE(menu().Duman->activeSelf());
}

TEST_F(MenuStartTest, StartClearsModeFlagsAndSelectedLevels) {
    // The mode flags and selected levels are static, so they outlive a scene. The start has to
    // clear them, or a mode chosen earlier would still count as chosen after returning to the
    // menu.
    Menu::lap = Menu::mapdrift = Menu::checkpointNew = true;
    Level_Park::selectedLeveL_park = 4;
    Level_Ramps::selectedLeveL_ramps = 39;
    LevelCpNew::selectedLeveL_cpNew = 2;
    Level_Career::selectedLeveL_career = 7;
    store().setInt("manuelGear", 1);
    startMenu();
    for (bool f : {Menu::checkpoint, Menu::career, Menu::checkpointNew, Menu::careerNew, Menu::city, Menu::airport,
                   Menu::breaking, Menu::lap, Menu::race, Menu::mountain, Menu::lapNew, Menu::mapdrift})
        EXPECT_FALSE(f);
    // -1 stands for no level selected. 0 would not do as the cleared value if it were a level's
    // index, so the check is for exactly -1.
    for (int v : {Level_Park::selectedLeveL_park, Level_ParkFloor::selectedLeveL_parkfloor,
                  Level_Lap::selectedLeveL_lap, Level_Lapnew::selectedLeveL_lapnew,
                  Level_Career::selectedLeveL_career, Level_Cp::selectedLeveL_cp,
                  LevelCareerNew::selectedLeveL_careerNew, LevelCpNew::selectedLeveL_cpNew,
                  Level_Break::selectedLeveL_break, Level_Ramps::selectedLeveL_ramps})
        EXPECT_EQ(v, -1);
    EXPECT_TRUE(menu().gearTick->activeSelf());
}

// Puts a second Menu in the scene beside the first. The later one must give way, and the static
// instance must go on pointing to the first.
TEST_F(MenuStartTest, ASecondMenuRemovesItsOwnObject) {
    addScene("menu", sceneJson(R"(, {"name": "Menu2", "components": [{"type": "Menu"}]})"));
    ASSERT_TRUE(engine().loadNow("menu"));
    // The duplicate only asks to be removed during the load, so it can still be found until a
    // frame has run.
    ASSERT_NE(at("Menu2"), nullptr) << "removed at the end of the frame";
    step();
    EXPECT_EQ(at("Menu2"), nullptr);
    ASSERT_NE(Menu::instance, nullptr);
    EXPECT_EQ(&Menu::instance->gameObject(), at("Menu"));
}

TEST_F(MenuStartTest, TheLanguageComesFromTheStoreOrElseFromTheDevice) {
    struct Row {
        int stored;  // -1: never stored
        const char* device;
        int expected;
    } rows[] = {
        {-1, "tr-TR", 1},  // first start on a Turkish device
        {-1, "de-DE", 0},  // any other device language: English
        {1, "en-US", 1},   // a stored choice wins over the device
        {0, "tr-TR", 0},
        {7, "tr-TR", 0},   // anything but 1 reads as English
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.device) + " " + std::to_string(r.stored));
        // The start writes the language it settled on back to the store, so without a fresh store
        // the next row would find a stored choice where it needs none.
        kd::installSavedStore(kd::makeMemoryStore());
        // A negative value leaves the key absent, which is what lets the device language decide.
        if (r.stored >= 0) store().setInt("language", r.stored);
        std::string dev = r.device;
        kd::SystemLocale::setProvider([dev] { return dev; });
        startMenu();
        // The default of -1 tells a missing key from a stored 0, so this also proves that the
        // start saved its decision. For the stored 7 it shows the value being replaced by 0.
        EXPECT_EQ(store().getInt("language", -1), r.expected);
        // The old menu must be gone before the next row starts one, because a second Menu removes
        // itself while an instance exists. The step completes the removal.
        engine().destroy(&menu().gameObject());
        step();
    }
}

TEST_F(MenuStartTest, ChangeLanguageFlipsAndSetLanguageIgnoresOtherValues) {
    startMenu();
    // The flips below are only meaningful from a known start, so the test stops if the language is
    // not 0.
    ASSERT_EQ(store().getInt("language", -1), 0);
    menu().ChangeLanguage();
    EXPECT_EQ(store().getInt("language", -1), 1);
    menu().ChangeLanguage();
    EXPECT_EQ(store().getInt("language", -1), 0);
    // A value other than 0 or 1 is dropped and the stored language stays as it was.
    menu().SetLanguage(2);
    EXPECT_EQ(store().getInt("language", -1), 0);
}

// Runs one index through the body, window and neon setters together. The rows cover the first and
// last entries, some between them, and indexes outside the tables on both sides, which must give a
// fixed colour rather than read past the end.
TEST_F(MenuStartTest, TheColourTables) {
    startMenu();
    struct Row {
        int index;
        kd::Color body, window, neon;
    } rows[] = {
        {0, kd::Color::fromBytes(255, 255, 255, 255), kd::Color::fromBytes(255, 255, 255, 50), kd::Color::fromBytes(0, 0, 0, 0)},
        {1, kd::Color::fromBytes(50, 50, 50, 255), kd::Color::fromBytes(100, 100, 100, 80), kd::Color::fromBytes(255, 255, 255, 50)},
        {2, kd::Color::fromBytes(255, 0, 0, 255), kd::Color::fromBytes(0, 0, 0, 150), kd::Color::fromBytes(255, 0, 0, 50)},
        {5, kd::Color::fromBytes(255, 240, 0, 255), kd::Color::fromBytes(90, 75, 255, 60), kd::Color::fromBytes(255, 240, 0, 50)},
        {13, kd::Color::fromBytes(28, 15, 69, 255), kd::Color::fromBytes(28, 15, 69, 100), kd::Color::fromBytes(28, 15, 69, 50)},
        // the only paint that is not opaque
        {19, kd::Color::fromBytes(100, 149, 237, 237), kd::Color::fromBytes(100, 149, 237, 100), kd::Color::fromBytes(100, 149, 237, 50)},
        {20, kd::Color::fromBytes(47, 79, 79, 255), kd::Color::fromBytes(47, 79, 79, 100), kd::Color::fromBytes(47, 79, 79, 50)},
        // outside the tables: the "other" row
        {21, kd::Color::fromBytes(255, 255, 255, 255), kd::Color::fromBytes(255, 255, 255, 50), kd::Color::fromBytes(255, 255, 255, 50)},
        {25, kd::Color::fromBytes(255, 255, 255, 255), kd::Color::fromBytes(255, 255, 255, 50), kd::Color::fromBytes(255, 255, 255, 50)},
        {-1, kd::Color::fromBytes(255, 255, 255, 255), kd::Color::fromBytes(255, 255, 255, 50), kd::Color::fromBytes(255, 255, 255, 50)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        menu().SetCurrentColor(r.index);
        menu().SetCurrentWindowColor(r.index);
        // Switched off before each neon call, so the check below sees what this call did and not
        // what an earlier row left behind.
        menu().neonMesh->setActive(false);
        menu().SetCurrentNeonColor(r.index);
        EXPECT_EQ(menu().mat->getColor("_Color"), r.body);
        EXPECT_EQ(menu().mat3->getColor("_Color"), r.window);
        EXPECT_EQ(menu().neon->getColor("_TintColor"), r.neon);
        // Any index but 0 turns the mesh on, even those outside the table such as -1 and 21.
        EXPECT_EQ(menu().neonMesh->activeSelf(), r.index != 0) << "neon 0 leaves the mesh as it is";
    }
    // Among the 21 body colours, 19 alone is translucent.
    for (int i = 0; i < 21; ++i) {
        // Element 3 is the alpha. The two sides are compared as truth values, so row 19 must be
        // below full alpha and all the others must be exactly 255.
        EXPECT_EQ(Menu::bodyColorRow(i)[3] == 255, i != 19) << i;
    }
}

TEST_F(MenuStartTest, PriceListsHaveTheirItemCountsAndFreeItems) {
    startMenu();
    int freeBesidesZero = 0;
    for (const Cat& c : cats()) {
        const std::vector<int>& p = prices(c);
        // Checked with an assertion that ends the test, because the next lines index into the
        // list.
        ASSERT_EQ(static_cast<int>(p.size()), c.count) << c.key;
        EXPECT_EQ(p[0], 0) << c.key;
        // Item 0 is free in each list, so counting starts at 1 and finds only the extra free
        // items.
        for (std::size_t i = 1; i < p.size(); ++i) freeBesidesZero += p[i] == 0 ? 1 : 0;
    }
    // The total across all lists is two and the next two lines name both, so a price that became 0
    // by mistake anywhere else would raise the count.
    EXPECT_EQ(freeBesidesZero, 2);
    EXPECT_EQ(menu().tamponOnPrice[1], 0);
    EXPECT_EQ(menu().driverPrice[11], 0);
    // Run boundaries of a few lists.
    EXPECT_EQ(menu().rimPrice[2], 15000);
    // Index 2 is the last rim at 15,000 and index 3 the first at 24,000, so a run that is off by
    // one shows up here.
    EXPECT_EQ(menu().rimPrice[3], 24000);
    EXPECT_EQ(menu().rimPrice[46], 59000);
    EXPECT_EQ(menu().roofPrice[3], 12000);
    EXPECT_EQ(menu().roofPrice[6], 17000);
    EXPECT_EQ(menu().antenPrice[4], 21000);
    EXPECT_EQ(menu().detailonPrice[48], 19000);
    // Hoods and decals share the same prices item by item, so a change to one list has to be made
    // in the other too.
    EXPECT_EQ(menu().hoodPrice, menu().decalPrice);
    EXPECT_EQ(menu().hornPrice[14], 32500);
    EXPECT_EQ(menu().coverPrice[53], 61000);
}

TEST_F(MenuStartTest, EveryPriceRunCostsItsPrice) {
    startMenu();
    // Both ends are included, so {14, 14, 32500} is a run of one item.
    struct Run {
        int from, to, price;
    };
    // The list is held by reference to the menu's own vector, so the rows are valid only while
    // that menu exists.
    struct Row {
        const std::vector<int>& list;
        const char* name;
        std::vector<Run> runs;  // together they cover the whole list
    } rows[] = {
        {menu().rimPrice, "rim", {{0, 0, 0}, {1, 2, 15000}, {3, 10, 24000}, {11, 16, 32000}, {17, 20, 37000},
                                  {21, 25, 39000}, {26, 30, 43000}, {31, 35, 47000}, {36, 40, 51000},
                                  {41, 45, 55000}, {46, 46, 59000}}},
        {menu().colorPrice, "color", {{0, 0, 0}, {1, 20, 12500}}},
        {menu().windowPrice, "window", {{0, 0, 0}, {1, 20, 9000}}},
        {menu().exhausetPrice, "exhaust", {{0, 0, 0}, {1, 5, 20000}, {6, 10, 26000}, {11, 20, 28000},
                                           {21, 25, 30000}, {26, 30, 36000}, {31, 40, 38000}, {41, 46, 41000}}},
        {menu().spoylerPrice, "spoyler", {{0, 0, 0}, {1, 10, 30000}, {11, 20, 35000}, {21, 30, 39000}, {31, 31, 43000}}},
        {menu().tamponYanPrice, "tamponYan", {{0, 0, 0}, {1, 2, 33000}, {3, 5, 35000}, {6, 8, 38000}, {9, 9, 41000}}},
        {menu().tamponArkaPrice, "tamponArka", {{0, 0, 0}, {1, 3, 34000}, {4, 6, 36000}, {7, 9, 39000},
                                                {10, 12, 41000}, {13, 14, 45000}}},
        {menu().tamponOnPrice, "tamponOn", {{0, 1, 0}, {2, 3, 31000}, {4, 4, 34000}, {5, 5, 36000}, {6, 8, 38000},
                                            {9, 11, 41000}}},
        {menu().roofPrice, "roof", {{0, 0, 0}, {1, 1, 29000}, {2, 2, 31000}, {3, 4, 12000}, {5, 6, 17000},
                                    {7, 7, 33000}, {8, 8, 35000}, {9, 9, 37000}, {10, 10, 39000},
                                    {11, 11, 41000}, {12, 12, 43000}}},
        {menu().guardPrice, "guard", {{0, 0, 0}, {1, 3, 13000}, {4, 6, 17000}, {7, 9, 21000}, {10, 12, 25000},
                                      {13, 15, 29000}, {16, 18, 33000}, {19, 21, 37000}}},
        {menu().antenPrice, "anten", {{0, 0, 0}, {1, 2, 20000}, {3, 3, 22000}, {4, 5, 21000}, {6, 6, 23000},
                                      {7, 8, 22000}, {9, 9, 24000}, {10, 11, 25000}, {12, 12, 27000}}},
        {menu().decalPrice, "decal", {{0, 0, 0}, {1, 5, 10000}, {6, 10, 13000}, {11, 21, 15000}}},
        {menu().hoodPrice, "hood", {{0, 0, 0}, {1, 5, 10000}, {6, 10, 13000}, {11, 21, 15000}}},
        {menu().detailPrice, "detail", {{0, 0, 0}, {1, 5, 7000}, {6, 10, 9000}, {11, 20, 11000}, {21, 28, 13000},
                                        {29, 31, 15000}, {32, 47, 17000}, {48, 60, 19000}}},
        {menu().detailonPrice, "detailon", {{0, 0, 0}, {1, 5, 7000}, {6, 10, 9000}, {11, 20, 11000},
                                            {21, 28, 13000}, {29, 31, 15000}, {32, 47, 17000}, {48, 60, 19000}}},
        {menu().coverPrice, "cover", {{0, 0, 0}, {1, 5, 40000}, {6, 10, 48000}, {11, 20, 51000}, {21, 33, 57000},
                                      {34, 46, 59000}, {47, 53, 61000}}},
        {menu().camurlukLPrice, "camurlukL", {{0, 0, 0}, {1, 53, 20000}}},
        {menu().neonPrice, "neon", {{0, 0, 0}, {1, 20, 19500}}},
        {menu().driverPrice, "driver", {{0, 0, 0}, {1, 4, 83000}, {5, 10, 98000}, {11, 11, 0}}},
        {menu().hornPrice, "horn", {{0, 0, 0}, {1, 10, 17500}, {11, 13, 24500}, {14, 14, 32500}}},
        {menu().enginePrice, "engine", {{0, 0, 0}, {1, 18, 31000}}},
        {menu().farPrice, "far", {{0, 0, 0}, {1, 11, 9500}}},
        {menu().sisPrice, "sis", {{0, 0, 0}, {1, 11, 7500}}},
        {menu().flagPrice, "flag", {{0, 0, 0}, {1, 13, 21000}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The last run's end fixes the length: the rims end at 46, so the list must have 47
        // prices. Checking it first keeps the indexing below in range.
        ASSERT_EQ(static_cast<int>(r.list.size()), r.runs.back().to + 1);
        int next = 0;
        for (const Run& run : r.runs) {
            // Each run must begin right after the one before it: after {1, 2} the next has to
            // start at 3. With the length check this means no item goes unchecked, and none is
            // listed twice.
            ASSERT_EQ(run.from, next) << "the runs leave a gap";
            for (int i = run.from; i <= run.to; ++i) EXPECT_EQ(r.list[static_cast<std::size_t>(i)], run.price) << i;
            next = run.to + 1;
        }
    }
}

// ---- slides, settings, mode buttons ------------------------------------------------------------

TEST_F(MenuStartTest, SlidesMoveBothScreensAndDeactivateTheOneThatLeft) {
    // Play sends the main screen off to the left while the modes come in from the right, and
    // Modes_back runs the same slide the other way. The arriving screen is switched on at once,
    // but the leaving one must stay active until its slide ends, or it would vanish halfway.
    startMenu();
    kd::GameObject* main = menu().ana_menu.get();
    kd::GameObject* modes = menu().modes.get();
    menu().Play();
    EXPECT_TRUE(modes->activeSelf());
    step(30);
    EXPECT_TRUE(main->activeSelf()) << "still sliding";
    // 62 frames in total, a little over one second, so the slide has finished and the screen that
    // left can be switched off.
    step(32);
    EXPECT_FALSE(main->activeSelf());
    // Only x changes, by one screen width of 1280. The y of 10 is the scene's own and has to
    // survive the slide.
    EXPECT_EQ(main->transform().localPosition(), (kd::Vec3{-1280, 10, 0}));
    EXPECT_EQ(modes->transform().localPosition(), (kd::Vec3{0, 10, 0}));
    menu().Modes_back();
    // Checked before any frame runs: the returning screen has to be visible from the start of its
    // slide.
    EXPECT_TRUE(main->activeSelf());
    step(62);
    EXPECT_FALSE(modes->activeSelf());
    EXPECT_EQ(modes->transform().localPosition(), (kd::Vec3{1280, 10, 0}));
    EXPECT_EQ(main->transform().localPosition(), (kd::Vec3{0, 10, 0}));
}

TEST_F(MenuStartTest, ControlButtonsStoreTheSchemeAndSlideTheFrame) {
    store().setInt("control", 2);
    startMenu();
    // The frame slides to the stored scheme at start as well, so it needs the same 61 frames as
    // after a button press.
    step(61);
    EXPECT_EQ(menu().kutu_->transform().localPosition(), (kd::Vec3{100, 50, 0}));
    struct Row {
        const char* handler;
        int control;
        float x;
    } rows[] = {{"SteeringLeft", 0, -300}, {"SteeringRight", 1, -100}, {"Ok", 2, 100}, {"Tilt", 3, 300}};
    // The positions are 200 apart, so x is -300 + 200 * control: scheme 2 gives 100 and scheme 3
    // gives 300.
    for (const Row& r : rows) {
        call(r.handler);
        // Read before any frame has run, so the choice is saved at the press and does not wait for
        // the slide.
        EXPECT_EQ(store().getInt("control", -1), r.control);
        step(61);
        EXPECT_EQ(menu().kutu_->transform().localPosition(), (kd::Vec3{r.x, 50, 0})) << r.handler;
    }
}

// The button is a toggle, and the stored value and the tick must change together. From a store
// without the key, the first press gives 1 and the second 0.
TEST_F(MenuStartTest, ManualGearTwiceLeavesTheStartingState) {
    startMenu();
    call("ManuelGear");
    EXPECT_EQ(store().getInt("manuelGear", -1), 1);
    EXPECT_TRUE(menu().gearTick->activeSelf());
    call("ManuelGear");
    EXPECT_EQ(store().getInt("manuelGear", -1), 0);
    EXPECT_FALSE(menu().gearTick->activeSelf());
}

TEST_F(MenuStartTest, TheVolumeSliderStoresAndSetsTheMasterVolume) {
    // Set to a value other than the stored one, so reading 0.2 after the start proves that the
    // menu applied it.
    kd::AudioListener::setVolume(1);
    store().setFloat("sound", 0.2f);
    startMenu();
    EXPECT_FLOAT_EQ(menu().sound->value(), 0.2f);
    EXPECT_FLOAT_EQ(kd::AudioListener::volume(), 0.2f) << "the stored volume holds from the start";
    // Moving the slider is enough to trigger its handler, which both saves the value and sets the
    // listener's volume.
    menu().sound->setValue(0.8f);
    EXPECT_FLOAT_EQ(store().getFloat("sound", 0), 0.8f);
    EXPECT_FLOAT_EQ(kd::AudioListener::volume(), 0.8f);
    // The listener's volume is global, so it is put back to full for whatever test runs next.
    kd::AudioListener::setVolume(1);
}

TEST_F(MenuStartTest, GiveMoneyAddsAndShowsTheBalance) {
    startMenu();
    menu().ActionGiveMoney(2500);
    // 17,500 to begin with plus 2,500. The saved balance and the text on screen are checked apart,
    // since one could change without the other.
    EXPECT_EQ(Utilities::GetMoney(), 20000);
    EXPECT_EQ(moneyText(), "20,000");
}

// Each row presses one button from a newly started menu and follows it into its scene. The flags
// are what the loaded scene can still read once the menu is gone, so exactly the right one has to
// be set.
TEST_F(MenuStartTest, ModeButtonsSetTheirFlagAndLoadTheirScene) {
    struct Row {
        const char* handler;
        const char* scene;
        bool* flag;  // null: the button sets none
    } rows[] = {
        {"Free", "FreeMap", nullptr},          {"City", "City", &Menu::city},
        {"Career", "level_career", &Menu::career}, {"CareerNew", "level_carreerNew", &Menu::careerNew},
        {"Parking", "level_park", nullptr},    {"Parkfloor", "level_parkfloor", nullptr},
        {"Lap", "level_lap", &Menu::lap},      {"Lapnew", "level_lapnew", &Menu::lapNew},
        {"Breake", "level_break", &Menu::breaking}, {"Ramp", "level_ramps", nullptr},
        {"Checkpoint", "level_cp", &Menu::checkpoint}, {"CheckpointNew", "level_cpNew", &Menu::checkpointNew},
        {"Drift_Mode", "Drift", &Menu::mapdrift}, {"Offroad_Mode", "Offroad", nullptr},
        {"Mountain_Mode", "Mountain", &Menu::mountain}, {"Night_Mode", "Night", nullptr},
        {"Stunt_Mode", "Stunt", nullptr},      {"Race_Mode", "Race", &Menu::race},
        {"Snow_Mode", "Snow", nullptr},        {"Airport_Mode", "Airport", &Menu::airport},
        {"Seaport_Mode", "SeaPort", nullptr},
    };
    bool* all[] = {&Menu::checkpoint, &Menu::career, &Menu::checkpointNew, &Menu::careerNew, &Menu::city, &Menu::airport,
                   &Menu::breaking, &Menu::lap, &Menu::race, &Menu::mountain, &Menu::lapNew, &Menu::mapdrift};
    // A scene has to be known to the engine before it can be loaded, otherwise the request is
    // refused, so a tiny one is added for each name first.
    for (const Row& r : rows) addScene(r.scene, R"({"objects": [{"name": "Here"}]})");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.handler);
        // Started again for each row, which also clears the flag that the row before has set.
        startMenu();
        call(r.handler);
        EXPECT_TRUE(menu().loading->activeSelf());
        for (bool* f : all) {
            // Compares addresses, so only the row's own flag may be true. For a null flag no
            // address matches and all twelve must be false.
            EXPECT_EQ(*f, f == r.flag);
        }
        // The button only asks for the load. The scene changes during the next step, which is why
        // the loading screen could be checked before it.
        step();
        EXPECT_EQ(engine().activeSceneName(), r.scene);
        // The menu left with its scene, and the static pointer must not go on pointing to it.
        EXPECT_EQ(Menu::instance, nullptr);
    }
}

TEST_F(MenuStartTest, AMissingSceneIsRefusedAndTheLoadingScreenGoesAway) {
    startMenu();
    Menu::race = false;
    call("Race_Mode");  // no "Race" scene in this build
    // The flag and the loading screen are set at the press, before the engine has tried the load.
    EXPECT_TRUE(Menu::race);
    EXPECT_TRUE(menu().loading->activeSelf());
    // Two frames leave time for the load to be refused and for the menu to notice it and undo what
    // the press did.
    step(2);
    EXPECT_EQ(engine().activeSceneName(), "menu");
    EXPECT_NE(engine().lastLoadError(), "");
    EXPECT_FALSE(menu().loading->activeSelf());
    EXPECT_FALSE(Menu::race) << "nothing was entered, so no mode is either";
}

TEST_F(MenuStartTest, QuitAsksTheEngineToStop) {
    startMenu();
    EXPECT_FALSE(engine().quitRequested());
    call("Quit");
    EXPECT_TRUE(engine().quitRequested());
    // A player's run without a window stops before its next frame (here it would run three).
    kd::HeadlessLoop loop(engine());
    // The three-frame limit only ends the loop if the quit request goes unnoticed, so that a
    // failure shows as a wrong count and not as a test that never returns.
    loop.runPaced(1.0 / 60, [&] { return loop.framesRun() >= 3; });
    // Zero frames means the request is looked at before the first frame, not after it.
    EXPECT_EQ(loop.framesRun(), 0u);
}

}  // namespace
