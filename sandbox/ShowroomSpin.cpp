/*
 * Rotates its object by speed times frame time, so the rate ignores the frame rate.
 */
#include "sandbox/ShowroomSpin.h"

#include "platform/GameTime.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

void ShowroomSpin::update() { transform().rotate(kd::Vec3::up(), speed * kd::Time::deltaTime(), true); }

KD_COMPONENT(ShowroomSpin) { t.field("speed", &ShowroomSpin::speed); }
