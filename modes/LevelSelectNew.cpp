/*
 * Prepares the scene for one of three modes as the object is created: it switches on that mode's
 * manager and switches the other two off. The flags in Menu are tested in the order checkpoint,
 * career, city, so the first one set decides, and with none set nothing is changed. Checkpoint and
 * career also ask LevelSpawn for a level object by their selected index; the city map gets none.
 */
#include "modes/LevelSelectNew.h"

#include "garage/Menu.h"
#include "modes/LevelCareerNew.h"
#include "modes/LevelCpNew.h"
#include "modes/LevelSpawn.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

void LevelSelectNew::onCreate() {
    kd::Engine& engine = kd::Engine::current();
    if (Menu::checkpointNew) {
        LevelSpawn::setActive(gameManager_careerNew, false);
        LevelSpawn::setActive(gameManager_city, false);
        LevelSpawn::setActive(gameManager_cpNew, true);
        LevelSpawn::level(engine, "LevelSelectNew", lvl_checkpointNew, LevelCpNew::selectedLeveL_cpNew);
        LevelSpawn::marker(engine, cp_icon.get());
        LevelSpawn::setActive(okManager, false);
        LevelSpawn::setActive(moneys, false);
    } else if (Menu::careerNew) {
        LevelSpawn::level(engine, "LevelSelectNew", lvl_careerNew,
                          LevelCareerNew::selectedLeveL_careerNew);
        LevelSpawn::setActive(gameManager_cpNew, false);
        LevelSpawn::setActive(gameManager_city, false);
        LevelSpawn::setActive(gameManager_careerNew, true);
        // okManager is not switched in this mode, so it stays as the scene has it.
        LevelSpawn::setActive(moneys, false);
    } else if (Menu::city) {
        LevelSpawn::setActive(gameManager_careerNew, false);
        LevelSpawn::setActive(gameManager_cpNew, false);
        LevelSpawn::setActive(gameManager_city, true);
        // moneys is left as it is here, unlike in the two level modes.
        LevelSpawn::setActive(okManager, false);
    }
}

KD_COMPONENT(LevelSelectNew) {
    t.field("lvl_checkpointNew", &LevelSelectNew::lvl_checkpointNew);
    t.field("lvl_careerNew", &LevelSelectNew::lvl_careerNew);
    t.field("cp_icon", &LevelSelectNew::cp_icon);
    t.field("moneys", &LevelSelectNew::moneys);
    t.field("okManager", &LevelSelectNew::okManager);
    t.field("gameManager_cpNew", &LevelSelectNew::gameManager_cpNew);
    t.field("gameManager_careerNew", &LevelSelectNew::gameManager_careerNew);
    t.field("gameManager_city", &LevelSelectNew::gameManager_city);
}
