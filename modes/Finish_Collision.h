#pragma once
// The finish trigger of a lap level: the car driving into it finishes the run.

#include "platform/scene/Component.h"

class Finish_Collision : public kd::Component {
public:
    static bool Finish;  ///< the car reached the finish trigger

    void onTriggerEnter(const kd::TriggerContact& contact) override;
};
