#pragma once
// Sandbox helper: writes to the log each time something enters or leaves its object's trigger,
// and counts both, so a script can check them ("expect field TriggerLogger.entered 3").

#include <string>

#include "platform/scene/Component.h"

class TriggerLogger : public kd::Component {
public:
    std::string label = "trigger";  ///< names the trigger in the log lines
    int entered = 0;
    int left = 0;

    void onTriggerEnter(const kd::TriggerContact& c) override;
    void onTriggerExit(const kd::TriggerContact& c) override;
};
