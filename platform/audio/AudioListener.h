#pragma once
// The ear of the scene and the game's master volume. One listener is heard (the first active one,
// usually on the camera); the volume and the pause are global and survive scene loads, as the
// settings screen and the pause menu expect.

#include "platform/scene/Component.h"

namespace kd {

class AudioListener : public Component {
public:
    /// Master volume, 0..1; writes are clamped.
    static float volume();
    static void setVolume(float v);
    /// Pauses every source (the pause menu); sources keep their own state.
    static bool pause();
    static void setPause(bool paused);
    /// The listener the backend hears from, or null when no listener is active.
    static AudioListener* active();
    /// Back to full volume and not paused (a fresh engine in tests).
    static void resetGlobals();

    ~AudioListener() override;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace kd
