/*
 * Assembles the saloon's object tree in a fixed order: body, collider, wheels, then the controller
 * that drives them. The constants at the top feed both the wheel placement and the rest height, so
 * the two agree only while they change together.
 */
#include "platform/physics/VehicleBuilder.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"

namespace kd {

namespace {
constexpr float kComDrop = 0.25f;     // m, centre of mass below the box centre
constexpr float kHardPointY = -0.05f; // m, hard points relative to the centre of mass
// VehicleController treats the first two wheels it collects as the front axle and pairs neighbours
// for the anti-roll bars, so keep the order front left, front right, rear left, rear right.
constexpr Vec3 kHardPoints[4] = {{-0.78f, 0, 1.35f}, {0.78f, 0, 1.35f}, {-0.78f, 0, -1.35f}, {0.78f, 0, -1.35f}};
constexpr const char* kNames[4] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
}  // namespace

float saloonRestHeight(float suspensionDistance) {
    // Wheel centre = hard point − target · travel; the tyre's bottom is a radius lower.
    const float radius = 0.33f;
    // With 0.15 m of travel: 0.33 + 0.075 + 0.05 + 0.25 = 0.705 m.
    return radius + 0.5f * suspensionDistance - kHardPointY + kComDrop;
}

GameObject* buildSaloon(Scene& scene, const SaloonOptions& o) {
    GameObject* car = scene.createObject("Car_0");
    // Stays inactive until complete, because a VehicleController that finds no wheels when enabled
    // creates four of its own.
    car->setActive(false);
    car->setTag("Player");
    car->setLayer(o.layer);
    car->transform().setPosition(o.position);
    car->transform().setRotation(o.rotation);
    auto* rb = car->addComponent<Rigidbody>();
    rb->mass = 1200;
    rb->centerOfMass = {0, -kComDrop, 0};
    rb->friction = 0.4f;
    rb->restitution = 0;
    rb->isKinematic = o.kinematic;
    auto* box = car->addComponent<BoxCollider>();
    box->size = {1.8f, 0.7f, 4.5f};
    if (o.withController) {
        for (int i = 0; i < 4; ++i) {
            GameObject* w = scene.createObject(kNames[i], car);
            w->setLayer(o.layer);
            // Local positions count from the root, not the centre of mass, hence y = -0.05 - 0.25
            // = -0.30 m.
            w->transform().setLocalPosition(kHardPoints[i] + Vec3{0, kHardPointY - kComDrop, 0});
            auto* wc = w->addComponent<WheelCollider>();
            wc->suspensionDistance = o.suspensionDistance;
            GameObject* mesh = scene.createObject("mesh", w);
            mesh->setLayer(o.layer);
        }
        car->addComponent<VehicleController>();
    }
    car->setActive(true);
    return car;
}

}  // namespace kd
