/*
 * Ties the "lapnew" row to LevelLists: start opens the list, update watches the back key and Bas
 * passes on the choice.
 */
#include "modes/Level_Lapnew.h"

#include "modes/LevelLists.h"
#include "platform/scene/TypeRegistry.h"

int Level_Lapnew::selectedLeveL_lapnew = -1;

namespace {
const LevelListMode& row() {
    // A function-local static, so byMode runs on first use and not during static initialisation.
    static const LevelListMode& m = LevelLists::byMode("lapnew");
    return m;
}
}  // namespace

void Level_Lapnew::start() {
    LevelLists::open(row());
}
void Level_Lapnew::update() {
    LevelLists::watchBackKey();
}
void Level_Lapnew::Bas() {
    LevelLists::choose(*this, row(), levelName, loading);
}

KD_COMPONENT(Level_Lapnew) {
    reflectLevelSelection<Level_Lapnew>(t, "selectedLeveL_lapnew",
                                        &Level_Lapnew::selectedLeveL_lapnew);
}
