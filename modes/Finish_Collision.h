#pragma once
// The finish trigger of a lap level.

#include "platform/scene/Component.h"

class Finish_Collision : public kd::Component {
public:
    static bool Finish;  ///< the car reached the finish trigger
};
