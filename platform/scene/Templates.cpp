/*
 * Deep-copies object trees and keeps named trees as templates, loading them on first request. A
 * copy takes two passes: the first builds objects and bare components while recording which new
 * one stands for which old one, the second fills in the fields with that record at hand. Lookups
 * answer from the store, and a freshly loaded tree enters it through the same call that code uses
 * to add its own.
 */
#include "platform/scene/Templates.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/FieldIO.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

ObjectTree Templates::copy(const GameObject& original) const {
    ObjectTree tree;
    RefMap map;
    struct Pair {
        const Component* src;
        Component* dst;
    };
    // Fields wait for pass 2 because one may point at something the walk has not reached yet, e.g.
    // a first child referring to its later sibling.
    std::vector<Pair> pairs;

    // Pass 1: the objects and empty components, recording old -> new.
    struct Item {
        const GameObject* src;
        GameObject* parent;
    };
    std::vector<Item> stack{{&original, nullptr}};
    while (!stack.empty()) {
        Item it = stack.back();
        stack.pop_back();
        const GameObject& s = *it.src;
        // Skips the whole subtree, since children are pushed further down; a destroyed original
        // gives a tree without roots.
        if (s.isDestroyed()) continue;
        GameObject* d = tree.create(s.name(), it.parent);
        d->tag_ = s.tag_;
        d->layer_ = s.layer_;
        d->activeSelf_ = s.activeSelf_;
        d->transform_.localPosition_ = s.transform_.localPosition_;
        d->transform_.localRotation_ = s.transform_.localRotation_;
        d->transform_.localScale_ = s.transform_.localScale_;
        map[&s] = d;
        for (auto& c : s.components_) {
            if (c->isDestroyed()) continue;
            const ComponentType* type = c->type();
            // `create` is empty for types that are abstract, lack a default constructor or only
            // hold statics.
            if (!type || !type->create) {
                Log::warning("copy of " + s.path() + ": a component of an unregistered type was left out");
                continue;
            }
            Component* nc = d->addComponent(*type);
            nc->enabled_ = c->enabled_;
            map[c.get()] = nc;
            pairs.push_back({c.get(), nc});
        }
        const auto& kids = s.transform_.children();
        // Reverse, so children come out of the stack in their order.
        for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.push_back({*k, d});
    }
    // Pass 2: field values, now that every copied target is known.
    for (const Pair& p : pairs)
        for (const FieldInfo& f : p.src->type()->fields)
            copyValue(*f.type, f.address(p.dst), f.address(const_cast<Component*>(p.src)), map);
    return tree;
}

Result<GameObject*> Templates::get(const std::string& name) {
    auto it = store_.find(name);
    if (it != store_.end()) {
        if (it->second.roots.empty()) return fail("template \"" + name + "\" is empty");
        return it->second.roots.front();
    }
    // A failed or empty load is not stored, so the next call tries the loader again.
    Result<ObjectTree> loaded = SceneLoader::loadTemplate(engine_, name);
    if (!loaded) return fail(loaded.error());
    if (loaded->roots.empty()) return fail("template \"" + name + "\" has no object");
    return add(name, std::move(loaded.value()));
}

GameObject* Templates::add(const std::string& name, ObjectTree tree) {
    ObjectTree& slot = store_[name];
    slot = std::move(tree);
    // Null only for a tree without roots, which `get` rules out before calling.
    return slot.roots.empty() ? nullptr : slot.roots.front();
}

}  // namespace kd
