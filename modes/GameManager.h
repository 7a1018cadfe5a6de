#pragma once
// The parking level manager: park within 0.8 m of the finish spot and stop, before the time bar empties; one to three stars by the time left ("p_" + level).
// The run itself (set-up, time bar, finish and failure, panels, navigation, rewarded offers) is
// the mode's row of LevelRun; this component holds it and gives it the frame.

#include "modes/LevelRun.h"
#include "platform/scene/Component.h"

class GameManager : public kd::Component {
public:
    static constexpr const char* kName = "GameManager";
    static bool EndGameState;  ///< the run's finish test holds; cleared when a run starts
    LevelRun run{RunRules::of(kName), &EndGameState};

    /// Run set-up, when the object first becomes active (after the spawner made the level).
    void start() override;
    void update() override;
};
