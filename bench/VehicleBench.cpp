// Cost of the car's physics step. Targets: one car on a course of 500 static boxes <= 0.15 ms
// per step; with 20 kinematic traffic cars <= 0.25 ms; 90 s of driving (4,500 steps) <= 1 s.
//
//   VehicleStep/traffic:0       one step of the world: our car on the 500-box course
//   VehicleStep/traffic:20      the same with 20 kinematic traffic cars moved by code
//   VehicleReferenceStep        the same course driven by Bullet's btRaycastVehicle instead, so
//                               VehicleStep/traffic:0 can be read as a ratio to it
//   VehicleDrive90s             a fresh world and 4,500 steps of scripted driving

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleBuilder.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/VehicleReference.h"

namespace {

using namespace kd;

constexpr float kStep = 0.02f;

struct Course {
    std::unique_ptr<Engine> engine;
    VehicleController* car = nullptr;
    std::vector<GameObject*> traffic;
    std::unique_ptr<VehicleReference> reference;
    Vec3 lastReference{};
    int step = 0;

    explicit Course(int trafficCars, bool ours = true) {
        Log::setEcho(false);
        engine = std::make_unique<Engine>();
        engine->setAssetDir("/nonexistent/kestrala-bench-assets");
        engine->registerScene("course", [] { return Result<ObjectTree>(ObjectTree{}); });
        (void)engine->loadNow("course");
        Scene& s = engine->scene();
        auto box = [&](Vec3 pos, Vec3 size) {
            GameObject* g = s.createObject("Box");
            g->setActive(false);
            g->transform().setPosition(pos);
            g->addComponent<BoxCollider>()->size = size;
            g->setActive(true);
        };
        box({0, -0.5f, 0}, {600, 1, 600});
        // 499 more: kerb blocks lining a ring road 20 m wide round a 150 m radius.
        for (int i = 0; i < 499; ++i) {
            float a = i * 2 * kPi / 250;
            float r = i < 250 ? 140.0f : 160.0f;
            box({r * std::sin(a), 0.25f, r * std::cos(a)}, {1.5f, i < 250 ? 0.5f : 1.2f, 1.5f});
        }
        PhysicsWorld& w = PhysicsWorld::of(*engine);
        if (ours) {
            SaloonOptions o;
            o.position = {150, saloonRestHeight() + 0.02f, 0};
            car = buildSaloon(s, o)->getComponent<VehicleController>();
            car->maxForwardSpeed = 60;
        } else {
            reference = std::make_unique<VehicleReference>(w, Vec3{150, saloonRestHeight() + 0.02f, 0});
        }
        for (int i = 0; i < trafficCars; ++i) {
            SaloonOptions o;
            o.withController = false;
            o.kinematic = true;
            o.position = {40.0f + 4 * (i % 5), 0.75f, -30.0f + 12 * (i / 5)};
            GameObject* t = buildSaloon(s, o);
            t->setName("Traffic");
            t->setTag("TrafficCar");
            traffic.push_back(t);
        }
        for (int i = 0; i < 50; ++i) w.step(kStep);  // settle
    }

    void advance() {
        // Follow the ring anticlockwise seen from above: aim along the tangent, pulled back
        // towards the middle of the road.
        Vec3 p = car ? car->transform().position() : reference->position();
        Vec3 f = car ? car->transform().forward() : reference->forward();
        float r = std::sqrt(p.x * p.x + p.z * p.z);
        Vec3 tangent{-p.z / r, 0, p.x / r};
        Vec3 aim = tangent + Vec3{-p.x / r, 0, -p.z / r} * (0.1f * (r - 150));
        float err = std::atan2(aim.x, aim.z) - std::atan2(f.x, f.z);
        while (err > kPi) err -= 2 * kPi;
        while (err < -kPi) err += 2 * kPi;
        float steer = std::clamp(2.0f * err, -1.0f, 1.0f);
        if (car) {
            car->steerInput = steer;
            car->throttleInput = 0.7f;
        } else {
            // It has no speed limiter of its own: hold it at our car's 60 km/h.
            Vec3 now = reference->position();
            float v = Vec3::distance(now, lastReference) / kStep;
            lastReference = now;
            reference->drive(steer, v < 60 / 3.6f ? 0.7f : 0.0f);
        }
        for (std::size_t i = 0; i < traffic.size(); ++i) {
            Transform& tr = traffic[i]->transform();
            tr.setPosition(tr.position() + Vec3{0, 0, (i % 2 ? 8.0f : -8.0f) * kStep});
        }
        PhysicsWorld::of(*engine).step(kStep);
        ++step;
    }
};

void VehicleStep(benchmark::State& state) {
    Course c(static_cast<int>(state.range(0)));
    for (auto _ : state) c.advance();
    state.counters["speed_m_s"] = c.car->speed;
    state.counters["off_ring_m"] = std::fabs(Vec3{c.car->transform().position().x, 0, c.car->transform().position().z}.length() - 150);
}
BENCHMARK(VehicleStep)->ArgName("traffic")->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

void VehicleReferenceStep(benchmark::State& state) {
    Course c(0, false);
    Vec3 start = c.reference->position();
    for (auto _ : state) c.advance();
    Vec3 p = c.reference->position();
    state.counters["moved_m"] = Vec3::distance(start, p);
    state.counters["off_ring_m"] = std::fabs(Vec3{p.x, 0, p.z}.length() - 150);
}
BENCHMARK(VehicleReferenceStep)->Unit(benchmark::kMicrosecond);

void VehicleDrive90s(benchmark::State& state) {
    for (auto _ : state) {
        Course c(0);
        Vec3 start = c.car->transform().position();
        float fastest = 0;
        for (int i = 0; i < 4500; ++i) {
            c.advance();
            fastest = std::max(fastest, c.car->speed);
        }
        state.counters["moved_m"] = Vec3::distance(start, c.car->transform().position());
        state.counters["top_m_s"] = fastest;
    }
}
BENCHMARK(VehicleDrive90s)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
