#pragma once
// The ramp level manager: reach the finish spot (0.1 m, any speed) without entering a fail zone; no time.
// The run itself (set-up, time bar, finish and failure, panels, navigation, rewarded offers) is
// the mode's row of LevelRun; this component holds it and gives it the frame.

#include "modes/LevelRun.h"
#include "platform/scene/Component.h"

class Ramps_Menu : public kd::Component {
public:
    static constexpr const char* kName = "Ramps_Menu";
    static bool EndGameState;  ///< the run's finish test holds; cleared when a run starts
    LevelRun run{RunRules::of(kName), &EndGameState};

    /// Run set-up, when the object first becomes active (after the spawner made the level).
    void start() override;
    void update() override;
};
