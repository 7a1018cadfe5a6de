// Cost of the interface layer: hit-testing one touch and laying out the draw list, over 2,000
// widgets on one canvas (40 panels of 49 buttons, each panel and button with a picture). Target:
// one touch <= 0.05 ms with the list laid out for the frame.
//
//   UiPick/0           a touch on empty screen: every item is tested (the worst case)
//   UiPick/1           a touch on a button of the first panel, drawn early: tested from the top
//   UiLayout           building the draw list: rectangles of all 2,000 widgets and their order
//   UiFrameWithTap     a whole frame in which a finger goes down on a button (layout included)

#include <benchmark/benchmark.h>

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/input/Input.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace kd;

// Appended rather than `"B" + std::to_string(b)`, which g++ 12 at -O3 warns about wrongly.
std::string numbered(const char* prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

// Panels of 7 x 7 buttons of 20 x 20 units, in a grid of 8 x 5 panels of 150 x 150 units, with
// an empty strip at the bottom of the 1280 x 720 canvas.
void buildWidgets(Engine& e) {
    Scene& s = e.scene();
    GameObject* canvas = s.createObject("Canvas");
    canvas->addComponent<Canvas>();
    for (int p = 0; p < 40; ++p) {
        GameObject* panel = s.createObject(numbered("Panel", p), canvas);
        auto* prt = panel->addComponent<RectTransform>();
        prt->anchorMin = prt->anchorMax = prt->pivot = {0, 0, 0};
        prt->sizeDelta = {150, 150, 0};
        panel->transform().setLocalPosition(
            {10.0f + (p % 8) * 158.0f, 60.0f + (p / 8) * 130.0f, 0});
        panel->addComponent<Image>();
        for (int b = 0; b < 49; ++b) {
            GameObject* button = s.createObject(numbered("B", b), panel);
            auto* rt = button->addComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0, 0};
            rt->sizeDelta = {20, 20, 0};
            button->transform().setLocalPosition({(b % 7) * 21.0f, (b / 7) * 21.0f, 0});
            button->addComponent<Image>();
            button->addComponent<Button>();
        }
    }
}

struct UiBenchEngine {
    Engine engine;
    UiBenchEngine() {
        Log::setEcho(false);
        Input::setScreenSize(1280, 720);
        buildWidgets(engine);
        engine.frame(1.0 / 60);
    }
    ~UiBenchEngine() { Log::setEcho(true); }
};

void UiPick(benchmark::State& state) {
    UiBenchEngine b;
    Vec2 at = state.range(0) == 0 ? Vec2{640, 20} : Vec2{15, 65};
    if (UiSystem::drawList().size() != 2001) state.SkipWithError("the scene is not 2,000 widgets");
    if ((UiSystem::pick(at) != nullptr) != (state.range(0) == 1))
        state.SkipWithError("the touch hit the wrong thing");
    for (auto _ : state) benchmark::DoNotOptimize(UiSystem::pick(at));
}
BENCHMARK(UiPick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void UiLayout(benchmark::State& state) {
    UiBenchEngine b;
    for (auto _ : state) benchmark::DoNotOptimize(UiSystem::relayout().data());
}
BENCHMARK(UiLayout)->Unit(benchmark::kMicrosecond);

void UiFrameWithTap(benchmark::State& state) {
    UiBenchEngine b;
    int finger = 0;
    for (auto _ : state) {
        // Down in one frame, up in the next: two frames, two picks, one layout each.
        Input::touchDown(finger, {15, 65});
        b.engine.frame(1.0 / 60);
        Input::touchUp(finger, {15, 65});
        b.engine.frame(1.0 / 60);
        ++finger;
    }
}
BENCHMARK(UiFrameWithTap)->Unit(benchmark::kMicrosecond);

}  // namespace
