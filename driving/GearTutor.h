#pragma once
// The gear lever's hint: shown until the player dismisses it once. The dismissal is saved under
// `prefsName`, so the hint stays away after restarts of the game too.

#include <string>

#include "platform/scene/Component.h"

class GearTutor : public kd::Component {
public:
    std::string prefsName;  ///< saved key remembering the dismissal; set in the scene

    /// Hides its object at once when the hint was dismissed before (saved 1).
    void onEnable() override;
    /// The hint's dismiss button: saves 1 under `prefsName` and hides the hint.
    void onPressButton();
};
