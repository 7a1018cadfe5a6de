#pragma once
// The driver figure's small moves. A gear change anywhere (the engine note notices it) asks for
// the shift gesture by setting `shiftRequested`; the figure plays it and clears the flag: the
// right arm dips towards the gear lever and comes back to the wheel.

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class DriverAnimation : public kd::Component {
public:
    static bool shiftRequested;  ///< a gear change asked for the shift gesture

    std::vector<kd::Ref<kd::GameObject>> arm;  ///< the pieces that move, turning about their origin
    kd::Vec3 shiftTurn{28, 0, -18};  ///< degrees: the arm's turn at the gesture's deepest point
    float shiftTime = 0.4f;          ///< s, the whole gesture there and back
    float gestureTime = -1;          ///< s into the gesture playing now; -1 while at rest

    /// How far into the gesture the arm is at `t` s: 0 at rest .. 1 at the deepest point.
    float depthAt(float t) const;

    void onCreate() override;
    void update() override;

private:
    std::vector<kd::Quat> rest_;  ///< the arm pieces' local rotations at rest
};
