// Main-thread costs of the menu's promotion panel (the download and the first decode run on the
// web worker): what a frame pays when the promotion's document arrives and its picture is cached
// (first display of a run) or read back from the cache (every later display). Target: a display
// step within one frame's budget, <= 16 ms, on 2 cores.
//
//   PromoParse          the shipped sample document mapped onto its record
//   PromoCacheWrite     the 640 x 360 sample picture encoded as JPEG (written once per name)
//   PromoCacheRead      the cached JPEG decoded into a fresh texture (each later display)
//   PromoCaption900K    a document whose "btnText" is 900 KB: mapped onto its record, the
//                       caption cut to CrossPromotion::kMaxCaptionBytes and laid out (what the
//                       frame pays now); arg 1 lays out the whole text instead (what it paid)
//   PromoPicture4096    a cached 4096 x 4096 JPEG shown through a web request, as the panel
//                       now reads it: the frame thread's own CPU time over the frames from the
//                       request to the delivered texture (manual time); arg 1 decodes it on the
//                       frame thread instead (what a display step paid)
//
// Run pinned to two cores: taskset -c 8,9 build-rel/bench/kestrala_bench --benchmark_filter=Promo

#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "freeroam/CrossPromotion.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Texture.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/ImageCodec.h"
#include "platform/services/OutsideText.h"
#include "platform/services/WebRequest.h"
#include "platform/ui/Font.h"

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

/// CPU seconds the calling thread has used.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void PromoCaption900K(benchmark::State& state) {
    nlohmann::json doc = nlohmann::json::parse(sample("promotion.json"));
    doc["btnText"] = std::string(900u << 10, 'W');
    const std::string text = doc.dump();
    const bool whole = state.range(0) == 1;
    std::vector<GlyphQuad> quads;
    for (auto _ : state) {
        Result<CrossPromotion_Game> game = CrossPromotion::ParseJSON_ToGame(text);
        if (!game) {
            state.SkipWithError(game.error().c_str());
            break;
        }
        const std::string shown =
            whole ? game.value().btnText
                  : cutText(game.value().btnText, CrossPromotion::kMaxCaptionBytes);
        quads.clear();
        benchmark::DoNotOptimize(Font::get(true).layout(shown, 40, quads));
    }
}
BENCHMARK(PromoCaption900K)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void PromoPicture4096(benchmark::State& state) {
    // Gradients with a little noise: a JPEG of a few megabytes, as a large photograph's, under
    // the decoder's input cap.
    auto big = std::make_shared<Texture>();
    big->width = big->height = ImageCodec::kMaxSide;
    big->rgba.resize(static_cast<std::size_t>(big->width) * big->height * 4);
    std::uint32_t seed = 12345;
    for (int y = 0; y < big->height; ++y)
        for (int x = 0; x < big->width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            std::uint8_t* p = &big->rgba[(static_cast<std::size_t>(y) * big->width + x) * 4];
            const int n = static_cast<int>(seed >> 28);
            p[0] = static_cast<std::uint8_t>((x >> 4) + n);
            p[1] = static_cast<std::uint8_t>((y >> 4) + n);
            p[2] = static_cast<std::uint8_t>(((x + y) >> 5) + n);
            p[3] = 255;
        }
    Result<std::string> jpeg = ImageCodec::encodeJpeg(*big);
    if (!jpeg) {
        state.SkipWithError(jpeg.error().c_str());
        return;
    }
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("kestrala-bench-promo-" + std::to_string(::getpid()) + ".jpg");
    std::ofstream(file, std::ios::binary) << jpeg.value();
    state.counters["jpeg_MB"] = static_cast<double>(jpeg.value().size()) / 1e6;

    Log::setEcho(false);
    Engine engine;
    engine.registerScene("empty", [&engine] {
        return SceneLoader::parse(engine, R"({"objects": []})", "empty.json");
    });
    if (!engine.loadNow("empty")) {
        state.SkipWithError("no scene");
        return;
    }
    const bool onFrameThread = state.range(0) == 1;
    double worstFrame = 0, wallToPicture = 0;
    int frames = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        if (onFrameThread) {
            TextureRef t = Texture::solid(8, 8, 255, 255, 255);
            benchmark::DoNotOptimize(ImageCodec::decodeInto(*t, jpeg.value()).ok());
            worstFrame = std::max(worstFrame, threadSeconds() - start);
        } else {
            std::optional<TextureRef> got;
            WebRequestOptions options;
            options.maxBytes = ImageCodec::kMaxInputBytes;
            WebRequest req = WebRequest::getTexture(
                "file://" + file.string(), [&got](WebResponse& r) { got = r.texture; }, options);
            // Frames as the loop runs them, waiting for the answer between frames as the
            // headless pump does; only the frames' own CPU time counts.
            double inFrames = 0;
            const auto wall0 = std::chrono::steady_clock::now();
            while (!got) {
                WebRequest::waitForAnswer(0.05);
                const double f0 = threadSeconds();
                engine.frame(1.0 / 60);
                const double f = threadSeconds() - f0;
                inFrames += f;
                worstFrame = std::max(worstFrame, f);
                ++frames;
            }
            if (!*got) {
                state.SkipWithError("the picture did not decode");
                break;
            }
            benchmark::DoNotOptimize(got->get());
            wallToPicture +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
            state.SetIterationTime(inFrames);
            continue;
        }
        state.SetIterationTime(threadSeconds() - start);
    }
    state.counters["worst_frame_ms"] = worstFrame * 1e3;
    if (!onFrameThread) {
        state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
        state.counters["wall_to_picture_ms"] =
            benchmark::Counter(wallToPicture * 1e3, benchmark::Counter::kAvgIterations);
    }
    std::filesystem::remove(file);
    Log::setEcho(true);
}
// A fixed count: the manual time (frame-thread CPU) is a small part of each iteration's wall time.
BENCHMARK(PromoPicture4096)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
