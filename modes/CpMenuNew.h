#pragma once
// The new checkpoint level manager (City): the checkpoint rules, stored under "cpNew_" + level.
// The run itself (set-up, time bar, finish and failure, panels, navigation, rewarded offers) is
// the mode's row of LevelRun; this component holds it and gives it the frame.

#include "modes/LevelRun.h"
#include "platform/scene/Component.h"

class CpMenuNew : public kd::Component {
public:
    static constexpr const char* kName = "CpMenuNew";
    LevelRun run{RunRules::of(kName), nullptr};

    /// Run set-up, when the object first becomes active (after the spawner made the level).
    void start() override;
    void update() override;
};
