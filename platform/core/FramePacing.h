#pragma once
// A screen's wish to be drawn less often while the player leaves it alone: menus put one in
// their scene, so an idle menu does not burn a phone's battery, while play scenes (which have
// none) always run at the full frame cap. Animations go on at the lower rate; the first touch,
// key or typed letter brings the full rate back at once.

#include "platform/scene/Component.h"

namespace kd {

class FramePacing : public Component {
public:
    int idleFps = 30;        ///< frames per second once idle; 0 or less: never slow down
    float idleAfter = 2.0f;  ///< s without a touch, a held key or typing before slowing down
    /// A screen left alone for long rests: its frames still run at the idle rate, but what moves
    /// on it by itself (a showroom's idle turn) is drawn only `restFps` times a second. The first
    /// input draws at once again. 0 or less: never rests.
    int restFps = 0;
    float restAfter = 20.0f;  ///< s without input before resting

    /// The frame cap to use: `cap` (0 = none) lowered to `pacing`'s idle rate once the player
    /// has been idle for `idleSeconds`; `cap` itself without a pacing component.
    static int effectiveCap(int cap, double idleSeconds, const FramePacing* pacing);
    /// Frames drawn a second at most for changes the screen makes by itself, after `idleSeconds`
    /// without input; 0 when there is no limit (not resting, no pacing component).
    static int drawRate(double idleSeconds, const FramePacing* pacing);
};

}  // namespace kd
