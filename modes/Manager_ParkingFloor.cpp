/*
 * Gives the parking floor's LevelRun its set-up at start and its game time on each update.
 */
#include "modes/Manager_ParkingFloor.h"

#include "platform/core/GameTime.h"
#include "platform/scene/TypeRegistry.h"

bool Manager_ParkingFloor::EndGameState = false;

void Manager_ParkingFloor::start() { run.setUp(); }

void Manager_ParkingFloor::update() { run.frameStep(kd::Time::deltaTime()); }

KD_COMPONENT(Manager_ParkingFloor) { LevelRun::reflect(t); }
