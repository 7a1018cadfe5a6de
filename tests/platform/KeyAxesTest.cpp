// Named axes of keys and sticks from the bindings file: rows read and checked, keys and the
// stick's dead zone turned into the axis kd::Input offers, and the shipped steering axis.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"
#include "platform/ui/TextField.h"
#include "tests/platform/UiFixture.h"

namespace kd::test {
namespace {

// Axis rows are followed from JSON text to the value a game reads. KeyBindings::parseAxes turns
// the "axes" list into KeyAxis records, KeyBindings::read combines held keys and sticks into an
// AxisState, and KeyBindings::install has that state written to Input::axis as the engine steps.
// Log and Input are shared by the whole process, so tests clear the log before looking at it and
// reset the input between cases.
TEST(KeyAxesParse, BadRowsAreWarnedAndSkipped) {
    Log::setEcho(false);
    Log::clear();
    struct Row {
        const char* json;
        const char* warning;  // nullptr: the row is kept
    } rows[] = {
        {R"({"name": "steer", "negative": ["left"], "positive": ["right", "pad dpright"], "sticks": ["leftx"]})",
         nullptr},
        {R"(7)", "t.json: axis 2 skipped: not an object"},
        {R"({"negative": ["a"]})", "t.json: axis 3 skipped: needs a \"name\""},
        {R"({"name": "x", "negative": "a"})", "t.json: axis 4 (x) skipped: \"negative\" must be a list of names"},
        {R"({"name": "y", "positive": ["Right"]})", "t.json: axis 5 (y) skipped: \"Right\" is not a key name"},
        {R"({"name": "z", "sticks": ["leftz"]})",
         "t.json: axis 6 (z) skipped: \"leftz\" is not a stick axis (leftx, lefty, rightx, righty)"},
        {R"({"name": "d", "sticks": ["lefty"], "deadZone": 1.5})",
         "t.json: axis 7 (d) skipped: \"deadZone\" must be a number from 0 to 0.95"},
        {R"({"name": "t", "sticks": ["lefty"], "deadZone": "big"})",
         "t.json: axis 8 (t) skipped: \"deadZone\" must be a number from 0 to 0.95"},
        {R"({"name": "empty"})", "t.json: axis 9 (empty) skipped: names no key or stick"},
        {R"({"name": "look", "sticks": ["rightx"], "deadZone": 0})", nullptr},
    };
    std::string json = R"({"bindings": [], "axes": [)";
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        if (i) json += ',';
        json += rows[i].json;
    }
    json += "]}";
    Result<std::vector<KeyAxis>> r = KeyBindings::parseAxes(json, "t.json");
    // Bad rows do not fail the parse: the result is still good and holds the rows that were kept,
    // here the first and the last.
    ASSERT_TRUE(r) << r.error();
    ASSERT_EQ(r.value().size(), 2u);
    EXPECT_EQ(r.value()[0].name, "steer");
    EXPECT_EQ(r.value()[0].negative, (std::vector<std::string>{"left"}));
    EXPECT_EQ(r.value()[0].positive, (std::vector<std::string>{"right", "pad dpright"}));
    // The file says "leftx" but the record holds "pad leftx", the name the stick has in Input. Key
    // names get no such prefix, so "pad dpright" is written out in full.
    EXPECT_EQ(r.value()[0].sticks, (std::vector<std::string>{"pad leftx"}));
    // The row gives no dead zone, so this is the default. The explicit 0 of "look" below must not
    // be mistaken for a missing value.
    EXPECT_FLOAT_EQ(r.value()[0].deadZone, 0.15f);
    EXPECT_EQ(r.value()[1].name, "look");
    EXPECT_FLOAT_EQ(r.value()[1].deadZone, 0);
    for (const Row& row : rows)
        if (row.warning) {
            EXPECT_TRUE(Log::contains(row.warning)) << row.warning;
        }
    Log::setEcho(true);
}

// A missing list is fine, even when the text is an array and not an object, but an "axes" that is
// not a list or a text cut short is an error.
TEST(KeyAxesParse, NoTableIsNoAxesAndBrokenTextsAreRefused) {
    struct Case {
        const char* json;
        bool ok;
    } cases[] = {
        {R"({"bindings": []})", true},
        {R"({"axes": {"name": "steer"}})", false},
        {R"({"axes": [)", false},
        {R"([1, 2])", true},
    };
    for (const Case& c : cases) {
        Result<std::vector<KeyAxis>> r = KeyBindings::parseAxes(c.json, "t.json");
        EXPECT_EQ(r.ok(), c.ok) << c.json;
        if (r) {
            EXPECT_TRUE(r.value().empty()) << c.json;
        }
    }
}

class KeyAxesTest : public UiFixture {
protected:
    // Keys and sticks set by a test would otherwise still be held when the next one starts.
    ~KeyAxesTest() override { Input::reset(); }
};

TEST_F(KeyAxesTest, KeysAndTheStickMakeTheAxis) {
    // With a dead zone of 0.2 the rest of the travel is stretched over 0 to 1: 0.6 gives (0.6 -
    // 0.2) / (1 - 0.2) = 0.5, exactly 0.2 gives 0, and a full push still gives 1.
    const KeyAxis axis{"steer", {"left", "a"}, {"right", "d"}, {"pad leftx", "pad rightx"}, 0.2f};
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        float leftx, rightx;
        AxisState expected;
    } cases[] = {
        {"nothing", {}, 0, 0, {0, 0}},
        {"a negative key", {"a"}, 0, 0, {-1, 0}},
        {"a positive key", {"right"}, 0, 0, {1, 0}},
        {"two keys of one side", {"left", "a"}, 0, 0, {-1, 0}},
        {"both sides cancel", {"left", "d"}, 0, 0, {0, 0}},
        {"inside the dead zone", {}, 0.2f, 0, {0, 0}},
        {"past it, rescaled", {}, 0.6f, 0, {0, 0.5f}},
        {"all the way", {}, -1, 0, {0, -1}},
        {"the stick pushed furthest wins", {}, 0.6f, -1, {0, -1}},
        {"keys and the stick both count", {"a"}, 1, 0, {-1, 1}},
    };
    for (const Case& c : cases) {
        Input::reset();
        for (const char* k : c.keys) Input::keyDown(k);
        Input::setPadAxis("pad leftx", c.leftx);
        Input::setPadAxis("pad rightx", c.rightx);
        step(1);
        AxisState got = KeyBindings::read(axis, false);
        // Keys count per side, not per key: "left" and "a" together give -1, not -2, and one key
        // from each side gives 0.
        EXPECT_EQ(got.keys, c.expected.keys) << c.what;
        EXPECT_NEAR(got.stick, c.expected.stick, 1e-5) << c.what;
        // While a text field is being typed into, the keys type and do not steer.
        EXPECT_EQ(KeyBindings::read(axis, true).keys, 0) << c.what;
    }
    // With the stick at 0 the keys decide. Otherwise the stick wins even against a full key press,
    // so 1 and -0.25 give -0.25.
    EXPECT_FLOAT_EQ((AxisState{1, 0}).value(), 1);
    EXPECT_FLOAT_EQ((AxisState{1, -0.25f}).value(), -0.25f) << "the stick, when off centre";
}

TEST_F(KeyAxesTest, InstalledAxesAreWrittenEachFrameAndZeroedWhenReplaced) {
    loadScene("empty", R"({"objects": []})");
    KeyBindings::install(engine(), {}, {{"steer", {"left"}, {"right"}, {"pad leftx"}, 0.15f}});
    Input::keyDown("right");
    step(1);
    EXPECT_EQ(Input::axis("steer").keys, 1);
    Input::keyUp("right");
    // Comparisons with NaN are false, so a plain dead-zone test could let it through and spoil
    // whatever is computed from the axis.
    Input::setPadAxis("pad leftx", std::nanf(""));
    step(1);
    EXPECT_EQ(Input::axis("steer"), AxisState{}) << "released, and a stick that is no number reads 0";
    // Held from here to the end of the test, so the zeros below come from replacing the table and
    // not from a released key.
    Input::keyDown("left");
    step(1);
    EXPECT_EQ(Input::axis("steer").keys, -1);
    KeyBindings::install(engine(), {});
    // Checked before another step: install itself has to zero the old axis, because nothing would
    // write it afterwards.
    EXPECT_EQ(Input::axis("steer"), AxisState{}) << "the replaced table lets go of its axes";
    step(1);
    EXPECT_EQ(Input::axis("steer"), AxisState{});
    EXPECT_EQ(Input::axis("never written"), AxisState{});
}

TEST(KeyAxesParse, ShippedTableSteersWithTheArrowsLettersAndLeftStick) {
    Log::setEcho(false);
    Log::clear();
    const std::string path = std::string(KESTRALA_SOURCE_DIR) + "/assets/input/bindings.json";
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Result<std::vector<KeyAxis>> r = KeyBindings::parseAxes(text, path);
    ASSERT_TRUE(r) << r.error();
    // A skipped row would leave a warning, so an empty log means the whole shipped table was
    // accepted. The message asks for the first line only if there is one.
    EXPECT_EQ(Log::lineCount(), 0u) << (Log::lines().empty() ? "" : Log::lines().front());
    // Points into the vector held by r, so r must stay alive and unchanged while it is used.
    const KeyAxis* steerAxis = nullptr;
    for (const KeyAxis& a : r.value())
        if (a.name == "steer") steerAxis = &a;
    ASSERT_NE(steerAxis, nullptr);
    auto has = [](const std::vector<std::string>& v, const char* k) {
        return std::find(v.begin(), v.end(), k) != v.end();
    };
    for (const char* k : {"left", "a"}) EXPECT_TRUE(has(steerAxis->negative, k)) << k;
    for (const char* k : {"right", "d"}) EXPECT_TRUE(has(steerAxis->positive, k)) << k;
    EXPECT_TRUE(has(steerAxis->sticks, "pad leftx"));
    // The same keys still press the steering buttons of the buttons scheme.
    Result<std::vector<KeyBinding>> b = KeyBindings::loadFile(path);
    ASSERT_TRUE(b) << b.error();
    // Both start false, so a widget that no binding names fails the test. The two keys must be in
    // the same binding, and if several name the widget, the last one decides.
    bool sol = false, sag = false;
    for (const KeyBinding& kb : b.value()) {
        if (has(kb.widgets, "Sol")) sol = has(kb.keys, "left") && has(kb.keys, "a");
        if (has(kb.widgets, "Sag")) sag = has(kb.keys, "right") && has(kb.keys, "d");
    }
    EXPECT_TRUE(sol);
    EXPECT_TRUE(sag);
    Log::setEcho(true);
}

}  // namespace
}  // namespace kd::test
