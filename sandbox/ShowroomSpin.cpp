/*
 * Scales each turn by the frame time, so the speed does not depend on the frame rate.
 */
#include "sandbox/ShowroomSpin.h"

#include "platform/core/GameTime.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

void ShowroomSpin::update() { transform().rotate(kd::Vec3::up(), speed * kd::Time::deltaTime(), true); }

KD_COMPONENT(ShowroomSpin) { t.field("speed", &ShowroomSpin::speed); }
