// Keys pressing widgets through the table of bindings: held keys hold a button until the last of
// its keys is up, releases click, the first usable widget of a binding's list is the one pressed,
// and bad rows of the table are warned about and skipped.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"
#include "platform/core/Log.h"
#include "platform/ui/TextField.h"
#include "tests/platform/UiFixture.h"

namespace kd::test {
namespace {

using Events = std::vector<std::string>;

// Builds the scene text of one button whose three event lists carry the number n, so button("Gaz",
// 1) reports "Down 1", "Up 1" and "Hit 1" and the log tells which button was used. The extra text
// is pasted between the name and the components, so it has to bring its own trailing comma, as
// "active": false, does for Pause.
std::string button(const std::string& name, int n, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", )" + extra +
           R"("components": [{"type": "Button", "onClick": [)" + call("Hit", n) +
           "], \"onDown\": [" + call("Down", n) + "], \"onUp\": [" + call("Up", n) + "]}]}";
}

// Gives each test the same canvas, with a different number for each button that reports events.
// The order of the objects matters: the Back inside Panel (4) comes before the Back directly under
// Canvas (6), and the lookup cases depend on that.
class KeyBindingsTest : public UiFixture {
protected:
    // Also called by hand from a test that needs the scene rebuilt between its rows, so it must
    // work on a fixture that has already been used.
    void SetUp() override {
        loadScene("keys", R"({"objects": [
            {"name": "Probe", "components": [{"type": "UiTestProbe"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                )" + button("Gaz", 1) +
                              R"(,
                )" + button("Pause", 2, R"("active": false, )") +
                              R"(,
                )" + button("Locked", 3, "") +
                              R"(,
                {"name": "Panel", "children": [)" +
                              button("Back", 4) + "," + button("Close", 5) + R"(]},
                )" + button("Back", 6) +
                              R"(,
                {"name": "Off", "components": [{"type": "Button", "enabled": false}]},
                {"name": "Bare"},
                {"name": "Plate", "components": [{"type": "TextField"}]}]}]})");
        // Locked stays active and enabled and only stops being interactable, which makes it a
        // different case from Pause (inactive object) and Off (disabled component).
        comp<Button>("Canvas/Locked")->interactable = false;
        // The first frame runs before the events are cleared, so anything logged while the scene
        // starts up stays out of the exact comparisons in the tests.
        step(1);
        events().clear();
    }
    // Input is static and outlives the fixture. Some tests end with a key still down, and without
    // the reset that key would count as held in the next test.
    ~KeyBindingsTest() override { Input::reset(); }

    // Replaces whatever table was installed before, so a test may call it repeatedly and still
    // have one table at work.
    void bind(std::vector<KeyBinding> table) { KeyBindings::install(engine(), std::move(table)); }
};

TEST_F(KeyBindingsTest, HeldKeyHoldsTheWidgetAndItsReleaseClicks) {
    bind({{"throttle", {"up"}, {"Gaz"}}});
    Input::keyDown("up");
    step(1);
    EXPECT_EQ(events(), (Events{"Down 1"}));
    // The key's own pointer holds it: no finger does.
    Button* gaz = comp<Button>("Canvas/Gaz");
    EXPECT_EQ(EventSystem::pressedBy(KeyBindings::kFirstPointerId), gaz);
    EXPECT_EQ(EventSystem::pressedBy(0), nullptr);
    // A finger that taps elsewhere meanwhile does not let go of it.
    Input::touchDown(0, {5, 5});
    Input::touchUp(0, {5, 5});
    step(10);
    EXPECT_TRUE(gaz->pressed());
    EXPECT_EQ(events(), (Events{"Down 1"}));
    Input::keyUp("up");
    step(1);
    // The release is reported before the click, and both come in the frame that sees the key go
    // up.
    EXPECT_EQ(events(), (Events{"Down 1", "Up 1", "Hit 1"}));
    EXPECT_FALSE(gaz->pressed());
    // More frames with the key up must add nothing: the count stays at the three events already
    // seen.
    step(3);
    EXPECT_EQ(events().size(), 3u);
}

// A held widget that goes away lets go at once, its release running but no click: the pause
// panel hiding a held throttle, a scene load destroying it. Fingers, scripts and keys alike.
TEST_F(KeyBindingsTest, HiddenOrDestroyedWidgetLetsGoOfItsPointer) {
    struct Case {
        const char* what;
        bool byKey;      // held by the key binding, else by a pointer as a finger or script holds
        bool destroy;    // destroyed (end of frame), else deactivated
    };
    const Case cases[] = {
        {"a finger's press, hidden", false, false},
        {"a finger's press, destroyed", false, true},
        {"a key's press, hidden", true, false},
        {"a key's press, destroyed", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Installed anew for each row, after the scene has been rebuilt by the row before.
        bind({{"throttle", {"up"}, {"Gaz"}}});
        GameObject* gaz = at("Canvas/Gaz");
        ASSERT_NE(gaz, nullptr);
        events().clear();
        if (c.byKey) {
            Input::keyDown("up");
            step(1);
        } else {
            // Presses the widget directly, without a frame in between, so "Down 1" is already
            // logged when it is checked below.
            ASSERT_TRUE(EventSystem::pointerDown(*gaz, 1000));
        }
        ASSERT_EQ(events(), (Events{"Down 1"}));
        const int pointer = c.byKey ? KeyBindings::kFirstPointerId : 1000;
        // The two ways of going away differ in timing. Destruction takes effect at the end of a
        // frame and so needs a step, while deactivation must release the pointer inside setActive
        // itself, which is why no step follows it.
        if (c.destroy) {
            engine().destroy(gaz);
            step(1);
        } else {
            gaz->setActive(false);
        }
        EXPECT_EQ(events(), (Events{"Down 1", "Up 1"}));
        EXPECT_EQ(EventSystem::pressedBy(pointer), nullptr);
        // Only the hidden rows go on from here; after a destroy the gaz pointer is stale and must
        // not be used.
        if (!c.destroy) {
            // Shown again with the key still held: nothing presses it until the key goes down anew.
            gaz->setActive(true);
            step(3);
            EXPECT_FALSE(gaz->getComponent<Button>()->pressed());
            EXPECT_EQ(events(), (Events{"Down 1", "Up 1"}));
            if (c.byKey) {
                Input::keyUp("up");
                step(1);
                EXPECT_EQ(events(), (Events{"Down 1", "Up 1"})) << "no second release, no click";
                // A new key press works again, which shows that the earlier forced release left
                // the binding usable.
                Input::keyDown("up");
                step(1);
                EXPECT_EQ(events(), (Events{"Down 1", "Up 1", "Down 1"}));
            }
        }
        // The key may still be down and the button still held at this point, and both states are
        // static. They are dropped before the scene is replaced, so the next row starts with
        // nothing pressed.
        Input::reset();
        EventSystem::reset();
        SetUp();  // a fresh scene for the next row
    }
}

// Both changes of the key arrive before a single frame runs. The first frame reports only the
// press and the next one the release and click, so a quick tap is neither lost nor squeezed into
// one frame.
TEST_F(KeyBindingsTest, TapBetweenFramesIsHeldForOneFrame) {
    bind({{"throttle", {"up"}, {"Gaz"}}});
    Input::keyDown("up");
    Input::keyUp("up");
    step(1);
    EXPECT_EQ(events(), (Events{"Down 1"}));
    step(1);
    EXPECT_EQ(events(), (Events{"Down 1", "Up 1", "Hit 1"}));
}

TEST_F(KeyBindingsTest, TwoKeysOfOneBindingHoldUntilTheLastIsUp) {
    bind({{"throttle", {"up", "w", "pad a"}, {"Gaz"}}});
    Input::keyDown("up");
    step(1);
    Input::keyDown("w");
    step(1);
    Input::keyUp("up");
    step(2);
    EXPECT_EQ(events(), (Events{"Down 1"})) << "a second key neither presses again nor releases";
    // One key goes down and another comes up within the same frame. "pad a" is down by the end of
    // it, so the hand-over must not let go of the button.
    Input::keyDown("pad a");
    Input::keyUp("w");
    step(1);
    EXPECT_EQ(events(), (Events{"Down 1"}));
    Input::keyUp("pad a");
    step(1);
    EXPECT_EQ(events(), (Events{"Down 1", "Up 1", "Hit 1"}));
}

TEST_F(KeyBindingsTest, FirstUsableWidgetOfTheListIsPressed) {
    // The numbers are those given to the buttons in SetUp. "Back" alone finds the one in Panel
    // first, hence 4; "Canvas/Back" must match the whole path and gives 6; "Canvas/Gaz/Back"
    // matches nothing, so the list moves on to Close, 5.
    struct Case {
        const char* what;
        std::vector<std::string> widgets;
        int hit;  // the button clicked, 0 for none
    } cases[] = {
        {"an inactive one is skipped", {"Pause", "Gaz"}, 1},
        {"a locked one is skipped", {"Locked", "Gaz"}, 1},
        {"a disabled widget is skipped", {"Off", "Gaz"}, 1},
        {"an object without a widget is skipped", {"Bare", "Gaz"}, 1},
        {"a missing name is skipped", {"Nowhere", "Gaz"}, 1},
        {"a name is found at any depth, the first in scene order", {"Back"}, 4},
        {"a path names one object", {"Canvas/Back"}, 6},
        {"a path that leads nowhere", {"Canvas/Gaz/Back", "Close"}, 5},
        {"nothing usable: nothing happens", {"Pause", "Locked", "Nowhere"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events().clear();
        KeyBinding b{"test", {"space"}, c.widgets};
        bind({b});
        // Asked before the key goes down, so the lookup and the real press are checked against the
        // same scene state: null has to go with no events, and a widget with a full press and
        // click.
        Selectable* t = KeyBindings::target(scene(), b);
        Input::keyDown("space");
        step(1);
        Input::keyUp("space");
        step(1);
        if (c.hit == 0) {
            EXPECT_EQ(t, nullptr);
            EXPECT_TRUE(events().empty());
        } else {
            ASSERT_NE(t, nullptr);
            std::string n = std::to_string(c.hit);
            EXPECT_EQ(events(), (Events{"Down " + n, "Up " + n, "Hit " + n}));
        }
    }
}

TEST_F(KeyBindingsTest, WidgetThatAppearsIsPressedByTheNextKeyDown) {
    bind({{"pause", {"p"}, {"Pause"}}});
    // Pause is inactive now, so this press finds no widget. It is not kept for later: showing
    // Pause while the key is held changes nothing.
    Input::keyDown("p");
    step(1);
    at("Canvas/Pause")->setActive(true);
    step(2);
    EXPECT_TRUE(events().empty()) << "a key held from before presses nothing new";
    Input::keyUp("p");
    step(1);
    Input::keyDown("p");
    // Down and up before one frame need two frames to play out, "Down 2" in the first and "Up 2"
    // with "Hit 2" in the second.
    Input::keyUp("p");
    step(2);
    EXPECT_EQ(events(), (Events{"Down 2", "Up 2", "Hit 2"}));
}

TEST_F(KeyBindingsTest, WidgetHiddenWhileHeldIsReleasedWithoutAClick) {
    bind({{"throttle", {"up"}, {"Gaz"}}});
    Input::keyDown("up");
    step(1);
    at("Canvas/Gaz")->setActive(false);
    // The button is hidden and the key released before the same frame. "Up 1" must appear once,
    // not once for each cause, and no click may follow.
    Input::keyUp("up");
    step(1);
    EXPECT_EQ(events(), (Events{"Down 1", "Up 1"}));
}

// The new scene has a button of the same name but numbered 7, so a release that reached it by name
// would show up as "Up 7" or "Hit 7". Letting go of the old key must add no event, and the next
// tap must work on the new button alone.
TEST_F(KeyBindingsTest, SceneLoadWhileHeldLeavesNothingBehind) {
    bind({{"throttle", {"up"}, {"Gaz"}}});
    Input::keyDown("up");
    step(1);
    loadScene("other", R"({"objects": [{"name": "Probe", "components": [{"type": "UiTestProbe"}]},
        )" + button("Gaz", 7) +
                           "]}");
    Input::keyUp("up");
    step(2);
    EXPECT_EQ(events(), (Events{"Down 1"}));
    Input::keyDown("up");
    Input::keyUp("up");
    step(2);
    EXPECT_EQ(events(), (Events{"Down 1", "Down 7", "Up 7", "Hit 7"}));
}

TEST_F(KeyBindingsTest, FocusedTextFieldTakesTheKeys) {
    bind({{"throttle", {"w"}, {"Gaz"}}, {"back", {"escape"}, {"Close"}}});
    // With the field focused neither binding may fire, though Gaz and Close are both usable.
    comp<TextField>("Canvas/Plate")->focus();
    Input::keyDown("w");
    Input::keyDown("escape");
    step(1);
    Input::keyUp("w");
    Input::keyUp("escape");
    step(1);
    EXPECT_TRUE(events().empty());
    // Escape must not have taken the focus away either.
    EXPECT_TRUE(comp<TextField>("Canvas/Plate")->focused());
}

TEST_F(KeyBindingsTest, InstallingAgainReplacesTheTableAndLetsGo) {
    bind({{"throttle", {"up"}, {"Gaz"}}});
    Input::keyDown("up");
    step(1);
    // Unlike hiding the widget, installing a table ends the press as a normal release with a
    // click, and at once: no frame runs before the check.
    bind({{"throttle", {"up"}, {"Gaz"}}});
    EXPECT_EQ(events(), (Events{"Down 1", "Up 1", "Hit 1"}));
    events().clear();
    // The key is still down from the old table. Its release must log nothing, and the new press
    // must log a single "Down 1"; a leftover old table would show as extra events.
    Input::keyUp("up");
    step(1);
    Input::keyDown("up");
    step(1);
    EXPECT_EQ(events(), (Events{"Down 1"})) << "one table, one press";
}

TEST(KeyBindingsParse, BadRowsAreWarnedAndSkipped) {
    Log::setEcho(false);
    // The log is shared by all tests, so older lines could satisfy the searches for warnings
    // below.
    Log::clear();
    struct Row {
        const char* json;
        const char* warning;  // nullptr: the row is kept
    } rows[] = {
        {R"({"name": "good", "keys": ["up"], "buttons": ["a", "righttrigger"], "widgets": ["Gaz"]})",
         nullptr},
        {R"(["up"])", "t.json: binding 2 skipped: not an object"},
        {R"({"name": 3, "keys": ["up"], "widgets": ["Gaz"]})",
         "t.json: binding 3 skipped: \"name\" must be a text"},
        {R"({"name": "k", "keys": "up", "widgets": ["Gaz"]})",
         "t.json: binding 4 (k) skipped: \"keys\" must be a list of names"},
        {R"({"name": "e", "keys": [""], "widgets": ["Gaz"]})",
         "t.json: binding 5 (e) skipped: \"keys\" holds an empty name"},
        {R"({"name": "n", "keys": [7], "widgets": ["Gaz"]})",
         "t.json: binding 6 (n) skipped: \"keys\" holds 7"},
        {R"({"name": "p", "buttons": ["turbo"], "widgets": ["Gaz"]})",
         "t.json: binding 7 (p) skipped: \"turbo\" is not a gamepad button"},
        {R"({"name": "none", "widgets": ["Gaz"]})",
         "t.json: binding 8 (none) skipped: names no key or button"},
        {R"({"name": "nowhere", "keys": ["up"], "widgets": []})",
         "t.json: binding 9 (nowhere) skipped: names no widget"},
        {R"({"keys": ["x"], "buttons": ["dpup"], "widgets": ["Canvas/Lights"]})", nullptr},
    };
    // Rows are numbered from 1 in the warnings, so rows[1] is "binding 2". The extra "comment"
    // member must be ignored without failing the parse.
    std::string json = R"({"comment": "rows", "bindings": [)";
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        if (i) json += ',';
        json += rows[i].json;
    }
    json += "]}";
    Result<std::vector<KeyBinding>> r = KeyBindings::parse(json, "t.json");
    ASSERT_TRUE(r) << r.error();
    // Only the first and last of the ten rows survive. The count is asserted because the lines
    // below index into the result.
    ASSERT_EQ(r.value().size(), 2u);
    EXPECT_EQ(r.value()[0].name, "good");
    // Gamepad buttons join the keys after them, with "pad " put in front, so "a" becomes "pad a"
    // and one list serves both kinds.
    EXPECT_EQ(r.value()[0].keys, (std::vector<std::string>{"up", "pad a", "pad righttrigger"}));
    EXPECT_EQ(r.value()[0].widgets, (std::vector<std::string>{"Gaz"}));
    EXPECT_EQ(r.value()[1].keys, (std::vector<std::string>{"x", "pad dpup"}));
    for (const Row& row : rows) {
        if (row.warning) {
            EXPECT_TRUE(Log::contains(row.warning)) << row.warning;
        }
    }
    Log::setEcho(true);
}

TEST(KeyBindingsParse, UnknownKeyNamesAreWarnedNamingTheBindingAndDropped) {
    Log::setEcho(false);
    Log::clear();
    // An unknown name costs a binding that one key, not the whole row: "gas" keeps "up", and the
    // row with "left control" lives on through its button. Case counts, so "W" is refused although
    // "w" is a key.
    struct Row {
        const char* json;
        std::vector<std::string> keys;  // what the binding keeps; empty: the row is skipped
        const char* warning;            // nullptr: no warning
    } rows[] = {
        {R"({"name": "gas", "keys": ["up", "zz"], "widgets": ["Gaz"]})",
         {"up"},
         "t.json: binding 1 (gas): \"zz\" is not a key name; the binding does not use it"},
        {R"({"name": "caps", "keys": ["W"], "widgets": ["Gaz"]})",
         {},
         "t.json: binding 2 (caps): \"W\" is not a key name; the binding does not use it"},
        {R"({"keys": ["left control"], "buttons": ["b"], "widgets": ["Fren"]})",
         {"pad b"},
         "t.json: binding 3: \"left control\" is not a key name; the binding does not use it"},
        {R"({"name": "named", "keys": ["left ctrl", "pad x", "f5", "[2]", "keypad +", ";"], "widgets": ["X"]})",
         {"left ctrl", "pad x", "f5", "[2]", "keypad +", ";"},
         nullptr},
        {R"({"name": "badpad", "keys": ["pad turbo"], "widgets": ["X"]})",
         {},
         "t.json: binding 5 (badpad): \"pad turbo\" is not a key name; the binding does not use "
         "it"},
    };
    std::string json = R"({"bindings": [)";
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        if (i) json += ',';
        json += rows[i].json;
    }
    json += "]}";
    Result<std::vector<KeyBinding>> r = KeyBindings::parse(json, "t.json");
    ASSERT_TRUE(r) << r.error();
    std::vector<std::vector<std::string>> kept;
    for (const KeyBinding& b : r.value()) kept.push_back(b.keys);
    std::vector<std::vector<std::string>> want;
    for (const Row& row : rows)
        if (!row.keys.empty()) want.push_back(row.keys);
    // Comparing whole lists checks the order and the dropped rows together: bindings 1, 3 and 4
    // remain, while 2 and 5 lost their only key.
    EXPECT_EQ(kept, want);
    for (const Row& row : rows)
        if (row.warning) {
            EXPECT_TRUE(Log::contains(row.warning)) << row.warning;
        }
    // A row left without keys gets a second warning, the same one as a row that never named any.
    EXPECT_TRUE(Log::contains("t.json: binding 2 (caps) skipped: names no key or button"));
    Log::setEcho(true);
}

// Here the text as a whole fails with an error, whereas a single bad row only costs that row. A
// wrong top-level type and a "bindings" that is no list share one message.
TEST(KeyBindingsParse, TextsThatAreNoTableAreRefused) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {"{\"bindings\": [", "t.json: not JSON"},
        {"[]", "t.json: needs a list \"bindings\""},
        {R"({"bindings": {"name": "x"}})", "t.json: needs a list \"bindings\""},
    };
    for (const Case& c : cases) {
        Result<std::vector<KeyBinding>> r = KeyBindings::parse(c.json, "t.json");
        ASSERT_FALSE(r) << c.json;
        EXPECT_EQ(r.error(), c.error);
    }
    EXPECT_FALSE(KeyBindings::loadFile("/nonexistent/bindings.json"));
}

TEST(KeyBindingsParse, ShippedTableIsCleanAndCoversTheControls) {
    Log::setEcho(false);
    Log::clear();
    Result<std::vector<KeyBinding>> r =
        KeyBindings::loadFile(std::string(KESTRALA_SOURCE_DIR) + "/assets/input/bindings.json");
    ASSERT_TRUE(r) << r.error();
    // Any logged line fails the test, not only warnings about bindings; the first line is shown as
    // the reason.
    EXPECT_EQ(Log::lineCount(), 0u) << (Log::lines().empty() ? "" : Log::lines().front());
    std::set<std::string> widgets, keys;
    for (const KeyBinding& b : r.value()) {
        widgets.insert(b.widgets.begin(), b.widgets.end());
        // The set spans all bindings, and insert reports false for a key already in it, so a key
        // repeated within one row or across two is caught. Gamepad buttons are covered too,
        // through their "pad " names.
        for (const std::string& k : b.keys)
            EXPECT_TRUE(keys.insert(k).second) << k << " is bound twice";
    }
    // The play controls' widgets (head lights have no button in any scene yet, so no key).
    for (const char* w : {"Gaz", "Fren", "El_Fren", "Sol", "Sag", "VitesD", "VitesR", "CarHorn",
                          "WiperOn", "WiperOff", "TCSon", "TCSoff", "ABSon", "ABSoff", "ESPon",
                          "ESPoff", "Camera", "Pause", "Continue", "Reset", "SignalLeft",
                          "SignalRight", "SignalAll", "GearUp", "GearDown", "Back", "Close"})
        EXPECT_TRUE(widgets.count(w)) << w << " is pressed by no key";
    // The window's tilt keys and the car's own reset key stay free.
    for (const char* k : {"j", "k", "return"}) EXPECT_FALSE(keys.count(k)) << k;
    Log::setEcho(true);
}

}  // namespace
}  // namespace kd::test
