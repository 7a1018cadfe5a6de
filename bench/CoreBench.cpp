// Cost of the engine core: one frame of a large scene, loading a scene from JSON text, copying a
// template. Targets: a frame of 10,000 objects with 1,000 per-frame components <= 0.2 ms; a
// 5,000-object scene from text <= 50 ms (JSON parse included); a 500-object template copy <= 5 ms.
//
//   CoreFrame/passive:0     10,000 objects, 1,000 of them with a per-frame component
//   CoreFrame/passive:1     the same, the other 9,000 carrying a component with no per-frame work
//   CoreLoadScene           request + end-of-frame load of 5,000 objects from text, including the
//                           parse and the removal of the previous copy of the scene
//   CoreParseScene          the parse and build alone (no scene goes live)
//   CoreCopyTemplate        instantiate a 500-object template with remapped references

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Text.h"
#include "platform/scene/TypeRegistry.h"

namespace {

using namespace kd;

class BenchMover : public Component {
public:
    Vec3 velocity{0, 0, 1};
    float spin = 10;
    Ref<GameObject> target;
    Ref<BenchMover> peer;
    std::vector<Ref<GameObject>> stops;
    void update() override {
        transform().translate(velocity * Time::deltaTime(), true);
        transform().rotate(Vec3::up(), spin * Time::deltaTime());
    }
};
KD_COMPONENT(BenchMover) {
    t.field("velocity", &BenchMover::velocity);
    t.field("spin", &BenchMover::spin);
    t.field("target", &BenchMover::target);
    t.field("peer", &BenchMover::peer);
    t.field("stops", &BenchMover::stops);
}

/// 1,000 roots of 10 objects each (a root and 9 children); every tenth object moves.
void buildBigScene(Engine& e, bool passive) {
    Scene& s = e.scene();
    for (int r = 0; r < 1000; ++r) {
        GameObject* root = s.createObject("root" + std::to_string(r));
        root->addComponent<BenchMover>();
        for (int c = 0; c < 9; ++c) {
            GameObject* g = s.createObject("obj" + std::to_string(c), root);
            if (passive) g->addComponent<Text>();
        }
    }
}

void CoreFrame(benchmark::State& state) {
    Log::setEcho(false);
    Engine e;
    buildBigScene(e, state.range(0) != 0);
    e.frame(1.0 / 60);  // starts out of the way
    for (auto _ : state) e.frame(1.0 / 60);
    state.counters["objects"] = static_cast<double>(e.scene().objectCount());
    state.counters["components"] = static_cast<double>(e.scene().components().size());
}
BENCHMARK(CoreFrame)->ArgName("passive")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// 500 roots, each with 9 children: a text, movers referring to their root, a sibling and a list.
std::string sceneText(int roots) {
    std::string j = R"({"objects": [)";
    for (int r = 0; r < roots; ++r) {
        std::string rn = "car" + std::to_string(r);
        if (r) j += ",";
        j += R"({"name": ")" + rn + R"(", "tag": "TrafficCar", "position": [)" + std::to_string(r) +
             R"(, 0, 5], "euler": [0, 90, 0], "components": [{"type": "BenchMover", "velocity": [0, 0, 3],
             "target": ")" + rn + R"(/part8", "stops": [")" + rn + R"(", ")" + rn + R"(/part1"]}], "children": [)";
        for (int c = 0; c < 9; ++c) {
            if (c) j += ",";
            j += R"({"name": "part)" + std::to_string(c) + R"(", "position": [0, 1, )" + std::to_string(c) + "]";
            if (c % 3 == 0)
                j += R"(, "components": [{"type": "Text", "text": "label", "color": "#ffcc00", "fontSize": 24}]})";
            else
                j += R"(, "components": [{"type": "BenchMover", "spin": 5, "peer": ")" + rn + R"(", "target": ")" + rn +
                     R"("}]})";
        }
        j += "]}";
    }
    return j + "]}";
}

void CoreLoadScene(benchmark::State& state) {
    Log::setEcho(false);
    Engine e;
    const std::string text = sceneText(500);
    e.registerScene("big", [&e, &text] { return SceneLoader::parse(e, text, "big.json"); });
    if (!e.loadNow("big")) state.SkipWithError("the scene did not load");
    for (auto _ : state) {
        e.requestLoad("big");
        e.frame(1.0 / 60);
    }
    state.counters["objects"] = static_cast<double>(e.scene().objectCount());
    state.counters["json_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(CoreLoadScene)->Unit(benchmark::kMillisecond);

void CoreParseScene(benchmark::State& state) {
    Log::setEcho(false);
    Engine e;
    const std::string text = sceneText(500);
    for (auto _ : state) {
        Result<ObjectTree> t = SceneLoader::parse(e, text, "big.json");
        if (!t) state.SkipWithError("the scene did not parse");
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(CoreParseScene)->Unit(benchmark::kMillisecond);

/// A template of 500 objects: 50 groups of 10, with references inside the copy.
std::string templateText() {
    std::string j = R"({"objects": [{"name": "Level", "components": [{"type": "BenchMover", "target": "Level/g0/p0"}], "children": [)";
    for (int g = 0; g < 50; ++g) {
        std::string gn = "Level/g" + std::to_string(g);
        if (g) j += ",";
        j += R"({"name": "g)" + std::to_string(g) + R"(", "components": [{"type": "BenchMover", "peer": "Level", "stops": [")" +
             gn + R"(/p1", ")" + gn + R"(/p2"]}], "children": [)";
        for (int p = 0; p < 9; ++p) {
            if (p) j += ",";
            j += R"({"name": "p)" + std::to_string(p) + R"(", "components": [{"type": "BenchMover", "target": ")" + gn +
                 R"("}]})";
        }
        j += "]}";
    }
    return j + "]}]}";
}

void CoreCopyTemplate(benchmark::State& state) {
    Log::setEcho(false);
    Engine e;
    Result<ObjectTree> t = SceneLoader::parse(e, templateText(), "level.json");
    if (!t) {
        state.SkipWithError(t.error().c_str());
        return;
    }
    GameObject* tpl = e.templates().add("level", std::move(t.value()));
    std::size_t objects = 0;
    for (auto _ : state) {
        GameObject* copy = e.instantiate(*tpl);
        state.PauseTiming();
        objects = e.scene().objectCount();
        e.destroy(copy);
        e.frame(1.0 / 60);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(CoreCopyTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
