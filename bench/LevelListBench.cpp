// Opening a level list: what a player waits for between the menu's mode button and the grid of
// 40 level buttons. The scene load (its template, the button template, the loading screen), the
// record file read row by row, the 40 buttons made and dressed, and the list's first frame (the
// selection screens, result pictures and lock icons starting). Target: <= 30 ms on 2 cores.
//
//   LevelListOpen/0   a list whose record file has 40 good rows, a fresh saved game
//   LevelListOpen/1   the same with every level done (every lock icon removes itself)
//   LevelListOpen/2   a list with no record file at all (every level not playable yet)
//   LevelListFirstOpen  /0 on an engine of its own each time, so the templates are read again
//                       (the first list opened after the game starts)
//
// The record file is written here in a temp folder beside links to the shipped scenes and
// templates. Run pinned to two cores:
//   taskset -c 0,1 build-hb/bench/kestrala_bench --benchmark_filter=LevelList

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "modes/LevelButtons.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/store/SavedStore.h"

namespace {

using namespace kd;
namespace fs = std::filesystem;

struct ListAssets {
    fs::path dir;
    ListAssets() {
        dir = fs::temp_directory_path() / ("kestrala-listbench-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "levels");
        // The compiler names this file relative to the build folder, which holds the
        // benchmark's own folder.
        fs::path source(__FILE__);
        if (source.is_relative())
            source = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / source;
        const fs::path shipped = (source.parent_path().parent_path() / "assets").lexically_normal();
        for (const char* sub : {"scenes", "templates", "strings", "materials", "input"})
            fs::create_directory_symlink(shipped / sub, dir / sub);
        std::ofstream out(dir / "levels" / "park.json");
        out << "{\"levels\": [";
        for (int i = 0; i < 40; ++i)
            out << (i ? "," : "")
                << "{\"venue\": \"Parking\", \"start\": {\"position\": [0, 0.72, -40]}, \"time\": "
                   "60,"
                   " \"money\": 100, \"finish\": [0, 0, 20], \"placements\": ["
                   "{\"template\": \"finish_pad\", \"position\": [0, 0, 20]},"
                   "{\"template\": \"bollard\", \"position\": [-2, 0, 18]},"
                   "{\"template\": \"bollard\", \"position\": [2, 0, 18]}]}";
        out << "]}";
    }
    ~ListAssets() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void LevelListOpen(benchmark::State& state) {
    Log::setEcho(false);
    ListAssets assets;
    Engine engine;
    engine.setAssetDir(assets.dir.string());
    const char* scene = state.range(0) == 2 ? "level_lap" : "level_park";
    installSavedStore(makeMemoryStore());
    if (state.range(0) == 1)
        for (int i = 0; i < 40; ++i) savedStore().setInt("p_" + std::to_string(i), 3);
    for (auto _ : state) {
        Result<void> r = engine.loadNow(scene);
        if (!r) {
            state.SkipWithError(r.error().c_str());
            break;
        }
        engine.frame(1.0 / 60);
        auto* grid = engine.scene().findObjectOfType<LevelButtons>();
        if (!grid || grid->built() != 40) {
            state.SkipWithError("the list built no buttons");
            break;
        }
    }
    Log::setEcho(true);
}
BENCHMARK(LevelListOpen)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void LevelListFirstOpen(benchmark::State& state) {
    Log::setEcho(false);
    ListAssets assets;
    installSavedStore(makeMemoryStore());
    for (auto _ : state) {
        Engine engine;
        engine.setAssetDir(assets.dir.string());
        Result<void> r = engine.loadNow("level_park");
        if (!r) {
            state.SkipWithError(r.error().c_str());
            break;
        }
        engine.frame(1.0 / 60);
        auto* grid = engine.scene().findObjectOfType<LevelButtons>();
        if (!grid || grid->built() != 40) {
            state.SkipWithError("the list built no buttons");
            break;
        }
    }
    Log::setEcho(true);
}
BENCHMARK(LevelListFirstOpen)->Unit(benchmark::kMillisecond);

}  // namespace
