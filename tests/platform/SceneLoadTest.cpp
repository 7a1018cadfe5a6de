// Scenes from data: loading by name at the end of the frame, what a load keeps and ends, refusal
// of broken files with a message naming the file, the object and the field, and finding objects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/TestProbe.h"

namespace kd::test {
namespace {

using Events = std::vector<std::string>;

// Feeds JSON scenes to the engine and checks the objects, references and errors that come out. A
// small record and a component with many kinds of field are registered by name, which lets the
// scene text fill them and call their handlers. Handlers and probe components write to a shared
// event log, which the tests clear before a frame whose order matters. A load is either made at
// once, returning its error, or requested during a frame and carried out when step() finishes that
// frame.
struct TestStop {
    std::string label;
    Ref<GameObject> marker;
    // Keeps its 0 when the record in the scene does not mention it, as in the second stop of the
    // first test.
    float seconds = 0;
    // Lists the keys a record may have in a scene. A key not listed is refused, which the "lable"
    // row below relies on.
    static void reflect(RecordBuilder<TestStop>& r) {
        r.field("label", &TestStop::label).field("marker", &TestStop::marker).field("seconds", &TestStop::seconds);
    }
};

/// A component with one field of each kind the loader reads.
class TestTarget : public Component {
public:
    static inline int lap = 0;  // a static that scene loads must leave alone
    int count = 0;
    float speed = 0;
    bool on = false;
    std::string title;
    Vec3 offset;
    Color tint;
    // A Ref turns false once its object is destroyed, so it can be tested after a scene load where
    // a raw pointer could not.
    Ref<GameObject> target;
    // In the scene text this is the path of an object, and the loader looks up the TestTarget on
    // it. The object need not come earlier in the file.
    Ref<TestTarget> peer;
    Ref<Text> label;
    std::vector<int> numbers;
    std::vector<TestStop> stops;
    std::vector<Ref<GameObject>> markers;
    // Binds a target object, a "Type.Handler" name and an optional argument; invoke() runs it.
    HandlerBinding onDone;

    // The three handlers differ in what they take (nothing, an int, a text) and log it, so a test
    // can tell which one ran and with what.
    void Ping() { events().push_back("Ping"); }
    void Hit(int n) { events().push_back("Hit " + std::to_string(n)); }
    void Say(std::string s) { events().push_back("Say " + s); }
    // Waits frame after frame and never finishes by itself, so if it is gone after a load, the
    // load ended it.
    Routine forever() {
        for (;;) co_await Wait::nextFrame();
    }
};
// The names given here are the keys and handler names used in the scene texts below. Renaming one
// means changing those texts and the expected messages such as "TestTarget.count".
KD_COMPONENT(TestTarget) {
    t.field("count", &TestTarget::count);
    t.field("speed", &TestTarget::speed);
    t.field("on", &TestTarget::on);
    t.field("title", &TestTarget::title);
    t.field("offset", &TestTarget::offset);
    t.field("tint", &TestTarget::tint);
    t.field("target", &TestTarget::target);
    t.field("peer", &TestTarget::peer);
    t.field("label", &TestTarget::label);
    t.field("numbers", &TestTarget::numbers);
    t.field("stops", &TestTarget::stops);
    t.field("markers", &TestTarget::markers);
    t.field("onDone", &TestTarget::onDone);
    t.handler("Ping", &TestTarget::Ping);
    t.handler("Hit", &TestTarget::Hit);
    t.handler("Say", &TestTarget::Say);
    // Registered as a static, not as a field of each object, so it belongs to no scene; a load is
    // expected to leave its value alone.
    t.staticField("lap", &TestTarget::lap);
}

// Adds nothing to the shared fixture and just gives these tests a suite name of their own.
class SceneLoadTest : public EngineFixture {};

TEST_F(SceneLoadTest, FieldsOfEveryKindAreRead) {
    // "Logic" refers to "Other", which comes after it, and to the inactive "Canvas/Hidden". Both
    // must resolve, so references cannot be looked up while the objects are still being read.
    loadScene("menu", R"({"objects": [
        {"name": "Canvas", "tag": "UI", "layer": 5, "position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2],
         "children": [
            {"name": "Money", "components": [{"type": "Text", "text": "17500", "color": "#ff8000"}]},
            {"name": "Hidden", "active": false}]},
        {"name": "Logic", "components": [
            {"type": "TestTarget", "count": 7, "speed": 2.5, "on": true, "title": "Kestrala",
             "offset": [1, 0, -1], "tint": [0, 0.5, 1], "target": "Canvas/Hidden",
             "peer": "Other", "label": {"path": "Canvas/Money", "component": "Text"},
             "numbers": [1, 2, 3], "stops": [{"label": "a", "marker": "Canvas", "seconds": 1.5}, {"label": "b", "marker": null}],
             "markers": ["Canvas", "Canvas/Money"],
             "onDone": {"target": "Other", "call": "TestTarget.Hit", "arg": 4}}]},
        {"name": "Other", "components": [{"type": "TestTarget", "count": 9}]}]})");
    EXPECT_EQ(engine().activeSceneName(), "menu");
    GameObject* canvas = at("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->tag(), "UI");
    EXPECT_EQ(canvas->layer(), 5);
    // A turn of 90 degrees about y points forward along +x. The rotation goes through float
    // trigonometry, hence the tolerance.
    EXPECT_NEAR(canvas->transform().forward().x, 1, 1e-5);
    EXPECT_EQ(canvas->transform().localScale(), (Vec3{2, 2, 2}));
    EXPECT_FALSE(at("Canvas/Hidden")->activeSelf());
    // The hex pairs are ff, 80 and 00, that is 255, 128 and 0.
    EXPECT_EQ(comp<Text>("Canvas/Money")->color, Color::fromBytes(255, 128, 0));

    auto* t = comp<TestTarget>("Logic");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->count, 7);
    EXPECT_FLOAT_EQ(t->speed, 2.5f);
    EXPECT_TRUE(t->on);
    EXPECT_EQ(t->title, "Kestrala");
    EXPECT_EQ(t->offset, (Vec3{1, 0, -1}));
    // The scene gives three channels, and the missing alpha is read as 1.
    EXPECT_EQ(t->tint, (Color{0, 0.5f, 1, 1}));
    EXPECT_EQ(t->target.get(), at("Canvas/Hidden"));
    EXPECT_EQ(t->peer.get(), comp<TestTarget>("Other"));
    // The object form names path and component type explicitly; the result is the component, not
    // the object that holds it.
    EXPECT_EQ(t->label.get(), comp<Text>("Canvas/Money"));
    EXPECT_EQ(t->numbers, (std::vector<int>{1, 2, 3}));
    // A fatal check, because the lines after it index into the list.
    ASSERT_EQ(t->stops.size(), 2u);
    EXPECT_EQ(t->stops[0].label, "a");
    EXPECT_EQ(t->stops[0].marker.get(), canvas);
    EXPECT_FLOAT_EQ(t->stops[0].seconds, 1.5f);
    // An explicit null is a valid empty reference, unlike a path that leads nowhere, which is
    // refused.
    EXPECT_FALSE(t->stops[1].marker);
    ASSERT_EQ(t->markers.size(), 2u);
    EXPECT_EQ(t->markers[1].get(), at("Canvas/Money"));
    // Runs the binding from the scene: Hit on "Other" with 4, which logs "Hit 4".
    EXPECT_TRUE(invoke(t->onDone));
    EXPECT_EQ(events().back(), "Hit 4");
}

TEST_F(SceneLoadTest, FindByNameTagAndType) {
    // "Parked" is inactive and stands before "Traffic" with the same tag and component, so each
    // search below shows whether it skips inactive objects. The two wheels share a name to show
    // which one wins.
    loadScene("s", R"({"objects": [
        {"name": "Car_0", "tag": "Player", "children": [{"name": "Wheel", "tag": "part"}, {"name": "Wheel", "tag": "part"}]},
        {"name": "Parked", "tag": "TrafficCar", "active": false, "components": [{"type": "TestTarget", "count": 1}]},
        {"name": "Traffic", "tag": "TrafficCar", "components": [{"type": "TestTarget", "count": 2}]},
        {"name": "Spare", "tag": "part"}]})");
    EXPECT_EQ(scene().find("Car_0"), at("Car_0"));
    EXPECT_EQ(scene().find("Wheel"), at("Car_0")->transform().child(0)) << "depth first, first match";
    EXPECT_EQ(scene().find("Car_0/Wheel"), at("Car_0")->transform().child(0));
    EXPECT_EQ(scene().find("Parked"), nullptr) << "only active objects are found by name";
    // An exact path reaches the inactive object that find() passes over.
    EXPECT_EQ(scene().findPath("Parked"), at("Parked"));
    EXPECT_EQ(scene().find("Nobody"), nullptr);
    EXPECT_EQ(scene().findWithTag("Player"), at("Car_0"));
    // "Parked" comes first with this tag but is inactive, so the answer is "Traffic".
    EXPECT_EQ(scene().findWithTag("TrafficCar"), at("Traffic"));
    // Two wheels under the car and the spare at top level, so the search covers children as well
    // as roots.
    EXPECT_EQ(scene().findAllWithTag("part").size(), 3u);
    ASSERT_NE(scene().findObjectOfType<TestTarget>(), nullptr);
    EXPECT_EQ(scene().findObjectOfType<TestTarget>()->count, 2);
    // With true, inactive objects count too, and "Parked" with its 1 comes first in scene order.
    EXPECT_EQ(scene().findObjectOfType<TestTarget>(true)->count, 1);
    EXPECT_EQ(scene().findComponent(*TypeRegistry::instance().find("TestTarget")), comp<TestTarget>("Traffic"));
    EXPECT_EQ(at("Car_0/Wheel")->path(), "Car_0/Wheel");
}

TEST_F(SceneLoadTest, LoadRequestedInAFrameHappensAtItsEnd) {
    loadScene("menu", R"({"objects": [
        {"name": "Menu", "components": [{"type": "TestProbe"}, {"type": "TestTarget"}]},
        {"name": "Deep", "children": [{"name": "Kid", "components": [{"type": "TestProbe"}]}]}]})");
    // This makes the scene known by name without loading it; "menu" stays active until the request
    // below.
    addScene("garage", R"({"objects": [{"name": "Garage", "components": [{"type": "TestProbe"}]}]})");
    GameObject* crate = addTemplate("crate", R"({"objects": [{"name": "Crate", "components": [{"type": "TestProbe"}]}]})");
    // Runs one frame first, so that the menu is already up and running when the load is requested.
    step(1);
    auto* keeper = comp<TestTarget>("Menu");
    keeper->startRoutine(keeper->forever());
    // Held across the load to show that the old object is really destroyed and not just taken out
    // of the scene.
    Ref<GameObject> menuRef = at("Menu");
    TestTarget::lap = 3;
    std::vector<std::string> during;
    // Both requests are made in the middle of a frame. Since "nowhere" does not exist, a load of
    // it would leave the menu active, and the check for "garage" would fail.
    comp<TestProbe>("Menu")->atUpdate = [&](TestProbe& p) {
        engine().requestLoad("nowhere");
        engine().requestLoad("garage");  // the later request wins
        during.push_back(engine().activeSceneName());
        during.push_back(p.gameObject().scene()->find("Menu") ? "menu still here" : "menu gone");
    };
    comp<TestProbe>("Menu")->atLate = [&](TestProbe&) { during.push_back("late still runs"); };
    // Leaves only the events of the frame that loads, so that the order of destroy and create can
    // be read from the log.
    events().clear();
    step(1);
    // After the requests the old scene is still active and findable, and its late update still
    // runs in the same frame.
    EXPECT_EQ(during, (std::vector<std::string>{"menu", "menu still here", "late still runs"}));
    EXPECT_EQ(engine().activeSceneName(), "garage");
    EXPECT_FALSE(engine().loadPending());
    EXPECT_FALSE(menuRef);
    EXPECT_EQ(scene().find("Menu"), nullptr);
    // One object is left, so neither the menu's objects nor the child under "Deep" were carried
    // over.
    EXPECT_EQ(scene().objectCount(), 1u);
    EXPECT_TRUE(logged("Kid:destroy"));
    EXPECT_EQ(engine().runningRoutines(), 0u) << "the old scene's routines end with it";
    // The old scene is torn down completely enough to log its destroy before the first object of
    // the new one is created.
    EXPECT_LT(indexOf("Menu:destroy"), indexOf("Garage:create"));
    EXPECT_FALSE(logged("Garage:start")) << "the new scene starts in the next frame";
    // Statics and stored templates stay.
    EXPECT_EQ(TestTarget::lap, 3);
    // A static outlives the test, so it goes back to its initial value for whatever runs next in
    // this process.
    TestTarget::lap = 0;
    Result<GameObject*> again = engine().templates().get("crate");
    ASSERT_TRUE(again) << again.error();
    // The same pointer as before the load: the template was kept, not read again.
    EXPECT_EQ(again.value(), crate);
    EXPECT_TRUE(eventsOf("Crate:").empty()) << "a stored template runs no hooks";
    // Only the copy takes part in the scene. The next frame must give it an update and the garage
    // its delayed start.
    GameObject* copy = engine().instantiate(*crate);
    ASSERT_NE(copy, nullptr);
    events().clear();
    step(1);
    EXPECT_TRUE(logged("Garage:start"));
    EXPECT_TRUE(logged("Crate:update"));
}

TEST_F(SceneLoadTest, ABrokenSceneIsRefusedAndTheCurrentOneStays) {
    loadScene("menu", R"({"objects": [{"name": "Menu", "components": [{"type": "TestProbe"}]}]})");
    addScene("broken", R"({"objects": [{"name": "Bad", "components": [{"type": "TestNoSuchType"}]}]})");
    step(1);
    // Remembers where the log stands, so that lines written before the refusal cannot satisfy the
    // search below.
    std::size_t logFrom = Log::lineCount();
    // The hook removes itself, so the broken scene is requested in one frame only and the later
    // steps run without a new request.
    comp<TestProbe>("Menu")->atUpdate = [this](TestProbe& p) {
        engine().requestLoad("broken");
        p.atUpdate = nullptr;
    };
    events().clear();
    step(1);
    EXPECT_EQ(engine().activeSceneName(), "menu");
    ASSERT_NE(at("Menu"), nullptr);
    // The current scene was not even disabled, so the new file must be found broken before any
    // teardown begins.
    EXPECT_FALSE(logged("Menu:disable"));
    bool named = false;
    // Both texts must occur in the same line. A line with the file and another with the cause
    // would not tell a reader that they belong together.
    for (std::size_t i = logFrom; i < Log::lines().size(); ++i)
        named = named || (Log::lines()[i].find("broken.json") != std::string::npos &&
                          Log::lines()[i].find("TestNoSuchType") != std::string::npos);
    EXPECT_TRUE(named) << "the refusal is logged with the file and the cause";
    events().clear();
    step(1);
    EXPECT_TRUE(logged("Menu:update")) << "the current scene goes on";

    // Nothing by that name at all (no file, no builder): refused the same way.
    engine().requestLoad("no_such_scene");
    step(1);
    EXPECT_EQ(engine().activeSceneName(), "menu");
    // A direct load returns the refusal instead of only logging it. The name would lead out of the
    // scene directory, and the existence query below says no to it as well.
    Result<void> r = engine().loadNow("../escape");
    EXPECT_FALSE(r);
    EXPECT_FALSE(engine().sceneExists("../escape"));
    // Existing is not the same as loadable: the broken scene is known by name although every load
    // of it is refused.
    EXPECT_TRUE(engine().sceneExists("broken"));
}

// Each row is a broken file; its message must name the file, the object path and the field.
TEST_F(SceneLoadTest, BrokenFilesNameTheFileTheObjectAndTheField) {
    // The fragments may stand anywhere in the message and in any order; the exact wording is left
    // open.
    struct Row {
        const char* what;
        std::string json;
        std::vector<std::string> fragments;
    };
    // Root/Child holds the fields under test; Root has a TestTarget for bindings.
    auto in = [](const std::string& comp) {
        // Wraps one component in a full scene. Root has a TestTarget but no Text, which the "has
        // no Text" row needs, and Child has nothing but the component passed in.
        return R"({"objects": [{"name": "Root", "components": [{"type": "TestTarget"}], "children": [
                  {"name": "Child", "components": [)" + comp + "]}]}]}";
    };
    // Some values are chosen to slip through a careless reader. The layer 4294967296 is 2^32 and
    // would become 0 if cut to 32 bits. In "#-1-1-1" and "# f f f" each pair of characters would
    // pass a number parser that accepts signs or leading blanks.
    const std::vector<Row> rows = {
        {"not JSON at all", R"({"objects": [ {"name": )", {"broken.json", "not valid JSON"}},
        {"top level is not an object", R"([1, 2])", {"broken.json", "JSON object"}},
        {"unknown top-level key", R"({"objects": [], "objs": []})", {"broken.json", "\"objs\""}},
        {"object without a name", R"({"objects": [{"name": "Root", "children": [{"tag": "x"}]}]})",
         {"broken.json", "Root/children[0]", "\"name\""}},
        {"name with a slash", R"({"objects": [{"name": "A/B"}]})", {"broken.json", "objects[0]", "\"name\""}},
        {"unknown object key", R"({"objects": [{"name": "Root", "children": [{"name": "Child", "colour": 1}]}]})",
         {"broken.json", "Root/Child", "\"colour\""}},
        {"layer out of range", R"({"objects": [{"name": "Root", "layer": 4294967296}]})", {"broken.json", "Root", "layer"}},
        {"position of two words", R"({"objects": [{"name": "Root", "position": "1 2"}]})", {"broken.json", "Root", "position"}},
        {"unknown component type", in(R"({"type": "TestNoSuchType"})"),
         {"broken.json", "Root/Child", "components[0]", "TestNoSuchType"}},
        {"unknown field", in(R"({"type": "TestTarget", "cuont": 1})"),
         {"broken.json", "Root/Child", "TestTarget.cuont"}},
        {"text for a whole number", in(R"({"type": "TestTarget", "count": "7"})"),
         {"broken.json", "Root/Child", "TestTarget.count", "whole number"}},
        {"fraction for a whole number", in(R"({"type": "TestTarget", "count": 1.5})"),
         {"broken.json", "Root/Child", "TestTarget.count"}},
        {"whole number beyond int", in(R"({"type": "TestTarget", "count": 18446744073709551615})"),
         {"broken.json", "Root/Child", "TestTarget.count"}},
        {"enabled not a bool", in(R"({"type": "TestTarget", "enabled": 1})"),
         {"broken.json", "Root/Child", "TestTarget.enabled"}},
        {"bad list element", in(R"({"type": "TestTarget", "numbers": [1, 2, "x"]})"),
         {"broken.json", "Root/Child", "TestTarget.numbers[2]"}},
        {"unknown record field", in(R"({"type": "TestTarget", "stops": [{"lable": "a"}]})"),
         {"broken.json", "Root/Child", "TestTarget.stops[0].lable"}},
        {"unresolved path", in(R"({"type": "TestTarget", "target": "Root/Missing"})"),
         {"broken.json", "Root/Child", "TestTarget.target", "Root/Missing"}},
        {"unresolved path in a record", in(R"({"type": "TestTarget", "stops": [{"marker": "Nope"}]})"),
         {"broken.json", "Root/Child", "TestTarget.stops[0].marker", "Nope"}},
        {"component ref to an object without it", in(R"({"type": "TestTarget", "label": "Root"})"),
         {"broken.json", "Root/Child", "TestTarget.label", "has no Text"}},
        {"reference of the wrong kind", in(R"({"type": "TestTarget", "target": 5})"),
         {"broken.json", "Root/Child", "TestTarget.target"}},
        {"unknown template", in(R"({"type": "TestTarget", "target": {"template": "nothing"}})"),
         {"broken.json", "Root/Child", "TestTarget.target", "nothing"}},
        {"unknown handler", in(R"({"type": "Button", "onClick": [{"target": "Root", "call": "TestTarget.Jump"}]})"),
         {"broken.json", "Root/Child", "Button.onClick[0].call", "Jump"}},
        {"handler of an unknown type", in(R"({"type": "Button", "onClick": [{"target": "Root", "call": "Nobody.Hit"}]})"),
         {"broken.json", "Root/Child", "Button.onClick[0].call", "Nobody"}},
        {"call without a dot", in(R"({"type": "Button", "onClick": [{"target": "Root", "call": "Hit"}]})"),
         {"broken.json", "Root/Child", "Button.onClick[0].call"}},
        {"wrong handler arg kind", in(R"({"type": "Button", "onClick": [{"target": "Root", "call": "TestTarget.Hit", "arg": "three"}]})"),
         {"broken.json", "Root/Child", "Button.onClick[0].arg", "int"}},
        {"argument to a handler that takes none", in(R"({"type": "Button", "onClick": [{"target": "Root", "call": "TestTarget.Hit", "arg": 1.5}]})"),
         {"broken.json", "Root/Child", "Button.onClick[0].arg"}},
        {"handler target without the type", in(R"({"type": "Button", "onClick": [{"call": "TestTarget.Hit", "arg": 1}]})"),
         {"broken.json", "Root/Child", "Button.onClick[0].target", "TestTarget"}},
        {"unknown key in a binding", in(R"({"type": "Button", "onClick": [{"target": "Root", "call": "TestTarget.Hit", "args": 1}]})"),
         {"broken.json", "Root/Child", "Button.onClick[0]", "\"args\""}},
        {"bad colour text", in(R"({"type": "Text", "color": "#zz0000"})"),
         {"broken.json", "Root/Child", "Text.color"}},
        {"colour text with signs", in(R"({"type": "Text", "color": "#-1-1-1"})"),
         {"broken.json", "Root/Child", "Text.color"}},
        {"colour text with spaces", in(R"({"type": "Text", "color": "# f f f"})"),
         {"broken.json", "Root/Child", "Text.color"}},
        {"colour of two channels", in(R"({"type": "Text", "color": [1, 0]})"),
         {"broken.json", "Root/Child", "Text.color"}},
        {"unknown template instance", R"({"objects": [{"name": "Root", "children": [{"name": "Box", "instance": "nothing"}]}]})",
         {"broken.json", "Root/Box", "instance", "nothing"}},
    };
    // The baseline that must survive each row: one object named "Menu".
    loadScene("menu", R"({"objects": [{"name": "Menu"}]})");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row puts its text under the same name, so the message always speaks of broken.json.
        addScene("broken", r.json);
        Result<void> res = engine().loadNow("broken");
        // Fatal because the error text is read next, and a load that succeeded has none.
        ASSERT_FALSE(res);
        for (const std::string& f : r.fragments)
            EXPECT_NE(res.error().find(f), std::string::npos) << "missing \"" << f << "\" in: " << res.error();
        EXPECT_EQ(engine().activeSceneName(), "menu");
        EXPECT_NE(at("Menu"), nullptr);
        // Still exactly one object, so nothing that was built before the fault was found, such as
        // Root, stays in the scene.
        EXPECT_EQ(scene().objectCount(), 1u);
    }
}

TEST_F(SceneLoadTest, ValidEdgeValuesAreRead) {
    // The other side of some rows above: these are fine.
    GameObject* crate = addTemplate("crate", R"({"objects": [{"name": "Crate", "children": [{"name": "Lid"}]}]})");
    // The onDone binding has no target; it must then find TestTarget on the object that carries
    // it. The marker path goes through "Box", which exists only once the template has been
    // instantiated.
    loadScene("s", R"({"objects": [{"name": "Root", "components": [
        {"type": "TestTarget", "count": -2147483648, "speed": 3, "tint": "#10203040", "offset": [1, 2],
         "target": {"template": "crate"}, "peer": null, "markers": ["Root/Box/Lid"],
         "onDone": {"call": "TestTarget.Say", "arg": "hi"}}],
        "children": [{"name": "Box", "instance": "crate", "position": [0, 0, 5]}]}]})");
    auto* t = comp<TestTarget>("Root");
    ASSERT_NE(t, nullptr);
    // The lowest int is accepted, while the rows above refuse a whole number that does not fit.
    EXPECT_EQ(t->count, -2147483648);
    // The scene says 3 without a fraction; a whole number is fine for a float field, though not
    // the other way round.
    EXPECT_FLOAT_EQ(t->speed, 3.0f);
    // Eight hex digits carry alpha in the last pair, here 40.
    EXPECT_EQ(t->tint, Color::fromBytes(0x10, 0x20, 0x30, 0x40));
    // Two numbers are enough for a vector, and z stays 0.
    EXPECT_EQ(t->offset, (Vec3{1, 2, 0}));
    EXPECT_EQ(t->target.get(), crate) << "a reference to the stored template itself";
    ASSERT_NE(at("Root/Box/Lid"), nullptr) << "an instance is a copy, renamed";
    // The position written beside "instance" applies to the copy, and the name "Box" replaces the
    // template's "Crate".
    EXPECT_EQ(at("Root/Box")->transform().position(), (Vec3{0, 0, 5}));
    EXPECT_EQ(t->markers.at(0).get(), at("Root/Box/Lid")) << "paths reach into instances";
    // The handler runs on Root itself and receives the text argument, which gives "Say hi".
    EXPECT_TRUE(invoke(t->onDone));
    EXPECT_EQ(events().back(), "Say hi");
}

}  // namespace
}  // namespace kd::test
