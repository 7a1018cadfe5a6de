/*
 * Gives the careerNew level list its opening, back-key and press behaviour by handing that mode's
 * table row to the shared LevelLists functions.
 */
#include "modes/LevelCareerNew.h"

#include "modes/LevelLists.h"
#include "platform/scene/TypeRegistry.h"

int LevelCareerNew::selectedLeveL_careerNew = -1;

namespace {
// Looked up once; the table is static, so the reference stays valid.
const LevelListMode& row() {
    static const LevelListMode& m = LevelLists::byMode("careerNew");
    return m;
}
}  // namespace

void LevelCareerNew::start() {
    LevelLists::open(row());
}
void LevelCareerNew::update() {
    LevelLists::watchBackKey();
}
void LevelCareerNew::Bas() {
    LevelLists::choose(*this, row(), levelName, loading);
}

KD_COMPONENT(LevelCareerNew) {
    reflectLevelSelection<LevelCareerNew>(t, "selectedLeveL_careerNew",
                                          &LevelCareerNew::selectedLeveL_careerNew);
}
