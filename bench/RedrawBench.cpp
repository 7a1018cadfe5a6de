// What an idle menu costs when nothing is drawn: the window loop still runs the engine's frame
// and hashes the visible state of the scene to decide whether to draw. Both on the game's real
// menu scene, with every part bought (the most objects shown).
//
//   RedrawSignature   RedrawGate::signature + ambientSignature of the started menu
//   IdleMenuFrame     one engine frame of the idle menu plus that decision (no drawing): the
//                     loop's whole cost per idle frame, 30 of them a second
//
// Run pinned to two cores: taskset -c 0,1 build-hb/bench/kestrala_bench --benchmark_filter=Redraw\|IdleMenu

#include <benchmark/benchmark.h>

#include <filesystem>

#include "garage/Menu.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SavedStore.h"
#include "platform/window/RedrawGate.h"

namespace {

using namespace kd;

struct IdleMenu {
    Engine engine;
    bool ok = false;
    explicit IdleMenu(benchmark::State& state) {
        Log::setEcho(false);
        installSavedStore(makeMemoryStore());
        engine.setAssetDir((std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string());
        if (Result<void> r = engine.loadNow("menu"); !r) {
            state.SkipWithError(("menu scene: " + r.error()).c_str());
            return;
        }
        for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60);
        ok = Menu::instance != nullptr;
        if (!ok) state.SkipWithError("the menu scene has no Menu");
    }
    ~IdleMenu() { Log::setEcho(true); }
};

void RedrawSignature(benchmark::State& state) {
    IdleMenu m(state);
    if (!m.ok) return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RedrawGate::signature(m.engine.scene()));
        benchmark::DoNotOptimize(RedrawGate::ambientSignature(m.engine.scene()));
    }
}
BENCHMARK(RedrawSignature)->Unit(benchmark::kMicrosecond);

void IdleMenuFrame(benchmark::State& state) {
    IdleMenu m(state);
    if (!m.ok) return;
    RedrawGate gate;
    double now = 0;
    for (auto _ : state) {
        m.engine.frame(1.0 / 30);
        FrameActivity a;
        a.signature = RedrawGate::signature(m.engine.scene());
        a.ambient = RedrawGate::ambientSignature(m.engine.scene());
        a.now = now += 1.0 / 30;
        benchmark::DoNotOptimize(gate.shouldDraw(a));
    }
}
BENCHMARK(IdleMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
