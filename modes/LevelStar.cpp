/*
 * Shows a level's saved stars on the button's own image; each step in start feeds the next, from
 * button number to index to key to picture.
 */
#include "modes/LevelStar.h"

#include "modes/LevelLists.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Image.h"

void LevelStar::start() {
    theImage = gameObject().getComponent<kd::Image>();
    i = LevelLists::readButtonNumber(*this, levelName) - 1;
    lvl = LevelLists::resultKey("p_", i);
    // A level with no saved result reads as 0, the first picture.
    LevelLists::showResult(theImage.get(), starTex, kd::savedStore().getInt(lvl, 0));
}

KD_COMPONENT(LevelStar) {
    t.field("theImage", &LevelStar::theImage);
    t.field("levelName", &LevelStar::levelName);
    t.field("lvl", &LevelStar::lvl);
    t.field("starTex", &LevelStar::starTex);
    t.field("i", &LevelStar::i);
}
