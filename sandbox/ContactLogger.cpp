/*
 * Counts the trigger contacts that begin and end, and logs each under the other object's name.
 */
#include "sandbox/ContactLogger.h"

#include <string>

#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/TypeRegistry.h"

namespace {
// A contact whose other object is null is logged as "?", so it still counts and leaves a line.
std::string nameOf(const kd::TriggerContact& c) { return c.other ? c.other->name() : std::string("?"); }
}  // namespace

void ContactLogger::onTriggerEnter(const kd::TriggerContact& c) {
    ++enters;
    kd::Log::debug("enter " + nameOf(c));
}

void ContactLogger::onTriggerExit(const kd::TriggerContact& c) {
    ++leaves;
    kd::Log::debug("leave " + nameOf(c));
}

KD_COMPONENT(ContactLogger) {
    t.field("enters", &ContactLogger::enters);
    t.field("leaves", &ContactLogger::leaves);
}
