/*
 * Defines two static values and registers them by name, with no instance involved.
 */
#include "sandbox/ProbeFlags.h"

#include "platform/scene/TypeRegistry.h"

bool ProbeFlags::gaz = false;
float ProbeFlags::wheelAngle = 0;

KD_STATICS("ProbeFlags", probeFlags) {
    kd::addStatic(t, "gaz", &ProbeFlags::gaz);
    kd::addStatic(t, "wheelAngle", &ProbeFlags::wheelAngle);
}
