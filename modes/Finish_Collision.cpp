#include "modes/Finish_Collision.h"

#include "platform/scene/TypeRegistry.h"

bool Finish_Collision::Finish = false;

KD_COMPONENT(Finish_Collision) {
    t.staticField("Finish", &Finish_Collision::Finish);
}
