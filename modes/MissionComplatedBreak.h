#pragma once
// On the player's car: counts its hits on objects tagged "break". A hit counts once however many
// of the car's colliders touch the object, and the object counts again once they have all left
// it: two hits on the same crate are two.

#include "modes/ContactSet.h"
#include "platform/scene/Component.h"

class MissionComplatedBreak : public kd::Component {
public:
    static int collectNumber;  ///< hits counted in the current break run

    void onDisable() override;
    void onCollisionEnter(const kd::Collision& collision) override;
    void onCollisionExit(const kd::Collision& collision) override;

private:
    ContactSet touching_;  // the "break" objects the car touches now
};
