/*
 * Opens the "parkfloor" level list, has the back key watched while it runs and lets LevelLists
 * carry out the choice.
 */
#include "modes/Level_ParkFloor.h"

#include "modes/LevelLists.h"
#include "platform/scene/TypeRegistry.h"

// level_secim_parkfloor passes this on when it makes the level; -1 until one is chosen.
int Level_ParkFloor::selectedLeveL_parkfloor = -1;

namespace {
const LevelListMode& row() {
    static const LevelListMode& m = LevelLists::byMode("parkfloor");
    return m;
}
}  // namespace

void Level_ParkFloor::start() {
    LevelLists::open(row());
}
void Level_ParkFloor::update() {
    LevelLists::watchBackKey();
}
void Level_ParkFloor::Bas() {
    LevelLists::choose(*this, row(), levelName, loading);
}

KD_COMPONENT(Level_ParkFloor) {
    reflectLevelSelection<Level_ParkFloor>(t, "selectedLeveL_parkfloor",
                                           &Level_ParkFloor::selectedLeveL_parkfloor);
}
