#pragma once
// The manual gearbox: reverse, neutral and five gears. Each gear sets the car's speed limits, the
// engine note's gear and ratio, the knob's place on the lever and the reversing light; a
// downshift brakes the car briefly through extra rolling resistance.
//
// The component sits on the car, the lever on the controls canvas: a template cannot point into
// the other. A car whose `gearTransforms` is empty at start takes the knob places from the lever
// (the object tagged "manuelGear"): its children "Slots/R", "Slots/N", "Slots/1" .. "Slots/5",
// and "SlotsLeft/..." likewise for `gearTransformsLeft`.

#include <array>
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

    /// What each gear does to the car. A limit below 0 leaves that limit as it is.
    struct GearRow {
        int gear;            ///< -1 .. 5
        float forwardLimit;  ///< km/h
        float reverseLimit;  ///< km/h
    };
    static const std::array<GearRow, 7>& gears();
    /// Names of the lever's slot objects, by slot ("R", "N", "1" .. "5").
    static const std::array<const char*, 7>& slotNames();
    static constexpr float kKeepLimit = -1;
    static constexpr float kRestingResistance = 0.02f;  ///< rolling resistance after a slow-down
    static constexpr float kBrakingResistance = 0.22f;  ///< a slow-down raises it to this
    static constexpr float kResistanceStep = 0.005f;
    static constexpr float kSlowDownSeconds = 1;  ///< of game time

    /// One gear up (at most 5) / down (at least -1, and a slow-down starts).
    void ShiftUp();
    void ShiftDown();
    /// Starts the slow-down without shifting.
    void Denemeler();
    /// Applies `manuelGear` to the car, the engine note, the knob and the reversing light; a
    /// value outside -1 .. 5 changes nothing.
    void SimulateShift();
    /// The downshift brake: rolling resistance up to about 0.22 at once, back to 0.02 after one
    /// second of game time. Each call runs its own sequence.
    void SlowDownCar();

    void onEnable() override;
    void onDisable() override;
    void start() override;

private:
    void takeSlotsFromLever();
    float automaticRatio_ = 0;  // the engine note's own ratio, given back when switched off
    bool tookAudio_ = false;
};
