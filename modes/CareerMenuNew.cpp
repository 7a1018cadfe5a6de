/*
 * Passes the start and the frame time on to run, which does the level's work.
 */
#include "modes/CareerMenuNew.h"

#include "platform/core/GameTime.h"
#include "platform/scene/TypeRegistry.h"

bool CareerMenuNew::EndGameState = false;

void CareerMenuNew::start() { run.setUp(); }

void CareerMenuNew::update() { run.frameStep(kd::Time::deltaTime()); }

KD_COMPONENT(CareerMenuNew) { LevelRun::reflect(t); }
