/*
 * Both callbacks count first and then log one line, such as "trigger: Car entered" for an object
 * named Car; the counters are registered as fields, which lets a script read them by name.
 */
#include "sandbox/TriggerLogger.h"

#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/TypeRegistry.h"

void TriggerLogger::onTriggerEnter(const kd::TriggerContact& c) {
    ++entered;
    kd::Log::debug(label + ": " + c.other->name() + " entered");
}

void TriggerLogger::onTriggerExit(const kd::TriggerContact& c) {
    ++left;
    kd::Log::debug(label + ": " + c.other->name() + " left");
}

KD_COMPONENT(TriggerLogger) {
    t.field("label", &TriggerLogger::label);
    t.field("entered", &TriggerLogger::entered);
    t.field("left", &TriggerLogger::left);
}
