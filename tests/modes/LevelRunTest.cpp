// The ten level managers: a run's set-up from the level object, the finish and failure tests with
// their reasons and priorities, the stars, the pay, navigation, the two rewarded offers, and the
// rules that keep a run from ending twice or paying twice.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/CareerMenuNew.h"
#include "modes/Career_menu.h"
#include "modes/CpMenuNew.h"
#include "modes/GameManager.h"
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
#include "modes/Manager_Break.h"
#include "modes/Manager_Lap.h"
#include "modes/Manager_LapNew.h"
#include "modes/Manager_ParkingFloor.h"
#include "modes/Ramps_Menu.h"
#include "modes/checkpoint_menu.h"
#include "platform/physics/Rigidbody.h"
#include "tests/modes/RunFixture.h"

namespace runtest {
namespace {

using Next = kd::RewardedVideo::Next;

// Shared helpers for tests that load a scene, write straight into the run or the game's static
// flags, and then step frames so that the manager's own checks react. The flags are statics and
// outlive a scene, so a test that loops over rows calls freshRun() at the top of each row.
class LevelRunTest : public RunFixture {
protected:
    /// Parking level 1 (pays 250, 60 s), the car settled at its start.
    LevelRun& parking() {
        // The index counts from zero, so 0 is level 1 and its result is stored under "p_0". It has
        // to be set before enter(), because the run takes its pay and time from the level chosen
        // at load.
        Level_Park::selectedLeveL_park = 0;
        enter("Parking", 20);
        // The reference points into the manager of the loaded scene, so tests ask for it again
        // after each freshRun() instead of keeping an old one.
        return manager<GameManager>().run;
    }
    /// Moves the finish spot under the car, so the next frame's test finds it there.
    void finishUnderCar(LevelRun& run) {
        // The spot is put 0.3 off in both x and z, about 0.42 from the car, so the finish test has
        // to accept a near match. The position is read at the moment of the call, so a car that
        // still moves needs this call again before every frame.
        const kd::Vec3 c = run.car->transform().position();
        run.finish->transform().setPosition({c.x + 0.3f, 0, c.z - 0.3f});
    }
    // Calls a handler by its registered name. The ASSERT leaves only this helper when the name is
    // unknown, and the calling test goes on with the failure recorded; it is also why the helper
    // must return void.
    void call(kd::Component& m, const char* handler, kd::HandlerArg arg = {}) {
        const kd::HandlerInfo* h = m.type()->findHandler(handler);
        ASSERT_NE(h, nullptr) << handler;
        h->call(m, arg);
    }
    // A null reference counts as not shown, and an object that is active itself but sits under an
    // inactive parent does too.
    bool on(const kd::Ref<kd::GameObject>& g) { return g && g->activeInHierarchy(); }
    /// How many of the four reasons show.
    int reasonsShown(LevelRun& run) {
        // Tests compare this with 1 to prove that a lower-priority reason stays hidden when
        // several causes hold at once, which checking the expected reason alone would not show.
        int n = 0;
        for (auto* r : {&run.reasonCrashed, &run.reasonTime, &run.reasonWrongWay, &run.reasonRedLight})
            n += on(*r) ? 1 : 0;
        return n;
    }
};

// The limits are strict: more than 20 s left gives three stars and more than 6 s gives two, so
// exactly 20 gives two and exactly 6 gives one. A time below zero still gives one, so a finish
// never scores zero stars.
TEST(LevelRunStars, StarsFollowTheSecondsLeft) {
    struct Row {
        float left;
        int stars;
    } rows[] = {{60, 3}, {20.5f, 3}, {20.01f, 3}, {20, 2}, {6.01f, 2}, {6, 1}, {0.5f, 1}, {-3, 1}};
    for (const Row& r : rows) EXPECT_EQ(LevelRun::starsFor(r.left), r.stars) << r.left;
}

// Ties the rules table to the registered component types: each row's manager name must be a
// registered type, and the fields and statics of that type must agree with what the row says about
// its mode.
TEST(LevelRunRules, EveryManagerHasOneRowAndTheFieldsOfItsMode) {
    ASSERT_EQ(RunRules::all().size(), 10u);
    for (const RunRules& r : RunRules::all()) {
        SCOPED_TRACE(r.manager);
        const kd::ComponentType* t = kd::TypeRegistry::instance().find(r.manager);
        ASSERT_NE(t, nullptr);
        // Handlers are found by string at run time, as call() does, so renaming a method without
        // its registration would still compile. The odd spellings are part of the names and must
        // match exactly.
        for (const char* h : {"FinishControl", "LevelFinish", "GameOver", "Reset", "Menu",
                              "LevelSelect", "Restart", "NextLevel", "NetConnetBonus",
                              "RewardedReklamGosterildimiBonus", "NetConnetWin",
                              "RewardedReklamGosterildimiWin"})
            EXPECT_NE(t->findHandler(h), nullptr) << h;
        // The finish kind splits the managers in two: those finished by a checkpoint chain have
        // "ana" and neither "Control" nor "EndGameState", and the others have it the other way
        // round.
        const bool checkpoints = r.finish == RunRules::FinishTest::Chain;
        EXPECT_EQ(t->findField("ana") != nullptr, checkpoints);
        EXPECT_EQ(t->findField("Control") != nullptr, !checkpoints);
        EXPECT_EQ(t->findStatic("EndGameState") != nullptr, !checkpoints);
        EXPECT_EQ(t->findField("stars") != nullptr, r.stars);
    }
}

TEST_F(LevelRunTest, AParkingRunStopsAtTheSpotWithStarsByTheTimeLeft) {
    struct Row {
        float left;
        int stars;
    } rows[] = {{20.5f, 3}, {20, 2}, {6, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.left);
        freshRun();
        LevelRun& run = parking();
        // Throttle and wheel are set to non-zero values first, so the zeros checked after the
        // finish prove a reset and not merely an untouched default.
        VehicleInputBridge::gaz = 1;
        steer::wheelAngle = 200;
        ASSERT_EQ(run.state(), LevelRun::State::Running);
        EXPECT_FLOAT_EQ(run.timer, 60);
        const int before = Utilities::GetMoney();
        // The stars go by timer2, the seconds left, while timer keeps the full level time. Writing
        // 20.5, 20 or 6 here picks three, two or one star without running the clock down.
        run.timer2 = r.left;
        finishUnderCar(run);
        frames(1);
        EXPECT_EQ(run.state(), LevelRun::State::Finished);
        EXPECT_TRUE(on(run.Levelfinish));
        EXPECT_FALSE(on(run.Gameover));
        EXPECT_EQ(store().getInt("p_0", 0), r.stars);
        // One star object is shown for each result, not a growing row: with two stars only
        // stars[1] is on, and stars[0] and stars[2] stay off.
        for (int s = 0; s < 3; ++s) EXPECT_EQ(on(run.stars[s]), s == r.stars - 1) << s;
        // The pay does not depend on the stars: all three rows earn the same 250.
        EXPECT_EQ(Utilities::GetMoney(), before + 250);
        EXPECT_EQ(run.giveMoney->text, "250");
        EXPECT_FALSE(run.boolCheck);
        // The car is stopped and the controls are gone.
        EXPECT_FALSE(shown("Controls/Drive"));
        EXPECT_EQ(VehicleInputBridge::gaz, 0);
        EXPECT_FLOAT_EQ(steer::wheelAngle, 0);
        // The money is paid once: the frames after the finish pay nothing more.
        frames(5);
        EXPECT_EQ(Utilities::GetMoney(), before + 250);
    }
}

TEST_F(LevelRunTest, AReplayWithFewerStarsStoresTheLowerResult) {
    store().setInt("p_0", 3);
    LevelRun& run = parking();
    // Two seconds left is worth one star, and that 1 replaces the stored 3. The store keeps the
    // latest result, not the best one.
    run.timer2 = 2;
    finishUnderCar(run);
    frames(1);
    EXPECT_EQ(store().getInt("p_0", 0), 1);
}

TEST_F(LevelRunTest, AParkingCarStillMovingAtTheSpotFinishesOnlyOnceSlower) {
    LevelRun& run = parking();
    kd::Rigidbody* body = run.engineRpm.get();
    ASSERT_NE(body, nullptr);
    for (int i = 0; i < 5; ++i) {
        // The speed is set again before every frame so that physics cannot slow the car below the
        // limit between checks, and the spot follows the car for the same reason.
        body->setVelocity({0.6f, 0, 0});
        finishUnderCar(run);
        frames(1);
        // EndGameState says that the car is at the spot, not that the run is over. The run stays
        // Running until the car has slowed down as well.
        EXPECT_TRUE(GameManager::EndGameState);
        EXPECT_EQ(run.state(), LevelRun::State::Running) << "frame " << i;
    }
    // Both the linear and the angular velocity are cleared, so no leftover spin can hold the
    // finish back.
    body->setVelocity({0, 0, 0});
    body->setAngularVelocity({0, 0, 0});
    finishUnderCar(run);
    frames(1);
    EXPECT_EQ(run.state(), LevelRun::State::Finished);
}

TEST_F(LevelRunTest, AParkingRunFailsOnACrashOrAnEmptyBarWithItsReason) {
    struct Row {
        bool crash, empty;
        const char* reason;
    } rows[] = {{true, false, "reasonCrashed"}, {false, true, "reasonTime"}, {true, true, "reasonCrashed"}};
    // The third row sets both causes at once, and the crash is the reason shown.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.reason);
        freshRun();
        LevelRun& run = parking();
        const int before = Utilities::GetMoney();
        CollisionDetect::gameOver = r.crash;
        // Only the bar is emptied and timer2 is left alone, so running out of time is decided by
        // the bar's fill.
        if (r.empty) run.time->setFillAmount(0);
        frames(1);
        EXPECT_EQ(run.state(), LevelRun::State::Failed);
        EXPECT_TRUE(on(run.Gameover));
        EXPECT_FALSE(on(run.Levelfinish));
        EXPECT_EQ(reasonsShown(run), 1);
        EXPECT_TRUE(shown(std::string("Run/GameManager/Failed/Card/") + r.reason));
        EXPECT_FALSE(shown("Controls/Drive"));
        // The test asks whether the key exists and not for its value, since a stored 0 would look
        // the same as nothing through getInt with a default of 0.
        EXPECT_FALSE(store().hasKey("p_0"));
        EXPECT_EQ(Utilities::GetMoney(), before);
    }
}

TEST_F(LevelRunTest, TheTimeBarEmptiesInTheLevelTime) {
    LevelRun& run = parking();
    const float fill = run.time->fillAmount();
    frames(60);
    // Sixty frames are one second, and the level lasts 60 s, so the bar loses 1/60 of its full
    // length.
    EXPECT_NEAR(run.time->fillAmount(), fill - 1.0f / 60, 1e-4f);
    EXPECT_EQ(run.state(), LevelRun::State::Running);
    // 60 s in all (20 frames went by at the start): the run fails once the bar is empty.
    frames(60 * 59 - 20 - 5);
    // By now 20 + 60 + 3515 = 3595 frames have passed, five short of the 3600 that make 60 s. The
    // next ten carry the count to 3605, and the margin on both sides absorbs rounding in the
    // summed fill.
    EXPECT_EQ(run.state(), LevelRun::State::Running);
    frames(10);
    EXPECT_EQ(run.state(), LevelRun::State::Failed);
    EXPECT_TRUE(shown("Run/GameManager/Failed/Card/reasonTime"));
}

// Each row sets at least the expected cause, and three of the four add a weaker one that must
// lose. Career levels use a different order, so the two tables are not interchangeable.
TEST_F(LevelRunTest, LapReasonsTakeCrashThenWrongWayThenTime) {
    struct Row {
        bool crash, zone, empty;
        const char* reason;
    } rows[] = {{true, true, false, "reasonCrashed"}, {false, true, true, "reasonWrongWay"},
                {false, false, true, "reasonTime"}, {true, false, true, "reasonCrashed"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.reason);
        freshRun();
        Menu::lap = true;
        Level_Lap::selectedLeveL_lap = 0;
        enter("Race");
        LevelRun& run = manager<Manager_Lap>().run;
        EXPECT_FLOAT_EQ(run.timer, 60);
        CollisionDetect::gameOver = r.crash;
        mission_failed::m_failed = r.zone;
        if (r.empty) run.time->setFillAmount(0);
        frames(1);
        EXPECT_TRUE(on(run.Gameover));
        EXPECT_EQ(reasonsShown(run), 1);
        EXPECT_TRUE(shown(std::string("Run/Manager_Lap/Failed/Card/") + r.reason));
    }
}

TEST_F(LevelRunTest, ALapFinishesAtTheTriggerAndStoresDone) {
    Menu::lapNew = true;
    Level_Lapnew::selectedLeveL_lapnew = 0;
    enter("Mountain");
    LevelRun& run = manager<Manager_LapNew>().run;
    const int before = Utilities::GetMoney();
    // The finish trigger's static flag is set directly, so the car does not have to drive the lap.
    Finish_Collision::Finish = true;
    frames(1);
    EXPECT_TRUE(Manager_LapNew::EndGameState);
    EXPECT_TRUE(on(run.Levelfinish));
    // The 1 stored here means done; it is not a star count.
    EXPECT_EQ(store().getInt("lapnew_0", 0), 1);
    EXPECT_EQ(Utilities::GetMoney(), before + 320);
}

// A crash comes last here, while in the lap modes it comes first: red light with crash shows the
// red light, and wrong way with crash shows the wrong way.
TEST_F(LevelRunTest, CareerReasonsTakeRedLightThenWrongWayThenCrash) {
    struct Row {
        bool red, zone, crash;
        const char* reason;
    } rows[] = {{true, false, true, "reasonRedLight"}, {false, true, true, "reasonWrongWay"},
                {false, false, true, "reasonCrashed"}, {true, true, false, "reasonRedLight"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.reason);
        freshRun();
        Menu::career = true;
        Level_Career::selectedLeveL_career = 0;
        enter("Free_1");
        LevelRun& run = manager<Career_menu>().run;
        EXPECT_FALSE(shown("Run/Career_menu/TimeFrame")) << "no time in a career level";
        t_light_red::kirmizi = r.red;
        mission_failed::m_failed = r.zone;
        CollisionDetect::gameOver = r.crash;
        frames(1);
        EXPECT_TRUE(on(run.Gameover));
        EXPECT_EQ(reasonsShown(run), 1);
        EXPECT_TRUE(shown(std::string("Run/Career_menu/Failed/Card/") + r.reason));
    }
}

// The target is compared for equality, not for "at least": with a target of 3, counts of 2 and 4
// both leave the run going, and setting the count to 3 afterwards finishes it.
TEST_F(LevelRunTest, ABreakRunFinishesOnlyOnTheExactTarget) {
    Menu::breaking = true;
    Level_Break::selectedLeveL_break = 0;
    enter("Airport");
    LevelRun& run = manager<Manager_Break>().run;
    EXPECT_EQ(run.countObj, 3);
    EXPECT_EQ(run.countText->text, "/3");
    MissionComplatedBreak::collectNumber = 2;
    frames(1);
    EXPECT_EQ(run.collecText->text, "2");
    EXPECT_EQ(run.state(), LevelRun::State::Running);
    // Two hits in one frame jump past the target: no finish.
    MissionComplatedBreak::collectNumber = 4;
    frames(1);
    EXPECT_EQ(run.collecText->text, "4");
    EXPECT_FALSE(Manager_Break::EndGameState);
    EXPECT_EQ(run.state(), LevelRun::State::Running);
    MissionComplatedBreak::collectNumber = 3;
    frames(1);
    EXPECT_EQ(run.state(), LevelRun::State::Finished);
    // The finish puts the static counter back to zero, so the next run does not start with these
    // hits.
    EXPECT_EQ(MissionComplatedBreak::collectNumber, 0);
    EXPECT_EQ(store().getInt("break_0", 0), 1);
}

TEST_F(LevelRunTest, ABreakLevelWithoutATargetAsksForTwo) {
    Menu::breaking = true;
    // An index of -1 selects no level, so the manager falls back on its own values: a target of 2,
    // a pay of 100 and 90 s.
    Level_Break::selectedLeveL_break = -1;
    enter("Airport");
    LevelRun& run = manager<Manager_Break>().run;
    EXPECT_EQ(run.countObj, 2);
    EXPECT_EQ(run.countText->text, "/2") << "the text keeps its scene content";
    EXPECT_EQ(run.levelMoney, 100);
    EXPECT_FLOAT_EQ(run.timer, 90);
}

TEST_F(LevelRunTest, AFinishedChainShowsCollectedAndTheTimeUpPanelOtherwise) {
    struct Row {
        const char* scene;
        bool* flag;
        int* index;
        const char* managerPath;
        const char* key;
        bool chainDone;
        float levelTime;  // s: the fixture row's time, which the level's chain hands the manager
    } rows[] = {
        {"Free_1", &Menu::checkpoint, &Level_Cp::selectedLeveL_cp, "Run/checkpoint_menu", "cp_0", true, 45},
        {"Free_1", &Menu::checkpoint, &Level_Cp::selectedLeveL_cp, "Run/checkpoint_menu", "cp_0", false, 45},
        {"City", &Menu::checkpointNew, &LevelCpNew::selectedLeveL_cpNew, "Run/CpMenuNew", "cpNew_0", true, 40},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.scene) + (r.chainDone ? " done" : " time up"));
        freshRun();
        *r.flag = true;
        *r.index = 0;
        // Cleared before the scene loads, so that a time left in this static by an earlier row
        // cannot pass for the 45 or 40 s expected below.
        Checkpoint::time = 0;
        enter(r.scene);
        // The manager is taken as the last component on its object, so a component added after it
        // in the fixture scene would break this lookup.
        kd::Component* m = at(r.managerPath)->components().back().get();
        // The cast is unchecked and chosen by the row's flag, so flag and managerPath must belong
        // to the same mode.
        LevelRun& run = r.flag == &Menu::checkpoint ? static_cast<checkpoint_menu*>(m)->run
                                                    : static_cast<CpMenuNew*>(m)->run;
        EXPECT_FLOAT_EQ(run.timer, r.levelTime);
        Checkpoint::cp_total = 5;
        // A chain is done when the points equal the total, 5 of 5. The failing row stops at 4 of 5
        // and has its bar emptied as well.
        Checkpoint::cp_point = r.chainDone ? 5 : 4;
        if (!r.chainDone) run.time->setFillAmount(0);
        frames(1);
        EXPECT_EQ(on(run.Levelfinish), r.chainDone);
        EXPECT_EQ(on(run.Gameover), !r.chainDone);
        EXPECT_FALSE(shown("Controls/Drive"));
        if (r.chainDone) {
            EXPECT_EQ(run.collected->text, "Collected 5");
            EXPECT_EQ(store().getInt(r.key, 0), 1);
        } else {
            // zamanDevam is off once the time is up. The late fifth point that follows must then
            // change nothing.
            EXPECT_FALSE(run.zamanDevam);
            // The chain completed after the time ran out does not finish the run.
            Checkpoint::cp_point = 5;
            frames(1);
            EXPECT_FALSE(on(run.Levelfinish));
        }
    }
}

// The list scenes and the menu are added as empty scenes, since only the name of the scene that
// becomes active is checked.
TEST_F(LevelRunTest, NavigationLoadsTheModesScenes) {
    for (const char* list : {"level_park", "level_parkfloor", "level_ramps", "level_lap",
                             "level_lapnew", "level_break", "level_career", "level_carreerNew",
                             "level_cp", "level_cpNew", "menu"})
        addScene(list, R"({"objects": []})");
    // Index 39 goes to the menu and does not advance. Career levels alternate between two scenes:
    // from index 0 the next is 1 in Free_0, from 1 it is 2 in Free_1, and -1 restarts in Free_0.
    struct Row {
        const char* scene;
        bool* flag;
        int index;
        const char* manager;
        const char* handler;
        const char* loads;
        int indexAfter;
    } rows[] = {
        {"Parking", nullptr, 39, "GameManager", "NextLevel", "menu", 39},
        {"Parking", nullptr, 0, "GameManager", "NextLevel", "Parking", 1},
        {"Parking", nullptr, 4, "GameManager", "LevelSelect", "level_park", 4},
        {"Parking", nullptr, 4, "GameManager", "Menu", "menu", 4},
        {"ParkingFloor", nullptr, 2, "Manager_ParkingFloor", "Restart", "ParkingFloor", 2},
        {"Ramp", nullptr, 0, "Ramps_Menu", "LevelSelect", "level_ramps", 0},
        {"Free_1", &Menu::career, 0, "Career_menu", "NextLevel", "Free_0", 1},
        {"Free_0", &Menu::career, 1, "Career_menu", "NextLevel", "Free_1", 2},
        {"Free_0", &Menu::career, -1, "Career_menu", "Restart", "Free_0", -1},
        {"Free_1", &Menu::checkpoint, 0, "checkpoint_menu", "Restart", "Free_1", 0},
        {"City", &Menu::careerNew, 3, "CareerMenuNew", "NextLevel", "City", 4},
        {"City", &Menu::careerNew, 3, "CareerMenuNew", "LevelSelect", "level_carreerNew", 3},
        {"City", &Menu::checkpointNew, 39, "CpMenuNew", "NextLevel", "menu", 39},
        {"Airport", &Menu::breaking, 0, "Manager_Break", "LevelSelect", "level_break", 0},
        {"Race", &Menu::lap, 7, "Manager_Lap", "NextLevel", "Race", 8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.manager) + "." + r.handler);
        freshRun();
        // Free_1 and City each serve two modes in this table, so a mode flag has to say which
        // manager runs. Parking, ParkingFloor and Ramp need none and leave the pointer null.
        if (r.flag) *r.flag = true;
        const RunRules& rules = RunRules::of(r.manager);
        *rules.selected = r.index;
        enter(r.scene);
        const kd::ComponentType* t = kd::TypeRegistry::instance().find(r.manager);
        kd::Component* m = scene().findComponent(*t);
        ASSERT_NE(m, nullptr);
        call(*m, r.handler);
        // The handler changes the index at once, but the new scene is looked for after one more
        // frame, so the two checks stand on either side of frames(1).
        EXPECT_EQ(*rules.selected, r.indexAfter);
        frames(1);
        EXPECT_EQ(engine().activeSceneName(), r.loads);
    }
}

TEST_F(LevelRunTest, TheDoubleMoneyOfferPaysOnlyForAWatchedVideo) {
    struct Row {
        const char* what;
        bool online;
        Next next;
        int extra;
        const char* shows;
        // Whether the button can still be pressed afterwards: a video closed early or not
        // available leaves the offer open, while a payment or a missing network switches it off.
        bool usable;
    } rows[] = {
        {"watched", true, Next::Complete, 250, "500", false},
        {"closed early", true, Next::Abort, 0, "250", true},
        {"no video", true, Next::None, 0, "250", true},
        {"offline", false, Next::Complete, 0, "250", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        freshRun();
        LevelRun& run = parking();
        run.timer2 = 30;
        finishUnderCar(run);
        frames(1);
        ASSERT_EQ(run.state(), LevelRun::State::Finished);
        const int paid = Utilities::GetMoney();
        kd::Reachability::setOverride(r.online ? kd::NetworkReachability::ReachableViaLocalAreaNetwork
                                               : kd::NetworkReachability::NotReachable);
        kd::RewardedVideo::setNext(r.next);
        call(manager<GameManager>(), "NetConnetBonus");
        // A video opens only when the network is there and one is available, so both the offline
        // and the "no video" row must show none.
        EXPECT_EQ(kd::RewardedVideo::showing(), r.online && r.next != Next::None);
        frames(3);
        // Doubling adds the level's pay once more: 250 from the finish plus 250 extra, with the
        // text going from "250" to "500".
        EXPECT_EQ(Utilities::GetMoney(), paid + r.extra);
        EXPECT_EQ(run.giveMoney->text, r.shows);
        EXPECT_EQ(run.bonus->interactable, r.usable);
        // The override is static state, so it is taken back before the next row.
        kd::Reachability::setOverride(std::nullopt);
    }
}

TEST_F(LevelRunTest, TheCountAsWonOfferRecordsTheLowestResultAndPaysOnce) {
    struct Row {
        const char* what;
        bool online;
        Next next;
        bool won;
    } rows[] = {
        {"watched", true, Next::Complete, true},
        {"closed early", true, Next::Abort, false},
        {"no video", true, Next::None, false},
        {"offline", false, Next::Complete, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        freshRun();
        LevelRun& run = parking();
        const int before = Utilities::GetMoney();
        CollisionDetect::gameOver = true;
        frames(1);
        ASSERT_EQ(run.state(), LevelRun::State::Failed);
        kd::Reachability::setOverride(r.online ? kd::NetworkReachability::ReachableViaCarrierDataNetwork
                                               : kd::NetworkReachability::NotReachable);
        kd::RewardedVideo::setNext(r.next);
        call(manager<GameManager>(), "NetConnetWin");
        frames(3);
        EXPECT_EQ(on(run.Levelfinish), r.won);
        EXPECT_EQ(on(run.Gameover), !r.won);
        // The crash comes about 21 frames into a 60 s level, when the time left would be worth
        // three stars, yet a watched video records 1, the lowest result.
        EXPECT_EQ(store().getInt("p_0", 0), r.won ? 1 : 0);
        EXPECT_EQ(on(run.stars[0]), r.won);
        EXPECT_FALSE(on(run.stars[1]));
        EXPECT_FALSE(on(run.stars[2]));
        EXPECT_EQ(Utilities::GetMoney(), before + (r.won ? 250 : 0));
        if (r.won) {
            EXPECT_EQ(run.giveMoney->text, "250");
        }
        // Unlike the double money button, this one stays enabled even after a watched video, and
        // only the missing network disables it.
        EXPECT_EQ(run.win->interactable, r.online);
        kd::Reachability::setOverride(std::nullopt);
    }
}

// Finish, crash and empty bar all hold in the same frame, and the finish wins: no reason is shown
// and the 30 s left give three stars.
TEST_F(LevelRunTest, ARunThatFinishedDoesNotFailInTheSameFrame) {
    LevelRun& run = parking();
    const int before = Utilities::GetMoney();
    run.timer2 = 30;
    finishUnderCar(run);
    CollisionDetect::gameOver = true;
    run.time->setFillAmount(0);
    frames(1);
    EXPECT_TRUE(on(run.Levelfinish));
    EXPECT_FALSE(on(run.Gameover));
    EXPECT_EQ(reasonsShown(run), 0);
    EXPECT_EQ(store().getInt("p_0", 0), 3);
    // The count-as-won video, were it offered, would pay nothing on a finished run.
    call(manager<GameManager>(), "RewardedReklamGosterildimiWin", true);
    // The count-as-won result would have stored 1, so the 3 still in place shows that the handler
    // left the finished run alone.
    EXPECT_EQ(store().getInt("p_0", 0), 3);
    EXPECT_EQ(Utilities::GetMoney(), before + 250);
}

TEST_F(LevelRunTest, AFailedRunDoesNotFinishLater) {
    LevelRun& run = parking();
    const int before = Utilities::GetMoney();
    CollisionDetect::gameOver = true;
    frames(1);
    ASSERT_EQ(run.state(), LevelRun::State::Failed);
    // The crash flag is cleared so that nothing but the Failed state itself stands between the run
    // and a finish.
    CollisionDetect::gameOver = false;
    finishUnderCar(run);
    run.boolCheck = true;  // even with the checks switched back on
    frames(2);
    EXPECT_FALSE(on(run.Levelfinish));
    EXPECT_FALSE(store().hasKey("p_0"));
    EXPECT_EQ(Utilities::GetMoney(), before);
}

TEST_F(LevelRunTest, ARunStartsClearOfWhatThePreviousRunLeft) {
    // The checkpoint managers are missing from this table because they have no EndGameState, and
    // the loop reads the address of that static without a null check.
    struct Row {
        const char* scene;
        bool* flag;
        int* index;
        int value;
        const char* manager;
    } rows[] = {
        {"Parking", nullptr, &Level_Park::selectedLeveL_park, 0, "GameManager"},
        // No level object, so no finish spot: only a cleared EndGameState keeps it running.
        {"Parking", nullptr, &Level_Park::selectedLeveL_park, -1, "GameManager"},
        {"ParkingFloor", nullptr, &Level_ParkFloor::selectedLeveL_parkfloor, 0, "Manager_ParkingFloor"},
        {"Ramp", nullptr, &Level_Ramps::selectedLeveL_ramps, 0, "Ramps_Menu"},
        {"Ramp", nullptr, &Level_Ramps::selectedLeveL_ramps, -1, "Ramps_Menu"},
        {"Race", &Menu::lap, &Level_Lap::selectedLeveL_lap, 0, "Manager_Lap"},
        {"Mountain", &Menu::lapNew, &Level_Lapnew::selectedLeveL_lapnew, 0, "Manager_LapNew"},
        {"Airport", &Menu::breaking, &Level_Break::selectedLeveL_break, 0, "Manager_Break"},
        {"Free_1", &Menu::career, &Level_Career::selectedLeveL_career, 0, "Career_menu"},
        {"Free_0", &Menu::career, &Level_Career::selectedLeveL_career, -1, "Career_menu"},
        {"City", &Menu::careerNew, &LevelCareerNew::selectedLeveL_careerNew, 0, "CareerMenuNew"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.manager) + " " + std::to_string(r.value));
        freshRun();
        if (r.flag) *r.flag = true;
        *r.index = r.value;
        // A finished (and a failed) run left its flags behind.
        const kd::ComponentType* t = kd::TypeRegistry::instance().find(r.manager);
        *static_cast<bool*>(t->findStatic("EndGameState")->address) = true;
        // The leftovers go in after freshRun() and before enter(), so only the run's own start can
        // clear them.
        CollisionDetect::gameOver = true;
        mission_failed::m_failed = true;
        Finish_Collision::Finish = true;
        // Three is exactly the target of the first break level, so an uncleared counter would
        // finish that run on its first check.
        MissionComplatedBreak::collectNumber = 3;
        t_light_red::kirmizi = true;
        // Three frames give the finish and failure checks a chance to act on any flag that was not
        // cleared.
        enter(r.scene, 3);
        kd::Component* m = scene().findComponent(*t);
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(shown(std::string("Run/") + r.manager + "/Result"));
        EXPECT_FALSE(shown(std::string("Run/") + r.manager + "/Failed"));
        EXPECT_TRUE(shown("Controls/Drive"));
    }
}

TEST_F(LevelRunTest, ARepeatedOrLateVideoResultPaysNothingMore) {
    LevelRun& run = parking();
    run.timer2 = 30;
    finishUnderCar(run);
    frames(1);
    const int paid = Utilities::GetMoney();
    GameManager& gm = manager<GameManager>();
    // The result handler is called directly, twice, with a watched video reported each time. The
    // second call must add nothing to the 250 extra.
    call(gm, "RewardedReklamGosterildimiBonus", true);
    call(gm, "RewardedReklamGosterildimiBonus", true);
    EXPECT_EQ(Utilities::GetMoney(), paid + 250);
    EXPECT_EQ(run.giveMoney->text, "500");
    // A second watched video for the same offer pays nothing either.
    kd::RewardedVideo::setNext(Next::Complete);
    kd::Reachability::setOverride(kd::NetworkReachability::ReachableViaLocalAreaNetwork);
    call(gm, "NetConnetBonus");
    frames(2);
    EXPECT_EQ(Utilities::GetMoney(), paid + 250);

    // A video still playing when the scene is left: its result reaches nobody.
    resetStatics();
    LevelRun& next = parking();
    next.timer2 = 30;
    finishUnderCar(next);
    frames(1);
    const int before = Utilities::GetMoney();
    // Drops the Complete result set earlier, so that this video runs its full length and is still
    // showing when the scene changes.
    kd::RewardedVideo::reset();
    call(manager<GameManager>(), "NetConnetBonus");
    ASSERT_TRUE(kd::RewardedVideo::showing());
    enter("Parking");
    // Runs kLength seconds at 60 frames each plus ten more, so the video has ended before the
    // money is compared.
    frames(static_cast<int>(kd::RewardedVideo::kLength * 60) + 10);
    EXPECT_EQ(Utilities::GetMoney(), before);
}

}  // namespace
}  // namespace runtest
