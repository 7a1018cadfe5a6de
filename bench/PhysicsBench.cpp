// Cost of one physics step of the world: 500 static boxes with a 1,200 kg box resting on them,
// then the same with 20 kinematic boxes moved by code every step and 30 triggers they pass
// through (the contact tracker and trigger events included). One engine frame = one step.
//
//   PhysicsStep/busy:0/awake:0   static boxes + the resting dynamic box (asleep after 2 s)
//   PhysicsStep/busy:0/awake:1   the same box kept awake (canSleep off): its contacts every step
//   PhysicsStep/busy:1/awake:*   + 20 kinematic movers and 30 triggers

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace kd;

GameObject* makeBox(Engine& e, Vec3 pos, Vec3 size, float mass, bool kinematic, bool trigger) {
    GameObject* g = e.scene().createObject("Box");
    g->setActive(false);
    g->transform().setPosition(pos);
    if (mass > 0 || kinematic) {
        auto* rb = g->addComponent<Rigidbody>();
        rb->mass = mass;
        rb->isKinematic = kinematic;
    }
    auto* c = g->addComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    g->setActive(true);
    return g;
}

void PhysicsStep(benchmark::State& state) {
    Log::setEcho(false);
    Engine engine;
    engine.registerScene("bench", [] { return Result<ObjectTree>(ObjectTree{}); });
    if (!engine.loadNow("bench")) {
        state.SkipWithError("scene did not load");
        return;
    }
    const bool busy = state.range(0) != 0;
    // A 25 x 20 grid of 4 m floor tiles, touching edge to edge.
    for (int i = 0; i < 500; ++i)
        makeBox(engine, {(i % 25) * 4.0f - 50, -0.5f, (i / 25) * 4.0f - 40}, {4, 1, 4}, 0, false, false);
    GameObject* saloon = makeBox(engine, {0, 0.75f, 0}, {1.8f, 1.5f, 4.5f}, 1200, false, false);
    saloon->getComponent<Rigidbody>()->canSleep = state.range(1) == 0;
    std::vector<GameObject*> movers;
    if (busy) {
        for (int i = 0; i < 20; ++i) movers.push_back(makeBox(engine, {i * 4.0f - 40, 1, 20}, {1.8f, 1.5f, 4.5f}, 0, true, false));
        for (int i = 0; i < 30; ++i) makeBox(engine, {(i % 10) * 8.0f - 40, 1, 10.0f + (i / 10) * 10}, {2, 3, 1}, 0, false, true);
    }
    for (int i = 0; i < 100; ++i) engine.frame(0.02);  // settle
    int frame = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(++frame) * 0.02f;
        for (std::size_t i = 0; i < movers.size(); ++i)
            movers[i]->transform().setPosition({static_cast<float>(i) * 4.0f - 40, 1, 20 + 15 * std::sin(t + i)});
        engine.frame(0.02);
    }
    state.counters["bodies"] = static_cast<double>(PhysicsWorld::of(engine).bodyCount());
    state.counters["pairs"] = static_cast<double>(PhysicsWorld::of(engine).touchingPairCount());
}
BENCHMARK(PhysicsStep)->ArgNames({"busy", "awake"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
