// Component hooks: their order inside a frame and across frames, activation and deactivation in
// the middle of a frame, enabling, destruction at the end of the frame and contacts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/core/GameTime.h"
#include "platform/input/Input.h"
#include "platform/core/Routine.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/TestProbe.h"

namespace kd::test {
namespace {

using Events = std::vector<std::string>;

/// Receives the click of a button bound in the scene.
class TestClickSink : public Component {
public:
    void Press() { events().push_back("click"); }
};
KD_COMPONENT(TestClickSink) { t.handler("Press", &TestClickSink::Press); }

class LifecycleTest : public EngineFixture {};

/// The events of one object without its physics steps.
Events perFrame(const std::string& prefix) {
    Events out;
    for (const std::string& e : eventsOf(prefix))
        if (e.find(":fixed") == std::string::npos) out.push_back(e);
    return out;
}

TEST_F(LifecycleTest, HooksRunInFrameOrderAcrossFrames) {
    loadScene("s", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe"}]}]})");
    // Made and enabled as the scene goes live; start waits for the first frame.
    EXPECT_EQ(events(), (Events{"A:create", "A:enable"}));

    events().clear();
    step(1, 0.02);  // exactly one physics step per frame
    EXPECT_EQ(events(), (Events{"A:start", "A:fixed", "A:update", "A:late", "A:gui"}));

    events().clear();
    step(1, 0.02);
    EXPECT_EQ(events(), (Events{"A:fixed", "A:update", "A:late", "A:gui"}));

    events().clear();
    step(1, 0.01);  // half a step: no physics this frame, then one in the next
    EXPECT_EQ(events(), (Events{"A:update", "A:late", "A:gui"}));
    events().clear();
    step(1, 0.01);
    EXPECT_EQ(events(), (Events{"A:fixed", "A:update", "A:late", "A:gui"}));

    events().clear();
    engine().destroy(at("A"));
    step(1, 0.02);
    EXPECT_EQ(events(), (Events{"A:fixed", "A:update", "A:late", "A:gui", "A:disable", "A:destroy"}));
}

// One frame that touches every phase: widget event, start, physics with a contact, update,
// routine, tween hook, lateUpdate, render, onGui, removal of a destroyed object, end-of-frame
// hook and the requested scene load.
class TestPhaseRoutine : public TestProbe {
public:
    Routine tick() {
        for (;;) {
            co_await Wait::nextFrame();
            events().push_back("routine");
        }
    }
};
KD_COMPONENT(TestPhaseRoutine) {}

TEST_F(LifecycleTest, OneFrameVisitsThePhasesInTheDocumentedOrder) {
    loadScene("s", R"({"objects": [
        {"name": "A", "components": [{"type": "TestPhaseRoutine"},
                                     {"type": "Button", "onClick": [{"call": "TestClickSink.Press"}]},
                                     {"type": "TestClickSink"}]},
        {"name": "B", "active": false, "components": [{"type": "TestProbe"}]}]})");
    addScene("next", R"({"objects": [{"name": "N", "components": [{"type": "TestProbe"}]}]})");
    auto* a = comp<TestPhaseRoutine>("A");
    ASSERT_NE(a, nullptr);
    step(1, 0.02);  // A starts out of the way
    // A finger goes down on the button in one frame and comes up in the measured one.
    auto* button = comp<Button>("A");
    EventSystem::setPicker([button](Vec2) -> Selectable* { return button; });
    Input::touchDown(0, {10, 10});
    step(1, 0.02);
    EXPECT_FALSE(logged("click"));
    Input::touchUp(0, {10, 10});

    a->startRoutine(a->tick());
    engine().addFrameHook(FramePhase::Input, [] { events().push_back("input"); });
    engine().addFrameHook(FramePhase::AfterUpdate, [] { events().push_back("tween"); });
    engine().addFrameHook(FramePhase::Render, [] { events().push_back("render"); });
    engine().addFrameHook(FramePhase::EndOfFrame, [] { events().push_back("eof"); });
    engine().addSceneUnloadingListener([](const std::string& n) { events().push_back("unload " + n); });
    engine().addSceneLoadedListener([](const std::string& n) { events().push_back("loaded " + n); });
    GameObject* aObj = at("A");
    GameObject* bObj = at("B");
    engine().setPhysicsStepper([this, aObj, bObj](float) {
        events().push_back("physics");
        engine().queueTriggerEnter(aObj, bObj);
    });
    // B is switched on between frames: its start comes after the widget events, before physics.
    bObj->setActive(true);
    a->atUpdate = [this](TestProbe&) {
        engine().destroy(at("B"));
        engine().requestLoad("next");
    };

    events().clear();
    step(1, 0.02);
    EXPECT_EQ(events(), (Events{"click", "input", "B:start", "A:fixed", "B:fixed", "physics",
                                "A:trigIn(B)", "B:trigIn(A)", "A:update", "B:update", "routine",
                                "tween", "A:late", "B:late", "render", "A:gui", "B:gui",
                                "B:disable", "B:destroy", "eof", "unload s", "A:disable",
                                "A:destroy", "N:create", "N:enable", "loaded next"}));
    EXPECT_EQ(engine().activeSceneName(), "next");
}

TEST_F(LifecycleTest, ObjectActivatedMidFrameStartsThatFrameAndUpdatesFromTheNext) {
    loadScene("s", R"({"objects": [
        {"name": "A", "components": [{"type": "TestProbe"}]},
        {"name": "B", "active": false, "components": [{"type": "TestProbe"}]}]})");
    EXPECT_TRUE(eventsOf("B:").empty()) << "an inactive object's components are not made yet";
    step(1);
    auto* a = comp<TestProbe>("A");
    a->atUpdate = [this](TestProbe& self) {
        at("B")->setActive(true);
        self.atUpdate = nullptr;
    };
    events().clear();
    step(1);
    Events b = eventsOf("B:");
    ASSERT_GE(b.size(), 3u);
    EXPECT_EQ((Events{b[0], b[1], b[2]}), (Events{"B:create", "B:enable", "B:start"}));
    EXPECT_LT(indexOf("A:update"), indexOf("B:create")) << "activated from A's update";
    EXPECT_FALSE(logged("B:update")) << "the first update of B comes in the next frame";

    events().clear();
    step(1);
    EXPECT_TRUE(logged("B:update"));
    EXPECT_FALSE(logged("B:start")) << "start runs once";
}

TEST_F(LifecycleTest, ObjectDeactivatedMidFrameGetsNoFurtherCalls) {
    // Frames of 0.01 s: physics steps only every other frame, left out below.
    // B comes after A in scene order, C before it: both are switched off by A's update.
    loadScene("s", R"({"objects": [
        {"name": "C", "components": [{"type": "TestProbe"}]},
        {"name": "A", "components": [{"type": "TestProbe"}]},
        {"name": "B", "components": [{"type": "TestProbe"}], "children": [
            {"name": "BChild", "components": [{"type": "TestProbe"}]}]}]})");
    step(1, 0.01);
    comp<TestProbe>("A")->atUpdate = [this](TestProbe& self) {
        at("B")->setActive(false);
        at("C")->setActive(false);
        self.atUpdate = nullptr;
    };
    events().clear();
    step(1, 0.01);
    EXPECT_EQ(perFrame("B:"), (Events{"B:disable"}));
    EXPECT_EQ(perFrame("BChild:"), (Events{"BChild:disable"}));
    EXPECT_EQ(perFrame("C:"), (Events{"C:update", "C:disable"}));
    EXPECT_FALSE(at("B/BChild")->activeInHierarchy());
    EXPECT_TRUE(at("B/BChild")->activeSelf());

    events().clear();
    step(3, 0.01);
    EXPECT_TRUE(eventsOf("B").empty());
    EXPECT_TRUE(perFrame("C:").empty());

    // Back on: enabled again, but made and started only once.
    events().clear();
    at("B")->setActive(true);
    step(1, 0.01);
    EXPECT_EQ(perFrame("B:"), (Events{"B:enable", "B:update", "B:late", "B:gui"}));
    EXPECT_EQ(perFrame("BChild:"), (Events{"BChild:enable", "BChild:update", "BChild:late", "BChild:gui"}));
}

TEST_F(LifecycleTest, HooksOfANewTreeSeeTheWholeTreeActive) {
    // A component's onCreate often looks up its children's components and other objects of the
    // scene: they must already count as active then, though their own hooks have not run yet.
    std::vector<std::string> seen;
    TestProbe::createHook = [&seen](TestProbe& p) {
        if (p.gameObject().name() != "Root") return;
        auto* kid = p.gameObject().getComponentInChildren<TestProbe>();
        seen.push_back(kid == &p ? "self" : "other");
        auto kids = p.gameObject().getComponentsInChildren<TestProbe>();
        seen.push_back(std::to_string(kids.size()));
        Scene* s = p.gameObject().scene();
        seen.push_back(s && s->find("Later") ? "found Later" : "no Later");
        seen.push_back(s && s->find("Root/Child") ? "found Child" : "no Child");
    };
    loadScene("s", R"({"objects": [
        {"name": "Root", "components": [{"type": "TestProbe"}], "children": [
            {"name": "Child", "components": [{"type": "TestProbe"}]}]},
        {"name": "Later", "components": [{"type": "TestProbe"}]}]})");
    TestProbe::createHook = nullptr;
    EXPECT_EQ(seen, (std::vector<std::string>{"self", "2", "found Later", "found Child"}));
    // Hooks still run parent first, in tree order.
    EXPECT_EQ(events(), (Events{"Root:create", "Root:enable", "Child:create", "Child:enable",
                                "Later:create", "Later:enable"}));

    // The same for a subtree switched on later.
    seen.clear();
    comp<TestProbe>("Root")->atEnable = [&seen](TestProbe& p) {
        seen.push_back(p.gameObject().getComponentsInChildren<TestProbe>().size() == 2 ? "both" : "missing");
    };
    at("Root")->setActive(false);
    at("Root")->setActive(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"both"}));
}

TEST_F(LifecycleTest, ActivationChangedByAHookIsRespected) {
    // Root's onEnable switches its child off: the child must end up off, without hooks.
    loadScene("s", R"({"objects": [
        {"name": "Root", "active": false, "components": [{"type": "TestProbe"}], "children": [
            {"name": "Child", "components": [{"type": "TestProbe"}]}]}]})");
    comp<TestProbe>("Root")->atEnable = [this](TestProbe&) { at("Root/Child")->setActive(false); };
    at("Root")->setActive(true);
    EXPECT_FALSE(at("Root/Child")->activeInHierarchy());
    EXPECT_TRUE(eventsOf("Child:").empty());
    step(1);
    EXPECT_TRUE(eventsOf("Child:").empty());
    EXPECT_TRUE(logged("Root:update"));
}

TEST_F(LifecycleTest, EnableAndDisableAComponent) {
    loadScene("s", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "enabled": false}]}]})");
    // A disabled component is made with its object, but not enabled or started.
    EXPECT_EQ(events(), (Events{"A:create"}));
    auto* p = comp<TestProbe>("A");
    EXPECT_FALSE(p->isActiveAndEnabled());
    step(2, 0.02);
    EXPECT_EQ(events(), (Events{"A:create"}));

    events().clear();
    p->setEnabled(true);
    step(1, 0.02);
    EXPECT_EQ(events(), (Events{"A:enable", "A:start", "A:fixed", "A:update", "A:late", "A:gui"}));

    events().clear();
    p->setEnabled(false);
    p->setEnabled(false);  // no second disable
    step(1, 0.02);
    EXPECT_EQ(events(), (Events{"A:disable"}));

    // Enabled while the object is inactive: the hooks wait for the object.
    events().clear();
    at("A")->setActive(false);
    p->setEnabled(true);
    EXPECT_TRUE(events().empty());
    at("A")->setActive(true);
    step(1, 0.02);
    EXPECT_EQ(events(), (Events{"A:enable", "A:fixed", "A:update", "A:late", "A:gui"}));
}

TEST_F(LifecycleTest, DisabledBeforeItsFirstFrameStartsWhenEnabled) {
    loadScene("s", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe"}]}]})");
    comp<TestProbe>("A")->setEnabled(false);
    step(1);
    EXPECT_FALSE(logged("A:start"));
    comp<TestProbe>("A")->setEnabled(true);
    events().clear();
    step(1);
    EXPECT_EQ(eventsOf("A:")[0], "A:start");
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    loadScene("s", R"({"objects": [
        {"name": "A", "tag": "Killer", "components": [{"type": "TestProbe"}]},
        {"name": "B", "tag": "Victim", "components": [{"type": "TestProbe"}], "children": [
            {"name": "Kid", "components": [{"type": "TestProbe"}]}]}]})");
    step(1);
    Ref<GameObject> b = at("B");
    Ref<GameObject> kid = at("B/Kid");
    Ref<TestProbe> kidProbe = comp<TestProbe>("B/Kid");
    std::vector<std::string> seen;
    comp<TestProbe>("A")->atUpdate = [&](TestProbe& self) {
        engine().destroy(b.get());
        // Still there for the rest of the frame: found by name, tag, path and type.
        seen.push_back(scene().find("B") ? "name" : "-");
        seen.push_back(scene().findWithTag("Victim") ? "tag" : "-");
        seen.push_back(scene().find("B/Kid") ? "path" : "-");
        seen.push_back(b && kid && kidProbe ? "refs" : "-");
        seen.push_back(b->isDestroyed() && kid->isDestroyed() ? "marked" : "-");
        self.atUpdate = nullptr;
    };
    events().clear();
    step(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"name", "tag", "path", "refs", "marked"}));
    // Parent's hooks before the child's; every onDisable before the onDestroys.
    Events gone;
    for (const std::string& e : events())
        if (e.find("disable") != std::string::npos || e.find("destroy") != std::string::npos) gone.push_back(e);
    EXPECT_EQ(gone, (Events{"B:disable", "Kid:disable", "B:destroy", "Kid:destroy"}));
    EXPECT_FALSE(b);
    EXPECT_FALSE(kid);
    EXPECT_FALSE(kidProbe);
    EXPECT_EQ(scene().find("B"), nullptr);
    EXPECT_EQ(scene().objectCount(), 1u);
    // Destroying again, or through a stale pointer's ref, is harmless.
    engine().destroy(b.get());
    step(1);
    EXPECT_EQ(scene().objectCount(), 1u);
}

TEST_F(LifecycleTest, DestroyInsideHooks) {
    loadScene("s", R"({"objects": [
        {"name": "Self", "components": [{"type": "TestProbe"}]},
        {"name": "Chain1", "components": [{"type": "TestProbe"}]},
        {"name": "Chain2", "components": [{"type": "TestProbe"}]},
        {"name": "Chain3", "components": [{"type": "TestProbe"}]},
        {"name": "Holder", "components": [{"type": "TestProbe", "label": "Doomed"},
                                          {"type": "TestProbe", "label": "Keeper"}]},
        {"name": "Stay", "components": [{"type": "TestProbe"}]}]})");
    step(1);
    // An object that destroys itself in update; its onDestroy destroys the next of a chain, whose
    // onDestroy destroys the next: the whole chain goes in the same frame.
    comp<TestProbe>("Self")->atUpdate = [this](TestProbe& p) { engine().destroy(&p.gameObject()); };
    comp<TestProbe>("Self")->atDestroy = [this](TestProbe&) { engine().destroy(at("Chain1")); };
    comp<TestProbe>("Chain1")->atDestroy = [this](TestProbe&) { engine().destroy(at("Chain2")); };
    comp<TestProbe>("Chain2")->atDisable = [this](TestProbe&) { engine().destroy(at("Chain3")); };
    // A component that destroys itself: the object and its other component stay.
    auto probes = at("Holder")->getComponents<TestProbe>();
    ASSERT_EQ(probes.size(), 2u);
    probes[0]->atUpdate = [this](TestProbe& p) { engine().destroy(&p); };
    Ref<TestProbe> doomed = probes[0];
    step(1);
    for (const char* n : {"Self", "Chain1", "Chain2", "Chain3"}) EXPECT_EQ(at(n), nullptr) << n;
    EXPECT_TRUE(logged("Chain3:destroy"));
    EXPECT_FALSE(doomed);
    EXPECT_TRUE(logged("Doomed:destroy"));
    ASSERT_NE(at("Holder"), nullptr);
    EXPECT_EQ(at("Holder")->getComponents<TestProbe>().size(), 1u);
    EXPECT_EQ(scene().objectCount(), 2u);

    events().clear();
    step(1);
    EXPECT_TRUE(logged("Keeper:update"));
    EXPECT_TRUE(logged("Stay:update"));
    EXPECT_FALSE(logged("Doomed:update"));
}

TEST_F(LifecycleTest, DelayedDestroyCountsGameTime) {
    loadScene("s", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe"}]}]})");
    engine().destroy(at("A"), 0.5f);
    step(4, 0.1);
    EXPECT_NE(at("A"), nullptr);
    Time::setTimeScale(0);
    step(10, 0.1);
    EXPECT_NE(at("A"), nullptr) << "paused game time does not run the delay down";
    Time::setTimeScale(1);
    step(1, 0.1);
    EXPECT_EQ(at("A"), nullptr);
}

TEST_F(LifecycleTest, ContactsReachEveryComponentOfBothObjects) {
    loadScene("s", R"({"objects": [
        {"name": "Car", "components": [{"type": "TestProbe", "label": "Car1"}, {"type": "TestProbe", "label": "Car2"}]},
        {"name": "Gate", "components": [{"type": "TestProbe"}]},
        {"name": "Off", "active": false, "components": [{"type": "TestProbe"}]}]})");
    step(1, 0.02);
    GameObject* car = at("Car");
    GameObject* gate = at("Gate");
    GameObject* off = at("Off");
    int stepNo = 0;
    engine().setPhysicsStepper([&](float) {
        ++stepNo;
        if (stepNo == 1) engine().queueTriggerEnter(car, gate);
        if (stepNo == 2) {
            engine().queueTriggerExit(car, gate);
            engine().queueCollisionEnter(car, off, Collision{nullptr, {}, {1, 0, 0}, {}});
        }
        if (stepNo == 3) engine().queueCollisionEnter(gate, car, Collision{nullptr, {}, {1, 0, 0}, {}});
    });
    events().clear();
    step(1, 0.02);
    Events contacts;
    for (const std::string& e : events())
        if (e.find('(') != std::string::npos) contacts.push_back(e);
    EXPECT_EQ(contacts, (Events{"Car1:trigIn(Gate)", "Car2:trigIn(Gate)", "Gate:trigIn(Car)"}));
    EXPECT_LT(indexOf("Gate:trigIn(Car)"), indexOf("Car1:update")) << "contacts come before update";

    events().clear();
    step(1, 0.02);
    // The inactive object hears nothing; the active side still does.
    EXPECT_EQ(eventsOf("Car1:")[1], "Car1:trigOut(Gate)");
    EXPECT_TRUE(logged("Car1:hit(Off,1)"));
    EXPECT_TRUE(eventsOf("Off:").empty());

    events().clear();
    step(1, 0.02);
    // The other side gets the normal turned round.
    EXPECT_TRUE(logged("Gate:hit(Car,1)"));
    EXPECT_TRUE(logged("Car2:hit(Gate,-1)"));
}

TEST_F(LifecycleTest, ComponentAddedByCodeToALiveObject) {
    loadScene("s", R"({"objects": [{"name": "A"}]})");
    step(1);
    auto* p = at("A")->addComponent<TestProbe>();
    EXPECT_EQ(events(), (Events{"A:create", "A:enable"}));
    EXPECT_EQ(p->type(), TypeRegistry::instance().find("TestProbe"));
    step(1);
    EXPECT_EQ(eventsOf("A:")[2], "A:start");
    // Added to an inactive object: made when the object is switched on.
    GameObject* g = scene().createObject("Late");
    g->setActive(false);
    events().clear();
    g->addComponent<TestProbe>();
    EXPECT_TRUE(events().empty());
    g->setActive(true);
    EXPECT_EQ(events(), (Events{"Late:create", "Late:enable"}));
}

// A pause (time scale 0) left on by the scene that asked for a load does not freeze the next
// scene: whatever the scale was, and however the load came, the new scene's time runs.
TEST_F(LifecycleTest, EverySceneStartsAtTimeScaleOne) {
    addScene("a", R"({"objects": [{"name": "A"}]})");
    addScene("b", R"({"objects": [{"name": "B"}]})");
    ASSERT_TRUE(engine().loadNow("a"));
    struct Case {
        float scale;
        bool requested;  // requestLoad (end of frame), else loadNow
    } cases[] = {{0, true}, {0, false}, {0.25f, true}, {3, false}};
    const char* next = "b";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Time::setTimeScale(c.scale);
        if (c.requested) {
            engine().requestLoad(next);
            step(1);
        } else {
            ASSERT_TRUE(engine().loadNow(next));
        }
        EXPECT_EQ(engine().scene().name(), next);
        EXPECT_EQ(Time::timeScale(), 1);
        const double before = engine().clock().time;
        step(6, 0.1);
        EXPECT_NEAR(engine().clock().time - before, 0.6, 1e-6);
        next = next[0] == 'a' ? "b" : "a";
    }
}

}  // namespace
}  // namespace kd::test
