/*
 * Opens the checkpoint level list and forwards a choice from it, using the "cp" row of LevelLists.
 */
#include "modes/Level_Cp.h"

#include "modes/LevelLists.h"
#include "platform/scene/TypeRegistry.h"

int Level_Cp::selectedLeveL_cp = -1;

namespace {
const LevelListMode& row() {
    // The row is looked up on the first call and kept by reference afterwards.
    static const LevelListMode& m = LevelLists::byMode("cp");
    return m;
}
}  // namespace

void Level_Cp::start() {
    LevelLists::open(row());
}
void Level_Cp::update() {
    LevelLists::watchBackKey();
}
void Level_Cp::Bas() {
    LevelLists::choose(*this, row(), levelName, loading);
}

KD_COMPONENT(Level_Cp) {
    reflectLevelSelection<Level_Cp>(t, "selectedLeveL_cp", &Level_Cp::selectedLeveL_cp);
}
