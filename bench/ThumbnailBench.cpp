// Cost of the garage's part thumbnails in a hidden window (llvmpipe here; run with
// LP_NUM_THREADS=2 to match the phones' two cores). A panel draws at most 4 new pictures a
// frame, so 4 x one picture is what a panel's opening adds to each of its first frames.
//
//   ThumbnailDraw/<category>  one 128 x 128 picture of an item (cycling through the category's
//                             items), drawn and finished on the GPU
//   ThumbnailPanel            a frame of the interface showing 12 rim thumbnails already drawn:
//                             the steady cost of an open rim page
//
// Skipped when no window can be opened (no DISPLAY).

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchWindow.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/core/Log.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "garage/look/CarParts.h"
#include "platform/render/TextureLibrary.h"
#include "garage/look/Thumbnails.h"
#include "platform/window/GlTextures.h"
#include "platform/window/GlWindow.h"
#include "platform/window/SceneRenderer.h"
#include "platform/window/ThumbnailRenderer.h"
#include "platform/window/UiRenderer.h"

namespace {

using namespace kd;

struct ThumbBench {
    std::unique_ptr<GlWindow> window;
    std::unique_ptr<Engine> engine;

    ThumbBench() {
        Log::setEcho(false);
        const WindowSettings ws = bench::benchWindowSettings();
        window = bench::openBenchWindow(ws);
        if (!window) return;
        Input::setScreenSize(ws.width, ws.height);
        engine = std::make_unique<Engine>();  // the game's materials and meshes
    }
    ~ThumbBench() {
        if (window) {
            UiRenderer::shutdown();
            SceneRenderer::shutdown();
            GlTextures::clear();
        }
        engine.reset();
        window.reset();
        TextureLibrary::clear();
        Log::setEcho(true);
    }
};

void ThumbnailDraw(benchmark::State& state, const char* category) {
    ThumbBench b;
    if (!b.window) {
        state.SkipWithError("no window (set DISPLAY)");
        return;
    }
    std::vector<TextureRef> pictures;
    for (int i = 0; i < CarParts::count(category); ++i) pictures.push_back(TextureLibrary::get(Thumbnails::name(category, i)));
    for (const TextureRef& t : pictures) ThumbnailRenderer::redraw(t);  // meshes built and uploaded first
    glFinish();
    std::size_t i = 0;
    for (auto _ : state) {
        ThumbnailRenderer::redraw(pictures[i++ % pictures.size()]);
        glFinish();
    }
}

void ThumbnailPanel(benchmark::State& state) {
    ThumbBench b;
    if (!b.window) {
        state.SkipWithError("no window (set DISPLAY)");
        return;
    }
    Scene& s = b.engine->scene();
    GameObject* canvas = s.createObject("Canvas");
    canvas->addComponent<Canvas>();
    for (int i = 0; i < 12; ++i) {
        GameObject* g = s.createObject("Item" + std::to_string(i), canvas);
        auto* rt = g->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0, 0};
        rt->sizeDelta = {120, 120, 0};
        g->transform().setLocalPosition({40.0f + static_cast<float>(i % 6) * 160, 40.0f + static_cast<float>(i / 6) * 140, 0});
        g->addComponent<RawImage>()->texture = TextureLibrary::get(Thumbnails::name("jant", i));
    }
    b.engine->frame(1.0 / 60);
    auto frame = [] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 1280, 720);
        glClearColor(0.1f, 0.12f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        UiSystem::invalidate();
        UiRenderer::render(1280, 720);
        glFinish();
    };
    for (int i = 0; i < 4; ++i) frame();  // every picture drawn (4 a frame)
    for (auto _ : state) frame();
    state.counters["drawnInLoop"] = static_cast<double>(ThumbnailRenderer::stats().drawnThisFrame);
}

}  // namespace

BENCHMARK_CAPTURE(ThumbnailDraw, jant, "jant")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ThumbnailDraw, spoyler, "spoyler")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ThumbnailDraw, egzoz, "egzoz")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ThumbnailDraw, driver, "driver")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ThumbnailDraw, detail, "detail")->Unit(benchmark::kMillisecond);
BENCHMARK(ThumbnailPanel)->Unit(benchmark::kMillisecond);
