/*
 * Connects the "ramps" row to LevelLists for opening the list and for choosing a level from it.
 */
#include "modes/Level_Ramps.h"

#include "modes/LevelLists.h"
#include "platform/scene/TypeRegistry.h"

int Level_Ramps::selectedLeveL_ramps = -1;

namespace {
const LevelListMode& row() {
    // start and Bas both go through this row, so the key here decides the list for both.
    static const LevelListMode& m = LevelLists::byMode("ramps");
    return m;
}
}  // namespace

void Level_Ramps::start() {
    LevelLists::open(row());
}
void Level_Ramps::update() {
    LevelLists::watchBackKey();
}
void Level_Ramps::Bas() {
    LevelLists::choose(*this, row(), levelName, loading);
}

KD_COMPONENT(Level_Ramps) {
    reflectLevelSelection<Level_Ramps>(t, "selectedLeveL_ramps", &Level_Ramps::selectedLeveL_ramps);
}
