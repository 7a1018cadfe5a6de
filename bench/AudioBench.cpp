// Cost of the game's sound. Clips are made on first use, in the frame that first plays them.
// Targets: an engine, horn or effect clip <= 20 ms; the music loop (8.6 s of four voices)
// <= 80 ms, a one-off at the start of a scene; all 40 clips <= 1 s; a filtered copy for an
// exhaust kit <= 5 ms; the device's per-frame mirror of 32 playing sources <= 0.2 ms.
//
//   AudioMakeClip/NAME        one clip synthesized from nothing
//   AudioHighPassEngine       the high-pass copy of an engine note (400 Hz, resonance 10)
//   AudioDeviceUpdate/N       AudioDevice::update with N live looping sources, 3D, on OpenAL
//                             Soft's null output (skipped when it cannot open)

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/audio/SoundSynth.h"
#include "platform/window/AudioDevice.h"

namespace {

using namespace kd;

const char* const kClips[] = {"engine_4", "engine_13", "horn_3", "horn_5", "indicator", "skid", "wind", "impact", "music"};

void AudioMakeClip(benchmark::State& state) {
    const std::string name = kClips[state.range(0)];
    state.SetLabel(name);
    for (auto _ : state) {
        std::unique_ptr<AudioClip> c = AudioClips::make(name);
        benchmark::DoNotOptimize(c->samples.data());
    }
}
BENCHMARK(AudioMakeClip)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

void AudioMakeAllClips(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& n : AudioClips::names()) benchmark::DoNotOptimize(AudioClips::make(n));
}
BENCHMARK(AudioMakeAllClips)->Unit(benchmark::kMillisecond);

void AudioHighPassEngine(benchmark::State& state) {
    const AudioClip& e = *AudioClips::get("engine_4");
    for (auto _ : state) {
        AudioClip f = synth::highPassed(e, 400, 10);
        benchmark::DoNotOptimize(f.samples.data());
    }
}
BENCHMARK(AudioHighPassEngine)->Unit(benchmark::kMillisecond);

void AudioDeviceUpdate(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 0);  // no speakers needed; an earlier choice stands
    std::string error;
    std::unique_ptr<AudioDevice> device = AudioDevice::open(error);
    if (!device) {
        error.insert(0, "no audio output: ");
        state.SkipWithError(error.c_str());
        return;
    }
    Log::setEcho(false);
    auto engine = std::make_unique<Engine>();
    engine->setAssetDir("/nonexistent/kestrala-bench-assets");
    engine->registerScene("sound", [] { return Result<ObjectTree>(ObjectTree{}); });
    (void)engine->loadNow("sound");
    Scene& s = engine->scene();
    for (int i = 0; i < state.range(0); ++i) {
        std::string name = "S";
        name += std::to_string(i);
        GameObject* g = s.createObject(name);
        g->setActive(false);
        g->transform().setPosition({float(i), 0, 5});
        AudioSource* a = g->addComponent<AudioSource>();
        a->clip = "engine_";
        a->clip += std::to_string(i % 19);
        a->loop = true;
        a->spatialBlend = 1;
        a->volume = 0.1f;
        g->setActive(true);
    }
    device->update(s);  // uploads the clips
    float t = 0;
    for (auto _ : state) {
        t += 0.016f;
        for (AudioSource* a : AudioSource::live()) a->setPitch(1 + 0.5f * std::sin(t));
        device->update(s);
    }
    engine.reset();
    device.reset();
}
BENCHMARK(AudioDeviceUpdate)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
