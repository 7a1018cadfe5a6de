// Widgets used through the interface layer: sliders dragged along their rectangle and set from
// code, toggle groups, text fields typed into, buttons whose listeners are replaced at run time,
// the order in which a panel's buttons are found, and image fill amounts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "tests/platform/UiFixture.h"

namespace kd::test {
namespace {

using Events = std::vector<std::string>;

// Checks widgets through what a player and the game's code can observe: touches and typed keys go
// in, and the widget's state and a record of handler calls come out. The scene binds handlers that
// append lines such as "Value 5" to events(), so a test can compare both how often a handler ran
// and in what order. Tests that check a second phase clear that record first. Most cases build on
// the state left by the step before, so their rows and touches must keep their order. The image
// tests at the end need no canvas and check how fill values are limited and read.
class UiWidgetTest : public UiFixture {
protected:
    // Positions are offsets from the canvas centre (640, 360) with y upward, so Wheel at (-300,
    // 200) is tapped at (340, 560) and Plate at (-200, -200) at (440, 160). Moving a widget here
    // means changing the touch points in the tests. Only Volume, Plate, Wheel and the two panel
    // buttons have handlers; changes to Other, Tilt or Buttons leave no line in the record.
    void SetUp() override {
        // 1280 x 720 at 1:1. The slider spans x 440..840, y 340..380; the fields sit below it.
        loadScene("ui", R"({"objects": [
            {"name": "Probe", "components": [{"type": "UiTestProbe"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Volume", "components": [{"type": "RectTransform", "sizeDelta": [400, 40]},
                    {"type": "Slider", "maxValue": 10, "onValueChanged": [)" +
                            call("Value") + R"(]}, {"type": "Image"}]},
                {"name": "Plate", "position": [-200, -200, 0], "components": [{"type": "RectTransform", "sizeDelta": [300, 60]},
                    {"type": "TextField", "characterLimit": 3, "onValueChanged": [)" +
                            call("Typed") + R"(],
                     "onEndEdit": [)" +
                            call("Ended") + R"(]}, {"type": "Image"}]},
                {"name": "Other", "position": [200, -200, 0], "components": [{"type": "RectTransform", "sizeDelta": [300, 60]},
                    {"type": "TextField"}, {"type": "Image"}]},
                {"name": "Modes", "components": [{"type": "ToggleGroup"}]},
                {"name": "Wheel", "position": [-300, 200, 0], "components": [{"type": "RectTransform"},
                    {"type": "Toggle", "group": "Canvas/Modes", "isOn": true, "onValueChanged": [)" +
                            call("Flag") + R"(]}]},
                {"name": "Tilt", "position": [-100, 200, 0], "components": [{"type": "RectTransform"},
                    {"type": "Toggle", "group": "Canvas/Modes"}]},
                {"name": "Buttons", "position": [100, 200, 0], "components": [{"type": "RectTransform"},
                    {"type": "Toggle", "group": "Canvas/Modes"}]}]},
            {"name": "BuyPanel", "active": false, "children": [
                {"name": "Frame", "active": false, "children": [
                    {"name": "Yes", "components": [{"type": "Button", "onClick": [)" +
                            call("Hit", 1) + R"(]}]}]},
                {"name": "No", "components": [{"type": "Button", "onClick": [)" +
                            call("Hit", 2) + R"(]}]}]}]})");
        step(1);
        // Whatever loading and the first frame recorded is dropped, so the tests can compare the
        // whole record with exact lists.
        events().clear();
    }
};

TEST_F(UiWidgetTest, ASliderFollowsTheDraggingFingerAlongItsRectangle) {
    auto* s = comp<Slider>("Canvas/Volume");
    // This point is a quarter of the way along, so a slider that jumped to the press would already
    // read 2.5.
    touch("down", 1, {540, 360});
    EXPECT_FLOAT_EQ(s->value(), 0) << "a press alone does not move it";
    struct Step {
        float x;
        float want;
        const char* why;
    };
    // The rectangle starts at x 440 and is 400 wide, so x 740 gives (740 - 440) / 400 = 0.75,
    // which is 7.5 of 10.
    const Step steps[] = {
        {640, 5, "the middle"},
        {740, 7.5f, "three quarters"},
        {1200, 10, "past the right end: the maximum"},
        {1210, 10, "still past it: unchanged, no handler"},
        {100, 0, "past the left end: the minimum"},
    };
    for (const Step& st : steps) {
        touch("move", 1, {st.x, 500});  // off the slider vertically: the drag still counts
        EXPECT_FLOAT_EQ(s->value(), st.want) << st.why;
    }
    touch("up", 1, {100, 500});
    // Five moves but four lines: the move from 1200 to 1210 stays clamped at 10, and the release
    // adds nothing.
    EXPECT_EQ(events(), (Events{"Value 5", "Value 7.5", "Value 10", "Value 0"}));

    // Whole numbers round the finger's place; other directions run the other way.
    events().clear();
    s->wholeNumbers = true;
    // The field holds a plain int, hence the cast. Seen from the right, the next press at 540 lies
    // at 0.75, yet the record below shows no "Value 8" from it.
    s->direction = static_cast<int>(SliderDirection::RightToLeft);
    touch("down", 1, {540, 360});
    touch("move", 1, {563, 360});  // 0.3075 from the left: 0.6925 from the right, 6.925 -> 7
    touch("up", 1, {563, 360});
    EXPECT_FLOAT_EQ(s->value(), 7);
    // A finger that did not press the slider does not move it.
    touch("down", 2, {20, 20});
    // Over the middle of the slider: if this finger counted, the value would become 5 and a second
    // line would appear.
    touch("move", 2, {640, 360});
    touch("up", 2, {640, 360});
    EXPECT_EQ(events(), (Events{"Value 7"}));
}

TEST_F(UiWidgetTest, ASliderSetFromCodeFiresOnceAndOnlyOnChange) {
    auto* s = comp<Slider>("Canvas/Volume");
    struct Case {
        bool whole;
        float set;
        float want;
        bool fires;
        const char* why;
    };
    // The rows share one slider, and whether a row fires depends on the value the row before it
    // left. 4.2 is silent only because 3.5 has just been rounded to 4, and the last row only
    // because -3 has already brought the value to 0.
    const Case cases[] = {
        {false, 2.5f, 2.5f, true, "a new value"},
        {false, 2.5f, 2.5f, false, "the same again"},
        {false, 99, 10, true, "clamped to the maximum"},
        {false, 12, 10, false, "clamped to the same maximum"},
        {true, 3.4f, 3, true, "whole numbers round down"},
        {true, 3.5f, 4, true, "and up"},
        {true, 4.2f, 4, false, "rounded to the value it has"},
        {true, -3, 0, true, "clamped to the minimum"},
        {true, std::numeric_limits<float>::quiet_NaN(), 0, false,
         "not a number: the minimum, unchanged"},
    };
    for (const Case& c : cases) {
        events().clear();
        // Set before the value, since the rounding has to apply to this row's call.
        s->wholeNumbers = c.whole;
        s->setValue(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.want) << c.why;
        EXPECT_EQ(events().size(), c.fires ? 1u : 0u) << c.why;
    }
    // Whole numbers are still on from the last rows. A quarter of 0..10 is 2.5, and the expected 3
    // means a half goes up; rounding halves to the even number would give 2.
    s->setNormalizedValue(0.25f);
    EXPECT_FLOAT_EQ(s->value(), 3) << "2.5 rounded with whole numbers on";
}

TEST_F(UiWidgetTest, TogglesOfAGroupAreExclusive) {
    auto* wheel = comp<Toggle>("Canvas/Wheel");
    auto* tilt = comp<Toggle>("Canvas/Tilt");
    auto* buttons = comp<Toggle>("Canvas/Buttons");
    auto* group = comp<ToggleGroup>("Canvas/Modes");
    EXPECT_EQ(group->activeToggle(), wheel);
    // Tapping the one that is on leaves it on.
    touch("down", 1, {340, 560});
    touch("up", 1, {340, 560});
    EXPECT_TRUE(wheel->isOn());
    // Tapping another turns it on and the first off (whose handler sees it go off).
    touch("down", 1, {540, 560});
    touch("up", 1, {540, 560});
    EXPECT_TRUE(tilt->isOn());
    EXPECT_FALSE(wheel->isOn());
    EXPECT_FALSE(buttons->isOn());
    // One line for two taps: the first tap changed nothing, and Tilt has no handler to report that
    // it came on.
    EXPECT_EQ(events(), (Events{"Flag off"}));
    // From code the same rule holds; with switching off allowed, a tap turns the one on off.
    buttons->setIsOn(true);
    EXPECT_EQ(group->activeToggle(), buttons);
    EXPECT_FALSE(tilt->isOn());
    // Buttons is the toggle that is on now, so the same kind of tap that left Wheel on above must
    // now leave the group with none, and activeToggle() gives null.
    group->allowSwitchOff = true;
    touch("down", 1, {740, 560});
    touch("up", 1, {740, 560});
    EXPECT_EQ(group->activeToggle(), nullptr);
}

TEST_F(UiWidgetTest, ATextFieldCountsItsLimitInLettersNotBytes) {
    auto* f = comp<TextField>("Canvas/Plate");
    struct Case {
        const char* set;
        const char* want;
        const char* why;
    };
    // Letters are spelled as UTF-8 bytes. A \x escape takes in every hex digit that follows, so a
    // plain letter a to f or a digit right after one needs a split literal; Z is no hex digit and
    // is fine. In the second row four letters take 7 bytes, and the cut leaves 6.
    const Case cases[] = {
        {"\xC4\x9F\xC5\x9F\xC4\xB0", "\xC4\x9F\xC5\x9F\xC4\xB0",
         "three two-byte letters fit a limit of three"},
        {"\xC4\x9F\xC5\x9F\xC4\xB0Z", "\xC4\x9F\xC5\x9F\xC4\xB0",
         "a fourth is cut, never half a letter"},
        {"a\xC4\xB0\xE2\x82\xAC\xC5\x9F", "a\xC4\xB0\xE2\x82\xAC",
         "one, two and three bytes mixed"},
        {"", "", "empty"},
    };
    for (const Case& c : cases) {
        f->setText(c.set);
        EXPECT_EQ(f->text(), c.want) << c.why;
    }
    // The whole last letter goes, whether it takes two bytes or three, and an empty string stays
    // empty.
    EXPECT_EQ(dropLastUtf8("k\xC4\x9F"), "k");
    EXPECT_EQ(dropLastUtf8("k\xE2\x82\xAC"), "k");
    EXPECT_EQ(dropLastUtf8(""), "");
}

TEST_F(UiWidgetTest, ATappedTextFieldTakesTypedKeysUntilReturnOrATapElsewhere) {
    auto* f = comp<TextField>("Canvas/Plate");
    auto* other = comp<TextField>("Canvas/Other");
    Input::typeText("x");  // nothing focused yet: goes nowhere
    touch("down", 1, {440, 160});
    touch("up", 1, {440, 160});
    // The rest of the test types into this field, so it stops here if the tap did not give it
    // focus.
    ASSERT_TRUE(f->focused());
    EXPECT_EQ(f->text(), "");

    Input::typeText(
        "\xC5\x9F"
        "\xC4\xB0");  // şİ
    step(1);
    Input::typeText("k\tm");  // the tab is dropped; m is past the limit
    step(1);
    EXPECT_EQ(f->text(), "\xC5\x9F\xC4\xB0k");
    // The key is held across the step so that the frame sees it go down, and released after it.
    Input::keyDown("backspace");
    step(1);
    Input::keyUp("backspace");
    EXPECT_EQ(f->text(), "\xC5\x9F\xC4\xB0");
    Input::keyDown("return");
    step(1);
    Input::keyUp("return");
    EXPECT_FALSE(f->focused());
    // One line for each frame that changed the text, not for each letter: the first two letters
    // arrive together as one "Typed".
    EXPECT_EQ(events(), (Events{"Typed \xC5\x9F\xC4\xB0", "Typed \xC5\x9F\xC4\xB0k",
                                "Typed \xC5\x9F\xC4\xB0", "Ended \xC5\x9F\xC4\xB0"}));

    // Focus moves to the other field on a tap there, ending this field's edit; a tap on empty
    // screen ends that one's.
    events().clear();
    touch("down", 1, {440, 160});
    touch("up", 1, {440, 160});
    // Only the press so far: the old field must already have ended its edit before the finger
    // lifts.
    touch("down", 1, {840, 160});
    EXPECT_FALSE(f->focused());
    EXPECT_EQ(events(), (Events{"Ended \xC5\x9F\xC4\xB0"}));
    touch("up", 1, {840, 160});
    EXPECT_TRUE(other->focused());
    EXPECT_EQ(TextField::focusedField(), other);
    touch("down", 1, {5, 5});
    touch("up", 1, {5, 5});
    EXPECT_EQ(TextField::focusedField(), nullptr);
}

TEST_F(UiWidgetTest, ButtonListenersAreReplacedAtRunTimeAndBindingsStay) {
    // Only the panel is switched on. Frame inside it was loaded inactive as well, and Yes lies
    // within Frame.
    at("BuyPanel")->setActive(true);
    // The panel's buttons in search order: depth first, inactive ones too.
    std::vector<Button*> all = at("BuyPanel")->getComponentsInChildren<Button>(true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->gameObject().name(), "Yes");
    EXPECT_EQ(all[1]->gameObject().name(), "No");

    // As a purchase question is set up twice: every listener removed, then one added.
    Button* no = all[1];
    int n = 0;
    for (int round = 0; round < 2; ++round) {
        no->removeAllListeners();
        // The round is captured by value and tells the two listeners apart: had the first one
        // survived, n would be 11 instead of 10.
        no->addListener([&n, round] { n += round == 0 ? 1 : 10; });
    }
    // The count covers listeners added from code; the scene's own binding is not in it, though it
    // still runs on the click below.
    EXPECT_EQ(no->listenerCount(), 1u);
    EXPECT_TRUE(EventSystem::click(*at("BuyPanel/No")));
    EXPECT_EQ(n, 10) << "only the listener of the second set-up runs";
    EXPECT_EQ(events(), (Events{"Hit 2"})) << "the binding from the scene stays";
    // A listener that removes itself (and adds another) during a click: the click still ends.
    events().clear();
    // Declared before the listener is added because the lambda reads it by reference, and the real
    // id is known only once addListener returns.
    int id = 0;
    id = no->addListener([&] {
        no->removeListener(id);
        no->addListener([&n] { n += 100; });
    });
    no->click();
    no->click();
    // From 10, the first click adds 10 from the listener that stayed, while the other one swaps
    // itself for the +100 listener, which does not run yet. The second click adds 10 and 100,
    // giving 130.
    EXPECT_EQ(n, 10 + 10 + 10 + 100);
}

TEST(ImageFill, TheFillAmountStaysWithinZeroAndOne) {
    struct Case {
        float set, want;
    };
    // Not-a-number needs care of its own: it compares false with both limits, so a plain clamp
    // would let it through.
    const Case cases[] = {{0.3f, 0.3f},
                          {0, 0},
                          {1, 1},
                          {-0.5f, 0},
                          {2, 1},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 1}};
    for (const Case& c : cases) {
        Image img;
        img.setFillAmount(c.set);
        EXPECT_FLOAT_EQ(img.fillAmount(), c.want) << c.set;
    }
}

// Has no set-up of its own, so its test loads a small scene without the widget canvas.
class UiImageDataTest : public UiFixture {};

TEST_F(UiImageDataTest, AFillAmountFromDataIsReadWithinRangeAndTheFillMethodIsKept) {
    loadScene("ui", R"({"objects": [{"name": "Bar", "components": [
        {"type": "Image", "fillAmount": 3, "fillMethod": 2, "fillOrigin": 1, "fillClockwise": false}]},
        {"name": "Photo", "components": [{"type": "RawImage", "raycastTarget": false,
         "uvRect": {"x": 0.5, "y": 0, "width": 0.5, "height": 1}}]}]})");
    auto* raw = comp<RawImage>("Photo");
    EXPECT_EQ(raw->uvRect, (Rect{0.5f, 0, 0.5f, 1}));
    EXPECT_FALSE(raw->raycastTarget);
    EXPECT_EQ(raw->textureName(), "");
    raw->texture = Texture::solid(2, 2, 255, 0, 0);
    // Named after it was assigned: textureName() has to read the name from the texture when asked.
    raw->texture->name = "promo";
    EXPECT_EQ(raw->textureName(), "promo");
    auto* img = comp<Image>("Bar");
    // The data asks for 3, so the limit holds for loaded values as well as for those set from
    // code.
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);
    EXPECT_EQ(img->method(), FillMethod::Radial360);
    EXPECT_EQ(img->fillOrigin, 1);
    EXPECT_FALSE(img->fillClockwise);
}

}  // namespace
}  // namespace kd::test
