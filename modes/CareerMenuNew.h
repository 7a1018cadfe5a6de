#pragma once
// The new career level manager (City): the career rules, stored under "careerNew_" + level.
// The run itself (set-up, time bar, finish and failure, panels, navigation, rewarded offers) is
// the mode's row of LevelRun; this component holds it and gives it the frame.

#include "modes/LevelRun.h"
#include "platform/scene/Component.h"

class CareerMenuNew : public kd::Component {
public:
    static constexpr const char* kName = "CareerMenuNew";
    static bool EndGameState;  ///< the run's finish test holds; cleared when a run starts
    LevelRun run{RunRules::of(kName), &EndGameState};

    /// Run set-up, when the object first becomes active (after the spawner made the level).
    void start() override;
    void update() override;
};
