// Widgets bound to handlers in scene data: buttons, sliders, toggles and text fields, through the
// event system as a finger or a script would use them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/input/Input.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

using Events = std::vector<std::string>;

class TestPanel : public Component {
public:
    void Open(int n) { events().push_back("Open " + std::to_string(n)); }
    void Volume(float v) { events().push_back("Volume " + std::to_string(static_cast<int>(v * 100))); }
    void Sound(bool on) { events().push_back(on ? "Sound on" : "Sound off"); }
    void Plate(std::string s) { events().push_back("Plate " + s); }
    void Close() {
        events().push_back("Close");
        Engine::current().destroy(&gameObject());
    }
};
KD_COMPONENT(TestPanel) {
    t.handler("Open", &TestPanel::Open);
    t.handler("Volume", &TestPanel::Volume);
    t.handler("Sound", &TestPanel::Sound);
    t.handler("Plate", &TestPanel::Plate);
    t.handler("Close", &TestPanel::Close);
}

class WidgetTest : public EngineFixture {
protected:
    void SetUp() override {
        loadScene("menu", R"({"objects": [
            {"name": "Panel", "components": [{"type": "TestPanel"}]},
            {"name": "Play", "components": [{"type": "Button",
                "onClick": [{"target": "Panel", "call": "TestPanel.Open", "arg": 3}],
                "onDown": [{"target": "Panel", "call": "TestPanel.Open", "arg": 1}]}],
             "children": [{"name": "Label"}]},
            {"name": "Vol", "components": [{"type": "Slider", "maxValue": 2,
                "onValueChanged": [{"target": "Panel", "call": "TestPanel.Volume"}]}]},
            {"name": "Mute", "components": [{"type": "Toggle", "graphic": "Mute/Tick",
                "onValueChanged": [{"target": "Panel", "call": "TestPanel.Sound"}]}],
             "children": [{"name": "Tick"}]},
            {"name": "PlateText", "components": [{"type": "TextField", "characterLimit": 3,
                "onEndEdit": [{"target": "Panel", "call": "TestPanel.Plate"}]}]},
            {"name": "Back", "components": [{"type": "Button",
                "onClick": [{"target": "Panel", "call": "TestPanel.Close"}, {"target": "Panel", "call": "TestPanel.Close"}]}]},
            {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0.5}]}]})");
        step(1);
    }
};

TEST_F(WidgetTest, ButtonsCallTheirBoundHandlers) {
    EXPECT_TRUE(EventSystem::click(*at("Play")));
    EXPECT_EQ(events(), (Events{"Open 1", "Open 3"}));
    // Pressing a child reaches the parent's button? No: a press finds the object's own widget or
    // its children's, never a parent's.
    events().clear();
    EXPECT_FALSE(EventSystem::click(*at("Play/Label")));
    // Released away from the button: no click.
    EXPECT_TRUE(EventSystem::pointerDown(*at("Play"), 2));
    EXPECT_TRUE(EventSystem::pointerUp(2, {}, false));
    EXPECT_EQ(events(), (Events{"Open 1"}));
    // Not interactable, disabled or inactive: nothing.
    events().clear();
    auto* b = comp<Button>("Play");
    b->interactable = false;
    b->click();
    b->interactable = true;
    b->setEnabled(false);
    EXPECT_FALSE(EventSystem::click(*at("Play")));
    b->setEnabled(true);
    at("Play")->setActive(false);
    EXPECT_FALSE(EventSystem::click(*at("Play")));
    EXPECT_TRUE(events().empty());
    // Listeners added by code come after the bindings and can be removed.
    at("Play")->setActive(true);
    int id = b->addListener([] { events().push_back("listener"); });
    b->click();
    b->removeListener(id);
    b->click();
    EXPECT_EQ(events(), (Events{"Open 1", "Open 3", "listener", "Open 1", "Open 3"}));
}

TEST_F(WidgetTest, AFingerPressesAndReleasesThroughThePicker) {
    auto* b = comp<Button>("Play");
    EventSystem::setPicker([b](Vec2 p) -> Selectable* { return p.x < 100 ? b : nullptr; });
    Input::touchDown(7, {50, 50});
    step(1);
    EXPECT_EQ(events(), (Events{"Open 1"}));
    EXPECT_EQ(EventSystem::pressedBy(7), b);
    // Slides off the button before lifting: no click.
    Input::touchMove(7, {150, 50});
    step(1);
    Input::touchUp(7, {150, 50});
    step(1);
    EXPECT_EQ(events(), (Events{"Open 1"}));
    Input::touchDown(7, {10, 10});
    step(1);
    Input::touchUp(7, {12, 10});
    step(1);
    EXPECT_EQ(events(), (Events{"Open 1", "Open 1", "Open 3"}));
}

TEST_F(WidgetTest, ValueWidgetsPassTheirValue) {
    auto* s = comp<Slider>("Vol");
    s->setValue(0.5f);
    s->setValue(0.5f);  // unchanged: no second call
    s->setValue(5);     // clamped to the maximum
    s->setValueWithoutNotify(1);
    EXPECT_EQ(events(), (Events{"Volume 50", "Volume 200"}));
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.5f);

    events().clear();
    auto* t = comp<Toggle>("Mute");
    EXPECT_FALSE(at("Mute/Tick")->activeSelf()) << "the tick shows the state from the start";
    EXPECT_TRUE(EventSystem::click(*at("Mute")));
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(at("Mute/Tick")->activeSelf());
    t->setIsOn(false);
    EXPECT_EQ(events(), (Events{"Sound on", "Sound off"}));

    events().clear();
    auto* f = comp<TextField>("PlateText");
    f->setText("K\xC3\xB6LN");  // "KöLN": cut to 3 characters, not 3 bytes
    EXPECT_EQ(f->text(), "K\xC3\xB6L");
    f->endEdit();
    EXPECT_EQ(events(), (Events{"Plate K\xC3\xB6L"}));

    auto* img = comp<Image>("Bar");
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.5f);
    img->setFillAmount(3);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
}

TEST_F(WidgetTest, AHandlerThatDestroysItsTarget) {
    // Both bindings run (the object goes at the end of the frame); after that, clicks find no
    // target and are logged, not crashed on.
    EXPECT_TRUE(EventSystem::click(*at("Back")));
    EXPECT_EQ(events(), (Events{"Close", "Close"}));
    step(1);
    EXPECT_EQ(at("Panel"), nullptr);
    std::size_t from = Log::lineCount();
    EXPECT_TRUE(EventSystem::click(*at("Back")));
    EXPECT_EQ(events(), (Events{"Close", "Close"}));
    EXPECT_GT(Log::lineCount(), from);
}

}  // namespace
}  // namespace kd::test
