#include "modes/CollisionDetect.h"

#include "platform/scene/TypeRegistry.h"

bool CollisionDetect::gameOver = false;

KD_COMPONENT(CollisionDetect) {
    t.staticField("gameOver", &CollisionDetect::gameOver);
}
