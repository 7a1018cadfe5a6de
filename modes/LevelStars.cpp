/*
 * Picks a level button's picture from its parent's name, with the key prefix set per list, so one
 * component serves several lists.
 */
#include "modes/LevelStars.h"

#include "modes/LevelLists.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Image.h"

void LevelStars::start() {
    const kd::GameObject* parent = gameObject().transform().parent();
    levelName = parent ? parent->name() : std::string();
    if (std::optional<int> n = LevelLists::parseNumber(levelName)) {
        i = *n;
    } else {
        kd::Log::debug("parsing failed");
        // The index below then becomes -1, which belongs to no button numbered from 1.
        i = 0;
    }
    // i stays the button's number: 3 with prefix "lap_" reads "lap_2".
    lvl = LevelLists::resultKey(prefix.c_str(), i - 1);
    str_i = kd::savedStore().getInt(lvl, 0);
    LevelLists::showResult(theImage.get(), starTex, str_i);
}

KD_COMPONENT(LevelStars) {
    t.field("theImage", &LevelStars::theImage);
    t.field("lvl", &LevelStars::lvl);
    t.field("levelName", &LevelStars::levelName);
    t.field("starTex", &LevelStars::starTex);
    t.field("i", &LevelStars::i);
    t.field("str_i", &LevelStars::str_i);
    t.field("prefix", &LevelStars::prefix);
}
