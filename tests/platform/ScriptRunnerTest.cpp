// The script runner against an in-process engine: REF resolution (fields, lists, records,
// references, suffixes, statics), value comparison, widget commands and their failures, frames and
// loads, whole-script checking, and the extension points for later services.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/core/GameTime.h"
#include "platform/script/ScriptRunner.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

// A record, not a component: it has no object of its own and is reached only through a list. Its
// `active` has the same name as a suffix, and the REF tests check that the field is the one read.
struct Slot {
    bool active = false;
    int id = 0;
    // field() returns the builder, so the calls chain. The strings are the names used in REFs, in
    // the scene JSON and in the printed form {active: false, id: 7}.
    static void reflect(RecordBuilder<Slot>& r) {
        r.field("active", &Slot::active).field("id", &Slot::id);
    }
};

// Puts a list of records inside a record that itself sits in a list, so that a REF such as
// groups[1].slots[1].id has to alternate between names and indexes.
struct Group {
    std::string name;
    std::vector<Slot> slots;
    Ref<GameObject> root;
    static void reflect(RecordBuilder<Group>& r) {
        r.field("name", &Group::name).field("slots", &Group::slots).field("root", &Group::root);
    }
};

/// Fields of every shape a REF walks through; two of its fields are named like suffixes.
class RefHolder : public Component {
public:
    // Statics belong to the class and keep their values from one test to the next, so the
    // fixture's constructor resets both of them.
    static inline int shared = 0;
    static inline std::vector<Slot> sharedSlots;
    int number = 0;
    float value = 0;   // named like the .value suffix
    std::string text;  // named like the .text suffix
    Ref<GameObject> target;
    // Refers to a component, unlike `target`, which refers to an object. Scripts still set it by
    // an object's path, and the Text on that object is what gets stored.
    Ref<Text> label;
    std::vector<Ref<GameObject>> items;
    std::vector<Group> groups;
    int hits = 0, lastHit = 0;
    // Starts at -1, so a Got(0) can be told from no call at all.
    float lastFloat = -1;
    std::string typed;
    // Counts the calls and keeps the last argument. The scene's buttons pass 5, 6 and 7, so
    // lastHit also tells which button fired.
    void Hit(int n) {
        ++hits;
        lastHit = n;
    }
    void Got(float f) { lastFloat = f; }
    // Appends instead of replacing, with brackets around each text, so one string shows how many
    // calls came, in what order and with what. Two calls with "ab c" give "[ab c][ab c]".
    void Typed(std::string s) { typed += "[" + s + "]"; }
};
KD_COMPONENT(RefHolder) {
    t.field("number", &RefHolder::number);
    t.field("value", &RefHolder::value);
    t.field("text", &RefHolder::text);
    t.field("target", &RefHolder::target);
    t.field("label", &RefHolder::label);
    t.field("items", &RefHolder::items);
    t.field("groups", &RefHolder::groups);
    t.field("hits", &RefHolder::hits);
    t.field("lastHit", &RefHolder::lastHit);
    t.field("lastFloat", &RefHolder::lastFloat);
    t.field("typed", &RefHolder::typed);
    // Registered apart from the fields: statics are reached with "static" commands such as "set
    // static RefHolder.shared 12", which need no object in the scene.
    t.staticField("shared", &RefHolder::shared);
    t.staticField("sharedSlots", &RefHolder::sharedSlots);
    // Handlers are called by name from the scene's onClick and similar lists and from the script's
    // call command. The parameter type decides how the script's word is read: int, float or text.
    t.handler("Hit", &RefHolder::Hit);
    t.handler("Got", &RefHolder::Got);
    t.handler("Typed", &RefHolder::Typed);
}

// Several tests rely on details of this scene. Old comes first but is inactive, so a search by
// type must pass it over. Off, Locked and Frozen are each unusable for a different reason. No
// object has a Toggle, and the Panel's button B sits under an inactive parent.
const char* const kScene = R"({"objects": [
  {"name": "Old", "active": false, "components": [{"type": "RefHolder", "number": 1}]},
  {"name": "Holder", "components": [
    {"type": "RefHolder", "number": 2, "value": 0.5, "text": "field text", "target": "Target",
     "label": "Canvas/Label", "items": ["Target", null],
     "groups": [{"name": "g0", "root": "Panel", "slots": [{"active": true, "id": 1}]},
                {"name": "g1", "slots": [{"active": true, "id": 2}, {"active": false, "id": 3}]}]},
    {"type": "Text", "text": "holder text"}]},
  {"name": "Target", "position": [1, 2, 3], "euler": [0, 270, 0], "components": [{"type": "Text", "text": "target text"}]},
  {"name": "Panel", "children": [
    {"name": "A", "components": [{"type": "Button"}]},
    {"name": "Inner", "active": false, "children": [{"name": "B", "components": [{"type": "Button"}]}]},
    {"name": "C", "components": [{"type": "Button"}]}]},
  {"name": "Canvas", "children": [
    {"name": "Label", "components": [{"type": "Text", "text": "label", "color": "#102030"}]},
    {"name": "Go", "components": [{"type": "Button", "onClick": [{"target": "Holder", "call": "RefHolder.Hit", "arg": 5}]}]},
    {"name": "Locked", "components": [{"type": "Button", "interactable": false, "onClick": [{"target": "Holder", "call": "RefHolder.Hit", "arg": 6}]}]},
    {"name": "Off", "active": false, "components": [{"type": "Button", "onClick": [{"target": "Holder", "call": "RefHolder.Hit", "arg": 7}]}]},
    {"name": "Frozen", "components": [{"type": "Button", "enabled": false}]},
    {"name": "Slide", "components": [{"type": "Slider", "maxValue": 10, "onValueChanged": [{"target": "Holder", "call": "RefHolder.Got"}]}]},
    {"name": "Field", "components": [{"type": "TextField", "characterLimit": 4,
       "onValueChanged": [{"target": "Holder", "call": "RefHolder.Typed"}],
       "onEndEdit": [{"target": "Holder", "call": "RefHolder.Typed"}]}]},
    {"name": "Bar", "components": [{"type": "Image"}]},
    {"name": "Plain"}]}
]})";

/// Runs frames on the engine and counts them.
struct CountingDriver : FrameDriver {
    explicit CountingDriver(Engine& e) : engine(e) {}
    void runFrame(double dt) override {
        // Keeps the length of each frame as well as the count, so a test can check the frame time
        // the runner asked for.
        dts.push_back(dt);
        engine.frame(dt);
    }
    Engine& engine;
    std::vector<double> dts;
};

// Loads the "refs" scene and sends the runner's output to string streams. Commands issued in one
// test share the runner, so a frame time set by one line still holds for the next.
class ScriptRunnerTest : public EngineFixture {
protected:
    ScriptRunnerTest() : driver_(engine()), runner_(engine(), driver_, out_, err_) {
        // Without this reset a value set by one test, such as the 12 in the statics test, would be
        // there when the next one starts.
        RefHolder::shared = 0;
        RefHolder::sharedSlots = {{true, 7}, {false, 8}};
        loadScene("refs", kScene);
    }
    // Commands and suffixes are added through static functions, so they would otherwise stay in
    // place for later tests.
    ~ScriptRunnerTest() override { ScriptRunner::resetExtensions(); }

    // Returns the outcome unchecked, for tests that expect a failure or want to look at the
    // message.
    ScriptOutcome line(const std::string& l) { return runner_.runLine(l); }
    /// Runs lines that must all succeed.
    void lines(std::initializer_list<const char*> ls) {
        // ASSERT_TRUE needs a function that returns void and leaves only this helper. After a
        // failure the remaining lines are skipped, but the calling test carries on.
        for (const char* l : ls) {
            ScriptOutcome o = line(l);
            ASSERT_TRUE(o.ok()) << l << ": " << o.message;
        }
    }
    // Looks the component up by object path, not by the script's search by type, so it gives the
    // same holder even while that object is inactive.
    RefHolder* holder() { return comp<RefHolder>("Holder"); }

    // Comes before runner_ together with the streams: members are built in this order, and the
    // runner's constructor is given all three.
    CountingDriver driver_;
    std::ostringstream out_, err_;
    ScriptRunner runner_;
};

// ---- REF resolution
// -------------------------------------------------------------------------------

TEST_F(ScriptRunnerTest, RefsReadFieldsListsRecordsReferencesAndSuffixes) {
    struct Case {
        const char* ref;
        const char* printed;
    } cases[] = {
        {"RefHolder.number", "2"},                        // the active holder, not "Old" before it
        {"RefHolder.value", "0.5"},                       // a field named like a suffix wins
        {"RefHolder.text", "field text"},                 // ... even though the object has a Text
        {"RefHolder.groups[0].name", "g0"},               // a record in a list
        {"RefHolder.groups[1].slots[1].id", "3"},         // a list inside a record
        {"RefHolder.groups[1].slots[0].active", "true"},  // a record field, not the .active suffix
        {"RefHolder.groups[1].root", "null"},             // an empty reference
        {"RefHolder.groups[0].root", "Panel"},            // a reference prints its path
        {"RefHolder.groups[0].root.button[0]", "Panel/A"},        // buttons depth first ...
        {"RefHolder.groups[0].root.button[1]", "Panel/Inner/B"},  // ... inactive ones too
        {"RefHolder.groups[0].root.button[2]", "Panel/C"},
        {"RefHolder.groups[0].root.button[1].active", "false"},  // a suffix after .button[i]
        {"RefHolder.groups[0].root.button[0].interactable", "true"},
        {"RefHolder.label", "Canvas/Label"},
        {"RefHolder.label.text", "label"},  // the Text's own field
        {"RefHolder.label.color", "16 32 48 255"},
        {"RefHolder.items", "[Target, null]"},
        {"RefHolder.items[0].text", "target text"},       // .text suffix on an object
        {"RefHolder.items[0].Text.text", "target text"},  // a component of an object by type
        {"RefHolder.target.position", "1 2 3"},
        {"RefHolder.target.euler", "0 270 0"},
        {"RefHolder.target.scale", "1 1 1"},
        {"RefHolder.active", "true"},
        {"RefHolder.enabled", "true"},
        {"RefHolder", "Holder"},  // a REF of a bare type is its object
        {"Slider.value", "0"},
        {"Image.fill", "1"},
    };
    // Each value is compared in its printed form, which covers both how the REF was walked and how
    // its kind is written: colours as four bytes, references as paths, lists in brackets.
    for (const Case& c : cases) {
        ScriptValue v;
        ScriptOutcome o = runner_.readField(c.ref, v);
        ASSERT_TRUE(o.ok()) << c.ref << ": " << o.message;
        EXPECT_EQ(v.format(), c.printed) << c.ref;
    }
}

TEST_F(ScriptRunnerTest, RefFailuresSayWhereAndSplitGameStateFromUnknownNames) {
    struct Case {
        const char* ref;
        int status;
        const char* says;
    } cases[] = {
        // The scene does not provide what the REF needs: status 1.
        {"RefHolder.items[1].active", 1, "RefHolder.items[1] is null"},
        {"RefHolder.items[2]", 1, "has 2 items: [2] is out of range"},
        {"RefHolder.target.button[0]", 1, "has 0 Buttons"},
        {"RefHolder.target.Slider", 1, "has no Slider"},
        {"RefHolder.target.enabled", 1, ".enabled needs a component"},
        {"RefHolder.target.value", 1, "Target has no Slider"},
        {"RefHolder.target.fill", 1, "Target has no Image"},
        {"RefHolder.target.tint", 1, "Target has no material"},
        {"RefHolder.target.texture", 1, "Target has no material"},
        {"Toggle.interactable", 1, "no Toggle in scene \"refs\""},
        // The script names something that does not exist: status 2.
        {"Nowhere.number", 2, "unknown component type \"Nowhere\""},
        {"RefHolder.nope", 2, "RefHolder has no field or suffix \"nope\""},
        {"RefHolder.number.x", 2, "RefHolder.number is an int: it has no .x"},
        {"RefHolder.number[0]", 2, "RefHolder.number is not a list"},
        {"RefHolder.groups[0].nope", 2, "has no field \"nope\""},
        {"RefHolder.target.position.x", 2, "is a value: nothing can follow it"},
        {"RefHolder.target.button", 2, "needs an index"},
        {"RefHolder.target.nope", 2, "no suffix or component \"nope\""},
        {"RefHolder.", 2, "a name must follow '.'"},
        {"RefHolder[x]", 2, "whole number"},
    };
    // The statuses separate two similar cases. Toggle is a known type with no instance in this
    // scene, which gives 1; Nowhere is no type at all, which gives 2.
    for (const Case& c : cases) {
        ScriptValue v;
        ScriptOutcome o = runner_.readField(c.ref, v);
        EXPECT_EQ(o.status, c.status) << c.ref << ": " << o.message;
        EXPECT_NE(o.message.find(c.says), std::string::npos) << c.ref << ": " << o.message;
    }
}

TEST_F(ScriptRunnerTest, AnInactiveComponentIsFoundWhenNoActiveOneExists) {
    // The REF is resolved when the line runs, so this switches off Holder, the only active one,
    // and leaves both holders inactive.
    lines({"set field RefHolder.active false"});
    // Holder went inactive: "Old" (number 1) comes first in the scene and is now picked...
    ScriptValue v;
    // Among inactive holders scene order decides, and Old stands before Holder, so the read gives
    // 1 instead of 2.
    ASSERT_TRUE(runner_.readField("RefHolder.number", v).ok());
    EXPECT_EQ(v.i, 1);
    // ...and an active one is preferred again once there is one.
    holder()->gameObject().setActive(true);
    ASSERT_TRUE(runner_.readField("RefHolder.number", v).ok());
    EXPECT_EQ(v.i, 2);
}

TEST_F(ScriptRunnerTest, StaticsAreReadSetAndWalkedLikeFields) {
    // The lines run in order. sharedSlots starts as {true, 7} and {false, 8}; after [0].active is
    // set to false, the whole list prints with both flags false.
    lines({"set static RefHolder.shared 12", "expect static RefHolder.shared 12",
           "expect static RefHolder.sharedSlots[1].id 8",
           "set static RefHolder.sharedSlots[0].active false",
           "expect static RefHolder.sharedSlots \"[{active: false, id: 7}, {active: false, id: "
           "8}]\""});
    EXPECT_EQ(RefHolder::shared, 12);
    EXPECT_FALSE(RefHolder::sharedSlots[0].active);
    // An unknown static, or a type with no member after it, is an error in the script and gives 2.
    // A valid static that holds another value, 12 instead of 13, gives 1.
    EXPECT_EQ(line("print static RefHolder.nope").status, 2);
    EXPECT_EQ(line("print static RefHolder").status, 2);
    EXPECT_EQ(line("expect static RefHolder.shared 13").status, 1);
}

// ---- setting through suffixes
// ---------------------------------------------------------------------

TEST_F(ScriptRunnerTest, SuffixesSetTheWayTheGameWould) {
    // The inactive Target is still reached afterwards, because the REF goes through the holder's
    // reference and not through a search that prefers active objects.
    lines({"set field RefHolder.target.active false"});
    EXPECT_FALSE(at("Target")->activeSelf());
    lines({"set field RefHolder.target.active true", "set field RefHolder.target.position 4 5 6",
           "set field RefHolder.target.localEuler 0 -90 0",
           "set field RefHolder.target.scale 2 2 2", "set field RefHolder.label.color 1 2 3",
           "set field RefHolder.items[0].text \"new\""});
    GameObject* target = at("Target");
    EXPECT_TRUE(target->activeInHierarchy());
    EXPECT_EQ(target->transform().position(), (Vec3{4, 5, 6}));
    EXPECT_EQ(target->transform().localScale(), (Vec3{2, 2, 2}));
    // The label's scene colour is 16 32 48. Setting three bytes also sets alpha, and the fourth
    // argument here spells out the value it must get.
    EXPECT_EQ(comp<Text>("Canvas/Label")->color,
              Color::fromBytes(1, 2, 3, 255));  // 3 bytes: alpha 255
    EXPECT_EQ(comp<Text>("Target")->text, "new");

    // .value moves the slider as code does: its handlers fire. The registered field does not.
    holder()->target = at("Canvas/Slide");
    lines({"set field RefHolder.target.value 3"});
    EXPECT_FLOAT_EQ(holder()->lastFloat, 3);
    // This REF names the component type directly and so writes the field itself. The slider moves
    // to 4, but Got is not called and lastFloat keeps the 3 from before.
    lines({"set field Slider.value 4"});
    EXPECT_FLOAT_EQ(comp<Slider>("Canvas/Slide")->value(), 4);
    EXPECT_FLOAT_EQ(holder()->lastFloat, 3);

    // .text on a text field sets it as code does (value-changed fires, cut to the limit).
    holder()->target = at("Canvas/Field");
    lines({"set field RefHolder.target.text abcdef"});
    // The limit of 4 cuts "abcdef" to "abcd". There is a single entry, so setting the text fires
    // value-changed but not edit-end.
    EXPECT_EQ(holder()->typed, "[abcd]");

    // .fill keeps within 0..1.
    holder()->target = at("Canvas/Bar");
    lines({"set field RefHolder.target.fill 3", "expect field RefHolder.target.fill 1"});

    // What cannot be set says so.
    EXPECT_EQ(line("set field RefHolder.groups 1").status, 2);
    EXPECT_EQ(line("set field RefHolder.label.text").status, 2);
    EXPECT_EQ(line("set field RefHolder 1").status, 2);
    EXPECT_EQ(line("set field RefHolder.number x").status, 2);
    EXPECT_EQ(line("set field RefHolder.target Nowhere/At/All").status, 2);
}

TEST_F(ScriptRunnerTest, ReferenceFieldsAreSetByPathAndNull) {
    // items[1] is null in the scene, so the first line fills an empty slot. For the label the path
    // names an object, and the Text found on it is what the reference then holds.
    lines({"set field RefHolder.items[1] Canvas/Go", "expect field RefHolder.items[1] Canvas/Go",
           "set field RefHolder.label Target", "expect field RefHolder.label.text \"target text\"",
           "set field RefHolder.target null", "expect field RefHolder.target null"});
    EXPECT_EQ(holder()->items[1].get(), at("Canvas/Go"));
    EXPECT_EQ(holder()->label.get(), comp<Text>("Target"));
    EXPECT_FALSE(holder()->target);
    // A component reference to an object without that component is refused.
    EXPECT_EQ(line("set field RefHolder.label Panel").status, 2);
}

// ---- comparisons
// ------------------------------------------------------------------------------------

TEST_F(ScriptRunnerTest, ExpectComparesByKindWithTolerancesAndAngles) {
    // 2.5 is exact in a float, so the tolerance cases have clear answers: 2.5005 is 0.0005 away
    // and passes, 2.502 is 0.002 away and fails. A value of 3 with tolerance 0.5 is exactly at the
    // limit and passes, so the limit is inclusive.
    holder()->value = 2.5f;
    struct Case {
        const char* line;
        int status;
    } cases[] = {
        {"expect field RefHolder.number 2", 0},
        {"expect field RefHolder.number 3", 1},
        {"expect field RefHolder.number 3 1", 0},    // ints take a tolerance too
        {"expect field RefHolder.value 2.5005", 0},  // floats: within 0.001 ...
        {"expect field RefHolder.value 2.502", 1},
        {"expect field RefHolder.value 3 0.5", 0},  // ... or the tolerance given
        {"expect field RefHolder.value 3 0.4", 1},
        {"expect field RefHolder.target.euler 0 -90 0", 0},  // angles modulo 360
        {"expect field RefHolder.target.euler 360 630 -360", 0},
        {"expect field RefHolder.target.euler 0 90 0", 1},
        {"expect field RefHolder.target.euler 0 269 0 1.5", 0},
        {"expect field RefHolder.target.position 1 2 3", 0},
        {"expect field RefHolder.target.position \"1 2 3\"", 0},
        {"expect field RefHolder.target.position 1 2 3.1", 1},
        {"expect field RefHolder.target.position 1 2", 2},  // three numbers needed
        {"expect field RefHolder.label.color 16 32 48 255", 0},
        {"expect field RefHolder.label.color 16 32 48", 0},        // alpha unchecked
        {"expect field RefHolder.label.color 16 32 49 255", 1},    // bytes exactly ...
        {"expect field RefHolder.label.color 18 30 48 255 2", 0},  // ... or within the tolerance
        {"expect field RefHolder.label.color 16 32 300", 2},
        {"expect field RefHolder.text \"field text\"", 0},
        {"expect field RefHolder.text field", 1},
        {"expect field RefHolder.text \"field text\" 1", 2},  // no tolerance for texts
        {"expect field RefHolder.active true", 0},
        {"expect field RefHolder.active yes", 2},
        {"expect field RefHolder.target Target", 0},
        {"expect field RefHolder.items[1] null", 0},
        {"expect field RefHolder.items[0] null", 1},
        {"expect field RefHolder.items \"[Target, null]\"", 0},
    };
    // The angle cases start from euler 0 270 0: -90 and 630 are the same angle one turn away, and
    // 269 is 1 degree off, within the 1.5 given. In the colour cases 18 30 48 differs from 16 32
    // 48 by at most 2, and 300 is no byte, so it is refused with 2.
    for (const Case& c : cases) {
        ScriptOutcome o = line(c.line);
        EXPECT_EQ(o.status, c.status) << c.line << ": " << o.message;
    }
}

TEST_F(ScriptRunnerTest, AFailedExpectSaysWhatWasExpectedAndWhatCame) {
    // The message repeats the expectation as written and then gives the value found. Texts found
    // are quoted, and the tolerance appears as "(within ...)" when the line gave one.
    EXPECT_EQ(line("expect field RefHolder.number 5").message,
              "expected field RefHolder.number 5, got 2");
    EXPECT_EQ(line("expect field RefHolder.text other").message,
              "expected field RefHolder.text other, got \"field text\"");
    EXPECT_EQ(line("expect field RefHolder.value 1 0.25").message,
              "expected field RefHolder.value 1 (within 0.25), got 0.5");
    EXPECT_EQ(line("expect scene menu").message, "expected scene menu, got refs");
    lines({"set int coins 4"});
    EXPECT_EQ(line("expect int coins 5").message, "expected int coins 5, got 4");
    EXPECT_EQ(line("expect has coins false").message, "expected has coins false, got true");
}

// ---- widgets
// ----------------------------------------------------------------------------------------

TEST_F(ScriptRunnerTest, WidgetCommandsRefuseWidgetsAPlayerCouldNotUse) {
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"click Canvas/Off", "the widget at Canvas/Off is inactive"},
        {"click Canvas/Locked", "the widget at Canvas/Locked is not interactable"},
        {"click Canvas/Frozen", "the widget at Canvas/Frozen is disabled"},
        {"click Canvas/Plain", "Canvas/Plain has no widget"},
        {"click Canvas/Nothing", "no object at \"Canvas/Nothing\""},
        {"release Canvas/Go", "is not pressed"},
        {"slide Canvas/Go 1", "has no Slider"},
        {"type Canvas/Slide \"x\"", "has no TextField"},
        {"click field RefHolder.groups[0].root.button[1]",
         "the widget at Panel/Inner/B is inactive"},
        {"click field RefHolder.items[1]", "RefHolder.items[1] is null"},
    };
    for (const Case& c : cases) {
        ScriptOutcome o = line(c.line);
        EXPECT_EQ(o.status, 1) << c.line << ": " << o.message;
        EXPECT_NE(o.message.find(c.says), std::string::npos) << c.line << ": " << o.message;
    }
    // Off and Locked both have a handler wired to Hit, so a zero count shows that the refused
    // clicks did not fire it.
    EXPECT_EQ(holder()->hits, 0);
    // The field holds an int and can never lead to a widget, so this is a mistake in the script
    // and not a state of the scene.
    EXPECT_EQ(line("click field RefHolder.number").status, 2);  // not an object or a component
}

TEST_F(ScriptRunnerTest, PressedWidgetsHoldTheirOwnPointersUntilReleased) {
    // The second press must not release the first. One widget is named by its path and the other
    // by a REF, and each can later be released by path.
    lines({"press Canvas/Go", "press field RefHolder.groups[0].root.button[0]"});
    Selectable* go = comp<Button>("Canvas/Go");
    Selectable* a = comp<Button>("Panel/A");
    EXPECT_TRUE(go->pressed());
    EXPECT_TRUE(a->pressed());
    EXPECT_EQ(holder()->hits, 0);  // a press alone is no click
    lines({"release Canvas/Go"});
    EXPECT_FALSE(go->pressed());
    EXPECT_TRUE(a->pressed());
    // The click comes with the release: Hit now runs for the first time, with the 5 from the
    // scene.
    EXPECT_EQ(holder()->lastHit, 5);
    lines({"release Panel/A"});
    EXPECT_FALSE(a->pressed());
    // Panel/A was released just above, so there is no press left to end and the command fails.
    EXPECT_EQ(line("release Panel/A").status, 1);
    lines({"click Canvas/Go", "click Canvas/Go"});
    // One hit from the press and release above plus two from the clicks. Panel/A has no onClick,
    // so its release added none.
    EXPECT_EQ(holder()->hits, 3);
}

TEST_F(ScriptRunnerTest, SlideAndTypeFireTheWidgetsHandlers) {
    // The field's limit of 4 counts the space, so "ab cdef" is cut to "ab c". Both of the field's
    // events are wired to Typed, which is why the text shows up twice below.
    lines({"slide Canvas/Slide 12", "type Canvas/Field \"ab cdef\""});
    EXPECT_FLOAT_EQ(holder()->lastFloat, 10);  // clamped to the slider's maximum
    // value-changed with the cut text, then edit-end with it.
    EXPECT_EQ(holder()->typed, "[ab c][ab c]");
    EXPECT_EQ(EventSystem::pressedBy(1000), nullptr);  // nothing left held
}

// ---- frames, loads, handlers
// ----------------------------------------------------------------------

TEST_F(ScriptRunnerTest, FramesAndSecondsRunFramesOfTheFrameTime) {
    lines({"frames 3"});
    // The counts below are running totals: 3, then 60 more for one second at the default frame
    // time of 1/60 s, then 4 more for one second at 0.25 s.
    EXPECT_EQ(driver_.dts.size(), 3u);
    lines({"seconds 1"});
    EXPECT_EQ(driver_.dts.size(), 63u);
    lines({"frametime 0.25", "seconds 1"});
    EXPECT_EQ(driver_.dts.size(), 67u);
    EXPECT_DOUBLE_EQ(driver_.dts.back(), 0.25);
    lines({"seconds 0.3"});  // a part of a frame is a whole frame
    // 0.3 s at 0.25 s a frame is 1.2 frames, rounded up to 2, so the total goes from 67 to 69.
    EXPECT_EQ(driver_.dts.size(), 69u);
    // Time scale 0 does not stop the frames.
    Time::setTimeScale(0);
    lines({"seconds 1"});
    // "seconds" counts in frame times and not in scaled game time; otherwise a scale of 0 would
    // never reach one second. The usual 4 frames are added.
    EXPECT_EQ(driver_.dts.size(), 73u);
    // A frame time of 0 would make the number of frames in a second unbounded, so it is refused,
    // as is a negative count.
    EXPECT_EQ(line("frametime 0").status, 2);
    EXPECT_EQ(line("frames -1").status, 2);
}

TEST_F(ScriptRunnerTest, LoadRunsTheNewScenesFirstFrameAndFailsOnABrokenScene) {
    addScene("other",
             R"({"objects": [{"name": "X", "components": [{"type": "RefHolder", "number": 9}]}]})");
    // "nope" is no registered field of RefHolder. Adding the scene goes through; the error comes
    // when a script loads it.
    addScene("broken",
             R"({"objects": [{"name": "X", "components": [{"type": "RefHolder", "nope": 1}]}]})");
    lines({"load other", "expect scene other", "expect field RefHolder.number 9"});
    EXPECT_EQ(driver_.dts.size(), 2u);  // the load's frame and the new scene's first

    ScriptOutcome o = line("load broken");
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.message.find("scene \"broken\" not loaded"), std::string::npos) << o.message;
    EXPECT_NE(o.message.find("RefHolder.nope"), std::string::npos) << o.message;
    // The failed load left "other" in place, not "refs", since the earlier load had succeeded.
    EXPECT_EQ(engine().activeSceneName(), "other");  // the game stays where it was

    o = line("load missing");
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.message.find("\"missing\""), std::string::npos) << o.message;
}

TEST_F(ScriptRunnerTest, CallPassesTheArgumentByTheHandlersKind) {
    // The same kind of word is read differently for each handler: 4 as an int, 0.5 as a float, and
    // the quoted words as one text with its space kept.
    lines({"call RefHolder.Hit 4", "call RefHolder.Got 0.5", "call RefHolder.Typed \"two words\""});
    EXPECT_EQ(holder()->lastHit, 4);
    EXPECT_FLOAT_EQ(holder()->lastFloat, 0.5f);
    EXPECT_EQ(holder()->typed, "[two words]");
    EXPECT_EQ(comp<RefHolder>("Old")->hits, 0);  // the active one got the call
    // Hit takes an int, so 1.5 is refused, not rounded, and leaving the argument out is refused
    // too.
    EXPECT_EQ(line("call RefHolder.Hit 1.5").status, 2);
    EXPECT_EQ(line("call RefHolder.Hit").status, 2);
    EXPECT_EQ(line("call RefHolder.Nope").status, 2);
    // The scene has no Toggle, yet the status is 2 and not 1: the handler's name is judged before
    // an object is looked for.
    EXPECT_EQ(line("call Toggle.Nope").status, 2);
    EXPECT_EQ(line("call RefHolder").status, 2);
}

// ---- whole scripts
// ----------------------------------------------------------------------------------

TEST_F(ScriptRunnerTest, AMalformedLineStopsTheScriptBeforeAnythingRuns) {
    // The bad word is on the fifth line, and the error says so, because the blank line and the
    // comment line are counted as well.
    int status = runner_.run(
        "print field RefHolder.number\nframes 5\n\n# fine so far\nframes five\n", "s.kds");
    EXPECT_EQ(status, 2);
    // The first line would have printed a value and the second would have run five frames. The
    // empty output and the empty list of frames show that neither was started.
    EXPECT_EQ(out_.str(), "");
    EXPECT_TRUE(driver_.dts.empty());
    EXPECT_EQ(err_.str(), "s.kds:5: frames must be a whole number 0 or more, not \"five\"\n");
}

TEST_F(ScriptRunnerTest, AScriptStopsAtTheFirstFailure) {
    int status = runner_.run(
        "print field RefHolder.number\nexpect field RefHolder.number 3\nprint field "
        "RefHolder.value\n",
        "s.kds");
    EXPECT_EQ(status, 1);
    // Only the print before the failure shows. The third line never ran, and err_ holds the
    // failure alone, without the closing count of commands.
    EXPECT_EQ(out_.str(), "RefHolder.number = 2\n");
    EXPECT_EQ(err_.str(), "s.kds:2: expected field RefHolder.number 3, got 2\n");
}

TEST_F(ScriptRunnerTest, AGoodScriptPrintsOnlyWhatItAsks) {
    int status = runner_.run(
        "set int coins 7   # a comment\nprint int coins\necho \"say \\\"hi\\\"\"\nprint text "
        "none\n",
        "s.kds");
    EXPECT_EQ(status, 0) << err_.str();
    // The C++ escapes leave \"hi\" in the script, and the script's own quoting turns that into
    // "hi". A text that was never saved prints as nothing after the equals sign.
    EXPECT_EQ(out_.str(), "coins = 7\nsay \"hi\"\nnone = \n");
    // The summary goes to err_, so out_ holds just what the script printed. The trailing comment
    // on the first line is not counted as a command.
    EXPECT_EQ(err_.str(), "script: 4 commands, all expectations held\n");
}

TEST_F(ScriptRunnerTest, ExpectLogSeesOnlyLinesSinceTheScriptBegan) {
    Log::info("before the script");
    // The line was logged after the runner was built but before this run, so it fails: the window
    // opens with the run and not with the runner.
    EXPECT_EQ(runner_.run("expect log \"before the script\"\n", "s.kds"), 1);
    Log::info("written now");  // between runs: a new run starts a new window
    EXPECT_EQ(runner_.run("expect log \"written now\"\n", "s.kds"), 1);
    EXPECT_EQ(runner_.run("call RefHolder.Hit 1\n", "s.kds"), 0);
    // A runner that has not run a script yet opens its window when it is built, so single lines
    // can see what was logged since then.
    ScriptRunner fresh(engine(), driver_, out_, err_);
    Log::info("after the start");
    EXPECT_TRUE(fresh.runLine("expect log \"after the start\"").ok());
}

// ---- extensions
// ---------------------------------------------------------------------------------------

TEST_F(ScriptRunnerTest, ServiceCommandsAreCheckedNowAndWorkOnceInstalled) {
    // "net online" is well formed, so the refusal comes from the missing handler. The next four
    // are refused for their words or a missing argument, with the same status.
    ScriptOutcome o = line("net online");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.message.find("net is not available yet"), std::string::npos);
    EXPECT_EQ(line("net sideways").status, 2);
    EXPECT_EQ(line("ad maybe").status, 2);
    EXPECT_EQ(line("screenshot shot.jpg").status, 2);
    EXPECT_EQ(line("expect link").status, 2);

    // The handler below captures this by reference and stays registered until the fixture resets
    // the extensions, so no "net" command may run once the test body has ended.
    std::vector<std::string> seen;
    // The result is true when the handler is accepted. args holds the words after the command, so
    // args.at(0) is "offline" for "net offline".
    EXPECT_TRUE(ScriptRunner::addCommand("net", [&](ScriptCommandContext& c) {
        seen.push_back(c.args.at(0).text);
        return ScriptOutcome::success();
    }));
    // A command can be two words long. Both are left out of args, which then starts with the link.
    EXPECT_TRUE(ScriptRunner::addCommand("expect link", [&](ScriptCommandContext& c) {
        return c.args.at(0).text == "https://example.org"
                   ? ScriptOutcome::success()
                   : ScriptOutcome::failed("expected link, got none");
    }));
    lines({"net offline", "expect link \"https://example.org\""});
    EXPECT_EQ(seen, std::vector<std::string>{"offline"});
    EXPECT_EQ(line("expect link other").status, 1);
    EXPECT_EQ(line("net sideways").status, 2);  // the words are still checked

    // Built-ins keep their meaning.
    EXPECT_FALSE(ScriptRunner::addCommand(
        "click", [](ScriptCommandContext&) { return ScriptOutcome::success(); }));
    EXPECT_FALSE(ScriptRunner::addCommand(
        "expect field", [](ScriptCommandContext&) { return ScriptOutcome::success(); }));
    // A new word becomes a command.
    EXPECT_TRUE(ScriptRunner::addCommand("honk", [](ScriptCommandContext& c) {
        c.out << "honk " << c.args.size() << "\n";
        return ScriptOutcome::success();
    }));
    lines({"honk a b"});
    // The count is 2 because the command word itself is not among the arguments. What the handler
    // writes to c.out arrives in the runner's output stream.
    EXPECT_EQ(out_.str(), "honk 2\n");
}

TEST_F(ScriptRunnerTest, SuffixesCanBeAddedAndReplacedWithAFallback) {
    // Only `get` is filled in and `set` is left empty, which is what makes the suffix read-only.
    ScriptSuffix name;
    name.kind = ScriptValue::Kind::Text;
    name.get = [](const SuffixTarget& t) -> Result<ScriptValue> {
        return ScriptValue::ofText(t.object->name());
    };
    ScriptRunner::addSuffix("name", name);
    // The second REF starts from a Text reference, not an object. The suffix still receives the
    // object that the Text sits on.
    lines({"expect field RefHolder.target.name Target", "expect field RefHolder.label.name Label"});
    EXPECT_EQ(line("set field RefHolder.target.name X").status, 2);  // read-only

    // A material colour that falls back to the widget colour it replaces.
    ScriptSuffix widget = *ScriptRunner::findSuffix("color");
    ScriptSuffix color = widget;
    // Only `get` is replaced; the kind and the setter stay as copied. Target answers with 9 9 9,
    // and the label is passed on to the copied suffix, which reads its own 16 32 48.
    color.get = [widget](const SuffixTarget& t) -> Result<ScriptValue> {
        if (t.object->name() == "Target") return ScriptValue::ofColor(Color::fromBytes(9, 9, 9));
        return widget.get(t);
    };
    ScriptRunner::addSuffix("color", color);
    lines({"expect field RefHolder.target.color 9 9 9 255",
           "expect field RefHolder.label.color 16 32 48 255"});

    // Takes away the added "name" and puts the built-in "color" back, instead of leaving the
    // script without a colour suffix.
    ScriptRunner::resetExtensions();
    EXPECT_EQ(ScriptRunner::findSuffix("name"), nullptr);
    // The status is 1 and not 2: .color still exists, but it now reads the Text's real colour
    // instead of 9 9 9.
    EXPECT_EQ(line("expect field RefHolder.target.color 9 9 9 255").status, 1);
    lines({"expect field RefHolder.target.color 255 255 255 255"});  // Target's Text, white
}

}  // namespace
}  // namespace kd::test
