#pragma once
// Shows and hides its own object from widget events: the scene's wiring of popups and panels
// ("this button opens that panel, its Close button hides it") without a game class.
//
//   {"type": "Button", "onClick": [{"target": "Popups/BuyPanelNight", "call": "Activation.Show"}]}
//
// The component sits on the object it switches; a hidden object still takes the call.

#include "platform/scene/Component.h"

namespace kd {

class Activation : public Component {
public:
    void SetActive(bool active);
    void Show() { SetActive(true); }
    void Hide() { SetActive(false); }
    /// Shows a hidden object, hides a shown one.
    void Toggle();
};

}  // namespace kd
