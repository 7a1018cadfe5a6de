#pragma once
// Shows the suspension sliders on the garage car, which never drives: nothing else moves its
// wheels. Each wheel hangs `targetPosition * suspensionDistance` below its hard point, and the
// body rises so the tyres stay where the scene put them, on the floor: by the mean front travel
// at the front axle and the mean rear travel at the rear one, so longer front than rear travel
// lifts the nose (a pitch of atan(difference / wheelbase) about the point between the axles).
// The hard points ride with the body whether the wheel objects are its children or its
// siblings. The two wheels of an axle count by their mean (the Menu's sliders set them in pairs;
// an axle whose wheels differ does not roll the body). Camber is the wheel objects' own roll (the Menu sets it); it is left as it is, and
// the wheels follow it. Work is done only when a wheel's travel or tilt changed.
//
// The scene's poses are the car standing with no travel: the body's authored pose, each
// wheel's visual (WheelCollider::visualObject) at its authored place, tyres on the floor.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/core/Math.h"

namespace kd {
class GameObject;
class WheelCollider;
}  // namespace kd

class GarageStance : public kd::Component {
public:
    std::vector<kd::Ref<kd::WheelCollider>> wheels;  ///< FL, FR, RL, RR
    kd::Ref<kd::GameObject> body;                     ///< the body group that rises and pitches

    // Read-outs of the last change (scripts watch them).
    float frontTravel = 0;  ///< m, mean of the front wheels'
    float rearTravel = 0;   ///< m, mean of the rear wheels'
    float pitch = 0;        ///< degrees, nose up positive

    void start() override;
    void update() override;
    /// Places body and wheels for the travel the wheels have now (also when nothing changed).
    void Apply();

private:
    struct Wheel {
        kd::Ref<kd::WheelCollider> collider;
        kd::Ref<kd::GameObject> visual;
        kd::Vec3 visualBase{};   // its authored local position
        kd::Vec3 hardPoint{};    // the wheel object's authored place, in the body's parent frame
        bool underBody = false;  // carried by the body already
    };
    bool captured() const;
    void capture();
    void signature(std::vector<float>& out) const;  // what a placement is made from

    std::vector<Wheel> wheels_;
    kd::Ref<kd::GameObject> body_;
    kd::Vec3 bodyBasePos_{};
    kd::Quat bodyBaseRot_{};
    std::vector<float> last_;  // the signature of the last placement
    std::vector<float> now_;   // this frame's (kept to reuse its storage)
};
