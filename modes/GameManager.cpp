/*
 * Sets up run at the start and steps it by the frame time on update.
 */
#include "modes/GameManager.h"

#include "platform/core/GameTime.h"
#include "platform/scene/TypeRegistry.h"

bool GameManager::EndGameState = false;

void GameManager::start() { run.setUp(); }

void GameManager::update() { run.frameStep(kd::Time::deltaTime()); }

KD_COMPONENT(GameManager) { LevelRun::reflect(t); }
