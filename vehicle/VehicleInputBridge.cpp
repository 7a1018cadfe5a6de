/*
 * Converts the shared pedal flags and the steering wheel's angle into the vehicle's inputs at
 * every physics step. translate() holds the drive rule as a pure function of its arguments, and
 * fixedUpdate() gathers those arguments and writes the result to the target. The reset key takes a
 * separate path: update() notes the press in m_doReset and fixedUpdate() carries it out.
 */
#include "vehicle/VehicleInputBridge.h"

#include "driving/steer.h"
#include "platform/scene/GameObject.h"
#include "platform/input/Input.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/physics/VehicleController.h"

int VehicleInputBridge::gaz = 0;
int VehicleInputBridge::fren = 0;
int VehicleInputBridge::brake = 0;
int VehicleInputBridge::elFreni = 0;
int VehicleInputBridge::direksiyon = 0;

namespace {
// Key codes of the desktop keyboard for the names the input layer gives keys.
constexpr int kKeyRightControl = 305;
constexpr int kKeyLeftControl = 306;
}  // namespace

VehicleInputs VehicleInputBridge::translate(int gaz, int fren, int brake, int elFreni,
                                            float wheelAngle, float forwardSpeed, bool continuous,
                                            bool controlHeld) {
    VehicleInputs in;
    if (continuous) {
        // Reverse is tested first, so it wins when both pedals are down. At most one of throttle
        // and brake is set in this mode: with gaz 1 at -3 m/s the brake gets 1, and once the speed
        // is back to -0.1 or above the throttle gets 1 instead.
        if (fren >= 1) {
            in.throttle = -static_cast<float>(fren);
        } else if (gaz < 1) {
            in.brake = static_cast<float>(brake);
        } else if (forwardSpeed < -0.1f) {
            // Still rolling backwards: the forward pedal stops the car before it drives it.
            in.brake = static_cast<float>(gaz);
        } else {
            in.throttle = static_cast<float>(gaz);
        }
    } else if (controlHeld) {
        // With Control held, fren drives backwards and gaz is ignored; without it, fren is the
        // brake.
        in.throttle = -static_cast<float>(fren);
    } else {
        in.throttle = static_cast<float>(gaz);
        in.brake = static_cast<float>(fren);
    }
    // The wheel turned left is positive; the vehicle's left is negative.
    in.steering = wheelAngle / -500.0f;
    in.handbrake = static_cast<float>(elFreni);
    return in;
}

// Returns pointers to string literals, which callers must not free. An unknown code gives an empty
// string, not null, so callers can test the first character.
const char* VehicleInputBridge::keyName(int keyCode) {
    static const char* const kLetters[26] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                             "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                             "s", "t", "u", "v", "w", "x", "y", "z"};
    static const char* const kDigits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    switch (keyCode) {
        case 8: return "backspace";
        case 9: return "tab";
        case 13: return "return";
        case 27: return "escape";
        case 32: return "space";
        case 273: return "up";
        case 274: return "down";
        case 275: return "right";
        case 276: return "left";
        case kKeyRightControl: return "right ctrl";
        case kKeyLeftControl: return "left ctrl";
        default: break;
    }
    if (keyCode >= 'a' && keyCode <= 'z') return kLetters[keyCode - 'a'];
    if (keyCode >= '0' && keyCode <= '9') return kDigits[keyCode - '0'];
    return "";
}

void VehicleInputBridge::onCreate() {
    if (!target) target = gameObject().getComponent<kd::VehicleController>();
}

void VehicleInputBridge::update() {
    if (!target) return;
    const char* key = keyName(resetVehicleKey);
    // The press is kept until a physics step picks it up, so several presses between two steps
    // cause one reset.
    if (*key && kd::Input::getKeyDown(key)) m_doReset = true;
}

void VehicleInputBridge::fixedUpdate() {
    if (!target) return;
    // Control keys are polled only in the non-continuous mode, as the other rule does not read
    // them.
    const bool control = !continuousForwardAndReverse &&
                         (kd::Input::getKey(keyName(kKeyLeftControl)) ||
                          kd::Input::getKey(keyName(kKeyRightControl)));
    const VehicleInputs in = translate(gaz, fren, brake, elFreni, steer::wheelAngle,
                                       target->forwardSpeed, continuousForwardAndReverse, control);
    // All four inputs are overwritten on each step, so a value written to them elsewhere lasts no
    // longer than the next step.
    target->steerInput = in.steering;
    target->throttleInput = in.throttle;
    target->brakeInput = in.brake;
    target->handbrakeInput = in.handbrake;
    if (m_doReset) {
        target->resetVehicle();
        m_doReset = false;
    }
}

KD_COMPONENT(VehicleInputBridge) {
    t.field("target", &VehicleInputBridge::target);
    t.field("continuousForwardAndReverse", &VehicleInputBridge::continuousForwardAndReverse);
    t.field("resetVehicleKey", &VehicleInputBridge::resetVehicleKey);
    t.field("m_doReset", &VehicleInputBridge::m_doReset);
    t.staticField("gaz", &VehicleInputBridge::gaz);
    t.staticField("fren", &VehicleInputBridge::fren);
    t.staticField("brake", &VehicleInputBridge::brake);
    t.staticField("elFreni", &VehicleInputBridge::elFreni);
    t.staticField("direksiyon", &VehicleInputBridge::direksiyon);
}
