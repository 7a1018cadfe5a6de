#pragma once
// The checkpoint level manager (Free_0, Free_1): pass every gate of the chain before the time bar empties; time pickups refill it.
// The run itself (set-up, time bar, finish and failure, panels, navigation, rewarded offers) is
// the mode's row of LevelRun; this component holds it and gives it the frame.

#include "modes/LevelRun.h"
#include "platform/scene/Component.h"

class checkpoint_menu : public kd::Component {
public:
    static constexpr const char* kName = "checkpoint_menu";
    LevelRun run{RunRules::of(kName), nullptr};

    /// Run set-up, when the object first becomes active (after the spawner made the level).
    void start() override;
    void update() override;
};
