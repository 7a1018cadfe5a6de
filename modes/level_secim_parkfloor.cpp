/*
 * Makes the chosen parking floor level in onCreate, from the lvl_parkfloor list and the static
 * index that Level_ParkFloor keeps.
 */
#include "modes/level_secim_parkfloor.h"

#include "modes/LevelSpawn.h"
#include "modes/Level_ParkFloor.h"
#include "platform/core/Engine.h"
#include "platform/scene/TypeRegistry.h"

void level_secim_parkfloor::onCreate() {
    LevelSpawn::level(kd::Engine::current(), "level_secim_parkfloor", lvl_parkfloor, Level_ParkFloor::selectedLeveL_parkfloor);
}

KD_COMPONENT(level_secim_parkfloor) { t.field("lvl_parkfloor", &level_secim_parkfloor::lvl_parkfloor); }
