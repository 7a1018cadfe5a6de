/*
 * Switches components on and off and passes their routines to the current engine.
 */
#include "platform/scene/Component.h"

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"

namespace kd {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

void Component::setEnabled(bool e) {
    // Repeated calls fire no hook twice.
    if (enabled_ == e) return;
    enabled_ = e;
    // On an inactive object only the wish is stored.
    if (!owner_ || !owner_->activeInHierarchy() || destroyRequested_) return;
    if (e && !live_) {
        if (!created_) {
            // Set before the hook, so onCreate cannot be entered again through a nested call.
            created_ = true;
            onCreate();
        }
        live_ = true;
        onEnable();
        // start() is queued, not called here.
        if (!started_) Engine::current().queueStart(*this);
    } else if (!e && live_) {
        live_ = false;
        onDisable();
    }
}

RoutineId Component::startRoutine(Routine r) {
    // Id 0 means refused.
    if (!owner_ || !owner_->activeInHierarchy()) {
        Log::warning("a routine of " + (owner_ ? owner_->name() : std::string("a detached component")) +
                     " was not started: its object is inactive");
        return 0;
    }
    return Engine::current().startRoutine(*this, std::move(r));
}

void Component::stopRoutine(RoutineId id) {
    // Without an engine this does nothing.
    if (Engine* e = Engine::currentOrNull()) e->stopRoutine(id);
}

void Component::stopAllRoutines() {
    if (Engine* e = Engine::currentOrNull()) e->stopRoutines(*this);
}

}  // namespace kd
