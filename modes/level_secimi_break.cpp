/*
 * Prepares the Airport scene for break levels or for the free map, as the Menu flags say. Both
 * modes switch the two managers in opposite directions and set their own far clip; the break mode
 * also makes a level.
 */
#include "modes/level_secimi_break.h"

#include "garage/Menu.h"
#include "modes/LevelSpawn.h"
#include "modes/Level_Break.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

void level_secimi_break::onCreate() {
    // breaking is tested before airport and wins if both are set; with neither, nothing is
    // switched.
    if (Menu::breaking) {
        LevelSpawn::setActive(gameManager_airport, false);
        LevelSpawn::setActive(gameManager_breaking, true);
        LevelSpawn::setFarClip(cam, 298);
        LevelSpawn::setActive(moneys, false);
        LevelSpawn::level(kd::Engine::current(), "level_secimi_break", lvl_break,
                          Level_Break::selectedLeveL_break);
    } else if (Menu::airport) {
        // The free map makes no level, so selectedLeveL_break goes unread, and the break mode's
        // time and counters are switched off.
        LevelSpawn::setActive(gameManager_airport, true);
        LevelSpawn::setActive(gameManager_breaking, false);
        LevelSpawn::setFarClip(cam, 390);
        LevelSpawn::setActive(timer, false);
        LevelSpawn::setActive(count, false);
        LevelSpawn::setActive(collect, false);
    }
}

KD_COMPONENT(level_secimi_break) {
    t.field("lvl_break", &level_secimi_break::lvl_break);
    t.field("gameManager_airport", &level_secimi_break::gameManager_airport);
    t.field("gameManager_breaking", &level_secimi_break::gameManager_breaking);
    t.field("cam", &level_secimi_break::cam);
    t.field("moneys", &level_secimi_break::moneys);
    t.field("timer", &level_secimi_break::timer);
    t.field("count", &level_secimi_break::count);
    t.field("collect", &level_secimi_break::collect);
}
