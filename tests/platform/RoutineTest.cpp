// Timed sequences and the clock: scaled and real waits, time scale 0, physics steps by the
// accumulator, and how routines end with their object and component.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/core/Routine.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/TestProbe.h"

namespace kd::test {
namespace {

using Events = std::vector<std::string>;

/// Writes "~name" when a routine's frame is destroyed, whichever way the routine ended.
struct FrameGuard {
    std::string name;
    ~FrameGuard() { events().push_back("~" + name); }
};

class TestSequencer : public Component {
public:
    int fixedSteps = 0;
    float fixedDelta = 0;
    RoutineId selfId = 0;

    void fixedUpdate() override {
        ++fixedSteps;
        fixedDelta = Time::deltaTime();
    }

    /// Marks each scaled wait of `s` seconds with the frame it ended in.
    Routine waits(std::string name, float s, int count) {
        FrameGuard g{name};
        for (int i = 0; i < count; ++i) {
            co_await Wait::seconds(s);
            events().push_back(name + "@" + std::to_string(Time::frameCount()));
        }
    }
    Routine realWaits(std::string name, float s) {
        FrameGuard g{name};
        for (;;) {
            co_await Wait::realSeconds(s);
            events().push_back(name + "@" + std::to_string(Time::frameCount()));
        }
    }
    Routine everyFrame(std::string name) {
        FrameGuard g{name};
        for (;;) {
            co_await Wait::nextFrame();
            events().push_back(name + "@" + std::to_string(Time::frameCount()));
        }
    }
    /// Stops itself between two waits: the rest of that stretch runs, nothing after the wait.
    Routine stopsItself() {
        FrameGuard g{"self"};
        co_await Wait::nextFrame();
        events().push_back("self:before");
        stopRoutine(selfId);
        events().push_back("self:after stop");
        co_await Wait::nextFrame();
        events().push_back("self:never");
    }
    Routine stopsAllBeforeFirstWait() {
        FrameGuard g{"eager"};
        stopAllRoutines();
        events().push_back("eager:ran");
        co_await Wait::nextFrame();
        events().push_back("eager:never");
    }
    Routine spawnsAnother() {
        co_await Wait::nextFrame();
        startRoutine(everyFrame("child"));
        events().push_back("parent:done");
    }
    Routine waitsFor(const bool* flag) {
        co_await Wait::until([flag] { return *flag; });
        events().push_back("until@" + std::to_string(Time::frameCount()));
    }
};
KD_COMPONENT(TestSequencer) {}

class RoutineTest : public EngineFixture {
protected:
    void SetUp() override {
        loadScene("s", R"({"objects": [
            {"name": "A", "components": [{"type": "TestSequencer"}, {"type": "TestSequencer"}]},
            {"name": "B", "components": [{"type": "TestSequencer"}]}]})");
        auto list = at("A")->getComponents<TestSequencer>();
        ASSERT_EQ(list.size(), 2u);
        a = list[0];
        a2 = list[1];
        b = comp<TestSequencer>("B");
    }
    TestSequencer* a = nullptr;
    TestSequencer* a2 = nullptr;
    TestSequencer* b = nullptr;
};

TEST_F(RoutineTest, ScaledWaitsCountGameTime) {
    // Each wait counts from the frame it began in: 0.25 s at 0.1 s a frame ends in frames 3, 6
    // and 9.
    RoutineId id = a->startRoutine(a->waits("w", 0.25f, 3));
    EXPECT_NE(id, 0u);
    EXPECT_EQ(engine().runningRoutines(), 1u);
    step(10, 0.1);
    EXPECT_EQ(events(), (Events{"w@3", "w@6", "w@9", "~w"}));
    EXPECT_EQ(engine().runningRoutines(), 0u);

    // A wait written as a float literal ends on the frame its decimal value says, though 0.1f is
    // a little more than 0.1: one frame of 0.1 s, two for 0.2f, six frames of 1/60 s.
    events().clear();
    b->startRoutine(b->waits("tenth", 0.1f, 1));
    b->startRoutine(b->waits("fifth", 0.2f, 1));
    step(1, 0.1);
    EXPECT_EQ(events(), (Events{"tenth@11", "~tenth"}));
    events().clear();
    step(1, 0.1);
    EXPECT_EQ(events(), (Events{"fifth@12", "~fifth"}));
    events().clear();
    b->startRoutine(b->waits("sixty", 0.1f, 1));
    step(5, 1.0 / 60);
    EXPECT_TRUE(events().empty());
    step(1, 1.0 / 60);
    EXPECT_EQ(events(), (Events{"sixty@18", "~sixty"}));
}

TEST_F(RoutineTest, TimeScaleZeroStopsScaledTimeWaitsAndPhysics) {
    step(1, 0.1);
    a->startRoutine(a->waits("scaled", 0.2f, 1));
    a->startRoutine(a->realWaits("real", 0.2f));
    a->startRoutine(a->everyFrame("frame"));
    int stepsBefore = a->fixedSteps;
    double timeBefore = engine().clock().time;
    Time::setTimeScale(0);
    events().clear();
    step(5, 0.1);
    EXPECT_EQ(a->fixedSteps, stepsBefore);
    EXPECT_EQ(engine().clock().time, timeBefore);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_NEAR(Time::unscaledTime(), 0.6f, 1e-5);
    EXPECT_TRUE(eventsOf("scaled").empty());
    EXPECT_EQ(eventsOf("real"), (Events{"real@3", "real@5"}));
    EXPECT_EQ(eventsOf("frame").size(), 5u);

    Time::setTimeScale(-3);  // taken as 0
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Time::setTimeScale(1);
    events().clear();
    step(2, 0.1);
    EXPECT_EQ(eventsOf("scaled"), (Events{"scaled@8"}));
    EXPECT_TRUE(logged("~scaled"));
    EXPECT_EQ(a->fixedSteps, stepsBefore + 10);
}

TEST_F(RoutineTest, PhysicsStepsComeFromTheAccumulator) {
    struct Row {
        const char* what;
        float scale;
        double dt;
        int frames;
        int steps;
    };
    const Row rows[] = {
        {"60 frames of 1/60 s make 50 steps of 0.02 s", 1, 1.0 / 60, 60, 50},
        {"one step per 0.02 s frame", 1, 0.02, 10, 10},
        {"half speed halves the steps", 0.5f, 1.0 / 60, 60, 25},
        {"double speed doubles them", 2, 1.0 / 60, 60, 100},
        {"a 1 s hitch is cut to a third of a second", 1, 1.0, 1, 16},
        {"paused: none", 0, 1.0 / 60, 60, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        engine().clock().accumulator = 0;
        Time::setTimeScale(r.scale);
        int before = b->fixedSteps;
        step(r.frames, r.dt);
        EXPECT_EQ(b->fixedSteps - before, r.steps);
    }
    EXPECT_FLOAT_EQ(b->fixedDelta, 0.02f) << "deltaTime inside a physics step is the step";
}

TEST_F(RoutineTest, GameTimeSinceStartAndFrameTime) {
    Time::setTimeScale(0.5f);
    step(4, 0.1);
    EXPECT_NEAR(Time::time(), 0.2f, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.4f, 1e-6);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_EQ(Time::frameCount(), 4u);
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutines) {
    a->startRoutine(a->everyFrame("a1"));
    a2->startRoutine(a2->everyFrame("a2"));
    b->startRoutine(b->everyFrame("b"));
    step(1);
    events().clear();
    at("A")->setActive(false);
    // Ended at once, frames freed; the other object's routine goes on.
    EXPECT_TRUE(logged("~a1"));
    EXPECT_TRUE(logged("~a2"));
    EXPECT_EQ(engine().runningRoutines(), 1u);
    at("A")->setActive(true);
    events().clear();
    step(2);
    EXPECT_TRUE(eventsOf("a").empty()) << "switching back on does not revive them";
    EXPECT_EQ(eventsOf("b@").size(), 2u);
    // Refused while the object is off.
    at("A")->setActive(false);
    EXPECT_EQ(a->startRoutine(a->everyFrame("off")), 0u);
    EXPECT_EQ(engine().runningRoutines(), 1u);
}

TEST_F(RoutineTest, DeactivatedByAnotherRoutineInTheSamePass) {
    // b's routine switches A off in the pass that would resume A's routine next.
    struct Local {
        static Routine killer(GameObject* victim) {
            co_await Wait::nextFrame();
            victim->setActive(false);
            events().push_back("killed");
        }
    };
    b->startRoutine(Local::killer(at("A")));
    a->startRoutine(a->everyFrame("victim"));
    step(3);
    EXPECT_TRUE(logged("killed"));
    EXPECT_TRUE(logged("~victim"));
    EXPECT_TRUE(eventsOf("victim@").empty());
}

TEST_F(RoutineTest, DestroyedOrDisabledComponent) {
    a->startRoutine(a->everyFrame("destroyed"));
    a2->startRoutine(a2->everyFrame("disabled"));
    step(1);
    a2->setEnabled(false);  // a disabled component's routines go on
    engine().destroy(a);
    step(1);
    EXPECT_TRUE(logged("~destroyed"));
    events().clear();
    step(2);
    EXPECT_TRUE(eventsOf("destroyed").empty());
    EXPECT_EQ(eventsOf("disabled@").size(), 2u);
}

TEST_F(RoutineTest, StopRoutineFromInsideItself) {
    a->selfId = a->startRoutine(a->stopsItself());
    a2->startRoutine(a2->everyFrame("other"));
    step(3);
    EXPECT_EQ(eventsOf("self"), (Events{"self:before", "self:after stop"}));
    EXPECT_TRUE(logged("~self"));
    EXPECT_EQ(engine().runningRoutines(), 1u);
    EXPECT_EQ(eventsOf("other@").size(), 3u);

    // Stopping all of its component before the first wait: nothing after that wait runs.
    events().clear();
    RoutineId eager = b->startRoutine(b->stopsAllBeforeFirstWait());
    EXPECT_NE(eager, 0u);
    EXPECT_EQ(events(), (Events{"eager:ran", "~eager"}));
    step(2);
    EXPECT_FALSE(logged("eager:never"));
}

TEST_F(RoutineTest, StopOneOrAllOfAComponent) {
    RoutineId one = a->startRoutine(a->everyFrame("one"));
    a->startRoutine(a->everyFrame("two"));
    a2->startRoutine(a2->everyFrame("sibling"));
    step(1);
    a->stopRoutine(one);
    a->stopRoutine(one);  // twice is harmless
    a->stopRoutine(12345);
    events().clear();
    step(1);
    EXPECT_EQ(events(), (Events{"two@2", "sibling@2"}));
    a->stopAllRoutines();
    EXPECT_TRUE(logged("~two"));
    events().clear();
    step(1);
    EXPECT_EQ(events(), (Events{"sibling@3"}));
}

TEST_F(RoutineTest, RoutinesStartedInsideRoutinesAndWaitUntil) {
    bool flag = false;
    a->startRoutine(a->spawnsAnother());
    b->startRoutine(b->waitsFor(&flag));
    step(3);
    // The child runs up to its first wait when started, then once a frame from the next one.
    EXPECT_EQ(eventsOf("child@"), (Events{"child@2", "child@3"}));
    EXPECT_TRUE(logged("parent:done"));
    EXPECT_TRUE(eventsOf("until").empty());
    flag = true;
    step(1);
    EXPECT_EQ(eventsOf("until"), (Events{"until@4"}));
}

TEST_F(RoutineTest, EngineTeardownFreesWaitingRoutines) {
    a->startRoutine(a->everyFrame("left"));
    step(1);
    events().clear();
    // Leaving the fixture destroys the engine; the frame must go with it (the sanitizer build
    // reports a leak otherwise).
    EXPECT_EQ(engine().runningRoutines(), 1u);
}

}  // namespace
}  // namespace kd::test
