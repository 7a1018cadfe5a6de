/*
 * Prepares a shared scene for one of two modes, using the Menu flags, which must be set before the
 * scene's objects are created. Each mode gets its own far clip distance, manager and level list.
 */
#include "modes/level_secimi.h"

#include "garage/Menu.h"
#include "modes/LevelSpawn.h"
#include "modes/Level_Career.h"
#include "modes/Level_Cp.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

void level_secimi::onCreate() {
    kd::Engine& engine = kd::Engine::current();
    // The checkpoint flag is tested first and wins if both are set; with neither set, the scene
    // stays as it was loaded.
    if (Menu::checkpoint) {
        LevelSpawn::setFarClip(cam, 198);
        LevelSpawn::setActive(gameManager_career, false);
        LevelSpawn::setActive(gameManager_cp, true);
        LevelSpawn::level(engine, "level_secimi", lvl_checkpoint, Level_Cp::selectedLeveL_cp);
        LevelSpawn::marker(engine, cp_icon.get());
    } else if (Menu::career) {
        LevelSpawn::setFarClip(cam, 210);
        // The level is made before the spawner and the career manager are switched on, so it is
        // there when they become active.
        LevelSpawn::level(engine, "level_secimi", lvl_career, Level_Career::selectedLeveL_career);
        LevelSpawn::setActive(spawner, true);
        LevelSpawn::setActive(gameManager_cp, false);
        LevelSpawn::setActive(gameManager_career, true);
    }
}

KD_COMPONENT(level_secimi) {
    t.field("lvl_checkpoint", &level_secimi::lvl_checkpoint);
    t.field("lvl_career", &level_secimi::lvl_career);
    t.field("cp_icon", &level_secimi::cp_icon);
    t.field("spawner", &level_secimi::spawner);
    t.field("gameManager_cp", &level_secimi::gameManager_cp);
    t.field("gameManager_career", &level_secimi::gameManager_career);
    t.field("cam", &level_secimi::cam);
}
