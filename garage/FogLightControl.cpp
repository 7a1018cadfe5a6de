/*
 * Registers the fog lamp's fields. They are inherited, so a member pointer would have a base
 * class's type; the lambdas reach them through FogLightControl instead.
 */
#include "garage/FogLightControl.h"

#include "garage/ColorData.h"
#include "platform/render/Light.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/TypeRegistry.h"

KD_COMPONENT(FogLightControl) {
    t.field("colorData", [](FogLightControl& f) { return &f.colorData; });
    t.field("sprites", [](FogLightControl& f) { return &f.sprites; });
    t.field("light", [](FogLightControl& f) { return &f.light; });
}
