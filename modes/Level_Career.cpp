/*
 * Drives the career level list by passing the "career" row to LevelLists, on opening and on
 * choosing, and has the back key watched on each update.
 */
#include "modes/Level_Career.h"

#include "modes/LevelLists.h"
#include "platform/scene/TypeRegistry.h"

// -1 stands for no choice; level_secimi reads this to make the career level.
int Level_Career::selectedLeveL_career = -1;

namespace {
const LevelListMode& row() {
    static const LevelListMode& m = LevelLists::byMode("career");
    return m;
}
}  // namespace

void Level_Career::start() {
    LevelLists::open(row());
}
void Level_Career::update() {
    LevelLists::watchBackKey();
}
void Level_Career::Bas() {
    LevelLists::choose(*this, row(), levelName, loading);
}

KD_COMPONENT(Level_Career) {
    reflectLevelSelection<Level_Career>(t, "selectedLeveL_career",
                                        &Level_Career::selectedLeveL_career);
}
