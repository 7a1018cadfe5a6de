// Per-instance overrides: a template placed in a scene or in another template with some fields of
// its copy's components changed, checked like any other field, outer overrides winning.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Templates.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/TestProbe.h"

namespace kd::test {
namespace {

// Record type held by value and in a list. The tests rely on its defaults, grip 1 and gear 3: they
// are what a record member or list element must show when the JSON leaves it out.
struct TestTune {
    float grip = 1;
    int gear = 3;
    // The names given here are the ones a dotted override key may use after the record's field.
    // "TestTuned.tune.gear" finds a member, while "TestTuned.tune.gears" fails with "no such field
    // in the record".
    static void reflect(RecordBuilder<TestTune>& r) {
        r.field("grip", &TestTune::grip).field("gear", &TestTune::gear);
    }
};

// Holds one field of each kind an override can write: numbers, a flag, text, vector, colour,
// object and component references, a record and two lists. The defaults differ from the values the
// tests write, so a skipped write shows up as a failed check.
class TestTuned : public Component {
public:
    int count = 1;
    float speed = 0;
    bool on = false;
    std::string title = "plain";
    Vec3 offset;
    Color tint;
    Ref<GameObject> target;
    Ref<TestTuned> peer;
    TestTune tune;
    // Three default elements make replacing distinguishable from merging: overriding with [1] must
    // give {1}, where an element-by-element write would leave {1, 8, 9}.
    std::vector<int> numbers{7, 8, 9};
    // The grip of 2.5 differs from TestTune's own default of 1. After the override [{"gear": 6},
    // {}], the first element must have grip 1; a 2.5 would mean the old element had been reused.
    std::vector<TestTune> tunes{TestTune{2.5f, 4}};
};
// Each string is the field part of a "TestTuned.field" key, so renaming one breaks the JSON in
// these tests and the expected messages. The tests also override "enabled", which is not
// registered in this list.
KD_COMPONENT(TestTuned) {
    t.field("count", &TestTuned::count);
    t.field("speed", &TestTuned::speed);
    t.field("on", &TestTuned::on);
    t.field("title", &TestTuned::title);
    t.field("offset", &TestTuned::offset);
    t.field("tint", &TestTuned::tint);
    t.field("target", &TestTuned::target);
    t.field("peer", &TestTuned::peer);
    t.field("tune", &TestTuned::tune);
    t.field("numbers", &TestTuned::numbers);
    t.field("tunes", &TestTuned::tunes);
}

/// A gate: a root and two posts, each with its own TestTuned.
const char* kGate =
    R"({"objects": [{"name": "Gate", "components": [{"type": "TestTuned", "title": "gate"}],
    "children": [{"name": "Posts", "children": [
        {"name": "Left", "components": [{"type": "TestTuned", "title": "left", "count": 4}]},
        {"name": "Right", "components": [{"type": "TestTuned", "title": "right"}]}]}]}]})";

class SceneOverrideTest : public EngineFixture {
protected:
    // Runs before each test, so "gate" can be named in any scene below. A fatal failure here makes
    // gtest skip the test body, which could not work without the template.
    void SetUp() override { ASSERT_NE(addTemplate("gate", kGate), nullptr); }
    // The path starts at a scene root, such as "Gate/Posts/Left". Most callers dereference the
    // result at once, so it must name an object that has a TestTuned.
    TestTuned* tuned(const std::string& path) { return comp<TestTuned>(path); }
};

// Two kinds of path meet in this scene. The part of a key before the colon is relative to the
// copy's root and leaves out its name ("Posts/Left"), and a key without a colon means the root
// itself. A reference value is a path from the scene's roots, so it includes the name
// ("Gate/Posts/Right").
TEST_F(SceneOverrideTest, RootAndChildFieldsOfEveryKindAreSetOnTheCopyOnly) {
    loadScene("s", R"({"objects": [
        {"name": "World"},
        {"template": "gate", "position": [1, 0, 2], "euler": [0, 90, 0], "overrides": {
            "TestTuned.count": 5, "TestTuned.speed": 2.5, "TestTuned.on": true, "TestTuned.title": "start",
            "TestTuned.offset": [1, 2, 3], "TestTuned.tint": "#ff0000",
            "TestTuned.target": "World", "TestTuned.peer": "Gate/Posts/Right",
            "TestTuned.tune.gear": 5, "TestTuned.numbers": [1], "TestTuned.tunes": [{"gear": 6}, {}],
            "Posts/Left:TestTuned.tint": [0, 0, 1], "Posts/Left:TestTuned.enabled": false}}]})");
    TestTuned* root = tuned("Gate");  // no name given: the template root's own
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->count, 5);
    EXPECT_FLOAT_EQ(root->speed, 2.5f);
    EXPECT_TRUE(root->on);
    EXPECT_EQ(root->title, "start");
    EXPECT_EQ(root->offset, (Vec3{1, 2, 3}));
    // Six hex digits give no alpha, so it comes out as 1. The three-number form used for the left
    // post's tint behaves the same way.
    EXPECT_EQ(root->tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(root->target.get(), at("World"));
    // The same kind of path text yields the object for a Ref<GameObject>, but for a Ref<TestTuned>
    // the component on that object.
    EXPECT_EQ(root->peer.get(), tuned("Gate/Posts/Right"));
    EXPECT_EQ(root->tune.gear, 5);
    EXPECT_FLOAT_EQ(root->tune.grip, 1.0f) << "a record keeps the members the override leaves out";
    EXPECT_EQ(root->numbers, std::vector<int>{1}) << "a list is replaced whole";
    ASSERT_EQ(root->tunes.size(), 2u);
    EXPECT_EQ(root->tunes[0].gear, 6);
    EXPECT_FLOAT_EQ(root->tunes[0].grip, 1.0f)
        << "list elements start from their defaults, not the template's";
    EXPECT_EQ(root->tunes[1].gear, 3);
    // The position comes from the instance entry itself, beside "overrides" and not inside it.
    EXPECT_EQ(at("Gate")->transform().localPosition(), (Vec3{1, 0, 2}));

    TestTuned* left = tuned("Gate/Posts/Left");
    EXPECT_EQ(left->tint, (Color{0, 0, 1, 1}));
    EXPECT_FALSE(left->enabled());
    EXPECT_EQ(left->count, 4) << "fields not overridden keep the template's values";
    EXPECT_EQ(tuned("Gate/Posts/Right")->title, "right");

    // The stored template is untouched.
    Result<GameObject*> stored = engine().templates().get("gate");
    ASSERT_TRUE(stored);
    // kGate gives its root no count, so 1 is the class default; a 5 here would mean the override
    // had been written into the shared template.
    EXPECT_EQ(stored.value()->getComponent<TestTuned>()->count, 1);
    EXPECT_EQ(stored.value()->getComponent<TestTuned>()->title, "gate");
}

// A and B give the same field different values, and C has no overrides, so it would expose a value
// leaking from either. The scene also shows that "template" and "instance" both name a template,
// and that "name" replaces the root's name in paths.
TEST_F(SceneOverrideTest, TwoInstancesOfOneTemplateKeepTheirOwnOverrides) {
    loadScene("s", R"({"objects": [
        {"name": "A", "template": "gate", "overrides": {"Posts/Right:TestTuned.count": 10}},
        {"name": "B", "instance": "gate", "overrides": {"Posts/Right:TestTuned.count": 20}},
        {"name": "C", "instance": "gate"}]})");
    EXPECT_EQ(tuned("A/Posts/Right")->count, 10);
    EXPECT_EQ(tuned("B/Posts/Right")->count, 20);
    EXPECT_EQ(tuned("C/Posts/Right")->count, 1);
}

TEST_F(SceneOverrideTest, NestedInstancesApplyInnerThenOuterSoTheOuterWins) {
    // An arch holds a gate with its own overrides; the scene overrides the arch's gate again.
    ASSERT_NE(addTemplate("arch", R"({"objects": [{"name": "Arch", "children": [
        {"template": "gate", "overrides": {"TestTuned.count": 2, "TestTuned.title": "arch gate",
                                           "Posts/Left:TestTuned.speed": 4}}]}]})"),
              nullptr);
    loadScene("s", R"({"objects": [
        {"name": "Outer", "template": "arch", "overrides": {"Gate:TestTuned.count": 3, "Gate/Posts/Left:TestTuned.speed": 6}},
        {"name": "Plain", "template": "arch"}]})");
    // The count goes from the class default 1 to 2 by the arch's override, then to 3 by the
    // scene's.
    EXPECT_EQ(tuned("Outer/Gate")->count, 3) << "outer wins";
    EXPECT_EQ(tuned("Outer/Gate")->title, "arch gate") << "inner kept where the outer says nothing";
    EXPECT_FLOAT_EQ(tuned("Outer/Gate/Posts/Left")->speed, 6);
    // Plain is a second copy of the same arch without scene overrides, so it must still show the
    // arch's values, 2 and 4, after Outer changed its own gate.
    EXPECT_EQ(tuned("Plain/Gate")->count, 2);
    EXPECT_FLOAT_EQ(tuned("Plain/Gate/Posts/Left")->speed, 4);
    EXPECT_EQ(tuned("Plain/Gate/Posts/Left")->count, 4);
}

// The path is written from the arch template's root, "Arch". In the scene the copies are called
// One and Two, so the reference has to follow each copy's own objects instead of being looked up
// again by that text.
TEST_F(SceneOverrideTest, AReferenceInsideATemplateOverridePointsIntoEachCopy) {
    ASSERT_NE(addTemplate("arch", R"({"objects": [{"name": "Arch", "children": [
        {"template": "gate", "overrides": {"TestTuned.target": "Arch/Gate/Posts/Left"}}]}]})"),
              nullptr);
    loadScene(
        "s",
        R"({"objects": [{"name": "One", "template": "arch"}, {"name": "Two", "template": "arch"}]})");
    EXPECT_EQ(tuned("One/Gate")->target.get(), at("One/Gate/Posts/Left"));
    EXPECT_EQ(tuned("Two/Gate")->target.get(), at("Two/Gate/Posts/Left"));
}

// Calls the parser directly to compare its whole error text. A malformed key or a path that finds
// no object is quoted in full after "overrides"; a wrong type, field or value is reported as the
// object's path followed by "Type.field". Entries whose template choice is itself invalid are
// named by index, "objects[0]".
TEST_F(SceneOverrideTest, BadOverridesFailTheLoadNamingFileObjectAndField) {
    struct Case {
        const char* comment;
        const char* object;  // one object of the scene's list
        const char* message;
    };
    // Rows differ in how far a key gets before it fails: object path, type, field, record member,
    // then value. In a list the bad element's index is given: [1, "2"] passes at 0 and fails at
    // numbers[1].
    const Case cases[] = {
        {"no such child",
         R"({"template": "gate", "overrides": {"Posts/Middle:TestTuned.count": 1}})",
         R"(s.json: Gate: overrides "Posts/Middle:TestTuned.count": no object "Posts/Middle" in the copy of template "gate")"},
        {"a path with an empty part",
         R"({"template": "gate", "overrides": {"Posts//Left:TestTuned.count": 1}})",
         R"(s.json: Gate: overrides "Posts//Left:TestTuned.count": no object "Posts//Left" in the copy of template "gate")"},
        {"nothing before the colon",
         R"({"template": "gate", "overrides": {":TestTuned.count": 1}})",
         R"(s.json: Gate: overrides ":TestTuned.count": no object path before ':')"},
        {"no field after the type",
         R"({"template": "gate", "overrides": {"Posts/Left:TestTuned": 1}})",
         R"(s.json: Gate/Posts/Left: overrides "Posts/Left:TestTuned": expected "Type.field" after the object path)"},
        {"unknown component type", R"({"template": "gate", "overrides": {"TestTunned.count": 1}})",
         R"(s.json: Gate: TestTunned.count: unknown component type "TestTunned")"},
        {"a type the object lacks",
         R"({"template": "gate", "overrides": {"Posts:TestTuned.count": 1}})",
         R"(s.json: Gate/Posts: TestTuned.count: the object has no TestTuned)"},
        {"unknown field", R"({"template": "gate", "overrides": {"Posts/Left:TestTuned.cuont": 1}})",
         R"(s.json: Gate/Posts/Left: TestTuned.cuont: no such field on TestTuned)"},
        {"unknown record member",
         R"({"name": "G", "template": "gate", "overrides": {"TestTuned.tune.gears": 1}})",
         R"(s.json: G: TestTuned.tune.gears: no such field in the record)"},
        {"a member of a plain value",
         R"({"template": "gate", "overrides": {"TestTuned.count.x": 1}})",
         R"(s.json: Gate: TestTuned.count.x: int has no members)"},
        {"text for an int", R"({"template": "gate", "overrides": {"TestTuned.count": "five"}})",
         R"(s.json: Gate: TestTuned.count: expected a whole number, got string)"},
        {"number for a vector",
         R"({"template": "gate", "overrides": {"Posts/Right:TestTuned.offset": 3}})",
         R"(s.json: Gate/Posts/Right: TestTuned.offset: expected [x, y, z], got number)"},
        {"bad colour text", R"({"template": "gate", "overrides": {"TestTuned.tint": "#ff00"}})",
         R"(s.json: Gate: TestTuned.tint: a colour text must be #rrggbb or #rrggbbaa)"},
        {"number for enabled", R"({"template": "gate", "overrides": {"TestTuned.enabled": 0}})",
         R"(s.json: Gate: TestTuned.enabled: must be true or false)"},
        {"wrong element in a list",
         R"({"template": "gate", "overrides": {"TestTuned.numbers": [1, "2"]}})",
         R"(s.json: Gate: TestTuned.numbers[1]: expected a whole number, got string)"},
        {"reference to nothing",
         R"({"template": "gate", "overrides": {"TestTuned.target": "Nowhere"}})",
         R"(s.json: Gate: TestTuned.target: no object at "Nowhere")"},
        {"overrides not an object", R"({"template": "gate", "overrides": ["TestTuned.count", 1]})",
         R"(s.json: Gate: overrides: must be an object of "Child/Path:Type.field": value)"},
        {"overrides on a plain object", R"({"name": "Box", "overrides": {"TestTuned.count": 1}})",
         R"(s.json: Box: overrides: only a template instance ("template": name) takes overrides)"},
        {"both ways of naming a template", R"({"template": "gate", "instance": "gate"})",
         R"(s.json: objects[0]: give "instance" or "template", not both)"},
        {"template name not a text", R"({"template": 3})",
         R"(s.json: objects[0]: template: must name a template)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        // The row's object becomes the only element of the list, which is why index messages say
        // objects[0]. The last argument supplies the file name that starts each message.
        Result<ObjectTree> r = SceneLoader::parse(
            engine(), std::string(R"({"objects": [)") + c.object + "]}", "s.json");
        // Fatal, because the next check reads the error: a row that parses ends the whole test,
        // whereas a wrong message lets the remaining rows run.
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), c.message);
    }
}

// The reported path runs from the file's own root through "Door", the name given to the gate's
// copy, down to the post inside it. The value 1 also shows that a number is not converted to a
// bool.
TEST_F(SceneOverrideTest, ABadOverrideInsideATemplateNamesTheTemplateFile) {
    Result<ObjectTree> r =
        SceneLoader::parse(engine(), R"({"objects": [{"name": "Arch", "children": [
        {"name": "Door", "template": "gate", "overrides": {"Posts/Left:TestTuned.on": 1}}]}]})",
                           "arch.json");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(),
              "arch.json: Arch/Door/Posts/Left: TestTuned.on: expected true or false, got number");
}

}  // namespace
}  // namespace kd::test
