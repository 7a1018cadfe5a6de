/*
 * Latches gameOver on a collision with an object tagged "engel" or "TrafficCar"; later contacts
 * don't take it back, the next start does.
 */
#include "modes/CollisionDetect.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

bool CollisionDetect::gameOver = false;

void CollisionDetect::start() {
    gameOver = false;
}

void CollisionDetect::onCollisionEnter(const kd::Collision& collision) {
    if (collision.other &&
        (collision.other->compareTag("engel") || collision.other->compareTag("TrafficCar")))
        gameOver = true;
}

KD_COMPONENT(CollisionDetect) {
    t.staticField("gameOver", &CollisionDetect::gameOver);
}
