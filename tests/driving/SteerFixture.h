#pragma once
// A small play screen for the steering tests: a canvas "Controls" holding the wheel's panel
// Drive/SteerLeft (a `steer`), the throttle Drive/Gaz (a button reporting to the probe) and,
// when asked for, the tilt panel Drive/Tilt. The screen is 1920 x 1080 pixels, the saved store
// is a fresh one in memory, and the shared steering statics start at their defaults.

#include <cmath>
#include <memory>
#include <string>

#include "driving/steer.h"
#include "driving/tilt.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"
#include "platform/store/SavedStore.h"
#include "tests/platform/UiFixture.h"

namespace kd::test {

inline void resetSteering() {
    steer::wheelAngle = 0;
    steer::wheelFreeSpeed = 500;
    steer::wheelBeingHeld = false;
}

class SteerFixture : public UiFixture {
protected:
    static constexpr int kW = 1920, kH = 1080;

    SteerFixture() {
        resetSteering();
        previousStore_ = installSavedStore(makeMemoryStore());
        Input::setScreenSize(kW, kH);
    }
    ~SteerFixture() override {
        installSavedStore(std::move(previousStore_));
        resetSteering();
        Input::setAxis("steer", {});
        Input::setPadAxis("pad leftx", 0);
    }

    /// Loads the play screen; `extra` adds fields to the steer component (", \"maximumAngle\": 200").
    void loadPlay(const std::string& steerFields = "", bool withTilt = false) {
        std::string tiltPanel =
            withTilt ? R"(, {"name": "Tilt", "components": [{"type": "tilt"}]})" : "";
        loadScene("play", R"({"objects": [
            {"name": "Probe", "components": [{"type": "UiTestProbe"}]},
            {"name": "Controls", "components": [{"type": "Canvas"}], "children": [
              {"name": "Drive", "children": [
                {"name": "SteerLeft", "components": [{"type": "steer")" + steerFields + R"(}]},
                {"name": "Gaz", "position": )" + at2(1000, 100) + R"(, "components": [)" +
                      placed(160, 160) + R"(, {"type": "Button", "onDown": [)" + call("Down", 1) +
                      R"(], "onUp": [)" + call("Up", 1) + R"(], "onClick": [)" + call("Hit", 1) +
                      R"(]}, {"type": "Image"}]})" + tiltPanel + R"(
              ]}]}]})");
        step(1);  // the wheel's set-up runs in the first frame
    }
    /// The steering axis of the shipped bindings file's shape, on this engine.
    void installSteerAxis() {
        Result<std::vector<KeyAxis>> axes = KeyBindings::parseAxes(
            R"({"axes": [{"name": "steer", "negative": ["left", "a"], "positive": ["right", "d"],
                "sticks": ["leftx"], "deadZone": 0.15}]})",
            "test axes");
        ASSERT_TRUE(axes) << axes.error();
        KeyBindings::install(engine(), {}, std::move(axes.value()));
    }

    steer& wheel() { return *comp<steer>("Controls/Drive/SteerLeft"); }
    Vec2 centre() { return {wheel().wheelCenter.x, wheel().wheelCenter.y}; }
    /// A point `r` pixels from the wheel's centre, `degrees` clockwise from straight up.
    Vec2 around(float degrees, float r = 150) {
        const float a = degrees * 3.14159265358979f / 180;
        return centre() + Vec2{r * std::sin(a), r * std::cos(a)};
    }
    Vec2 gazCentre() { return rectOf("Controls/Drive/Gaz").center(); }

private:
    std::unique_ptr<SavedStore> previousStore_;
};

}  // namespace kd::test
