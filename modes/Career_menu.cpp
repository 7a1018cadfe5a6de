/*
 * Hands its start and the time of each frame to run, and reflects through LevelRun.
 */
#include "modes/Career_menu.h"

#include "platform/core/GameTime.h"
#include "platform/scene/TypeRegistry.h"

bool Career_menu::EndGameState = false;

void Career_menu::start() { run.setUp(); }

void Career_menu::update() { run.frameStep(kd::Time::deltaTime()); }

KD_COMPONENT(Career_menu) { LevelRun::reflect(t); }
