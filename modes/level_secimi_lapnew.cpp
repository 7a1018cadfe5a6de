/*
 * Prepares the Mountain scene for a level or for free drifting, as the Menu flags say, leaving one
 * of the two managers on. A level turns off the money pickups and drift score; the free map turns
 * off the timer.
 */
#include "modes/level_secimi_lapnew.h"

#include "garage/Menu.h"
#include "modes/LevelSpawn.h"
#include "modes/Level_Lapnew.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

void level_secimi_lapnew::onCreate() {
    // lapNew is tested first, so it wins over mountain, and the level index is read in this branch
    // alone.
    if (Menu::lapNew) {
        LevelSpawn::setActive(gameManager_Drift, false);
        LevelSpawn::setActive(gameManager_lapNew, true);
        LevelSpawn::setActive(moneys, false);
        LevelSpawn::setActive(driftpoint, false);
        LevelSpawn::level(kd::Engine::current(), "level_secimi_lapnew", lvl_lapnew, Level_Lapnew::selectedLeveL_lapnew);
    } else if (Menu::mountain) {
        LevelSpawn::setActive(gameManager_Drift, true);
        LevelSpawn::setActive(gameManager_lapNew, false);
        LevelSpawn::setActive(timer, false);
    }
}

KD_COMPONENT(level_secimi_lapnew) {
    t.field("lvl_lapnew", &level_secimi_lapnew::lvl_lapnew);
    t.field("gameManager_Drift", &level_secimi_lapnew::gameManager_Drift);
    t.field("gameManager_lapNew", &level_secimi_lapnew::gameManager_lapNew);
    t.field("moneys", &level_secimi_lapnew::moneys);
    t.field("timer", &level_secimi_lapnew::timer);
    t.field("driftpoint", &level_secimi_lapnew::driftpoint);
}
