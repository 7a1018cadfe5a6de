// The play car's look: what a level's start spends dressing the car as the garage left it.
// Target: the look applied at scene start <= 5 ms on 2 cores.
//
//   PlayCarLookStart/0, /1   Modifiye's start (texts, suspension, camber, parts, smoke, flares,
//                            rims, paint, tint, cover, mudguard) and the four lamps' tints, on a
//                            fresh saved game and with a late item in every category
//   PlayCarSeatDriver        seating the saved driver: a copy of the figure template under the
//                            seat (the copy is removed again, untimed)
//   PlayCarLoad/1            the load of a scene holding only the car, with a late item in every
//                            category: its template copied, every part object of every category
//                            made (Modifiye at load), the driver seated, and its first frame
//
// Run pinned to two cores: taskset -c 0,1 build-hb/bench/kestrala_bench --benchmark_filter=PlayCar

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "garage/DriverInstantiate.h"
#include "garage/FogLightControl.h"
#include "garage/HeadlightControl.h"
#include "garage/Modifiye.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/SavedStore.h"

namespace {

using namespace kd;

const char* const kKeys[] = {"jant",  "renk",   "renkCam",  "egzoz", "spoyler", "ton",
                             "tarka", "tyan",   "roof",     "guard", "anten",   "decal",
                             "hood",  "detail", "detailon", "cover", "flag",    "camurlukL",
                             "neon",  "driver", "far",      "sis"};

void fillStore(bool dressed) {
    installSavedStore(makeMemoryStore());
    if (!dressed) return;
    SavedStore& s = savedStore();
    s.batch([&] {
        for (const char* k : kKeys) s.setInt(k, 9);
        s.setText("plaka", "KD 2027");
        s.setText("camon", "KESTRALA");
        s.setFloat("camber_on", 3);
        s.setFloat("sus_on", 0.12f);
    });
}

struct CarEngine {
    Engine engine;
    CarEngine() {
        Log::setEcho(false);
        engine.setAssetDir(
            (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string());
        Engine* e = &engine;
        engine.registerScene("car_only", [e] {
            return SceneLoader::parse(
                *e, R"({"objects": [{"name": "Car_0", "instance": "Car_0"}]})", "car_only.json");
        });
    }
    ~CarEngine() { Log::setEcho(true); }
    bool load(benchmark::State& state) {
        Result<void> r = engine.loadNow("car_only");
        if (!r) {
            state.SkipWithError(("car scene: " + r.error()).c_str());
            return false;
        }
        engine.frame(1.0 / 60);
        return true;
    }
    template <class T>
    T* find() {
        return engine.scene().findObjectOfType<T>(true);
    }
};

void PlayCarLookStart(benchmark::State& state) {
    CarEngine c;
    fillStore(state.range(0) != 0);
    if (!c.load(state)) return;
    Modifiye* look = c.find<Modifiye>();
    if (!look) {
        state.SkipWithError("the car has no Modifiye");
        return;
    }
    std::vector<HeadlightControl*> lamps;
    for (GameObject* o :
         {c.engine.scene().findPath("Car_0/flareR"), c.engine.scene().findPath("Car_0/flareL"),
          c.engine.scene().findPath("Car_0/fogR"), c.engine.scene().findPath("Car_0/fogL")})
        if (o)
            if (auto* l = o->getComponent<HeadlightControl>()) lamps.push_back(l);
    for (auto _ : state) {
        look->dress();
        for (HeadlightControl* l : lamps) l->start();
    }
    state.counters["lamps"] = static_cast<double>(lamps.size());
}
BENCHMARK(PlayCarLookStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void PlayCarSeatDriver(benchmark::State& state) {
    CarEngine c;
    fillStore(true);
    if (!c.load(state)) return;
    DriverInstantiate* seat = c.find<DriverInstantiate>();
    if (!seat) {
        state.SkipWithError("the car has no driver's seat");
        return;
    }
    Transform& t = seat->transform();
    for (auto _ : state) {
        seat->onCreate();
        state.PauseTiming();
        // The new figure is the seat's last child: removed again before the next round.
        c.engine.destroy(t.child(t.childCount() - 1));
        c.engine.frame(1.0 / 60);
        state.ResumeTiming();
    }
}
BENCHMARK(PlayCarSeatDriver)->Unit(benchmark::kMillisecond);

void PlayCarLoad(benchmark::State& state) {
    CarEngine c;
    fillStore(state.range(0) != 0);
    std::size_t objects = 0;
    for (auto _ : state) {
        if (!c.load(state)) break;
        objects = c.engine.scene().objectCount();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(PlayCarLoad)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
