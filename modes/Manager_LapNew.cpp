/*
 * Sets up its LevelRun at start, then steps it with game time on each update.
 */
#include "modes/Manager_LapNew.h"

#include "platform/core/GameTime.h"
#include "platform/scene/TypeRegistry.h"

bool Manager_LapNew::EndGameState = false;

void Manager_LapNew::start() { run.setUp(); }

void Manager_LapNew::update() { run.frameStep(kd::Time::deltaTime()); }

KD_COMPONENT(Manager_LapNew) { LevelRun::reflect(t); }
