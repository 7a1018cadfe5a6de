#pragma once
// On the player's car: notices the fail zones (tag "fail") it drives into.

#include "platform/scene/Component.h"

class mission_failed : public kd::Component {
public:
    static bool m_failed;  ///< the car entered a fail zone in this run

    void start() override;
    void onTriggerEnter(const kd::TriggerContact& contact) override;
};
