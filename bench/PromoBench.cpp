// Main-thread costs of the menu's promotion panel (the download and the first decode run on the
// web worker): what a frame pays when the promotion's document arrives and its picture is cached
// (first display of a run) or read back from the cache (every later display). Target: a display
// step within one frame's budget, <= 16 ms, on 2 cores.
//
//   PromoParse          the shipped sample document mapped onto its record
//   PromoCacheWrite     the 640 x 360 sample picture encoded as JPEG (written once per name)
//   PromoCacheRead      the cached JPEG decoded into a fresh texture (each later display)
//
// Run pinned to two cores: taskset -c 8,9 build-rel/bench/kestrala_bench --benchmark_filter=Promo

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "freeroam/CrossPromotion.h"
#include "platform/services/ImageCodec.h"
#include "platform/core/Texture.h"

namespace {

using namespace kd;

std::string sample(const char* file) {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path() / "assets" / "promo" / file,
                     std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void PromoParse(benchmark::State& state) {
    const std::string doc = sample("promotion.json");
    for (auto _ : state) {
        Result<CrossPromotion_Game> game = CrossPromotion::ParseJSON_ToGame(doc);
        if (!game) {
            state.SkipWithError(game.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(game.value().showPromo);
    }
}
BENCHMARK(PromoParse)->Unit(benchmark::kMicrosecond);

void PromoCacheWrite(benchmark::State& state) {
    Result<TextureRef> picture = ImageCodec::decode(sample("kestrala_rally.png"));
    if (!picture) {
        state.SkipWithError(picture.error().c_str());
        return;
    }
    for (auto _ : state) {
        Result<std::string> jpeg = ImageCodec::encodeJpeg(*picture.value());
        benchmark::DoNotOptimize(jpeg.ok());
    }
}
BENCHMARK(PromoCacheWrite)->Unit(benchmark::kMillisecond);

void PromoCacheRead(benchmark::State& state) {
    Result<TextureRef> picture = ImageCodec::decode(sample("kestrala_rally.png"));
    if (!picture) {
        state.SkipWithError(picture.error().c_str());
        return;
    }
    Result<std::string> jpeg = ImageCodec::encodeJpeg(*picture.value());
    if (!jpeg) {
        state.SkipWithError(jpeg.error().c_str());
        return;
    }
    for (auto _ : state) {
        TextureRef texture = Texture::solid(8, 8, 255, 255, 255);
        Result<void> r = ImageCodec::decodeInto(*texture, jpeg.value());
        benchmark::DoNotOptimize(r.ok());
    }
}
BENCHMARK(PromoCacheRead)->Unit(benchmark::kMillisecond);

}  // namespace
