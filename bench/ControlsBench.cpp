// Per-frame cost of the play controls: every frame hook of the components on the controls canvas
// of the shipped test track (button_ic copying the brake pedal, ok_kontrol turning the wheel with
// a steering button held, the steering wheels and tilt when their panels are shown). The target
// is 0.05 ms a frame for all of them together.
//
// Figures to compare:
//   ControlsFrame/<scheme>   one frame of the controls' hooks in steering scheme 0 (wheel left),
//                            2 (buttons, left held) and 3 (tilt)

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "driving/button_ic.h"
#include "driving/ok_kontrol.h"
#include "driving/steer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/store/SavedStore.h"

namespace {

void ControlsFrame(benchmark::State& state) {
    kd::Log::setEcho(false);
    auto previous = kd::installSavedStore(kd::makeMemoryStore());
    kd::savedStore().setInt("control", static_cast<int>(state.range(0)));
    {
        kd::Engine engine;
        engine.setAssetDir((std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string());
        kd::Result<void> loaded = engine.loadNow("TestTrack");
        if (!loaded) {
            state.SkipWithError(loaded.error().c_str());
            kd::installSavedStore(std::move(previous));
            return;
        }
        engine.frame(1.0 / 60);
        kd::GameObject* controls = engine.scene().findPath("Controls");
        std::vector<kd::Component*> live;
        for (kd::Component* c : controls->getComponentsInChildren<kd::Component>(true))
            if (c->isActiveAndEnabled()) live.push_back(c);
        ok_kontrol::sol_deger = true;
        int frame = 0;
        for (auto _ : state) {
            // Let go and grab again now and then, so the wheel keeps moving instead of resting at
            // its lock.
            if (++frame % 60 == 0) steer::wheelAngle = 0;
            button_ic::frenDurumu = (frame & 8) != 0;
            for (kd::Component* c : live) {
                c->update();
                c->lateUpdate();
                c->onGui();
            }
            benchmark::DoNotOptimize(steer::wheelAngle);
        }
        ok_kontrol::sol_deger = false;
        steer::wheelAngle = 0;
        button_ic::frenDurumu = false;
    }
    kd::installSavedStore(std::move(previous));
}
BENCHMARK(ControlsFrame)->Arg(0)->Arg(2)->Arg(3);

}  // namespace
