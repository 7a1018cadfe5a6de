// Per-frame cost of steering: the wheel held by one finger among four, tilt filtering, and the
// wheel's drawing call, as the frame loop runs them; and a whole frame of the play controls
// template with those four fingers next to an empty frame with the same fingers, so the
// difference is what the controls and steering add to a frame.
//
// Figures to compare (target: steering and the controls together at most 0.05 ms a frame):
//   SteerAndTiltWork      the wheel's update, tilt's late update and the wheel's onGui, with
//                         four touches down (one holding the wheel), their moves fed and
//                         applied (Input::beginFrame) each time
//   EmptyFrameFourTouches one engine frame of an empty scene, four fingers moving
//   ControlsFrameFourTouches the same frame over the PlayControls template (its canvas,
//                         button_ic, ok_kontrol, the wheels and tilt), the wheel finger turning

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "driving/steer.h"
#include "driving/tilt.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Gui.h"

namespace {

std::string assetDir() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string();
}

/// Four fingers: 0 on the left-hand wheel of a 1280 x 720 screen, turning round its centre,
/// the others elsewhere, moving a little.
void moveFingers(int frame, bool down) {
    const float a = static_cast<float>(frame % 90) * 3.14159265f / 180;
    const kd::Vec2 wheel{169.6f + 120 * std::sin(a), 165 + 120 * std::cos(a)};
    const kd::Vec2 others[] = {{1175, 175}, {990, 110}, {640, 400}};
    if (down) {
        kd::Input::touchDown(0, {169.6f, 285});
        for (int i = 0; i < 3; ++i) kd::Input::touchDown(i + 1, others[i]);
        return;
    }
    kd::Input::touchMove(0, wheel);
    for (int i = 0; i < 3; ++i)
        kd::Input::touchMove(i + 1, others[i] + kd::Vec2{static_cast<float>(frame % 3), 0});
}

void SteerAndTiltWork(benchmark::State& state) {
    kd::Log::setEcho(false);
    kd::Input::reset();
    kd::Input::setScreenSize(1280, 720);
    kd::Engine engine;
    engine.setAssetDir(assetDir());
    engine.registerScene("s", [&] {
        return kd::SceneLoader::parse(engine, R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}],
            "children": [{"name": "W", "components": [{"type": "steer"}]},
                         {"name": "T", "components": [{"type": "tilt"}]}]}]})", "s.json");
    });
    if (!engine.loadNow("s")) {
        state.SkipWithError("the scene did not load");
        return;
    }
    moveFingers(0, true);
    engine.frame(1.0 / 60);
    steer* w = engine.scene().findObjectOfType<steer>();
    tilt* t = engine.scene().findObjectOfType<tilt>();
    kd::Input::setAxis("steer", {});
    int frame = 0;
    for (auto _ : state) {
        moveFingers(++frame, false);
        kd::Input::beginFrame();
        kd::Gui::beginFrame();
        w->update();
        t->lateUpdate();
        w->onGui();
        benchmark::DoNotOptimize(steer::wheelAngle);
    }
    kd::Input::reset();
    steer::wheelAngle = 0;
    kd::Log::setEcho(true);
}
BENCHMARK(SteerAndTiltWork);

void frameWithFingers(benchmark::State& state, const std::string& json) {
    kd::Log::setEcho(false);
    kd::Input::reset();
    kd::Input::setScreenSize(1280, 720);
    kd::Engine engine;
    engine.setAssetDir(assetDir());
    kd::KeyBindings::installDefault(engine);
    engine.registerScene("s", [&] { return kd::SceneLoader::parse(engine, json, "s.json"); });
    if (kd::Result<void> r = engine.loadNow("s"); !r) {
        state.SkipWithError(r.error().c_str());
        return;
    }
    moveFingers(0, true);
    engine.frame(1.0 / 60);
    int frame = 0;
    for (auto _ : state) {
        moveFingers(++frame, false);
        engine.frame(1.0 / 60);
    }
    kd::Input::reset();
    steer::wheelAngle = 0;
    kd::Log::setEcho(true);
}

void EmptyFrameFourTouches(benchmark::State& state) {
    frameWithFingers(state, R"({"objects": []})");
}
BENCHMARK(EmptyFrameFourTouches)->Unit(benchmark::kMicrosecond);

void ControlsFrameFourTouches(benchmark::State& state) {
    frameWithFingers(state, R"({"objects": [{"name": "Controls", "instance": "PlayControls"}]})");
}
BENCHMARK(ControlsFrameFourTouches)->Unit(benchmark::kMicrosecond);

}  // namespace
