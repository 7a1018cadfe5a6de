#pragma once
// The checkpoint chain of a checkpoint level, on the level object: the level time, the car's
// start and the marker that stands on the next gate. The gates (`point`) call NextPoint as the
// car passes them; the checkpoint managers read the statics every frame.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class GameObject;
}

class Checkpoint : public kd::Component {
public:
    std::vector<kd::Ref<kd::GameObject>> pt;  ///< the chain's positions in driving order
    kd::Ref<kd::GameObject> current_point;    ///< the marker (tag "cp"), found at the start
    int levelTime = 90;                       ///< s, the level time
    kd::Ref<kd::GameObject> car;              ///< the player's car, "Car_0"
    kd::Ref<kd::GameObject> carPos;           ///< the car's start pose

    static int time;      ///< s, the level time of the current checkpoint level
    static int cp_point;  ///< checkpoints passed in this run
    static int cp_total;  ///< the chain's length

    void onCreate() override;
    void start() override;

    /// A gate was passed: the marker goes on to the next position of the chain, back to the
    /// first after the last, and one more checkpoint counts.
    void NextPoint();

private:
    void moveMarkerTo(std::size_t index);
};
