#pragma once
// On the player's car: a crash into an obstacle (tag "engel") or a traffic car (tag
// "TrafficCar") ends the level.

#include "platform/scene/Component.h"

class CollisionDetect : public kd::Component {
public:
    static bool gameOver;  ///< the car hit an obstacle or a traffic car in this run

    void start() override;
    void onCollisionEnter(const kd::Collision& collision) override;
};
