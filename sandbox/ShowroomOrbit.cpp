/*
 * Advances an angle with time and derives the whole pose from it in place(), so no error builds up
 * in the position. start() places the object before lateUpdate() first moves it on.
 */
#include "sandbox/ShowroomOrbit.h"

#include <cmath>

#include "platform/core/GameTime.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

void ShowroomOrbit::start() { place(); }

void ShowroomOrbit::lateUpdate() {
    angle = kd::math::wrapDegrees(angle + speed * kd::Time::deltaTime());
    place();
}

void ShowroomOrbit::place() {
    float a = angle * 3.14159265f / 180.0f;
    // Twice the angle gives two rises and falls per round; by default h runs from 1.6 to 2.8.
    float h = height + bob * std::sin(a * 2);
    // Heading 0 faces +Z and 90 faces +X: the point at `angle` is (sin, cos) on the circle.
    transform().setPosition(target + kd::Vec3{std::sin(a) * radius, h, std::cos(a) * radius});
    // Must follow the move, since the direction depends on the new position.
    transform().lookAt(target);
}

KD_COMPONENT(ShowroomOrbit) {
    t.field("target", &ShowroomOrbit::target);
    t.field("radius", &ShowroomOrbit::radius);
    t.field("height", &ShowroomOrbit::height);
    t.field("bob", &ShowroomOrbit::bob);
    t.field("speed", &ShowroomOrbit::speed);
    t.field("angle", &ShowroomOrbit::angle);
}
