#pragma once
// A checkpoint gate: counts when the player's car drives into it.

#include "platform/scene/Component.h"

class point : public kd::Component {
public:
    static int point_number;  ///< gates passed since the chain last wrapped
};
