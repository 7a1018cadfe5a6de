/*
 * Hands set-up and the frame's game time to the LevelRun of the lap mode.
 */
#include "modes/Manager_Lap.h"

#include "platform/core/GameTime.h"
#include "platform/scene/TypeRegistry.h"

bool Manager_Lap::EndGameState = false;

void Manager_Lap::start() { run.setUp(); }

void Manager_Lap::update() { run.frameStep(kd::Time::deltaTime()); }

KD_COMPONENT(Manager_Lap) { LevelRun::reflect(t); }
