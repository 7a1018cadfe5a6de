/*
 * Makes the chosen ramp level in onCreate, from the lvl_ramp list and the index in Level_Ramps.
 */
#include "modes/level_secim_ramp.h"

#include "modes/LevelSpawn.h"
#include "modes/Level_Ramps.h"
#include "platform/core/Engine.h"
#include "platform/scene/TypeRegistry.h"

void level_secim_ramp::onCreate() {
    LevelSpawn::level(kd::Engine::current(), "level_secim_ramp", lvl_ramp, Level_Ramps::selectedLeveL_ramps);
}

KD_COMPONENT(level_secim_ramp) { t.field("lvl_ramp", &level_secim_ramp::lvl_ramp); }
