/*
 * Objects are built in an ObjectTree and go live through adopt, which takes ownership, registers
 * their components, links the roots and only then activates them. The scene keeps flat lists of
 * objects and components beside the parent and child links, and each entry stores its own index so
 * it can be removed without a search. Removing a component only nulls its list entries, and
 * compact later closes the gaps. Lookups by name, path or tag walk the hierarchy from the roots,
 * while component lookups scan the flat list.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

// The returned pointer stays good as the tree grows, because the vector moves the owning pointers
// and not the objects.
GameObject* ObjectTree::create(std::string name, GameObject* parent) {
    objects.push_back(std::make_unique<GameObject>(std::move(name)));
    GameObject* g = objects.back().get();
    if (parent) {
        g->transform().parent_ = parent;
        parent->transform().children_.push_back(g);
    } else {
        roots.push_back(g);
    }
    return g;
}

// Links are set before ownership moves. Moving a unique_ptr leaves the object at its address, so
// root pointers and parent links made in the other tree still hold here.
void ObjectTree::merge(ObjectTree&& other, GameObject* parent) {
    for (GameObject* r : other.roots) {
        if (parent) {
            r->transform().parent_ = parent;
            parent->transform().children_.push_back(r);
        } else {
            roots.push_back(r);
        }
    }
    for (auto& o : other.objects) objects.push_back(std::move(o));
    other.objects.clear();
    other.roots.clear();
}

Scene::~Scene() {
    // Teardown of the whole engine: no hooks run, objects simply go.
    for (auto& o : objects_)
        for (auto& c : o->components_) c->live_ = false;
    // Freed only after every component in the scene has lost its live_ flag, so no destructor can
    // meet another component still marked live.
    objects_.clear();
}

// Builds a one-object tree so that a single object takes the same path through adopt as a loaded
// one.
GameObject* Scene::createObject(std::string name, GameObject* parent) {
    ObjectTree tree;
    GameObject* g = tree.create(std::move(name));
    adopt(std::move(tree), parent);
    return g;
}

void Scene::addRoot(GameObject& g) {
    if (std::find(roots_.begin(), roots_.end(), &g) == roots_.end()) roots_.push_back(&g);
}

void Scene::removeRoot(GameObject& g) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &g), roots_.end());
}

void Scene::registerComponent(Component* c) {
    c->sceneIndex_ = components_.size();
    components_.push_back(c);
    // Bit k of hooks_ selects list k: a value of 5 puts the component in lists 0 and 2.
    for (int k = 0; k < 4; ++k)
        if (c->hooks_ & (1u << k)) {
            c->hookSlot_[k] = hookLists_[k].size();
            hookLists_[k].push_back(c);
        }
}

// Entries are nulled, not erased, so the stored indices of other components stay right and a loop
// over a list by index keeps its place.
void Scene::unregisterComponent(Component* c) {
    if (c->sceneIndex_ < components_.size() && components_[c->sceneIndex_] == c) {
        components_[c->sceneIndex_] = nullptr;
        ++nullComponents_;
    }
    // SIZE_MAX fails the range tests above, so a second call changes nothing and the null counts
    // stay exact.
    c->sceneIndex_ = SIZE_MAX;
    for (int k = 0; k < 4; ++k) {
        std::size_t i = c->hookSlot_[k];
        if (i < hookLists_[k].size() && hookLists_[k][i] == c) {
            hookLists_[k][i] = nullptr;
            ++nullHooks_[k];
        }
        c->hookSlot_[k] = SIZE_MAX;
    }
}

// Order is kept: A, null, B becomes A, B, and B's stored index drops from 2 to 1. The write
// position never passes the read position, so no unread entry is overwritten.
void Scene::compact() {
    if (nullComponents_ != 0) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < components_.size(); ++r) {
            if (!components_[r]) continue;
            components_[r]->sceneIndex_ = w;
            components_[w++] = components_[r];
        }
        components_.resize(w);
        nullComponents_ = 0;
    }
    for (int k = 0; k < 4; ++k) {
        if (nullHooks_[k] == 0) continue;
        auto& list = hookLists_[k];
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[r]->hookSlot_[k] = w;
            list[w++] = list[r];
        }
        list.resize(w);
        nullHooks_[k] = 0;
    }
}

void Scene::adopt(ObjectTree&& tree, GameObject* parent) {
    // Ownership first, so every object has its scene before any hook runs.
    std::vector<GameObject*> roots = tree.roots;
    for (auto& o : tree.objects) {
        o->scene_ = this;
        o->sceneIndex_ = objects_.size();
        for (auto& c : o->components_) registerComponent(c.get());
        objects_.push_back(std::move(o));
    }
    tree.objects.clear();
    tree.roots.clear();
    for (GameObject* r : roots) {
        r->transform_.parent_ = parent;
        if (parent)
            parent->transform_.children_.push_back(r);
        else
            roots_.push_back(r);
    }
    // Every new object takes its state first, then the hooks run, so onCreate can find any
    // object of the new tree.
    std::vector<GameObject*> changed;
    // Roots adopted without a parent count as being under an active one.
    bool parentActive = parent ? parent->activeInHierarchy() : true;
    for (GameObject* r : roots) r->markActive(parentActive, changed);
    GameObject::fireActivation(changed);
}

// Fills the gap with the last object: taking index 1 of 5 moves the object at 4 into 1 and updates
// its index. The order of objects_ is therefore not scene order.
std::unique_ptr<GameObject> Scene::takeObject(GameObject* g) {
    std::size_t i = g->sceneIndex_;
    assert(i < objects_.size() && objects_[i].get() == g);
    std::unique_ptr<GameObject> owned = std::move(objects_[i]);
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->sceneIndex_ = i;
    }
    objects_.pop_back();
    return owned;
}

namespace {
GameObject* findDepthFirst(const std::vector<GameObject*>& list,
                           const std::function<bool(GameObject*)>& pred, bool activeOnly) {
    // Objects destroyed this frame are still found: they go at the end of the frame.
    for (GameObject* g : list) {
        // Skips the children too, since the recursion below is not reached.
        if (activeOnly && !g->activeInHierarchy()) continue;
        if (pred(g)) return g;
        if (GameObject* r = findDepthFirst(g->transform().children(), pred, activeOnly)) return r;
    }
    return nullptr;
}
}  // namespace

GameObject* Scene::find(const std::string& nameOrPath) const {
    if (nameOrPath.find('/') != std::string::npos) {
        GameObject* g = findPath(nameOrPath);
        return g && g->activeInHierarchy() ? g : nullptr;
    }
    return findDepthFirst(roots_, [&](GameObject* g) { return g->name() == nameOrPath; }, true);
}

GameObject* Scene::findPath(const std::string& path) const {
    std::string p = path;
    if (!p.empty() && p[0] == '/') p.erase(0, 1);
    std::size_t slash = p.find('/');
    // Without a slash the position is npos and this takes the whole string. "/Canvas/Main/Play"
    // gives "Canvas" here and "Main/Play" for the search below.
    std::string first = p.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name() != first) continue;
        if (slash == std::string::npos) return r;
        // Several roots may share a name, so a root lacking the rest of the path does not end the
        // search.
        if (GameObject* g = r->transform().find(p.substr(slash + 1))) return g;
    }
    return nullptr;
}

GameObject* Scene::findFirst(const std::function<bool(GameObject*)>& pred, bool activeOnly) const {
    return findDepthFirst(roots_, pred, activeOnly);
}

GameObject* Scene::findWithTag(const std::string& tag) const {
    return findDepthFirst(roots_, [&](GameObject* g) { return g->tag() == tag; }, true);
}

std::vector<GameObject*> Scene::findAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    // The predicate collects matches but returns false, so the walk never stops early.
    findDepthFirst(
        roots_,
        [&](GameObject* g) {
            if (g->tag() == tag) out.push_back(g);
            return false;
        },
        true);
    return out;
}

Component* Scene::findComponent(const ComponentType& type, bool includeInactive) const {
    for (Component* c : components_)
        if (c && !c->isDestroyed() && (includeInactive || c->gameObject().activeInHierarchy()) &&
            type.isInstance(*c))
            return c;
    return nullptr;
}

}  // namespace kd
