// What the interface pays the first time it is drawn: the code-drawn sprites and the two font
// faces are made on first use, which for the game is its first frame. Each is timed once, in a
// process where nothing has touched it yet (run alone: --benchmark_filter=FirstUse).
//
//   FirstUseSpriteLibrary   every sprite rasterised and packed into the atlas
//   FirstUseFonts           both DejaVu faces read and the glyph atlas cleared
//   FirstUseFirstLabel      the glyphs of a menu label rasterised into the atlas
//   FirstUseUiFrame         the interface's first frame of the "menu" scene in a hidden window:
//                           programs compiled, atlases uploaded, glyphs drawn, finished on the GPU
//                           (run from the repository's root; skipped without a DISPLAY)

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchWindow.h"
#include "platform/core/Engine.h"
#include "platform/ui/Font.h"
#include "platform/input/Input.h"
#include "platform/core/Log.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/window/GlTextures.h"
#include "platform/window/GlWindow.h"
#include "platform/window/UiRenderer.h"

namespace {

using namespace kd;

void FirstUseSpriteLibrary(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SpriteLibrary::atlas().get());
}
BENCHMARK(FirstUseSpriteLibrary)->Iterations(1)->Unit(benchmark::kMillisecond);

void FirstUseFonts(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(&Font::get(false));
        benchmark::DoNotOptimize(Font::get(false).atlas().get());
    }
}
BENCHMARK(FirstUseFonts)->Iterations(1)->Unit(benchmark::kMillisecond);

void FirstUseFirstLabel(benchmark::State& state) {
    std::vector<GlyphQuad> q;
    for (auto _ : state) benchmark::DoNotOptimize(Font::get(true).layout("Kestrala Drive: Start", 48, q));
}
BENCHMARK(FirstUseFirstLabel)->Iterations(1)->Unit(benchmark::kMillisecond);

void FirstUseUiFrame(benchmark::State& state) {
    Log::setEcho(false);
    const WindowSettings ws = bench::benchWindowSettings();
    std::unique_ptr<GlWindow> window = bench::openBenchWindow(ws);
    if (!window) {
        state.SkipWithError("no window (set DISPLAY)");
        Log::setEcho(true);
        return;
    }
    Input::setScreenSize(ws.width, ws.height);
    auto engine = std::make_unique<Engine>();
    if (Result<void> r = engine->loadNow("menu"); !r) state.SkipWithError(r.error().c_str());
    engine->frame(1.0 / 60);
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, ws.width, ws.height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        UiRenderer::render(ws.width, ws.height);
        glFinish();
    }
    state.counters["quads"] = static_cast<double>(UiRenderer::lastStats().quads);
    UiRenderer::shutdown();
    GlTextures::clear();
    engine.reset();
    window.reset();
    Log::setEcho(true);
}
BENCHMARK(FirstUseUiFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
