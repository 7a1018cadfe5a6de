#pragma once
// A checkpoint gate: counts when the player's car drives into it. The car counts once however
// many of its colliders enter, and again only after all of them have left.

#include "modes/ContactSet.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class Checkpoint;

class point : public kd::Component {
public:
    kd::Ref<Checkpoint> cp;  ///< the scene's chain
    bool next = false;       ///< the gate may count

    static int point_number;  ///< gates passed since the chain last wrapped

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onTriggerEnter(const kd::TriggerContact& contact) override;
    void onTriggerExit(const kd::TriggerContact& contact) override;

private:
    ContactSet inside_;  // the car's colliders in the gate
};
