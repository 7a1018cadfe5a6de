/*
 * Opens the "park" level list through LevelLists and forwards a choice with this component's
 * levelName and loading.
 */
#include "modes/Level_Park.h"

#include "modes/LevelLists.h"
#include "platform/scene/TypeRegistry.h"

int Level_Park::selectedLeveL_park = -1;

namespace {
// Internal linkage keeps this apart from the row() of the other level lists.
const LevelListMode& row() {
    static const LevelListMode& m = LevelLists::byMode("park");
    return m;
}
}  // namespace

void Level_Park::start() {
    LevelLists::open(row());
}
void Level_Park::update() {
    LevelLists::watchBackKey();
}
void Level_Park::Bas() {
    LevelLists::choose(*this, row(), levelName, loading);
}

KD_COMPONENT(Level_Park) {
    reflectLevelSelection<Level_Park>(t, "selectedLeveL_park", &Level_Park::selectedLeveL_park);
}
