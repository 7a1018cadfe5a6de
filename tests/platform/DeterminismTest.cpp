// Same seed and same frames give the same final state: a small traffic scene with spawning,
// random moves, timed sequences and destruction, hashed at the end.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Templates.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {
namespace {

// Two test components make a scene that draws random numbers as it runs: a spawner keeps cloning
// the car template, and each clone's drifter moves, turns, swerves on a timer and may destroy
// itself. play() seeds the shared Random, builds a fresh Engine, steps it at a fixed 1/60 s and
// folds the remaining objects into one 64-bit hash. The test compares hashes from separate runs,
// so one extra, missing or reordered random draw can change the result.
class TestDrifter : public Component {
public:
    Vec3 velocity;
    void start() override {
        velocity = {Random::range(-1.0f, 1.0f), 0, Random::range(0.5f, 2.0f)};
        startRoutine(swerve());
    }
    void fixedUpdate() override { transform().translate(velocity * Time::deltaTime(), true); }
    void update() override { transform().rotate(Vec3::up(), Random::range(-5.0f, 5.0f)); }
    Routine swerve() {
        for (;;) {
            co_await Wait::seconds(Random::range(0.1f, 0.5f));
            // Flips the sideways speed and nudges it: with x at 0.6 and a draw of 0.1 it becomes
            // -0.5.
            velocity.x = -velocity.x + Random::range(-0.2f, 0.2f);
            if (Random::range(0, 9) == 0) Engine::current().destroy(&gameObject());
        }
    }
};
KD_COMPONENT(TestDrifter) {}

class TestSpawner : public Component {
public:
    Ref<GameObject> prefab;
    int spawned = 0;
    void fixedUpdate() override {
        // An unset prefab returns before the draw, so it uses up no random number.
        if (!prefab || Random::range(0, 3) != 0) return;
        // Braces evaluate left to right, which fixes the draw order as x, then z.
        Vec3 at{Random::range(-10.0f, 10.0f), 0, Random::range(-10.0f, 10.0f)};
        GameObject* g = Engine::current().instantiate(*prefab, at, Quat::euler(0, Random::range(0.0f, 360.0f), 0));
        g->setName("car" + std::to_string(spawned++));
    }
};
KD_COMPONENT(TestSpawner) { t.field("prefab", &TestSpawner::prefab); }

uint64_t fnv(uint64_t h, const void* data, std::size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    // XOR before multiply makes the hash depend on byte order; passing h back in chains several
    // values into one hash.
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
// Hashes the float's exact bits, with no tolerance for rounding differences.
uint64_t mix(uint64_t h, float f) { return fnv(h, &f, sizeof f); }
uint64_t mix(uint64_t h, const std::string& s) { return fnv(h, s.data(), s.size()); }

// Visits the parent before its children, so sibling order counts too.
uint64_t hashTree(uint64_t h, const GameObject& g) {
    h = mix(h, g.name());
    Vec3 p = g.transform().position();
    Quat q = g.transform().rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) h = mix(h, f);
    for (const GameObject* c : g.transform().children()) h = hashTree(h, *c);
    return h;
}

/// Plays the scene for `frames` frames from `seed` and hashes what is left.
uint64_t play(uint64_t seed, int frames) {
    // Must come before any frame runs, since the components draw from this generator.
    Random::seed(seed);
    Engine engine;
    Result<ObjectTree> car = SceneLoader::parse(engine, R"({"objects": [{"name": "Car", "components": [
        {"type": "TestDrifter"}], "children": [{"name": "Body"}]}]})", "car.json");
    EXPECT_TRUE(car) << car.error();
    // The scene's prefab names this template, so it is added before the load.
    engine.templates().add("car", std::move(car.value()));
    engine.registerScene("traffic", [&engine] {
        return SceneLoader::parse(engine, R"({"objects": [{"name": "Spawner", "components": [
            {"type": "TestSpawner", "prefab": {"template": "car"}}]}]})", "traffic.json");
    });
    Result<void> r = engine.loadNow("traffic");
    EXPECT_TRUE(r) << r.error();
    for (int i = 0; i < frames; ++i) engine.frame(1.0 / 60);
    uint64_t h = 1469598103934665603ull;
    h = fnv(h, &engine.clock().frameCount, sizeof(uint64_t));
    std::size_t count = engine.scene().objectCount();
    h = fnv(h, &count, sizeof count);
    for (const GameObject* g : engine.scene().roots()) h = hashTree(h, *g);
    // Guards against a hollow match: two runs that spawned nothing would also hash alike.
    EXPECT_GT(count, 20u) << "the scene should have grown";
    return h;
}

TEST(DeterminismTest, SameSeedAndFramesGiveTheSameState) {
    // 600 frames at 1/60 s simulate 10 seconds.
    uint64_t first = play(1234, 600);
    uint64_t second = play(1234, 600);
    EXPECT_EQ(first, second);
    // The hash does see the state: another seed ends elsewhere.
    EXPECT_NE(play(99, 600), first);
}

}  // namespace
}  // namespace kd
