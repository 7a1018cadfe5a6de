#include "platform/scene/GameObject.h"

#include "platform/scene/Component.h"
#include "platform/core/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* g = transform_.parent(); g; g = g->transform_.parent()) p = g->name_ + "/" + p;
    return p;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    hierarchyChanged();
}

void GameObject::hierarchyChanged() {
    GameObject* parent = transform_.parent();
    if (parent && parent->scene_ != scene_) setSceneRecursive(parent->scene_);
    if (!scene_) return;  // stored templates never run
    refreshActive(parent ? parent->activeInHierarchy_ : true);
}

void GameObject::setSceneRecursive(Scene* s) {
    // Moving between a scene and a stored tree happens only through adopt; here the parent
    // decides, so a re-parented subtree follows it.
    scene_ = s;
    for (GameObject* c : transform_.children()) c->setSceneRecursive(s);
}

void GameObject::refreshActive(bool parentActive) {
    std::vector<GameObject*> changed;
    markActive(parentActive, changed);
    fireActivation(changed);
}

void GameObject::markActive(bool parentActive, std::vector<GameObject*>& changed) {
    // The whole subtree takes its new state before any hook runs, so an onCreate or onEnable
    // finds its children (and, for a new scene, the other objects) already active.
    bool now = activeSelf_ && parentActive && !destroyRequested_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        changed.push_back(this);
    }
    // Children may differ even when this object did not change (re-parenting).
    for (GameObject* k : transform_.children()) k->markActive(now, changed);
}

void GameObject::fireActivation(const std::vector<GameObject*>& changed) {
    Engine* engine = Engine::currentOrNull();
    // Parents before children, in tree order. A hook may change activation again: each object
    // acts on the state it has when its turn comes, and the steps below are idempotent.
    for (GameObject* g : changed) {
        if (g->activeInHierarchy_) {
            // Hooks may add components or change activation; re-check at each step.
            for (size_t i = 0; i < g->components_.size() && g->activeInHierarchy_; ++i) {
                Component* c = g->components_[i].get();
                if (c->destroyRequested_) continue;
                if (!c->created_) {
                    c->created_ = true;
                    c->onCreate();
                }
                if (g->activeInHierarchy_ && c->enabled_ && !c->live_) {
                    c->live_ = true;
                    c->onEnable();
                    if (engine && !c->started_) engine->queueStart(*c);
                }
            }
        } else {
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                if (engine) engine->stopRoutines(*c);
                if (c->live_) {
                    c->live_ = false;
                    c->onDisable();
                }
            }
        }
    }
}

void GameObject::attach(std::unique_ptr<Component> c, const ComponentType* type) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->type_ = type ? type : TypeRegistry::instance().find(typeid(*raw));
    // A type registered under its own class knows which per-frame hooks it overrides.
    if (raw->type_ && raw->type_->cppType == std::type_index(typeid(*raw))) raw->hooks_ = raw->type_->hooks;
    components_.push_back(std::move(c));
    if (!scene_) return;
    scene_->registerComponent(raw);
    if (activeInHierarchy_) {
        raw->created_ = true;
        raw->onCreate();
        if (activeInHierarchy_ && raw->enabled_ && !raw->live_ && !raw->destroyRequested_) {
            raw->live_ = true;
            raw->onEnable();
            if (Engine* e = Engine::currentOrNull(); e && !raw->started_) e->queueStart(*raw);
        }
    }
}

Component* GameObject::addComponent(const ComponentType& type) {
    if (!type.create) return nullptr;
    std::unique_ptr<Component> c = type.create();
    Component* raw = c.get();
    attach(std::move(c), &type);
    return raw;
}

Component* GameObject::getComponent(const ComponentType& type) const {
    for (auto& c : components_)
        if (!c->isDestroyed() && type.isInstance(*c)) return c.get();
    return nullptr;
}

}  // namespace kd
