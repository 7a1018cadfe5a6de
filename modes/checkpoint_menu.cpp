/*
 * Passes start and the game time of each update to its LevelRun.
 */
#include "modes/checkpoint_menu.h"

#include "platform/core/GameTime.h"
#include "platform/scene/TypeRegistry.h"

void checkpoint_menu::start() { run.setUp(); }

void checkpoint_menu::update() { run.frameStep(kd::Time::deltaTime()); }

KD_COMPONENT(checkpoint_menu) { LevelRun::reflect(t); }
