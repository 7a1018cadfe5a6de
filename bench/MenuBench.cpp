// Start-up of the game's real menu scene (assets/scenes/menu.json): what a player waits for
// each time the game opens or a level returns to the menu. Target: <= 50 ms on 2 cores.
//
//   MenuStartup/0   scene load plus the first frame (the Menu's start: look restore, language,
//                   balance, every HandleLocks) on a fresh saved game
//   MenuStartup/1   the same with every item bought and a selection in every category, so each
//                   lock icon is hidden and every list shows a late item
//   MenuStartOnly/1 the Menu's start alone on the loaded scene (look restore and lock icons),
//                   with everything bought
//   MenuStartupAndFirstPanel/0, /1
//                   MenuStartup plus the first opening of the rim panel (its 47 item buttons
//                   made, priced and their locks set), fresh and everything bought
//   MenuFirstPanelOpen/1
//                   the first opening of the biggest part panel (61 details) on a started menu,
//                   everything bought. Target: <= 10 ms on 2 cores.
//   MenuSelectAndMark/1
//                   a press on an owned detail in the open 61-item panel: the selection shown
//                   and saved, and every button of the grid marked again (tick, frame, lock).
//                   Target: well under a frame (<= 1 ms) on 2 cores.
//
// Run pinned to two cores: taskset -c 0,1 build-hb/bench/kestrala_bench --benchmark_filter=Menu

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "garage/Menu.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/store/SavedStore.h"

namespace {

using namespace kd;

const char* const kPrefixes[] = {"j_", "c_", "w_", "e_", "s_", "to_", "ta_", "ty_", "r_", "g_", "t_", "d_",
                                 "h_", "z_", "q_", "v_", "fg_", "cL_", "n_", "a_", "o_", "es_", "f_", "sis_"};
const char* const kKeys[] = {"jant", "renk", "renkCam", "egzoz", "spoyler", "ton", "tarka", "tyan",
                             "roof", "guard", "anten", "decal", "hood", "detail", "detailon", "cover",
                             "flag", "camurlukL", "neon", "driver", "horn", "engine", "far", "sis"};

void fillStore(bool everythingBought) {
    installSavedStore(makeMemoryStore());
    if (!everythingBought) return;
    SavedStore& s = savedStore();
    s.batch([&] {
        for (const char* p : kPrefixes)
            for (int i = 0; i < 61; ++i) s.setInt(std::string(p) + std::to_string(i), 1);
        for (const char* k : kKeys) s.setInt(k, 9);
        s.setInt("money", 5000000);
    });
}

struct MenuEngine {
    Engine engine;
    MenuEngine() {
        Log::setEcho(false);
        engine.setAssetDir((std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string());
    }
    ~MenuEngine() { Log::setEcho(true); }
    bool load(benchmark::State& state) {
        Result<void> r = engine.loadNow("menu");
        if (!r) {
            state.SkipWithError(("menu scene: " + r.error()).c_str());
            return false;
        }
        engine.frame(1.0 / 60);
        if (!Menu::instance) {
            state.SkipWithError("the menu scene has no Menu yet");
            return false;
        }
        return true;
    }
};

void MenuStartup(benchmark::State& state) {
    MenuEngine m;
    for (auto _ : state) {
        state.PauseTiming();
        fillStore(state.range(0) != 0);
        state.ResumeTiming();
        if (!m.load(state)) break;
    }
}
BENCHMARK(MenuStartup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void MenuStartOnly(benchmark::State& state) {
    MenuEngine m;
    fillStore(state.range(0) != 0);
    if (!m.load(state)) return;
    Menu* menu = Menu::instance;
    for (auto _ : state) {
        menu->start();
        // A frame lets the control selector's new slide replace the last one, as in play.
        state.PauseTiming();
        m.engine.frame(1.0 / 60);
        state.ResumeTiming();
    }
}
BENCHMARK(MenuStartOnly)->Arg(1)->Unit(benchmark::kMillisecond);

/// The panel of a Menu field ("Jant_btn"), or null.
GameObject* panel(Engine& e, const char* name) { return e.scene().findPath(std::string("Canvas/Panels/") + name); }

void MenuStartupAndFirstPanel(benchmark::State& state) {
    MenuEngine m;
    for (auto _ : state) {
        state.PauseTiming();
        fillStore(state.range(0) != 0);
        state.ResumeTiming();
        if (!m.load(state)) break;
        GameObject* p = panel(m.engine, "Jant_btn");
        if (!p) {
            state.SkipWithError("no rim panel");
            break;
        }
        p->setActive(true);
    }
}
BENCHMARK(MenuStartupAndFirstPanel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void MenuFirstPanelOpen(benchmark::State& state) {
    MenuEngine m;
    for (auto _ : state) {
        state.PauseTiming();
        fillStore(state.range(0) != 0);
        if (!m.load(state)) break;
        GameObject* p = panel(m.engine, "Detail_btn");
        if (!p) {
            state.SkipWithError("no detail panel");
            break;
        }
        state.ResumeTiming();
        p->setActive(true);
        state.PauseTiming();
        const bool made = Menu::instance->detailLocks.size() == 61;
        state.ResumeTiming();
        if (!made) {
            state.SkipWithError("the detail panel has no 61 item buttons");
            break;
        }
    }
}
BENCHMARK(MenuFirstPanelOpen)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

void MenuSelectAndMark(benchmark::State& state) {
    MenuEngine m;
    fillStore(state.range(0) != 0);
    if (!m.load(state)) return;
    GameObject* p = panel(m.engine, "Detail_btn");
    if (!p) {
        state.SkipWithError("no detail panel");
        return;
    }
    p->setActive(true);
    Menu* menu = Menu::instance;
    std::size_t category = 0;
    while (category < ShopTable::categories().size() && std::string(ShopTable::categories()[category].key) != "detail")
        ++category;
    int i = 0;
    for (auto _ : state) {
        menu->shop().click(category, 1 + i % 60);
        ++i;
    }
}
BENCHMARK(MenuSelectAndMark)->Arg(1)->Unit(benchmark::kMicrosecond);
