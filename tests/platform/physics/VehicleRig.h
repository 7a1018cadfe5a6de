#pragma once
// A fresh world with flat ground or a slope and one saloon built in code, stepped one physics step
// at a time. Every test makes its own: a reused world does not repeat a fresh run.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleBuilder.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"

namespace kd::test {

constexpr float kStep = 0.02f;

struct VehicleRigOptions {
    float slopeDeg = 0;          ///< ground pitched up towards +Z; the car faces up the slope
    float suspension = 0.15f;
    float dropHeight = 0;        ///< m above the settled height the car starts at
    bool thinTrigger = false;    ///< a 2 cm trigger slab lying on the road under the car
    const char* surface = "asphalt";
};

class VehicleRig {
public:
    explicit VehicleRig(const VehicleRigOptions& o = {}) {
        Log::setEcho(false);
        engine_ = std::make_unique<Engine>();
        engine_->setAssetDir("/nonexistent/kestrala-test-assets");
        engine_->registerScene("empty", [] { return Result<ObjectTree>(ObjectTree{}); });
        EXPECT_TRUE(engine_->loadNow("empty"));
        slope = Quat::euler(-o.slopeDeg, 0, 0);
        Scene& s = engine_->scene();
        GameObject* ground = s.createObject("Ground");
        ground->setActive(false);
        ground->transform().setPosition(slope * Vec3{0, -0.5f, 0});
        ground->transform().setRotation(slope);
        auto* box = ground->addComponent<BoxCollider>();
        box->size = {400, 1, 400};
        box->surface = o.surface;
        ground->setActive(true);
        if (o.thinTrigger) {
            GameObject* slab = s.createObject("Slab");
            slab->setActive(false);
            slab->transform().setPosition(slope * Vec3{0, 0.01f, 0});
            slab->transform().setRotation(slope);
            auto* t = slab->addComponent<BoxCollider>();
            t->size = {10, 0.02f, 10};
            t->isTrigger = true;
            slab->setActive(true);
        }
        SaloonOptions so;
        so.suspensionDistance = o.suspension;
        so.rotation = slope;
        so.position = slope * Vec3{0, saloonRestHeight(o.suspension) + 0.02f + o.dropHeight, 0};
        car = buildSaloon(s, so);
        vc = car->getComponent<VehicleController>();
        rb = car->getComponent<Rigidbody>();
    }
    ~VehicleRig() { engine_.reset(); }

    PhysicsWorld& world() { return PhysicsWorld::of(*engine_); }
    WheelCollider& wheel(int i) { return *vc->wheel(i); }

    /// Runs `steps` physics steps, calling `each` (if any) before every one.
    void run(int steps, const std::function<void(int)>& each = {}) {
        for (int i = 0; i < steps; ++i) {
            if (each) each(i);
            world().step(kStep);
        }
    }
    void seconds(float s, const std::function<void(int)>& each = {}) {
        run(static_cast<int>(std::lround(s / kStep)), each);
    }
    /// Sets the car rolling straight ahead at `v` m/s, wheels turning with it.
    void launch(float v) {
        rb->setVelocity(car->transform().forward() * v);
        for (int i = 0; i < vc->wheelCount(); ++i) wheel(i).angularVelocity = v / wheel(i).radius;
    }
    void inputs(float steer, float throttle, float brake, float handbrake) {
        vc->steerInput = steer;
        vc->throttleInput = throttle;
        vc->brakeInput = brake;
        vc->handbrakeInput = handbrake;
    }
    Vec3 position() { return car->transform().position(); }
    /// Lowest point of the body box above the ground plane, m.
    float lowestBodyPoint() {
        float low = 1e9f;
        Vec3 n = slope * Vec3::up();
        for (float x : {-0.9f, 0.9f})
            for (float z : {-2.25f, 2.25f})
                low = std::min(low, Vec3::dot(car->transform().transformPoint({x, -0.35f, z}), n));
        return low;
    }

    Quat slope{};
    GameObject* car = nullptr;
    VehicleController* vc = nullptr;
    Rigidbody* rb = nullptr;

private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace kd::test
