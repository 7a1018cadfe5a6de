#pragma once
// On the player's car: counts its hits on objects tagged "break".

#include "platform/scene/Component.h"

class MissionComplatedBreak : public kd::Component {
public:
    static int collectNumber;  ///< hits counted in the current break run
};
