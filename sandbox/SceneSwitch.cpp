/*
 * Requests the named scene when the handler runs; an empty name does nothing.
 */
#include "sandbox/SceneSwitch.h"

#include "platform/core/Engine.h"
#include "platform/scene/TypeRegistry.h"

void SceneSwitch::Load() {
    if (!scene.empty()) kd::Engine::current().requestLoad(scene);
}

KD_COMPONENT(SceneSwitch) {
    t.field("scene", &SceneSwitch::scene);
    t.handler("Load", &SceneSwitch::Load);
}
