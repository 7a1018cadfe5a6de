// Cost of tweens: 10,000 running tweens advance one frame. Target <= 1 ms (Release).
//
//   TweenFrame/10000     a frame of 10,000 root objects, each with a running ping-pong tween:
//                        a quarter each of local move-to (ease in-out expo), world move-to under a
//                        parent (linear), local rotate-to (ease in-out sine) and rotate-by (loop)
//   TweenFrame/0         the same frame and objects without tweens, the engine's own share
//   TweenStart           starting 10,000 tweens on 10,000 objects, each replacing a running one

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Tween.h"

namespace {

using namespace kd;

std::vector<GameObject*> buildObjects(Engine& e, int n) {
    std::vector<GameObject*> objs;
    Scene& s = e.scene();
    GameObject* holder = s.createObject("Holder");
    holder->transform().setLocalPosition({5, 0, 0});
    holder->transform().setLocalEulerAngles({0, 30, 0});
    for (int i = 0; i < n; ++i) {
        GameObject* g = s.createObject("obj" + std::to_string(i), i % 4 == 1 ? holder : nullptr);
        g->transform().setLocalPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
        objs.push_back(g);
    }
    return objs;
}

void startTween(GameObject* g, int i) {
    const float f = static_cast<float>(i % 7);
    switch (i % 4) {
        case 0:
            Tween::moveTo(g, TweenArgs().x(f).y(2).isLocal(true).ease(Ease::EaseInOutExpo).loop(LoopType::PingPong));
            break;
        case 1: Tween::moveTo(g, TweenArgs().x(f).z(3).ease(Ease::Linear).loop(LoopType::PingPong)); break;
        case 2:
            Tween::rotateTo(g, TweenArgs().z(80).isLocal(true).ease(Ease::EaseInOutSine).loop(LoopType::PingPong));
            break;
        default: Tween::rotateBy(g, TweenArgs().y(0.5).ease(Ease::Linear).loop(LoopType::Loop)); break;
    }
}

void TweenFrame(benchmark::State& state) {
    Log::setEcho(false);
    const int n = 10000;
    Engine engine;
    std::vector<GameObject*> objs = buildObjects(engine, n);
    if (state.range(0) > 0)
        for (int i = 0; i < n; ++i) startTween(objs[i], i);
    engine.frame(1.0 / 60);
    for (auto _ : state) engine.frame(1.0 / 60);
    state.counters["tweens"] = static_cast<double>(Tween::count());
    Log::setEcho(true);
}
BENCHMARK(TweenFrame)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

void TweenStart(benchmark::State& state) {
    Log::setEcho(false);
    const int n = 10000;
    Engine engine;
    std::vector<GameObject*> objs = buildObjects(engine, n);
    for (int i = 0; i < n; ++i) startTween(objs[i], i);
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < n; ++i) startTween(objs[i], i + round * 4);
        state.PauseTiming();
        engine.frame(1.0 / 60);  // drops the replaced ones
        state.ResumeTiming();
    }
    Log::setEcho(true);
}
BENCHMARK(TweenStart)->Unit(benchmark::kMillisecond);

}  // namespace
