/*
 * Works out one saved key from the button's number, then either destroys the lock icon's object or
 * disables the button.
 */
#include "modes/Locks.h"

#include "modes/LevelLists.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Button.h"

void Locks::start() {
    // Button 5 gives i = 3: index 4 is its own level, index 3 the one before.
    i = LevelLists::readButtonNumber(*this, levelName) - 2;
    lvl = LevelLists::resultKey(str.c_str(), i);
    // A key never saved reads as 0 and so keeps the level locked.
    if (kd::savedStore().getInt(lvl, 0) != 0) {
        kd::Engine::current().destroy(&gameObject());
        return;
    }
    kd::Button* button = go.get();
    if (!button)
        if (kd::GameObject* parent = gameObject().transform().parent())
            button = parent->getComponent<kd::Button>();
    if (button) button->interactable = false;
}

KD_COMPONENT(Locks) {
    t.field("str", &Locks::str);
    t.field("levelName", &Locks::levelName);
    // start overwrites lvl and i, so values set through these two fields do not last.
    t.field("lvl", &Locks::lvl);
    t.field("i", &Locks::i);
    t.field("go", &Locks::go);
}
