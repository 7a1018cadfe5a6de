// What the car runs into: the finish trigger, fail zones, obstacles and traffic cars, and the hits
// a break level counts; the mission clock; the fixed car start.

#include <gtest/gtest.h>

#include <string>

#include "platform/services/NumberFormat.h"
#include "platform/ui/Text.h"
#include "tests/modes/MissionFixture.h"

namespace kd::test {
namespace {

class MissionTriggersTest : public MissionFixture {
protected:
    void SetUp() override {
        Finish_Collision::Finish = true;  // stale from an earlier run; the managers clear it
        mission_failed::m_failed = true;
        CollisionDetect::gameOver = true;
        MissionComplatedBreak::collectNumber = 0;
    }
    /// A static box ahead of the car on +z, with the given tag; a trigger when asked.
    static std::string block(const std::string& name, const std::string& tag, float z,
                             bool trigger = false, const std::string& components = "") {
        return R"(, {"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [0, 1, )" +
               std::to_string(z) + R"(], "components": [{"type": "BoxCollider", "isTrigger": )" +
               (trigger ? "true" : "false") + R"(, "size": [4, 3, 1]})" + components + "]}";
    }
};

TEST_F(MissionTriggersTest, TheRunStartClearsTheCarsFlags) {
    yard(car());
    EXPECT_TRUE(mission_failed::m_failed);
    step();
    EXPECT_FALSE(mission_failed::m_failed);
    EXPECT_FALSE(CollisionDetect::gameOver);
    EXPECT_TRUE(Finish_Collision::Finish) << "the lap and break managers clear it at set-up";
}

TEST_F(MissionTriggersTest, DrivingIntoAFailZoneFailsTheMission) {
    yard(car() + block("plain", "Untagged", 6, true) + block("zone", "fail", 14, true));
    step();
    drive({0, 0, 10});
    run(40);  // through the plain trigger, to the zone (8 m)
    EXPECT_FALSE(mission_failed::m_failed) << "an untagged trigger is no fail zone";
    run(20);
    EXPECT_TRUE(mission_failed::m_failed);
}

TEST_F(MissionTriggersTest, TheFinishTriggerTakesOnlyThePlayer) {
    yard(car() + block("line", "Untagged", 8, true, R"(, {"type": "Finish_Collision"})") +
         R"(, {"name": "other", "tag": "TrafficCar"})");
    step();
    Finish_Collision::Finish = false;
    comp<Finish_Collision>("line")->onTriggerEnter({at("other")});
    EXPECT_FALSE(Finish_Collision::Finish);
    drive({0, 0, 10});
    run(40);
    EXPECT_TRUE(Finish_Collision::Finish);
}

TEST_F(MissionTriggersTest, ObstaclesAndTrafficCarsEndTheRunOthersDoNot) {
    struct Case {
        const char* tag;
        bool crash;
    } cases[] = {
        {"engel", true},       // an obstacle
        {"TrafficCar", true},  // a traffic car
        {"break", false},      // a crate of a break level counts instead
        {"Untagged", false},  {"Player", false},
    };
    for (const Case& c : cases) {
        yard(car() + block("wall", c.tag, 6));
        step();
        EXPECT_FALSE(CollisionDetect::gameOver) << c.tag;
        drive({0, 0, 10});
        run(30);
        EXPECT_EQ(CollisionDetect::gameOver, c.crash) << c.tag;
    }
}

TEST_F(MissionTriggersTest, ABreakHitCountsOnceForTheCarAndAgainAfterItLeft) {
    // A car whose root holds two colliders side by side: both touch the crate in the same step.
    yard(car("[0, 1, 0]",
             R"(, {"type": "BoxCollider", "size": [1.8, 0.7, 4.5], "center": [0, 0.1, 0]})") +
         block("crate", "break", 6));
    step();
    drive({0, 0, 5});
    run(60);  // 3.25 m to the crate
    EXPECT_EQ(MissionComplatedBreak::collectNumber, 1) << "one hit by a car of several colliders";
    // Backed off and driven into it again: a second hit.
    body()->setPose({0, 1, 0}, Quat::identity());
    drive({0, 0, 0});
    run(5);
    EXPECT_EQ(MissionComplatedBreak::collectNumber, 1) << "leaving counts nothing";
    drive({0, 0, 5});
    run(60);
    EXPECT_EQ(MissionComplatedBreak::collectNumber, 2) << "two hits on the same crate count two";
}

// The hooks as the physics calls them, one per pair of colliders.
TEST_F(MissionTriggersTest, BreakHitsCountPerObjectAndPerTouch) {
    yard(car() + block("crate_a", "break", 20) + block("crate_b", "break", 30) +
         block("post", "engel", 40));
    step();
    auto* counter = comp<MissionComplatedBreak>("Car_0");
    auto hit = [&](const char* name) {
        counter->onCollisionEnter(Collision{at(name), {}, {}, {}});
    };
    auto off = [&](const char* name) { counter->onCollisionExit(Collision{at(name), {}, {}, {}}); };
    struct Step {
        const char* what;
        void (*act)(decltype(hit)&, decltype(off)&);
        int count;
    } steps[] = {
        {"crate a, first pair", [](auto& h, auto&) { h("crate_a"); }, 1},
        {"crate a, second pair at once", [](auto& h, auto&) { h("crate_a"); }, 1},
        {"crate b in the same step", [](auto& h, auto&) { h("crate_b"); }, 2},
        {"a post is not a break object", [](auto& h, auto&) { h("post"); }, 2},
        {"one pair with a leaves", [](auto&, auto& o) { o("crate_a"); }, 2},
        {"it touches again while the other pair holds", [](auto& h, auto&) { h("crate_a"); }, 2},
        {"both pairs with a leave",
         [](auto&, auto& o) {
             o("crate_a");
             o("crate_a");
         },
         2},
        {"a second hit on a", [](auto& h, auto&) { h("crate_a"); }, 3},
    };
    for (const Step& s : steps) {
        s.act(hit, off);
        EXPECT_EQ(MissionComplatedBreak::collectNumber, s.count) << s.what;
    }
}

TEST_F(MissionTriggersTest, TheMissionClockShowsWholeSecondsFromTheStart) {
    NumberFormat::setCulture("en-US");
    yard(
        R"({"name": "Clock", "components": [{"type": "Text"}, {"type": "TimerForMission", "time": 50, "timerText": "Clock"}]})");
    auto* clock = comp<TimerForMission>("Clock");
    step();
    EXPECT_NEAR(clock->time, 1.0f / 60, 1e-5f)
        << "the start set it to 0, the first frame added its time";
    struct Case {
        float before;  // s on the clock before a frame of 1/60 s
        const char* shows;
    } cases[] = {
        {59.6f - 1.0f / 60, "60"},  // 59.6 rounds up
        {0.4f - 1.0f / 60, "0"},
        {1.6f - 1.0f / 60, "2"},
        {3599.3f, "3,599"},  // digits grouped by thousands
    };
    for (const Case& c : cases) {
        clock->time = c.before;
        step();
        EXPECT_EQ(comp<Text>("Clock")->text, c.shows) << c.before;
    }
    NumberFormat::setCulture("");
}

TEST_F(MissionTriggersTest, ACarPositionPutsTheCarAtItsStartPose) {
    yard(
        car("[40, 3, -30]") +
        R"(, {"name": "level", "components": [{"type": "CarPosition", "carPos": [5, 0.7, -12], "rot": 250}]})");
    theCar()->transform().setEulerAngles({10, 30, 5});
    drive({4, 0, 4});
    auto* start = comp<CarPosition>("level");
    EXPECT_EQ(start->car.get(), theCar()) << "found by name when the scene is created";
    step();
    EXPECT_EQ(theCar()->transform().position(), (Vec3{5, 0.7f, -12}));
    const Vec3 e = theCar()->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.y, 250, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    EXPECT_EQ(body()->velocity(), (Vec3{0, 0, 0}));
}

TEST_F(MissionTriggersTest, ACarPositionWithoutACarDoesNothing) {
    yard(
        R"({"name": "Car_1", "position": [1, 2, 3]}, {"name": "level", "components": [{"type": "CarPosition", "carPos": [5, 0, 5]}]})");
    step();
    EXPECT_EQ(comp<CarPosition>("level")->car.get(), nullptr);
    EXPECT_EQ(at("Car_1")->transform().position(), (Vec3{1, 2, 3}));
}

}  // namespace
}  // namespace kd::test
