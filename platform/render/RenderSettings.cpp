/*
 * Finds the lighting and fog values for drawing and works out how much colour fog leaves at a
 * distance. effective() and findSun() both ask current(), which searches the scene's components on
 * every call and takes the first active settings.
 */
#include "platform/render/RenderSettings.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

RenderSettings* RenderSettings::current() {
    Engine* e = Engine::currentOrNull();
    if (!e) return nullptr;
    for (Component* c : e->scene().components())
        if (auto* r = dynamic_cast<RenderSettings*>(c); r && r->isActiveAndEnabled()) return r;
    return nullptr;
}

const RenderSettings& RenderSettings::effective() {
    static const RenderSettings defaults;
    RenderSettings* r = current();
    return r ? *r : defaults;
}

Light* RenderSettings::findSun() {
    RenderSettings* r = current();
    // A chosen sun that is switched off falls through to the search, so another active directional
    // light can take its place.
    if (r && r->sun && r->sun->isActiveAndEnabled()) return r->sun.get();
    Engine* e = Engine::currentOrNull();
    if (!e) return nullptr;
    for (Component* c : e->scene().components())
        if (auto* l = dynamic_cast<Light*>(c); l && l->isActiveAndEnabled() && l->kind() == LightType::Directional)
            return l;
    return nullptr;
}

float RenderSettings::fogFactor(float distance) const {
    if (!fog) return 1;
    // A density below zero would let fog brighten what is far away: it fogs nothing.
    const float density = fogDensity > 0 ? fogDensity : 0.0f;
    // At density 0.01 both exponential modes leave about 0.37 at 100 m; at 200 m the plain one
    // leaves 0.14 and the squared one 0.02.
    switch (fogMode) {
        case 1: return std::exp(-density * distance);
        case 2: {
            float d = density * distance;
            return std::exp(-d * d);
        }
        // Mode 0 and any unknown number are treated as linear.
        default: {
            float span = fogEndDistance - fogStartDistance;
            // With no room between start and end, fog becomes a hard edge at the end distance,
            // which also avoids dividing by zero.
            if (span <= 0) return distance >= fogEndDistance ? 0.0f : 1.0f;
            // With the default 20 and 300, a distance of 160 gives 140 / 280 = 0.5.
            float f = (fogEndDistance - distance) / span;
            return f < 0 ? 0 : (f > 1 ? 1 : f);
        }
    }
}

KD_COMPONENT(RenderSettings) {
    t.field("ambientLight", &RenderSettings::ambientLight);
    t.field("fog", &RenderSettings::fog);
    t.field("fogColor", &RenderSettings::fogColor);
    t.field("fogMode", &RenderSettings::fogMode);
    t.field("fogStartDistance", &RenderSettings::fogStartDistance);
    t.field("fogEndDistance", &RenderSettings::fogEndDistance);
    t.field("fogDensity", &RenderSettings::fogDensity);
    t.field("sun", &RenderSettings::sun);
    t.field("reflectSky", &RenderSettings::reflectSky);
    t.field("reflectHorizon", &RenderSettings::reflectHorizon);
    t.field("reflectGround", &RenderSettings::reflectGround);
}

}  // namespace kd
