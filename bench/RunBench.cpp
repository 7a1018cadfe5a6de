// Cost of a level run, in the shipped play scenes with a level row from the fixture record files
// (tests/scripts/levels). Targets: a play scene with its level object opens within 100 ms
// headless; the managers' per-frame work stays within 0.05 ms; a 90 s level's run logic
// (5,400 frames of the manager) costs at most 0.1 s of CPU.
//
//   RunSceneOpen/<venue>  Engine::loadNow of the play scene: the spawner reads the record file
//                         and makes the level object, the managers set up (headless)
//   RunManagerFrame/<m>   one frame step of a running manager (checks and time bar)
//   RunLevel90s           a whole 90 s parking level of manager frame steps, start to time-out
//   RunScene90s           the same level with the whole headless frame (car physics, controls)
//
// Run pinned to two cores: taskset -c 0,1 build-hb/bench/kestrala_bench --benchmark_filter=Run

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "garage/Menu.h"
#include "levels/LevelMoney.h"
#include "modes/LevelRun.h"
#include "modes/LevelSpawn.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/SavedStore.h"

namespace {

const std::filesystem::path kRoot = std::filesystem::path(__FILE__).parent_path().parent_path();

/// A play scene of the shipped assets, entered for one mode's level 1.
struct RunScene {
    struct Entry {
        const char* scene;
        const char* manager;
        bool* flag;
    };
    static constexpr Entry kEntries[] = {
        {"Parking", "GameManager", nullptr},           {"ParkingFloor", "Manager_ParkingFloor", nullptr},
        {"Ramp", "Ramps_Menu", nullptr},               {"Race", "Manager_Lap", &Menu::lap},
        {"Mountain", "Manager_LapNew", &Menu::lapNew}, {"Airport", "Manager_Break", &Menu::breaking},
        {"Free_1", "Career_menu", &Menu::career},      {"City", "CareerMenuNew", &Menu::careerNew},
        {"Free_1", "checkpoint_menu", &Menu::checkpoint}, {"City", "CpMenuNew", &Menu::checkpointNew},
    };

    explicit RunScene(const Entry& e, int index = 0) : entry(e) {
        kd::Log::setEcho(false);
        previous = kd::installSavedStore(kd::makeMemoryStore());
        LevelSpawn::recordDir = (kRoot / "tests" / "scripts" / "levels").string();
        engine = std::make_unique<kd::Engine>();
        engine->setAssetDir((kRoot / "assets").string());
        if (e.flag) *e.flag = true;
        *RunRules::of(e.manager).selected = index;
    }
    ~RunScene() {
        engine.reset();
        if (entry.flag) *entry.flag = false;
        *RunRules::of(entry.manager).selected = -1;
        LevelSpawn::recordDir.clear();
        kd::installSavedStore(std::move(previous));
    }
    LevelRun* run() {
        const kd::ComponentType* t = kd::TypeRegistry::instance().find(entry.manager);
        kd::Component* c = engine->scene().findComponent(*t);
        return c ? LevelRun::of(*c) : nullptr;
    }

    Entry entry;
    std::unique_ptr<kd::SavedStore> previous;
    std::unique_ptr<kd::Engine> engine;
};

void RunSceneOpen(benchmark::State& state) {
    const RunScene::Entry& e = RunScene::kEntries[state.range(0)];
    state.SetLabel(std::string(e.scene) + " " + e.manager);
    RunScene s(e);
    for (auto _ : state) {
        kd::Result<void> r = s.engine->loadNow(e.scene);
        if (!r) {
            state.SkipWithError(r.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(s.engine->scene().objectCount());
    }
    if (!s.engine->scene().findObjectOfType<LevelMoney>()) state.SkipWithError("no level object");
}
BENCHMARK(RunSceneOpen)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

void RunManagerFrame(benchmark::State& state) {
    const RunScene::Entry& e = RunScene::kEntries[state.range(0)];
    state.SetLabel(e.manager);
    RunScene s(e);
    if (kd::Result<void> r = s.engine->loadNow(e.scene); !r) {
        state.SkipWithError(r.error().c_str());
        return;
    }
    s.engine->frame(1.0 / 60);
    LevelRun* run = s.run();
    for (auto _ : state) {
        // Keep the run running: the bar never empties, the checks always run.
        if (run->time) run->time->setFillAmount(1);
        run->frameStep(1.0f / 60);
        benchmark::DoNotOptimize(run->deltaX);
    }
}
BENCHMARK(RunManagerFrame)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

void RunLevel90s(benchmark::State& state) {
    RunScene s(RunScene::kEntries[0], -1);  // no row: the 90 s of a level without a time holder
    for (auto _ : state) {
        state.PauseTiming();
        if (kd::Result<void> r = s.engine->loadNow("Parking"); !r) {
            state.SkipWithError(r.error().c_str());
            return;
        }
        s.engine->frame(1.0 / 60);
        LevelRun* run = s.run();
        state.ResumeTiming();
        int frames = 0;
        while (run->state() == LevelRun::State::Running && frames < 6000) {
            run->frameStep(1.0f / 60);
            ++frames;
        }
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(RunLevel90s)->Unit(benchmark::kMillisecond);

void RunScene90s(benchmark::State& state) {
    RunScene s(RunScene::kEntries[0], -1);
    for (auto _ : state) {
        state.PauseTiming();
        if (kd::Result<void> r = s.engine->loadNow("Parking"); !r) {
            state.SkipWithError(r.error().c_str());
            return;
        }
        state.ResumeTiming();
        for (int f = 0; f < 90 * 60 + 2; ++f) s.engine->frame(1.0 / 60);
        benchmark::DoNotOptimize(s.run()->state());
    }
}
BENCHMARK(RunScene90s)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
