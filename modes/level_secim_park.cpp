/*
 * Makes the chosen parking level in onCreate, from the lvl_park list and the index kept in
 * Level_Park.
 */
#include "modes/level_secim_park.h"

#include "modes/LevelSpawn.h"
#include "modes/Level_Park.h"
#include "platform/core/Engine.h"
#include "platform/scene/TypeRegistry.h"

void level_secim_park::onCreate() {
    LevelSpawn::level(kd::Engine::current(), "level_secim_park", lvl_park, Level_Park::selectedLeveL_park);
}

KD_COMPONENT(level_secim_park) { t.field("lvl_park", &level_secim_park::lvl_park); }
