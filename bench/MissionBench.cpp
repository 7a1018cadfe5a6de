// Per-frame cost of the mission pieces of a level run: the mission clock's update (a whole number
// formatted for its text every frame), the contact hooks of a busy frame (the car's two colliders
// entering and leaving a gate and a time pickup, hitting a crate, an obstacle, a fail zone and the
// finish), and a whole frame of a small yard with and without them. Target: the mission objects'
// work <= 0.05 ms a frame on 2 cores.
//
//   MissionClock           TimerForMission::update with its text
//   MissionBusyContacts    every hook of the busy frame above, as the engine delivers them
//   MissionYardFrame/0     a frame of the yard (the car driving through, physics included)
//                          without the mission components
//   MissionYardFrame/1     the same yard with them: the difference is their per-frame work
//
// Run pinned to two cores: taskset -c 0,1 build-hb/bench/kestrala_bench --benchmark_filter=Mission

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "modes/AddTime.h"
#include "modes/CollisionDetect.h"
#include "modes/Finish_Collision.h"
#include "modes/MissionComplatedBreak.h"
#include "modes/TimerForMission.h"
#include "modes/mission_failed.h"
#include "modes/point.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneLoader.h"

namespace {

using namespace kd;

/// The car (body box and cabin box, tagged "Player"), a chain of three gates, a time pickup, a
/// crate, a post, a fail zone, a finish trigger and a clock; `withMissions` false leaves out the
/// mission components and keeps the colliders.
std::string yard(bool withMissions) {
    auto c = [&](const std::string& json) { return withMissions ? ", " + json : std::string(); };
    std::string s =
        R"({"objects": [
        {"name": "Car_0", "tag": "Player", "layer": 8, "position": [0, 1, 0],
         "components": [{"type": "Rigidbody", "mass": 1000, "useGravity": false, "canSleep": false},
                        {"type": "BoxCollider", "size": [1.8, 0.7, 4.5]})" +
        c(R"({"type": "CollisionDetect"}, {"type": "mission_failed"}, {"type": "MissionComplatedBreak"})") +
        R"(],
         "children": [{"name": "cabin_shell", "tag": "Player", "layer": 8, "position": [0, 0.6, -0.3],
                       "components": [{"type": "BoxCollider", "size": [1.6, 0.5, 2.2]}]}]},
        {"name": "marker", "tag": "cp"},
        {"name": "level", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1], "center": [0, -50, 0]})" +
        c(R"({"type": "Checkpoint", "carPos": "level/carPos", "pt": ["level/pt_0", "level/pt_1", "level/pt_2"]})") +
        R"(],
         "children": [{"name": "carPos", "position": [0, 1, 0]},
                      {"name": "pt_0", "position": [0, 0, 20]}, {"name": "pt_1", "position": [0, 0, 60]},
                      {"name": "pt_2", "position": [0, 0, 100]}]},
        {"name": "timeBar", "components": [{"type": "Image"}]},
        {"name": "Clock", "components": [{"type": "Text"})" +
        c(R"({"type": "TimerForMission", "timerText": "Clock"})") + R"(]})";
    for (int i = 0; i < 3; ++i)
        s +=
            R"(, {"name": "gate_)" + std::to_string(i) + R"(", "position": [0, 0, )" +
            std::to_string(20 + 40 * i) +
            R"(], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [12, 4, 2], "center": [0, 2, 0]})" +
            c(R"({"type": "point"})") + "]}";
    s +=
        R"(, {"name": "clock", "position": [0, 0, 40], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3], "center": [0, 1.5, 0]})" +
        c(R"({"type": "AddTime", "pos": [[0, 0, 40], [0, 0, 80], [0, 0, 120], [0, 0, 160]]})") +
        "]}";
    s +=
        R"(, {"name": "zone", "tag": "fail", "position": [0, 0, 130], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [12, 3, 4], "center": [0, 1.5, 0]}]})";
    s +=
        R"(, {"name": "line", "position": [0, 0, 140], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [12, 3, 1], "center": [0, 1.5, 0]})" +
        c(R"({"type": "Finish_Collision"})") + "]}";
    s += "]}";
    return s;
}

struct Yard {
    Engine engine;
    explicit Yard(bool withMissions) {
        Log::setEcho(false);
        const std::string json = yard(withMissions);
        engine.registerScene(
            "yard", [this, json] { return SceneLoader::parse(engine, json, "yard.json"); });
        if (!engine.loadNow("yard")) std::abort();
        engine.frame(1.0 / 60);
    }
    GameObject* at(const char* path) { return engine.scene().findPath(path); }
};

void MissionClock(benchmark::State& state) {
    Yard y(true);
    auto* clock = y.at("Clock")->getComponent<TimerForMission>();
    for (auto _ : state) {
        clock->update();
        benchmark::DoNotOptimize(clock->time);
    }
}
BENCHMARK(MissionClock);

void MissionBusyContacts(benchmark::State& state) {
    Yard y(true);
    GameObject* car = y.at("Car_0");
    GameObject* cabin = y.at("Car_0/cabin_shell");
    auto* gate = y.at("gate_0")->getComponent<point>();
    auto* pickup = y.at("clock")->getComponent<AddTime>();
    auto* hits = car->getComponent<MissionComplatedBreak>();
    auto* crash = car->getComponent<CollisionDetect>();
    auto* fail = car->getComponent<mission_failed>();
    auto* finish = y.at("line")->getComponent<Finish_Collision>();
    GameObject* crate = y.at("marker");
    crate->setTag("break");
    GameObject* zone = y.at("zone");
    for (auto _ : state) {
        for (GameObject* who : {car, cabin}) {
            gate->onTriggerEnter({who});
            pickup->onTriggerEnter({who});
            finish->onTriggerEnter({who});
        }
        hits->onCollisionEnter(Collision{crate, {}, {}, {}});
        hits->onCollisionEnter(Collision{crate, {}, {}, {}});
        crash->onCollisionEnter(Collision{crate, {}, {}, {}});
        fail->onTriggerEnter({zone});
        for (GameObject* who : {car, cabin}) {
            gate->onTriggerExit({who});
            pickup->onTriggerExit({who});
        }
        hits->onCollisionExit(Collision{crate, {}, {}, {}});
        hits->onCollisionExit(Collision{crate, {}, {}, {}});
        benchmark::DoNotOptimize(point::point_number);
    }
}
BENCHMARK(MissionBusyContacts);

void MissionYardFrame(benchmark::State& state) {
    Yard y(state.range(0) != 0);
    auto* body = y.at("Car_0")->getComponent<Rigidbody>();
    int frames = 0;
    for (auto _ : state) {
        // Drives through the gates, the pickup, the zone and the finish, then starts over.
        if (frames++ % 600 == 0) {
            body->setPose({0, 1, 0}, Quat::identity());
            body->setVelocity({0, 0, 15});
        }
        y.engine.frame(1.0 / 60);
    }
}
BENCHMARK(MissionYardFrame)->Arg(0)->Arg(1);

}  // namespace
