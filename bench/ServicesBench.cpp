// Cost of the services a handler may call on a button press or every frame: the reachability
// check (cached and a fresh interface probe), the link check, and a frame with the video panel
// showing. Targets: a cached reachability read <= 100 ns (handlers may ask every frame); a link
// check <= 1 us; a frame of the panel's clip <= 20 us.
//
//   ReachabilityCached     status() within the cache second
//   ReachabilityProbe      one walk of the system's interfaces (getifaddrs)
//   LinkRefusal/accepted   checking a typical store link
//   LinkRefusal/refused    checking a javascript: link
//   VideoPanelFrame        one engine frame of an otherwise empty scene while the clip plays

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/services/LinkOpener.h"
#include "platform/core/Log.h"
#include "platform/services/Reachability.h"
#include "platform/services/RewardedVideo.h"
#include "platform/scene/Scene.h"

namespace {

using namespace kd;

void ReachabilityCached(benchmark::State& state) {
    Reachability::setOverride(std::nullopt);
    Reachability::status();
    for (auto _ : state) benchmark::DoNotOptimize(Reachability::status());
}
BENCHMARK(ReachabilityCached);

void ReachabilityProbe(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Reachability::probe());
}
BENCHMARK(ReachabilityProbe);

void LinkRefusal(benchmark::State& state) {
    const std::string url = state.range(0) ? "https://store.example/apps/details?id=kestrala.drive&hl=en"
                                           : "javascript:alert(document.cookie)";
    for (auto _ : state) benchmark::DoNotOptimize(LinkOpener::refusal(url));
}
BENCHMARK(LinkRefusal)->ArgName("accepted")->Arg(1)->Arg(0);

void VideoPanelFrame(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine;
    engine.registerScene("bench", [] { return Result<ObjectTree>(ObjectTree{}); });
    if (!engine.loadNow("bench")) {
        state.SkipWithError("scene did not load");
        return;
    }
    RewardedVideo::reset();
    int results = 0;
    auto request = [&] { RewardedVideo::show([&](bool) { ++results; }); };
    request();
    for (auto _ : state) {
        engine.frame(1.0 / 60);
        if (!RewardedVideo::showing()) {
            state.PauseTiming();
            request();
            state.ResumeTiming();
        }
    }
    state.counters["videos"] = results;
    RewardedVideo::reset();
    Log::setEcho(true);
}
BENCHMARK(VideoPanelFrame);

}  // namespace
