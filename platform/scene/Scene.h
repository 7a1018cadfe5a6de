#pragma once
// The objects of the active scene. The scene owns every object; removal waits for the end of the
// frame.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"

namespace kd {

class Engine;

/// Objects built outside any scene: a loaded scene before it goes live, or a stored template.
struct ObjectTree {
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<GameObject*> roots;
    /// Creates an object in the tree under `parent` (or as a root).
    GameObject* create(std::string name, GameObject* parent = nullptr);
    /// Moves every object of `other` into this tree, its roots under `parent` (or as roots).
    void merge(ObjectTree&& other, GameObject* parent);
};

class Scene {
public:
    explicit Scene(Engine& engine) : engine_(engine) {}
    ~Scene();

    const std::string& name() const { return name_; }

    /// A new active object, a root or under `parent`.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);

    const std::vector<GameObject*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }

    /// An active object by name, or by '/'-separated path from a root ("Canvas/Main/Play").
    GameObject* find(const std::string& nameOrPath) const;
    /// Any object, active or not, at a path from a root.
    GameObject* findPath(const std::string& path) const;
    GameObject* findWithTag(const std::string& tag) const;
    /// The first object `pred` accepts, depth first in scene order; with `activeOnly` inactive
    /// objects and everything under them are passed over.
    GameObject* findFirst(const std::function<bool(GameObject*)>& pred, bool activeOnly) const;
    std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
    /// The first component of the type in scene order, on an active object unless
    /// `includeInactive`.
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (c && !c->isDestroyed() && (includeInactive || c->gameObject().activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    Component* findComponent(const ComponentType& type, bool includeInactive = false) const;
    /// Every component in scene order (entries may be null until the end of the frame).
    const std::vector<Component*>& components() const { return components_; }
    /// The components whose type overrides one per-frame hook, in scene order (entries may be
    /// null until the end of the frame). The frame loop walks only these.
    const std::vector<Component*>& hookList(HookList h) const { return hookLists_[static_cast<int>(h)]; }

private:
    friend class Engine;
    friend class Transform;
    friend class GameObject;

    void addRoot(GameObject& g);
    void removeRoot(GameObject& g);
    void adopt(ObjectTree&& tree, GameObject* parent);
    void registerComponent(Component* c);
    void unregisterComponent(Component* c);
    void compact();
    std::unique_ptr<GameObject> takeObject(GameObject* g);

    Engine& engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;
    std::size_t nullComponents_ = 0;
    std::array<std::vector<Component*>, 4> hookLists_;
    std::array<std::size_t, 4> nullHooks_{};
};

}  // namespace kd
