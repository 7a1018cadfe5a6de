#pragma once
// Writes "enter NAME" and "leave NAME" to the log when a collider enters or leaves the trigger of
// its object, NAME being the other collider's object. The test track's gate uses it, so scripts
// can check every contact begins and ends exactly once.

#include "platform/scene/Component.h"

class ContactLogger : public kd::Component {
public:
    int enters = 0;  ///< contacts begun so far
    int leaves = 0;  ///< contacts ended so far

    void onTriggerEnter(const kd::TriggerContact& c) override;
    void onTriggerExit(const kd::TriggerContact& c) override;
};
