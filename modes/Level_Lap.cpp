/*
 * Leaves the "lap" level list to LevelLists, which opens it, watches the back key and handles a
 * choice.
 */
#include "modes/Level_Lap.h"

#include "modes/LevelLists.h"
#include "platform/scene/TypeRegistry.h"

// Static, so the choice is there for level_secimi_lap to read.
int Level_Lap::selectedLeveL_lap = -1;

namespace {
const LevelListMode& row() {
    static const LevelListMode& m = LevelLists::byMode("lap");
    return m;
}
}  // namespace

void Level_Lap::start() {
    LevelLists::open(row());
}
void Level_Lap::update() {
    LevelLists::watchBackKey();
}
void Level_Lap::Bas() {
    LevelLists::choose(*this, row(), levelName, loading);
}

KD_COMPONENT(Level_Lap) {
    reflectLevelSelection<Level_Lap>(t, "selectedLeveL_lap", &Level_Lap::selectedLeveL_lap);
}
