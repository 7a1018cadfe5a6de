// Cost of loading the menu: a scene the size of the game's menu (about 3,500 objects, 0.5 MB of
// JSON), generated here in the shape the menu has: 600 item buttons (Button + Image, with a
// picture, a price and a lock under each), labels with LocalizedText, ten panels and 700 inactive
// car parts (MeshFilter + MeshRenderer), plus a menu component holding references into it all.
// Target: a load <= 20 ms on 2 cores, a repeated load of the same file faster still.
//
//   SceneParse          reading the JSON text into a document
//   SceneBuild          building the objects of a parsed document (no scene yet)
//   SceneLoad/0         Engine::loadNow of the menu file after an edit on disk (as a first load)
//   SceneLoad/1         Engine::loadNow of the same, unchanged file again (back from a level)
//   SceneUnload         the load of a small scene that ends the menu: its 3,500 objects go
//
// Run pinned to two cores: taskset -c 8,9 build-rel/bench/kestrala_bench --benchmark_filter=Scene

#include <benchmark/benchmark.h>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Text.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/render/MaterialLibrary.h"

namespace {

using namespace kd;
using ojson = nlohmann::ordered_json;

/// Stands in for the game's menu logic: references into the scene and the buttons' handlers.
class BenchMenu : public Component {
public:
    Ref<Text> moneyText;
    std::vector<Ref<GameObject>> panels;
    std::vector<Ref<GameObject>> items;
    int selected = -1;
    std::string open;
    void Select(int i) { selected = i; }
    void Open(const std::string& p) { open = p; }
};
KD_COMPONENT(BenchMenu) {
    t.field("moneyText", &BenchMenu::moneyText);
    t.field("panels", &BenchMenu::panels);
    t.field("items", &BenchMenu::items);
    t.handler("Select", &BenchMenu::Select);
    t.handler("Open", &BenchMenu::Open);
}

std::string numbered(const char* prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

ojson rect(float w, float h) {
    return {{"type", "RectTransform"}, {"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}},
            {"sizeDelta", {w, h}}, {"pivot", {0.5, 0.5}}};
}

ojson label(const std::string& name, const char* key, int size) {
    return {{"name", name},
            {"components",
             {rect(200, 40), {{"type", "Text"}, {"text", key}, {"fontSize", size}, {"color", "#ffffff"}, {"bold", true}},
              {{"type", "LocalizedText"}, {"key", key}}}}};
}

constexpr int kPanels = 10;
constexpr int kItemsPerPanel = 60;
constexpr int kLabelsPerPanel = 35;
constexpr int kCars = 7;
constexpr int kPartsPerCar = 100;

/// The menu-like scene as JSON text.
std::string menuScene() {
    ojson panels = ojson::array(), panelPaths = ojson::array(), itemPaths = ojson::array();
    static const char* keys[] = {"play", "garage", "shop", "settings", "back", "buy", "select", "locked"};
    int item = 0;
    for (int p = 0; p < kPanels; ++p) {
        std::string panelName = numbered("Panel", p);
        ojson kids = ojson::array();
        kids.push_back(label("Title", keys[p % 8], 48));
        for (int i = 0; i < kItemsPerPanel; ++i, ++item) {
            std::string name = numbered("Item", i);
            itemPaths.push_back("Canvas/" + panelName + "/" + name);
            kids.push_back(
                {{"name", name},
                 {"position", {-550 + (i % 10) * 120, 200 - (i / 10) * 120, 0}},
                 {"components",
                  {rect(110, 110),
                   {{"type", "Image"}, {"color", "#ffd23f"}, {"sprite", "rounded"}},
                   {{"type", "Button"},
                    {"onClick", {{{"target", "Menu"}, {"call", "BenchMenu.Select"}, {"arg", item}}}}}}},
                 {"children",
                  {{{"name", "Pic"},
                    {"components",
                     {rect(80, 80), {{"type", "Image"}, {"sprite", "car"}, {"raycastTarget", false}}}}},
                   {{"name", "Price"},
                    {"position", {0, -40, 0}},
                    {"components",
                     {rect(100, 24),
                      {{"type", "Text"}, {"text", std::to_string(15000 + 250 * item)}, {"fontSize", 20},
                       {"color", {1.0, 0.95, 0.8}}, {"raycastTarget", false}}}}},
                   {{"name", "Lock"},
                    {"active", i % 3 != 0},
                    {"components", {rect(30, 30), {{"type", "Image"}, {"sprite", "lock"}}}}}}}});
        }
        for (int l = 0; l < kLabelsPerPanel; ++l) kids.push_back(label(numbered("Label", l), keys[l % 8], 24));
        kids.push_back({{"name", "Close"},
                        {"position", {560, 300, 0}},
                        {"components",
                         {rect(60, 60), {{"type", "Image"}, {"sprite", "circle"}},
                          {{"type", "Button"},
                           {"onClick", {{{"target", "Menu"}, {"call", "BenchMenu.Open"}, {"arg", "main"}}}}}}},
                        {"children", {label("Text", "back", 20)}}});
        panelPaths.push_back("Canvas/" + panelName);
        panels.push_back({{"name", panelName},
                          {"active", p == 0},
                          {"components",
                           {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                            {{"type", "Image"}, {"color", {0.1, 0.1, 0.12, 0.9}}}}},
                          {"children", kids}});
    }
    ojson top = {{"name", "Top"},
                 {"components", {rect(1280, 80), {{"type", "Image"}, {"color", "#202028"}}}},
                 {"children",
                  {{{"name", "Money"},
                    {"components", {rect(300, 60), {{"type", "Text"}, {"text", "17,500"}, {"fontSize", 36}}}}},
                   label("Caption", "garage", 30)}}};
    ojson canvasKids = ojson::array();
    canvasKids.push_back(top);
    for (auto& p : panels) canvasKids.push_back(p);

    ojson cars = ojson::array();
    for (int c = 0; c < kCars; ++c) {
        ojson parts = ojson::array();
        for (int i = 0; i < kPartsPerCar; ++i)
            parts.push_back({{"name", numbered("Part", i)},
                             {"active", false},
                             {"position", {0.1 * i, 0.5, -0.02 * i}},
                             {"euler", {0, 90, 0}},
                             {"scale", {1, 1, 1}},
                             {"components",
                              {{{"type", "MeshFilter"}, {"shape", "box"}, {"size", {0.4, 0.1, 0.25}}},
                               {{"type", "MeshRenderer"}, {"material", "bench_body"}}}}});
        cars.push_back({{"name", numbered("Car", c)}, {"position", {0, 0, 4.0 * c}}, {"children", parts}});
    }

    ojson doc = {
        {"comment", "edit 000000"},
        {"objects",
         {{{"name", "Menu"},
           {"components",
            {{{"type", "BenchMenu"}, {"moneyText", "Canvas/Top/Money"}, {"panels", panelPaths}, {"items", itemPaths}}}}},
          {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}, {"referenceWidth", 1280}, {"referenceHeight", 720}}}},
           {"children", canvasKids}},
          {{"name", "Garage3D"}, {"children", cars}}}}};
    return doc.dump();
}

// Roots; Top with Money and Caption; each panel with its title, items, labels and Close with
// its text; the cars with their parts.
constexpr std::size_t kObjects =
    3 + 3 + kPanels * (1 + 1 + kItemsPerPanel * 4 + kLabelsPerPanel + 2) + kCars * (1 + kPartsPerCar);

/// Thousands of small blocks freed outside the timing would otherwise be merged by the
/// allocator inside it, at the first large allocation of the next round: one now does it.
void settleHeap() {
    void* p = std::malloc(4096);
    benchmark::DoNotOptimize(p);
    std::free(p);
}

const std::string& menuText() {
    static const std::string text = menuScene();
    return text;
}

/// An asset folder of its own holding the menu and a small scene to leave it for.
struct BenchAssets {
    std::filesystem::path dir;
    std::filesystem::path menuFile;
    BenchAssets() {
        dir = std::filesystem::temp_directory_path() / ("kestrala-scene-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        menuFile = dir / "scenes" / "bench_menu.json";
        std::ofstream(menuFile, std::ios::binary) << menuText();
        std::ofstream(dir / "scenes" / "bench_empty.json", std::ios::binary)
            << R"({"objects": [{"name": "Level", "components": [{"type": "Canvas"}]}]})";
    }
    ~BenchAssets() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

struct BenchEngine {
    BenchAssets assets;
    Engine engine;
    BenchEngine() {
        Log::setEcho(false);
        MaterialLibrary::define("bench_body");
        engine.setAssetDir(assets.dir.string());
    }
    ~BenchEngine() { Log::setEcho(true); }
    bool load(const char* name, benchmark::State& state) {
        Result<void> r = engine.loadNow(name);
        if (!r) state.SkipWithError(r.error().c_str());
        return r.ok();
    }
};

void SceneParse(benchmark::State& state) {
    const std::string& text = menuText();
    for (auto _ : state) {
        Result<SceneDocumentRef> doc = SceneLoader::parseDocument(text, "bench_menu.json");
        if (!doc) {
            state.SkipWithError(doc.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(doc.value().get());
        state.PauseTiming();
        doc = fail("");  // the document goes outside the timing
        settleHeap();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["KB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(SceneParse)->Unit(benchmark::kMillisecond);

void SceneBuild(benchmark::State& state) {
    BenchEngine b;
    Result<SceneDocumentRef> doc = SceneLoader::parseDocument(menuText(), "bench_menu.json");
    if (!doc) {
        state.SkipWithError(doc.error().c_str());
        return;
    }
    for (auto _ : state) {
        Result<ObjectTree> tree = SceneLoader::build(b.engine, *doc.value(), "bench_menu.json");
        if (!tree) {
            state.SkipWithError(tree.error().c_str());
            break;
        }
        if (tree->objects.size() != kObjects) {
            state.SkipWithError(("the menu is not " + std::to_string(kObjects) + " objects").c_str());
            break;
        }
        state.PauseTiming();
        tree = fail("");  // the stored objects go outside the timing
        settleHeap();
        state.ResumeTiming();
    }
}
BENCHMARK(SceneBuild)->Unit(benchmark::kMillisecond);

void SceneLoad(benchmark::State& state) {
    BenchEngine b;
    const bool edited = state.range(0) == 0;
    std::string text = menuText();
    const std::size_t digits = text.find("edit 000000") + 5;
    int edits = 0;
    if (!b.load("bench_menu", state) || !b.load("bench_empty", state)) return;
    for (auto _ : state) {
        if (edited) {
            // A new text of the same size each round: nothing kept from before may serve it.
            state.PauseTiming();
            std::string n = std::to_string(++edits);
            text.replace(digits + 6 - n.size(), n.size(), n);
            std::ofstream(b.assets.menuFile, std::ios::binary | std::ios::trunc) << text;
            state.ResumeTiming();
        }
        if (!b.load("bench_menu", state)) break;
        state.PauseTiming();
        if (b.engine.scene().objectCount() != kObjects) {
            state.SkipWithError(("the menu is not " + std::to_string(kObjects) + " objects").c_str());
            break;
        }
        bool left = b.load("bench_empty", state);  // leaving it goes outside the timing
        settleHeap();
        state.ResumeTiming();
        if (!left) break;
    }
}
BENCHMARK(SceneLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void SceneUnload(benchmark::State& state) {
    BenchEngine b;
    for (auto _ : state) {
        state.PauseTiming();
        bool in = b.load("bench_menu", state);
        settleHeap();
        state.ResumeTiming();
        if (!in || !b.load("bench_empty", state)) break;
    }
}
BENCHMARK(SceneUnload)->Unit(benchmark::kMillisecond);

}  // namespace
