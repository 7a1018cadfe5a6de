/*
 * Runs the cpNew level list's opening, back key and button press through the shared LevelLists
 * functions, using that mode's row.
 */
#include "modes/LevelCpNew.h"

#include "modes/LevelLists.h"
#include "platform/scene/TypeRegistry.h"

int LevelCpNew::selectedLeveL_cpNew = -1;

namespace {
// Kept in a static because byMode searches the table by name.
const LevelListMode& row() {
    static const LevelListMode& m = LevelLists::byMode("cpNew");
    return m;
}
}  // namespace

void LevelCpNew::start() {
    LevelLists::open(row());
}
void LevelCpNew::update() {
    LevelLists::watchBackKey();
}
void LevelCpNew::Bas() {
    LevelLists::choose(*this, row(), levelName, loading);
}

KD_COMPONENT(LevelCpNew) {
    reflectLevelSelection<LevelCpNew>(t, "selectedLeveL_cpNew", &LevelCpNew::selectedLeveL_cpNew);
}
