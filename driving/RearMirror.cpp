/*
 * Copies the position and rotation of a point on the car to this object in every late update,
 * after start has looked the point up if none was set.
 */
#include "driving/RearMirror.h"

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

void RearMirror::start() {
    if (point) return;
    if (kd::GameObject* car = kd::Engine::current().scene().find("Car_0"))
        point = car->transform().find("Interior/Mirror");
}

void RearMirror::lateUpdate() {
    const kd::GameObject* p = point.get();
    // Without a point the pose stays unchanged.
    if (!p) return;
    transform().setPosition(p->transform().position());
    transform().setRotation(p->transform().rotation());
}

KD_COMPONENT(RearMirror) { t.field("point", &RearMirror::point); }
