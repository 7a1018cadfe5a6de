#pragma once
// The buttons of a run's panels (result, failure). The panels are one template that every level
// manager's object places, so its buttons call this component, which passes each press on to the
// operation of the same name of the level manager on its object or the nearest one above it.

#include <string>

#include "platform/scene/Component.h"

class LevelPanel : public kd::Component {
public:
    /// The operations the panels' buttons call, by name.
    static constexpr const char* kOperations[] = {"Menu",       "LevelSelect",    "Restart",
                                                  "NextLevel", "NetConnetBonus", "NetConnetWin"};

    /// Calls the manager's operation `name`; false (with a log line) when there is no manager
    /// above this object.
    bool forward(const std::string& name);
    /// The level manager the panels belong to, or null.
    kd::Component* manager() const;
};
