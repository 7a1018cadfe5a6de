/*
 * Switches an object on, then tweens it into place.
 */
#include "garage/TweenMoves.h"

#include "platform/core/Tween.h"
#include "platform/scene/GameObject.h"

void TweenMoves::MoveX(kd::GameObject* obj, float x, float y) {
    if (!obj) return;
    obj->setActive(true);
    // Any local z offset is lost, ending at 0.
    kd::Tween::moveTo(obj, kd::TweenArgs().x(x).y(y).z(0).time(1).isLocal(true));
}
