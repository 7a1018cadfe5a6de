/*
 * Does its work once, in start, and keeps the index and key it worked out in registered fields.
 */
#include "modes/LevelStarFloor.h"

#include "modes/LevelLists.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Image.h"

void LevelStarFloor::start() {
    theImage = gameObject().getComponent<kd::Image>();
    i = LevelLists::readButtonNumber(*this, levelName) - 1;
    // The prefix keeps these results apart from the "p_" ones: button 3 gives index 2 and the key
    // "pf_2".
    lvl = LevelLists::resultKey("pf_", i);
    LevelLists::showResult(theImage.get(), starTex, kd::savedStore().getInt(lvl, 0));
}

KD_COMPONENT(LevelStarFloor) {
    t.field("theImage", &LevelStarFloor::theImage);
    t.field("levelName", &LevelStarFloor::levelName);
    t.field("lvl", &LevelStarFloor::lvl);
    t.field("starTex", &LevelStarFloor::starTex);
    t.field("i", &LevelStarFloor::i);
}
