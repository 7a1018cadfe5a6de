#pragma once
// The manual gearbox: reverse, neutral and five gears. Each gear sets the car's speed limits, the
// engine note's gear and ratio, the knob's place on the lever and the reversing light; a
// downshift brakes the car briefly through extra rolling resistance.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class GameObject;
class RectTransform;
class VehicleController;
class VehicleAudio;
}  // namespace kd

class GearBox : public kd::Component {
public:
    /// The current gear: -1 reverse, 0 neutral, 1 .. 5 forward. Kept across scene loads; every
    /// scene that enables the gearbox starts it again in neutral.
    static int manuelGear;

    // ---- set in the scene ----
    std::vector<float> gearRatios;                        ///< by slot: 0 R, 1 N, 2..6 gears 1..5
    std::vector<kd::Ref<kd::RectTransform>> gearTransforms;      ///< knob places, same slots
    std::vector<kd::Ref<kd::RectTransform>> gearTransformsLeft;  ///< for the wheel on the right
    kd::Ref<kd::RectTransform> gearImage;                 ///< the knob (the "gearTopuz" object)
    float differentialRatio = 3.7f;                       ///< final drive ratio
    kd::Ref<kd::GameObject> rearLight;                    ///< the reversing light
    kd::Ref<kd::VehicleController> m_vehicle;             ///< the car on this object
    kd::Ref<kd::VehicleAudio> m_vehicleAudio;             ///< its engine sound

    /// One gear up (at most 5) / down (at least -1, and a slow-down starts).
    void ShiftUp();
    void ShiftDown();
    /// Starts the slow-down without shifting.
    void Denemeler();
};
