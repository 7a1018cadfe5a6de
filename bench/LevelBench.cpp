// Cost of starting a level from its mode's record file: reading and checking a 40-row file, then
// building one row (the level object, twelve template placements with overrides) into the running
// scene. The file is written here, in a temp folder, in the shape the modes' files have; the
// templates and the venue are the shipped ones. Target: load + spawn <= 2 ms on 2 cores.
//
//   LevelLoadAndSpawn/0   the file read and parsed afresh (first level after a start or an
//                         edit), the templates already kept (a play scene was loaded before)
//   LevelLoadAndSpawn/1   the same file again: its kept parse serves the load (restart, next level)
//   LevelLoadAndSpawn/2   nothing kept: the templates are read from their files too
//   LevelRowBuild         one row built outside the scene, from a loaded file
//
// Run pinned to two cores: taskset -c 0,1 build-hb/bench/kestrala_bench --benchmark_filter=Level

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "levels/LevelRecords.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Templates.h"

namespace {

using namespace kd;
using ojson = nlohmann::ordered_json;

constexpr int kRows = 40;

ojson vec(float x, float y, float z) {
    return ojson::array({x, y, z});
}

/// A mode's file: 40 rows, each with a start, a finish, a chain of three checkpoints and twelve
/// placements (bollards, crates, a time pickup, a fail zone, a finish line, a bay), some
/// overridden; the level object adds a gate at each checkpoint.
std::string recordFile() {
    ojson levels = ojson::array();
    for (int i = 0; i < kRows; ++i) {
        const float f = static_cast<float>(i);
        ojson row;
        row["venue"] = "TestTrack";
        row["start"] = {{"position", vec(f, 0.72f, -40)}, {"euler", vec(0, 3 * f, 0)}};
        row["time"] = 30 + i;
        row["money"] = 100 + 10 * i;
        row["collect"] = i % 4;
        row["finish"] = vec(-20, 0, 10 + f);
        row["checkpoints"] = ojson::array({vec(0, 0, -20), vec(30, 0, 40 + f), vec(-30, 0, 80)});
        ojson placements = ojson::array();
        placements.push_back(
            {{"name", "bay"}, {"template", "finish_pad"}, {"position", vec(-20, 0, 10 + f)}});
        for (int k = 0; k < 4; ++k) {
            ojson b = {{"name", "bollard_" + std::to_string(k)},
                       {"template", "bollard"},
                       {"position", vec(-22 + 4 * static_cast<float>(k), 0, 6 + f)}};
            if (k % 2) b["overrides"] = {{"look:MeshRenderer.material", "track_post"}};
            placements.push_back(b);
        }
        for (int k = 0; k < 4; ++k)
            placements.push_back(
                {{"name", "crate_" + std::to_string(k)},
                 {"template", "crate"},
                 {"position", vec(10 + 2 * static_cast<float>(k), 0, f)},
                 {"euler", vec(0, 15 * static_cast<float>(k), 0)},
                 {"overrides",
                  {{"Rigidbody.mass", 20 + 5 * k}, {"BoxCollider.size", vec(1, 1, 1.2f)}}}});
        // The gates come with the chain; the rest of a row's pieces, each overridden.
        placements.push_back({{"name", "clock"},
                              {"template", "time_pickup"},
                              {"position", vec(5, 0, 20 + f)},
                              {"overrides",
                               {{"AddTime.pos", ojson::array({vec(5, 0, 20 + f), vec(-5, 0, 30), vec(5, 0, 60),
                                                              vec(-5, 0, 70)})}}}});
        placements.push_back({{"name", "wrong_way"},
                              {"template", "fail_zone"},
                              {"position", vec(0, 0, -50)},
                              {"overrides", {{"BoxCollider.size", vec(12, 3, 4)}, {"look:MeshRenderer.enabled", false}}}});
        placements.push_back({{"name", "line"},
                              {"template", "finish_line"},
                              {"position", vec(0, 0, 90)},
                              {"overrides", {{"BoxCollider.size", vec(14, 3, 1)}}}});
        row["placements"] = placements;
        levels.push_back(row);
    }
    return ojson{{"levels", levels}}.dump(1);
}

/// The shipped assets. The compiler names this file relative to the build folder, which holds
/// the benchmark's own folder.
std::string shippedAssets() {
    std::filesystem::path source(__FILE__);
    if (source.is_relative())
        source =
            std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / source;
    return (source.parent_path().parent_path() / "assets").lexically_normal().string();
}

class LevelBenchSetup {
public:
    LevelBenchSetup() {
        Log::setEcho(false);
        dir_ = std::filesystem::temp_directory_path() /
               ("kestrala-levelbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "bench.json").string();
        std::ofstream(path_) << recordFile();
        engine_.setAssetDir(shippedAssets());
        engine_.registerScene("bench_play", [] { return Result<ObjectTree>(ObjectTree{}); });
        if (!engine_.loadNow("bench_play")) std::abort();
    }
    ~LevelBenchSetup() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        SceneLoader::clearCache();
        Log::setEcho(true);
    }
    Engine& engine() { return engine_; }
    const std::string& path() const { return path_; }

private:
    Engine engine_;
    std::filesystem::path dir_;
    std::string path_;
};

void LevelLoadAndSpawn(benchmark::State& state) {
    LevelBenchSetup setup;
    Engine& engine = setup.engine();
    const int mode = static_cast<int>(state.range(0));
    std::size_t objects = 0;
    // Prime the templates and the kept parse once.
    if (!LevelRecords::read(engine, setup.path(), kRows)) {
        state.SkipWithError("the generated file did not load");
        return;
    }
    for (auto _ : state) {
        if (mode != 1) {
            state.PauseTiming();
            SceneLoader::clearCache();
            if (mode == 2) engine.templates().clear();
            state.ResumeTiming();
        }
        Result<LevelRecordFile> file = LevelRecords::read(engine, setup.path(), kRows);
        if (!file) {
            state.SkipWithError(file.error().c_str());
            return;
        }
        Result<GameObject*> level = LevelRecords::spawn(engine, file.value(), 20);
        if (!level) {
            state.SkipWithError(level.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(level.value());
        state.PauseTiming();
        objects = engine.scene().objectCount();
        engine.destroy(level.value());
        engine.frame(1.0 / 60);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(LevelLoadAndSpawn)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void LevelRowBuild(benchmark::State& state) {
    LevelBenchSetup setup;
    Result<LevelRecordFile> file = LevelRecords::read(setup.engine(), setup.path(), kRows);
    if (!file) {
        state.SkipWithError(file.error().c_str());
        return;
    }
    for (auto _ : state) {
        Result<ObjectTree> tree = LevelRecords::build(setup.engine(), file.value(), 20);
        benchmark::DoNotOptimize(tree);
    }
}
BENCHMARK(LevelRowBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
