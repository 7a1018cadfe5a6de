#pragma once
// A component for trying tweens by hand and from tests/scripts: the game's own uses of them in
// miniature (two screens sliding between anchors, a wiper pair, a spin-and-bob, a MoveX) behind
// handlers a script can call.

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class GameObject;
}

class TweenSandbox : public kd::Component {
public:
    // ---- set in the scene ----
    std::vector<kd::Ref<kd::GameObject>> anchors;  ///< slots: 0 left, 1 centre, 2 right
    kd::Ref<kd::GameObject> first;   ///< the screen shown at start
    kd::Ref<kd::GameObject> second;  ///< the screen that slides in
    kd::Ref<kd::GameObject> wiperLeft;
    kd::Ref<kd::GameObject> wiperRight;
    kd::Ref<kd::GameObject> spinner;
    kd::Ref<kd::GameObject> bobber;

    // ---- what the sandbox saw ----
    int passiveCalls = 0;
    std::string lastPassive;  ///< path of the object SetPassive last hid
    int running = 0;          ///< tweens running, as of the last Count

    // ---- handlers ----
    /// `second` slides in from the right slot to the centre, `first` out to the left slot.
    void Forward();
    /// `second` leaves to the right slot, `first` returns from the left to the centre.
    void Back();
    /// Hides `obj`; called when a slide ends.
    void SetPassive(kd::GameObject* obj);
    void WiperOn();
    void WiperOff();
    void ResetWiper();
    /// Half a turn about y, looping, on `spinner`; `bobber` goes 0.8 down and back, over and over.
    void Spin();
    /// TweenMoves::MoveX of `second` to (x, 25).
    void MoveSecond(float x);
    void StopAll();
    void Count();

private:
    void slide(kd::GameObject* obj, int anchor, kd::GameObject* hideWhenDone);
};
