/*
 * Turns key edges into writes of the shared pedal flags and wheel angle, with the key mapping kept
 * in a static function that needs no component instance.
 */
#include "sandbox/KeyboardDriving.h"

#include "driving/steer.h"
#include "platform/input/Input.h"
#include "platform/scene/TypeRegistry.h"
#include "vehicle/VehicleInputBridge.h"

bool KeyboardDriving::apply(const std::string& key, bool down, float lockAngle) {
    const int v = down ? 1 : 0;
    if (key == "up") {
        VehicleInputBridge::gaz = v;
    } else if (key == "down") {
        VehicleInputBridge::fren = v;
    } else if (key == "space") {
        VehicleInputBridge::elFreni = v;
    } else if (key == "left" || key == "right") {
        // Releasing one side while the other is held keeps the held side's lock.
        const float side = key == "left" ? lockAngle : -lockAngle;
        // The latest press wins. With a lock of 500, left then right gives -500; releasing left
        // compares 500 with -500 and leaves the angle alone.
        if (down)
            steer::wheelAngle = side;
        else if (steer::wheelAngle == side)
            steer::wheelAngle = 0;
    } else {
        return false;
    }
    return true;
}

void KeyboardDriving::update() {
    for (const char* key : {"up", "down", "left", "right", "space"}) {
        if (kd::Input::getKeyDown(key)) apply(key, true, lockAngle);
        if (kd::Input::getKeyUp(key)) apply(key, false, lockAngle);
    }
}

KD_COMPONENT(KeyboardDriving) {
    t.field("lockAngle", &KeyboardDriving::lockAngle);
}
