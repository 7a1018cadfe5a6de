#pragma once
// The number of hits on objects tagged "break" that a break level asks for. Data only: the break
// level manager reads the first one in the scene when the run starts.

#include "platform/scene/Component.h"

class CountNumber : public kd::Component {
public:
    int countNumber = 0;  ///< hits to collect, 1 or more in a break level
};
