/*
 * Turns the raw `type` number into a LightType, tolerating bad scene data, and lists the five
 * fields that scene data can set.
 */
#include "platform/render/Light.h"

#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

LightType Light::kind() const {
    if (type >= 0 && type <= 2) return static_cast<LightType>(type);
    // `warned_` is mutable so this const read can set it: type 7 warns once, then quietly stays a
    // point light.
    if (!warned_) {
        warned_ = true;
        Log::warning(gameObject().path() + ": Light.type " + std::to_string(type) +
                     " is not 0 (directional), 1 (point) or 2 (spot); drawn as a point light");
    }
    return LightType::Point;
}

KD_COMPONENT(Light) {
    t.field("lightType", &Light::type);  // "type" names the component in scene data
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("range", &Light::range);
    t.field("spotAngle", &Light::spotAngle);
}

}  // namespace kd
