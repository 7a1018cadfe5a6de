// Panels opened and closed by the scene's own wiring: buttons bound to Activation on the panel.

#include <gtest/gtest.h>

#include "platform/scene/Activation.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

class ActivationTest : public EngineFixture {
protected:
    void SetUp() override {
        loadScene("popups", R"({"objects": [
            {"name": "Open", "components": [{"type": "Button",
                "onClick": [{"target": "Panel", "call": "Activation.Show"}]}]},
            {"name": "Flip", "components": [{"type": "Button",
                "onClick": [{"target": "Panel", "call": "Activation.Toggle"}]}]},
            {"name": "Set", "components": [{"type": "Button",
                "onClick": [{"target": "Panel", "call": "Activation.SetActive", "arg": false}]}]},
            {"name": "Panel", "active": false, "components": [{"type": "Activation"}],
             "children": [{"name": "Close", "components": [{"type": "Button",
                "onClick": [{"target": "Panel", "call": "Activation.Hide"}]}]}]}]})");
        step(1);
    }
    bool shown() { return at("Panel")->activeSelf(); }
};

TEST_F(ActivationTest, ButtonsShowHideAndToggleTheirPanel) {
    ASSERT_FALSE(shown());
    // A hidden panel takes the call that shows it.
    EXPECT_TRUE(EventSystem::click(*at("Open")));
    EXPECT_TRUE(shown());
    // Its own button, inside it, hides it.
    EXPECT_TRUE(EventSystem::click(*at("Panel/Close")));
    EXPECT_FALSE(shown());
    // A hidden panel's button cannot be pressed.
    EXPECT_FALSE(EventSystem::click(*at("Panel/Close")));
    EXPECT_TRUE(EventSystem::click(*at("Flip")));
    EXPECT_TRUE(shown());
    EXPECT_TRUE(EventSystem::click(*at("Flip")));
    EXPECT_FALSE(shown());
    EXPECT_TRUE(EventSystem::click(*at("Open")));
    EXPECT_TRUE(EventSystem::click(*at("Set")));
    EXPECT_FALSE(shown());
}

}  // namespace
}  // namespace kd::test
