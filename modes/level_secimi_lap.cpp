/*
 * Prepares the Race scene for a lap level or for the free map, as the Menu flags say, leaving one
 * of the two managers on. The lap mode hides the money pickups and details and makes the chosen
 * level.
 */
#include "modes/level_secimi_lap.h"

#include "garage/Menu.h"
#include "modes/LevelSpawn.h"
#include "modes/Level_Lap.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

void level_secimi_lap::onCreate() {
    // lap takes precedence over race; if neither flag is set, the objects keep the state they have
    // in the scene.
    if (Menu::lap) {
        LevelSpawn::setActive(gameManager_race, false);
        LevelSpawn::setActive(gameManager_lap, true);
        LevelSpawn::setActive(Details, false);
        LevelSpawn::setActive(moneys, false);
        LevelSpawn::level(kd::Engine::current(), "level_secimi_lap", lvl_lap, Level_Lap::selectedLeveL_lap);
    } else if (Menu::race) {
        LevelSpawn::setActive(gameManager_race, true);
        LevelSpawn::setActive(gameManager_lap, false);
        LevelSpawn::setActive(timer, false);
    }
}

KD_COMPONENT(level_secimi_lap) {
    t.field("lvl_lap", &level_secimi_lap::lvl_lap);
    t.field("gameManager_race", &level_secimi_lap::gameManager_race);
    t.field("gameManager_lap", &level_secimi_lap::gameManager_lap);
    t.field("moneys", &level_secimi_lap::moneys);
    t.field("timer", &level_secimi_lap::timer);
    t.field("Details", &level_secimi_lap::Details);
}
