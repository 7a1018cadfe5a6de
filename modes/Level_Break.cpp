/*
 * Passes the break list's start, frame and press events to LevelLists, which does the work.
 */
#include "modes/Level_Break.h"

#include "modes/LevelLists.h"
#include "platform/scene/TypeRegistry.h"

// Until a level is chosen, -1 makes LevelSpawn::level return null.
int Level_Break::selectedLeveL_break = -1;

namespace {
const LevelListMode& row() {
    // Looked up on the first call, then reused.
    static const LevelListMode& m = LevelLists::byMode("break");
    return m;
}
}  // namespace

void Level_Break::start() {
    LevelLists::open(row());
}
void Level_Break::update() {
    LevelLists::watchBackKey();
}
void Level_Break::Bas() {
    LevelLists::choose(*this, row(), levelName, loading);
}

KD_COMPONENT(Level_Break) {
    reflectLevelSelection<Level_Break>(t, "selectedLeveL_break", &Level_Break::selectedLeveL_break);
}
