#pragma once
// The money a level pays at its finish. It sits in the level object; the level manager reads the
// first one in the scene when the run starts.

#include "platform/scene/Component.h"

class LevelMoney : public kd::Component {
public:
    int levelMoney = 0;  ///< money units paid at the finish, 0 or more
};
