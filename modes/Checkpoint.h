#pragma once
// The checkpoint chain of a checkpoint level: its level time and the car's progress.

#include "platform/scene/Component.h"

class Checkpoint : public kd::Component {
public:
    static int time;  ///< s, the level time of the current checkpoint level
    static int cp_point;  ///< checkpoints passed in this run
    static int cp_total;  ///< the chain's length
};
