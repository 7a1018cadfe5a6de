#pragma once
// The car's input bridge. The game's controls never touch the vehicle: they write the shared
// flags below and `steer::wheelAngle`, and every physics step this component turns them into the
// vehicle's four inputs (steering, throttle, brake, handbrake). It also turns the reset key into
// the vehicle's upright reset at the next physics step.

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class VehicleController;
}

/// The vehicle's four inputs for one physics step.
struct VehicleInputs {
    float steering = 0;   ///< -1 (full left) .. 1
    float throttle = 0;   ///< -1 .. 1, negative drives backwards
    float brake = 0;      ///< 0 .. 1
    float handbrake = 0;  ///< 0 .. 1
    bool operator==(const VehicleInputs&) const = default;
};

class VehicleInputBridge : public kd::Component {
public:
    // ---- shared control flags: 0 released, 1 pressed; kept across scene loads ----
    static int gaz;         ///< forward drive demand
    static int fren;        ///< reverse drive demand
    static int brake;       ///< brake pedal
    static int elFreni;     ///< handbrake
    static int direksiyon;  ///< steering demand; nothing reads it

    // ---- set in the scene ----
    kd::Ref<kd::VehicleController> target;   ///< the car driven; the one on this object when empty
    bool continuousForwardAndReverse = true; ///< one pedal drives forwards and, held, backwards
    int resetVehicleKey = 13;                ///< key code that asks for an upright reset (Return)
    bool m_doReset = false;                  ///< reset asked for; done at the next physics step

    /// The drive rule. `forwardSpeed` is the car's signed speed along its nose in m/s;
    /// `controlHeld` says whether a Control key is down (only the non-continuous rule reads it).
    static VehicleInputs translate(int gaz, int fren, int brake, int elFreni, float wheelAngle,
                                   float forwardSpeed, bool continuous, bool controlHeld);
    /// The key name the input layer uses for a key code (13 "return", 305 "right ctrl",
    /// 306 "left ctrl", letters and digits as themselves); empty for codes it does not know.
    static const char* keyName(int keyCode);

    void onCreate() override;
    void update() override;
    void fixedUpdate() override;
};
