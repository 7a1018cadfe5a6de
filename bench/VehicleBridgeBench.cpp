// Per-frame cost of the car's sound model and per-step cost of the input bridge's drive rule,
// and of a whole frame on the test track with the car driving (the physics share of it is the
// physics benchmarks' business; compare with an empty frame in CoreBench).
//
// Figures to compare:
//   VehicleAudioStep          one frame of the sound model with four wheels: should be far below
//                             a microsecond, nothing next to a 16.7 ms frame
//   DriveRule                 one physics step's translation of the shared flags
//   TestTrackFrame            one 1/60 s frame of the shipped test track at full throttle

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/VehicleAudio.h"
#include "vehicle/VehicleInputBridge.h"

namespace {

void VehicleAudioStep(benchmark::State& state) {
    kd::VehicleAudio audio;
    audio.onCreate();
    std::vector<kd::VehicleAudioWheel> wheels(4, kd::VehicleAudioWheel{true, false, 1.5f});
    kd::VehicleAudioInput in;
    in.dt = 1.0f / 60;
    in.drivenWheels = 2;
    in.throttle = 1;
    in.wheels = wheels;
    float spin = 0;
    for (auto _ : state) {
        spin = spin > 150 ? 0 : spin + 0.3f;  // sweep through the gears
        in.drivenWheelSpin = spin;
        in.speed = spin * 0.33f;
        audio.step(in);
        benchmark::DoNotOptimize(audio.engine);
    }
}
BENCHMARK(VehicleAudioStep);

void DriveRule(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        ++i;
        VehicleInputs in = VehicleInputBridge::translate(i & 1, (i >> 1) & 1, (i >> 2) & 1, (i >> 3) & 1,
                                                         static_cast<float>(i % 1000 - 500),
                                                         static_cast<float>(i % 7 - 3), (i & 16) != 0, (i & 32) != 0);
        benchmark::DoNotOptimize(in);
    }
}
BENCHMARK(DriveRule);

void TestTrackFrame(benchmark::State& state) {
    kd::Log::setEcho(false);
    kd::Engine engine;
    // The shipped assets beside this source file.
    engine.setAssetDir((std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string());
    if (!engine.loadNow("TestTrack")) {
        state.SkipWithError("TestTrack did not load");
        return;
    }
    VehicleInputBridge::gaz = 1;
    for (auto _ : state) engine.frame(1.0 / 60);
    VehicleInputBridge::gaz = 0;
    kd::Log::setEcho(true);
}
BENCHMARK(TestTrackFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
