// Cost of drawing the interface in a hidden 1280 x 720 window (llvmpipe here). Target: a screen of
// 200 widgets with their texts over a 3D scene at >= 60 frames a second on 2 cores (run with
// LP_NUM_THREADS=2), so the interface's share is well under 16 ms.
//
//   UiDraw200             200 widgets (buttons with labels, icons, texts, sliders, toggles):
//                         layout, vertices, upload and draw, finished on the GPU (glFinish)
//   UiDraw200Cpu          the same without waiting for the GPU: the CPU side of the frame
//   UiDraw200OverScene    the Showroom scene drawn by the scene renderer, then the 200 widgets
//   UiDrawSceneOnly       the Showroom scene alone, for comparison
//   UiDrawNothing         clearing the window and waiting for the GPU: the floor of a frame
//   UiDrawPanels          a garage-like screen of big panels: an opaque bar, a see-through
//                         sheet over half the screen, eight rounded cards and eight pictures
//                         (their insides skip the edge test), finished on the GPU
//
// Skipped when no window can be opened (no DISPLAY).

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "bench/BenchWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/input/Input.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/GlTextures.h"
#include "platform/window/GlWindow.h"
#include "platform/window/SceneRenderer.h"
#include "platform/window/UiRenderer.h"

namespace {

using namespace kd;

std::string numbered(const char* prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

GameObject* place(Scene& s, GameObject* parent, const std::string& name, float x, float y, float w,
                  float h) {
    GameObject* g = s.createObject(name, parent);
    auto* rt = g->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0, 0};
    rt->sizeDelta = {w, h, 0};
    g->transform().setLocalPosition({x, y, 0});
    return g;
}

/// 200 widgets on a 1280 x 720 canvas: 80 buttons with labels, 40 icons, 40 texts, 20 sliders
/// and 20 toggles, in rows.
void buildWidgets(Scene& s) {
    GameObject* canvas = s.createObject("Canvas");
    canvas->addComponent<Canvas>();
    for (int i = 0; i < 80; ++i) {
        GameObject* b = place(s, canvas, numbered("B", i), 10.0f + (i % 10) * 126.0f,
                              10.0f + (i / 10) * 56.0f, 120, 50);
        auto* img = b->addComponent<Image>();
        img->sprite = "rounded";
        img->color = Color::fromBytes(63, 167, 255);
        b->addComponent<Button>();
        Text* t = place(s, b, "Label", 0, 0, 120, 50)->addComponent<Text>();
        t->text = numbered("Yarış ", i);
        t->fontSize = 24;
        t->bold = true;
    }
    const char* icons[] = {"star", "coin", "lock", "gear", "car", "fuel", "horn", "camera"};
    for (int i = 0; i < 40; ++i) {
        auto* img = place(s, canvas, numbered("I", i), 10.0f + (i % 20) * 63.0f,
                          460.0f + (i / 20) * 62.0f, 56, 56)->addComponent<Image>();
        img->sprite = icons[i % 8];
    }
    for (int i = 0; i < 40; ++i) {
        Text* t = place(s, canvas, numbered("T", i), 10.0f + (i % 8) * 158.0f,
                        590.0f + (i / 8) * 26.0f, 150, 24)->addComponent<Text>();
        t->text = numbered("Garaj 17.500 ", i);
        t->fontSize = 18;
    }
    for (int i = 0; i < 20; ++i) {
        GameObject* g = place(s, canvas, numbered("S", i), 10.0f + (i % 4) * 160.0f,
                              700.0f - 30.0f * static_cast<float>(i / 4 + 1), 150, 20);
        g->addComponent<Image>()->sprite = "rounded";
        g->addComponent<Slider>()->setValueWithoutNotify(static_cast<float>(i) / 20);
    }
    for (int i = 0; i < 20; ++i) {
        GameObject* g = place(s, canvas, numbered("G", i), 660.0f + (i % 10) * 60.0f,
                              540.0f - 70.0f * static_cast<float>(i / 10) - 100, 50, 50);
        g->addComponent<Image>()->sprite = "rounded";
        g->addComponent<Toggle>()->setIsOnWithoutNotify(i % 2 == 0);
    }
}

/// Few widgets, most of the screen covered: where software GL's cost is the pixels.
void buildPanels(Scene& s) {
    GameObject* canvas = s.createObject("Canvas");
    canvas->addComponent<Canvas>();
    auto panel = [&](const std::string& name, float x, float y, float w, float h, const char* sprite, Color c) {
        auto* img = place(s, canvas, name, x, y, w, h)->addComponent<Image>();
        img->sprite = sprite;
        img->color = c;
    };
    panel("Bar", 0, 640, 1280, 80, "", Color::fromBytes(30, 40, 80));
    panel("Sheet", 560, 0, 720, 420, "rounded", Color{0.1f, 0.12f, 0.25f, 0.8f});
    for (int i = 0; i < 8; ++i) {
        const float x = 580.0f + static_cast<float>(i % 4) * 172.0f, y = 20.0f + static_cast<float>(i / 4) * 200.0f;
        panel(numbered("Card", i), x, y, 160, 180, "rounded", Color::fromBytes(63, 80, 160));
        panel(numbered("Pic", i), x + 20, y + 40, 120, 120, "star", Color::fromBytes(255, 255, 255));
    }
}

enum class Screen { None, Widgets, Panels };

struct DrawBench {
    std::unique_ptr<GlWindow> window;
    std::unique_ptr<Engine> engine;

    explicit DrawBench(bool scene3d, bool widgets) : DrawBench(scene3d, widgets ? Screen::Widgets : Screen::None) {}
    DrawBench(bool scene3d, Screen screen) {
        Log::setEcho(false);
        const WindowSettings ws = bench::benchWindowSettings();
        window = bench::openBenchWindow(ws);
        if (!window) return;
        Input::setScreenSize(ws.width, ws.height);
        engine = std::make_unique<Engine>();
        if (scene3d) {
            Result<void> r = engine->loadNow("Showroom");
            if (!r) Log::warning("bench: " + r.error());
        }
        if (screen == Screen::Widgets) buildWidgets(engine->scene());
        if (screen == Screen::Panels) buildPanels(engine->scene());
        engine->frame(1.0 / 60);
    }
    ~DrawBench() {
        if (window) {
            UiRenderer::shutdown();
            SceneRenderer::shutdown();
            GlTextures::clear();
        }
        engine.reset();
        window.reset();
        Log::setEcho(true);
    }
    void frame(bool scene3d, bool ui, bool finish) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 1280, 720);
        if (scene3d) {
            SceneRenderer::render(engine->scene(), 1280, 720);
        } else {
            glClearColor(0.1f, 0.12f, 0.2f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        if (ui) {
            UiSystem::invalidate();  // lay out again, as after a frame's movement
            UiRenderer::render(1280, 720);
        }
        if (finish) glFinish();
    }
};

void run(benchmark::State& state, bool scene3d, bool ui, bool finish, Screen screen = Screen::Widgets) {
    DrawBench b(scene3d, ui ? screen : Screen::None);
    if (!b.window) {
        state.SkipWithError("no window (set DISPLAY)");
        return;
    }
    b.frame(scene3d, ui, true);  // uploads and first-use work outside the timing
    for (auto _ : state) b.frame(scene3d, ui, finish);
    if (ui) {
        UiRenderStats st = UiRenderer::lastStats();
        state.counters["quads"] = static_cast<double>(st.quads);
        state.counters["draws"] = static_cast<double>(st.drawCalls);
    }
    glFinish();
}

void UiDraw200(benchmark::State& state) { run(state, false, true, true); }
void UiDraw200Cpu(benchmark::State& state) { run(state, false, true, false); }
void UiDraw200OverScene(benchmark::State& state) { run(state, true, true, true); }
void UiDrawSceneOnly(benchmark::State& state) { run(state, true, false, true); }
void UiDrawNothing(benchmark::State& state) { run(state, false, false, true); }
void UiDrawPanels(benchmark::State& state) { run(state, false, true, true, Screen::Panels); }

BENCHMARK(UiDraw200)->Unit(benchmark::kMillisecond);
BENCHMARK(UiDraw200Cpu)->Unit(benchmark::kMillisecond);
BENCHMARK(UiDraw200OverScene)->Unit(benchmark::kMillisecond);
BENCHMARK(UiDrawSceneOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(UiDrawNothing)->Unit(benchmark::kMillisecond);
BENCHMARK(UiDrawPanels)->Unit(benchmark::kMillisecond);

}  // namespace
