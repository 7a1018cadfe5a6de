// Cost of the manual gearbox. The gearbox itself does nothing per frame (it acts on a shift);
// what runs every frame is the engine note's manual model, and a frame of the test track with the
// manual gearbox on and in gear.
//
// Figures to compare:
//   VehicleAudioManualStep    one frame of the sound model's manual model with four wheels; read
//                             against VehicleAudioStep (the automatic, VehicleBridgeBench.cpp)
//   GearShiftUpDown           one upshift and one downshift (limits, note, knob, lamp, the brake's
//                             timed sequence started), on the test track's car and lever
//   TestTrackFrameManual      one 1/60 s frame of the test track at full throttle in third; read
//                             against TestTrackFrame (the automatic)

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "driving/GearBox.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/VehicleAudio.h"
#include "platform/scene/Scene.h"
#include "platform/store/SavedStore.h"
#include "vehicle/VehicleInputBridge.h"

namespace {

void VehicleAudioManualStep(benchmark::State& state) {
    kd::VehicleAudio audio;
    audio.onCreate();
    audio.isManuel = true;
    audio.settings.wheelsToEngineRatio = 3.7f * 2.0f;
    std::vector<kd::VehicleAudioWheel> wheels(4, kd::VehicleAudioWheel{true, false, 1.5f});
    kd::VehicleAudioInput in;
    in.dt = 1.0f / 60;
    in.drivenWheels = 2;
    in.throttle = 1;
    in.wheels = wheels;
    float spin = 0;
    int frame = 0;
    for (auto _ : state) {
        spin = spin > 150 ? 0 : spin + 0.3f;
        audio.gear = (++frame / 120) % 7 - 1;  // a shift every 2 s, through R, N and the gears
        in.drivenWheelSpin = spin;
        in.speed = spin * 0.33f;
        audio.step(in);
        benchmark::DoNotOptimize(audio.engine);
    }
}
BENCHMARK(VehicleAudioManualStep);

// The test track with manual shifting chosen; null when it does not load.
std::unique_ptr<kd::Engine> manualTrack(benchmark::State& state,
                                        std::unique_ptr<kd::SavedStore>& previous) {
    kd::Log::setEcho(false);
    previous = kd::installSavedStore(kd::makeMemoryStore());
    kd::savedStore().setInt("manuelGear", 1);
    kd::savedStore().setInt("gearHint", 1);
    auto engine = std::make_unique<kd::Engine>();
    engine->setAssetDir(
        (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string());
    if (!engine->loadNow("TestTrack")) {
        state.SkipWithError("TestTrack did not load");
        return nullptr;
    }
    engine->frame(1.0 / 60);  // the gearbox starts
    return engine;
}

void GearShiftUpDown(benchmark::State& state) {
    std::unique_ptr<kd::SavedStore> previous;
    auto engine = manualTrack(state, previous);
    GearBox* box = engine ? engine->scene().findObjectOfType<GearBox>() : nullptr;
    if (engine && !box) state.SkipWithError("no running GearBox on the test track");
    if (box) {
        int frame = 0;
        for (auto _ : state) {
            box->ShiftUp();
            box->ShiftDown();
            // Let the brakes' sequences end now and then, as play does, so they do not pile up.
            if (++frame % 64 == 0) {
                state.PauseTiming();
                for (int i = 0; i < 61; ++i) engine->frame(1.0 / 60);
                state.ResumeTiming();
            }
        }
    }
    engine.reset();
    kd::installSavedStore(std::move(previous));
    kd::Log::setEcho(true);
}
BENCHMARK(GearShiftUpDown)->Unit(benchmark::kMicrosecond);

void TestTrackFrameManual(benchmark::State& state) {
    std::unique_ptr<kd::SavedStore> previous;
    auto engine = manualTrack(state, previous);
    GearBox* box = engine ? engine->scene().findObjectOfType<GearBox>() : nullptr;
    if (box) {
        for (int i = 0; i < 3; ++i) box->ShiftUp();
        VehicleInputBridge::gaz = 1;
        for (auto _ : state) engine->frame(1.0 / 60);
        VehicleInputBridge::gaz = 0;
    } else if (engine) {
        state.SkipWithError("no running GearBox on the test track");
    }
    engine.reset();
    kd::installSavedStore(std::move(previous));
    kd::Log::setEcho(true);
}
BENCHMARK(TestTrackFrameManual)->Unit(benchmark::kMicrosecond);

}  // namespace
