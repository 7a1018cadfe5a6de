/*
 * Forwards start and the game time of each update to the LevelRun that plays the break level.
 */
#include "modes/Manager_Break.h"

#include "platform/core/GameTime.h"
#include "platform/scene/TypeRegistry.h"

bool Manager_Break::EndGameState = false;

void Manager_Break::start() { run.setUp(); }

void Manager_Break::update() { run.frameStep(kd::Time::deltaTime()); }

KD_COMPONENT(Manager_Break) { LevelRun::reflect(t); }
