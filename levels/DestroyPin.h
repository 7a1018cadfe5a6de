#pragma once
// The level's time holder: the level managers read `timer` of the first one in the scene as the
// level time. When the player's car (a collider tagged "Player") enters its trigger, its object
// is removed.

#include "platform/scene/Component.h"

class DestroyPin : public kd::Component {
public:
    float timer = 90;  ///< s, the level time

    void onTriggerEnter(const kd::TriggerContact& contact) override;
};
