#pragma once
// A named node of the scene tree: tag, layer, activation, a transform and components.

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"

namespace kd {

class Component;
class ComponentType;
class Scene;

class GameObject : public EngineObject {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent active; only such objects' components get callbacks.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activation takes effect at once: components get created, enabled or disabled now.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    /// The scene this object lives in, or null for a stored template.
    Scene* scene() const { return scene_; }
    /// '/'-separated names from the root down to this object.
    std::string path() const;

    // Components.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c), nullptr);
        return raw;
    }
    /// Adds a component of a registered type, made by its factory.
    Component* addComponent(const ComponentType& type);
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) out.push_back(t);
        return out;
    }
    /// Depth first from this object; `includeInactive` also searches inactive children.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    Component* getComponent(const ComponentType& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// True once destroy was requested; the object goes away at the end of the frame.
    bool isDestroyed() const { return destroyRequested_; }

private:
    friend class Transform;
    friend class Scene;
    friend class Engine;
    friend class Component;
    friend class Templates;

    void attach(std::unique_ptr<Component> c, const ComponentType* type);
    // Recomputes active-in-hierarchy for this subtree and fires the callbacks it implies.
    void hierarchyChanged();
    void refreshActive(bool parentActive);
    // The two halves of refreshActive: new states for a subtree (no hooks), then the hooks.
    void markActive(bool parentActive, std::vector<GameObject*>& changed);
    static void fireActivation(const std::vector<GameObject*>& changed);
    void setSceneRecursive(Scene* s);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // false until the object joins a scene
    bool destroyRequested_ = false;
    Scene* scene_ = nullptr;
    std::size_t sceneIndex_ = 0;  // position in the owning scene's object list
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};


template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && scene_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (GameObject* c : transform_.children())
        if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_ && scene_) return out;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (GameObject* c : transform_.children())
        for (T* t : c->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* g = this; g; g = g->transform_.parent())
        if (T* t = g->getComponent<T>()) return t;
    return nullptr;
}

}  // namespace kd
