/*
 * Passes a panel button's press to the level manager by handler name. A press enters through a
 * registered handler, forward finds the manager by walking up the parents, and the manager's own
 * handler runs.
 */
#include "modes/LevelPanel.h"

#include <cstring>

#include "modes/LevelRun.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

kd::Component* LevelPanel::manager() const {
    for (const kd::GameObject* g = &gameObject(); g; g = g->transform().parent())
        for (const auto& c : g->components()) {
            // Destroyed components are passed over so that a press cannot reach a manager on its
            // way out.
            if (c->isDestroyed() || !c->type()) continue;
            for (const RunRules& r : RunRules::all())
                if (c->type()->name == r.manager) return c.get();
        }
    return nullptr;
}

bool LevelPanel::forward(const std::string& name) {
    kd::Component* m = manager();
    const kd::HandlerInfo* h = m ? m->type()->findHandler(name) : nullptr;
    // A manager lacking this handler ends in the same warning as no manager.
    if (!h) {
        kd::Log::warning(gameObject().path() + ": LevelPanel." + name + ": no level manager above");
        return false;
    }
    h->call(*m, {});
    return true;
}

KD_COMPONENT(LevelPanel) {
    for (const char* op : LevelPanel::kOperations)
        t.handler(op, [name = std::string(op)](LevelPanel& p) { p.forward(name); });
}
