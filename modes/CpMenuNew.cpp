/*
 * Forwards start and update to run, the latter with the frame time.
 */
#include "modes/CpMenuNew.h"

#include "platform/core/GameTime.h"
#include "platform/scene/TypeRegistry.h"

void CpMenuNew::start() { run.setUp(); }

void CpMenuNew::update() { run.frameStep(kd::Time::deltaTime()); }

KD_COMPONENT(CpMenuNew) { LevelRun::reflect(t); }
