// Cost of keys pressing widgets, with the shipped table of 16 bindings over a scene of 2,000
// buttons (40 panels of 50) whose throttle button "Gaz" is the last object in scene order.
//
//   KeyBindingsIdle        a frame's check with no key held: what every frame pays
//   KeyBindingsTapAtEnd    a key down and its release: the search walks all 2,000 objects
//   KeyBindingsMissing     a key down for a binding whose widgets the scene does not have

#include <benchmark/benchmark.h>

#include <string>

#include "platform/ui/Button.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"
#include "platform/core/Log.h"

namespace {

using namespace kd;

std::string numbered(const char* prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

struct Fixture {
    Engine engine;
    KeyBindings table;

    Fixture() : table(load(engine)) {
        Scene& s = engine.scene();
        for (int p = 0; p < 40; ++p) {
            GameObject* panel = s.createObject(numbered("Panel", p));
            for (int b = 0; b < 50; ++b)
                s.createObject(numbered("B", b), panel)->addComponent<Button>();
        }
        s.createObject("Gaz")->addComponent<Button>();
        engine.frame(1.0 / 60);
    }
    static std::vector<KeyBinding> load(const Engine& e) {
        Log::setEcho(false);
        Result<std::vector<KeyBinding>> r =
            KeyBindings::loadFile(e.assetDir() + "/input/bindings.json");
        return r ? r.value() : std::vector<KeyBinding>{};
    }
};

void KeyBindingsIdle(benchmark::State& state) {
    Fixture f;
    Input::beginFrame();
    for (auto _ : state) f.table.update(f.engine.scene());
}
BENCHMARK(KeyBindingsIdle);

void KeyBindingsTapAtEnd(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        Input::keyDown("up");
        Input::beginFrame();
        f.table.update(f.engine.scene());
        Input::keyUp("up");
        Input::beginFrame();
        f.table.update(f.engine.scene());
    }
}
BENCHMARK(KeyBindingsTapAtEnd);

void KeyBindingsMissing(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        Input::keyDown("down");
        Input::beginFrame();
        f.table.update(f.engine.scene());
        Input::keyUp("down");
        Input::beginFrame();
        f.table.update(f.engine.scene());
    }
}
BENCHMARK(KeyBindingsMissing);

}  // namespace
