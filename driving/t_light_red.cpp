/*
 * Defines one flag shared by all instances, initially false, and registers it by name.
 */
#include "driving/t_light_red.h"

#include "platform/scene/TypeRegistry.h"

bool t_light_red::kirmizi = false;

KD_COMPONENT(t_light_red) {
    t.staticField("kirmizi", &t_light_red::kirmizi);
}
