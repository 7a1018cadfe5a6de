#pragma once
// The driving controls' own pictures in the interface's sprite library: turn-signal arrows, the
// hazard triangle, the wiper, the handbrake lamp. Added once, before main, by the game library,
// so every scene and test that shows the controls can name them in `Image.sprite`.

#include <string>
#include <vector>

namespace kd {

/// The sprite names this adds, in order.
const std::vector<std::string>& controlIconNames();
/// Adds them; calling it again changes nothing.
void installControlIcons();

}  // namespace kd
