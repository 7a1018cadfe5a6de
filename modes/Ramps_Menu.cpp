/*
 * Lets its LevelRun play the ramp level, giving it set-up and game time.
 */
#include "modes/Ramps_Menu.h"

#include "platform/core/GameTime.h"
#include "platform/scene/TypeRegistry.h"

bool Ramps_Menu::EndGameState = false;

void Ramps_Menu::start() { run.setUp(); }

void Ramps_Menu::update() { run.frameStep(kd::Time::deltaTime()); }

KD_COMPONENT(Ramps_Menu) { LevelRun::reflect(t); }
