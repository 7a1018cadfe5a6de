/*
 * Finds the car when the component is created and, at the start, places it at carPos, turned by
 * rot degrees about the vertical axis. place is static, so Checkpoint uses it too for its own
 * start pose.
 */
#include "modes/CarPosition.h"

#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

void CarPosition::onCreate() {
    car = kd::Engine::current().scene().find("Car_0");
}

void CarPosition::start() {
    if (kd::GameObject* c = car.get())
        place(*c, carPos, kd::Quat::euler(0, static_cast<float>(rot), 0));
}

void CarPosition::place(kd::GameObject& car, kd::Vec3 position, kd::Quat rotation) {
    if (kd::Rigidbody* body = car.getComponent<kd::Rigidbody>()) {
        body->setPose(position, rotation);
        // Speed from before the jump would carry the car off its new pose.
        body->setVelocity({});
        body->setAngularVelocity({});
        return;
    }
    car.transform().setPosition(position);
    car.transform().setRotation(rotation);
}

KD_COMPONENT(CarPosition) {
    t.field("car", &CarPosition::car);
    t.field("carPos", &CarPosition::carPos);
    t.field("rot", &CarPosition::rot);
}
