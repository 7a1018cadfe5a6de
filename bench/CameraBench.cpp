// Per-frame cost of the camera rig on the shipped test track, in each view: the chase view's
// two sphere casts (along the view line and, when pulled in, upwards), the front view, and the
// interior view, which only copies a pose. The car stands backed up to the north wall so the
// chase view is pulled in and lifted every frame, its dearest case.
//
// Figures to compare:
//   CameraRigUpdate/0   chase view at the wall: tens of microseconds at most (the casts cross
//                       the whole course's broadphase), small next to a frame
//   CameraRigUpdate/1   front view
//   CameraRigUpdate/2   interior view: well below a microsecond

#include <benchmark/benchmark.h>

#include <filesystem>

#include "driving/CameraController.h"
#include "driving/MobileDrag.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace {

void CameraRigUpdate(benchmark::State& state) {
    kd::Log::setEcho(false);
    kd::Engine engine;
    engine.setAssetDir((std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string());
    if (!engine.loadNow("TestTrack")) {
        state.SkipWithError("TestTrack did not load");
        return;
    }
    engine.frame(1.0 / 60);
    kd::GameObject* car = engine.scene().findPath("Car_0");
    auto* rb = car ? car->getComponent<kd::Rigidbody>() : nullptr;
    auto* rig = engine.scene().findObjectOfType<CameraController>();
    auto* pad = engine.scene().findObjectOfType<MobileDrag>(true);
    if (!rb || !rig || !pad) {
        state.SkipWithError("the rig or the car is missing");
        return;
    }
    rb->setPose({20, 0.72f, 297}, kd::Quat::euler(0, 180, 0));
    pad->nextCamIndex = static_cast<int>(state.range(0));
    for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60);
    for (auto _ : state) {
        rig->lateUpdate();
        benchmark::DoNotOptimize(rig->transform().position());
    }
    state.counters["pulledIn"] = rig->pulledIn();
    kd::Log::setEcho(true);
}
BENCHMARK(CameraRigUpdate)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
