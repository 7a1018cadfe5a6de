// Copies of stored objects: deep copies with children and components, references inside the copy
// pointing into the copy, references outside keeping their target.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/core/Engine.h"
#include "platform/scene/Templates.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/TestProbe.h"

namespace kd::test {
namespace {

// Checks what instantiate makes of a stored object. The fixture loads a scene with World and
// Holder, stores the template "car", then points some of its references at World by code. The
// tests copy the template, or a copy of it, and read the references back through TestLinker: those
// inside the copied tree must move to the new copy, the others must keep their target. Hooks
// logged by TestProbe show when the parts of a copy come to life.
struct TestWaypoint {
    Ref<GameObject> at;
    Ref<Component> sink;
    int order = 0;
    // These names are the keys used by the route entries in the template's JSON, so renaming one
    // means changing both.
    static void reflect(RecordBuilder<TestWaypoint>& r) {
        r.field("at", &TestWaypoint::at).field("sink", &TestWaypoint::sink).field("order", &TestWaypoint::order);
    }
};

// Holds a reference of each sort the tests follow: to an object, to a component, inside a list of
// records, and inside a handler binding.
class TestLinker : public Component {
public:
    int serial = 0;
    std::string title;
    Ref<GameObject> self;       // the copied root itself
    Ref<GameObject> wheel;      // a child inside the copy
    Ref<TestLinker> partner;    // a component inside the copy
    Ref<GameObject> world;      // an object outside the copy
    Ref<TestLinker> boss;       // a component outside the copy
    std::vector<TestWaypoint> route;
    HandlerBinding onDone;
    // Empty because the tests compare only the binding's target and handler name; nothing here
    // calls it.
    void Done() {}
};
// The template's JSON finds the fields by these names, and "TestLinker.Done" finds the handler by
// the one given last.
KD_COMPONENT(TestLinker) {
    t.field("serial", &TestLinker::serial);
    t.field("title", &TestLinker::title);
    t.field("self", &TestLinker::self);
    t.field("wheel", &TestLinker::wheel);
    t.field("partner", &TestLinker::partner);
    t.field("world", &TestLinker::world);
    t.field("boss", &TestLinker::boss);
    t.field("route", &TestLinker::route);
    t.field("onDone", &TestLinker::onDone);
    t.handler("Done", &TestLinker::Done);
}

class TemplateTest : public EngineFixture {
protected:
    void SetUp() override {
        loadScene("s", R"({"objects": [
            {"name": "World", "components": [{"type": "TestLinker", "title": "boss"}]},
            {"name": "Holder"}]})");
        // Car's linker names the wheel's as partner and the wheel's names Car's back, so the
        // references run both down and up the tree. The second route entry gives only its order,
        // leaving its two references free to be set below.
        tpl = addTemplate("car", R"({"objects": [{"name": "Car", "tag": "Player", "layer": 3,
            "position": [1, 2, 3], "euler": [0, 45, 0],
            "components": [{"type": "TestLinker", "serial": 7, "title": "body", "self": "Car", "wheel": "Car/Wheel",
                            "partner": "Car/Wheel",
                            "route": [{"at": "Car/Wheel", "sink": {"path": "Car/Wheel", "component": "TestLinker"}, "order": 1},
                                      {"order": 2}],
                            "onDone": {"target": "Car/Wheel", "call": "TestLinker.Done"}},
                           {"type": "TestProbe", "enabled": false}],
            "children": [
                {"name": "Wheel", "components": [{"type": "TestLinker", "title": "wheel", "partner": "Car"}]},
                {"name": "Neon", "active": false, "components": [{"type": "TestProbe"}]}]}]})");
        // A fatal check, since the next lines use the pointer.
        ASSERT_NE(tpl, nullptr);
        // References out of the template are set by code (a file cannot reach the scene).
        body = tpl->getComponent<TestLinker>();
        body->world = at("World");
        body->boss = comp<TestLinker>("World");
        body->route[1].at = at("World");
        body->route[1].sink = comp<TestLinker>("World");
    }
    GameObject* tpl = nullptr;
    // Points into the template itself, so what is set through it appears in copies made
    // afterwards.
    TestLinker* body = nullptr;
};

// Makes two copies of one template, so a reference that led to the template or to the other copy
// would fail the comparison with this copy's own parts.
TEST_F(TemplateTest, CopyIsDeepWithReferencesRemapped) {
    EXPECT_TRUE(events().empty()) << "stored objects run no hooks";
    EXPECT_EQ(tpl->scene(), nullptr);
    GameObject* a = engine().instantiate(*tpl, at("Holder"));
    GameObject* b = engine().instantiate(*tpl);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (GameObject* copy : {a, b}) {
        SCOPED_TRACE(copy == a ? "copy under Holder" : "copy as a root");
        EXPECT_NE(copy, tpl);
        EXPECT_EQ(copy->scene(), &scene());
        EXPECT_EQ(copy->name(), "Car");
        EXPECT_EQ(copy->tag(), "Player");
        EXPECT_EQ(copy->layer(), 3);
        EXPECT_EQ(copy->transform().localPosition(), (Vec3{1, 2, 3}));
        ASSERT_EQ(copy->transform().childCount(), 2);
        GameObject* wheel = copy->transform().find("Wheel");
        GameObject* neon = copy->transform().find("Neon");
        ASSERT_NE(wheel, nullptr);
        ASSERT_NE(neon, nullptr);
        EXPECT_FALSE(neon->activeSelf());

        auto* c = copy->getComponent<TestLinker>();
        auto* w = wheel->getComponent<TestLinker>();
        ASSERT_NE(c, nullptr);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(c->serial, 7);
        EXPECT_EQ(c->title, "body");
        // Inside: into this copy.
        EXPECT_EQ(c->self.get(), copy);
        EXPECT_EQ(c->wheel.get(), wheel);
        // The JSON gives only the path "Car/Wheel" here; the field's type makes it lead to the
        // wheel's TestLinker and not to the object.
        EXPECT_EQ(c->partner.get(), w);
        EXPECT_EQ(w->partner.get(), c);
        ASSERT_EQ(c->route.size(), 2u);
        EXPECT_EQ(c->route[0].at.get(), wheel);
        EXPECT_EQ(c->route[0].sink.get(), w);
        EXPECT_EQ(c->route[0].order, 1);
        EXPECT_EQ(c->onDone.target.get(), wheel);
        EXPECT_EQ(c->onDone.handler, "Done");
        // Outside: the same target as the original's.
        EXPECT_EQ(c->world.get(), at("World"));
        EXPECT_EQ(c->boss.get(), comp<TestLinker>("World"));
        // Entry 0 of the same list was moved into the copy while entry 1 keeps World, so each
        // reference is settled by its own target and not by the list it sits in.
        EXPECT_EQ(c->route[1].at.get(), at("World"));
        EXPECT_EQ(c->route[1].sink.get(), comp<TestLinker>("World"));
        // Disabled stays disabled.
        auto* probe = copy->getComponent<TestProbe>();
        ASSERT_NE(probe, nullptr);
        EXPECT_FALSE(probe->enabled());
    }
    EXPECT_EQ(a->transform().parent(), at("Holder"));
    EXPECT_EQ(b->transform().parent(), nullptr);
    // The template still points into itself.
    EXPECT_EQ(body->self.get(), tpl);
    EXPECT_EQ(body->partner.get(), tpl->transform().find("Wheel")->getComponent<TestLinker>());
    EXPECT_EQ(body->route[0].at.get(), tpl->transform().find("Wheel"));
}

// Follows one copy from creation to destruction and checks that the template outlives it, then
// copies an object that is already in the scene.
TEST_F(TemplateTest, CopiesRunHooksAndDieAlone) {
    GameObject* a = engine().instantiate(*tpl);
    // The root's probe is disabled: made, not enabled. Neon is inactive: its probe is not made.
    EXPECT_EQ(events(), (std::vector<std::string>{"Car:create"}));
    step(1);
    EXPECT_TRUE(eventsOf("Neon:").empty());
    // Switching the object on makes its probe at once: the event is expected with no step in
    // between.
    a->transform().find("Neon")->setActive(true);
    EXPECT_TRUE(logged("Neon:create"));
    engine().destroy(a);
    // The copy is looked for only after a step has run, which gives the destruction a frame to
    // take effect.
    step(1);
    EXPECT_EQ(scene().find("Car"), nullptr);
    EXPECT_EQ(tpl->transform().childCount(), 2) << "destroying a copy leaves the template";
    EXPECT_TRUE(logged("Car:destroy"));
    EXPECT_NE(tpl->getComponent<TestProbe>(), nullptr);
    // A copy of a copy in the scene: references inside it follow, outside ones stay.
    GameObject* c1 = engine().instantiate(*tpl);
    // The source is now a live scene object and not a stored one. Its self reference led to c1 and
    // must lead to c2 in the new copy.
    GameObject* c2 = engine().instantiate(*c1);
    EXPECT_EQ(c2->getComponent<TestLinker>()->self.get(), c2);
    EXPECT_EQ(c2->getComponent<TestLinker>()->world.get(), at("World"));
}

// The holder is moved, turned and scaled so that a pose wrongly taken as local would show. Height
// alone would tell: a local y of 1 under a scale of 2 gives 2 in the world, where 1 is expected.
TEST_F(TemplateTest, InstantiateAtAWorldPose) {
    GameObject* holder = at("Holder");
    holder->transform().setPosition({10, 0, 0});
    holder->transform().setEulerAngles({0, 90, 0});
    holder->transform().setLocalScale({2, 2, 2});
    // Differs from the template's own turn of 45 degrees, so a copy that kept the stored rotation
    // would fail too.
    Quat want = Quat::euler(0, 30, 0);
    GameObject* a = engine().instantiate(*tpl, Vec3{0, 1, 5}, want, holder);
    ASSERT_NE(a, nullptr);
    Vec3 p = a->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 1, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    // Compares directions and not quaternion components, because a quaternion and its negative
    // stand for the same rotation.
    Vec3 f = a->transform().forward(), wf = want * Vec3::forward();
    EXPECT_NEAR(f.x, wf.x, 1e-4);
    EXPECT_NEAR(f.z, wf.z, 1e-4);
    EXPECT_EQ(a->transform().parent(), holder);
}

}  // namespace
}  // namespace kd::test
