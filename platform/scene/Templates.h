#pragma once
// Stored objects (templates) and deep copies. Templates are object trees outside any scene: they
// run no hooks until a copy of them joins the scene. They are loaded from
// `assets/templates/NAME.json` on first use and kept across scene loads.

#include <map>
#include <string>

#include "platform/core/Result.h"
#include "platform/scene/Scene.h"

namespace kd {

class Engine;

class Templates {
public:
    explicit Templates(Engine& engine) : engine_(engine) {}

    /// A detached deep copy of `original` and its children: names, tags, layers, activation,
    /// local poses and every registered field of every component. References that point inside
    /// the copied tree are remapped to the copy; others keep their target.
    ObjectTree copy(const GameObject& original) const;

    /// The root of a stored template, loading it on first use.
    [[nodiscard]] Result<GameObject*> get(const std::string& name);
    /// Stores a tree made by code as a template (replacing one of the same name).
    GameObject* add(const std::string& name, ObjectTree tree);
    bool loaded(const std::string& name) const { return store_.count(name) != 0; }
    void clear() { store_.clear(); }

private:
    Engine& engine_;
    std::map<std::string, ObjectTree> store_;
};

}  // namespace kd
