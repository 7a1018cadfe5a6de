// Keeps the generated scene loadable while parts of the game are still missing: whatever the
// registry or the asset libraries do not know is left out and noted, never written.

#include <map>
#include <memory>
#include <set>

#include "platform/scene/Component.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/scene/TypeRegistry.h"
#include "tools/menugen/MenuScene.h"

namespace menugen {

namespace {

using kd::ComponentType;
using kd::FieldKind;
using kd::TypeDesc;
using kd::TypeRegistry;

// Trims a generated JSON scene in place to what the registry and asset libraries can load. Fitter
// holds an index from path to object, which fitToRegistry fills before its passes run in a fixed
// order: unknown components and fields go first, then values are checked, then handler bindings,
// and last the unbound fields of the Menu are counted. The middle passes use the component types
// they look up without a null test, so they depend on the first pass having removed unregistered
// ones. The index holds raw pointers into the scene, so objects must not be added, removed or
// moved while it is in use.
struct Fitter {
    std::vector<std::string>& notes;
    std::map<std::string, Json*> objects;  // path -> object

    // Paths join names with slashes: a child "Go" of a root "Canvas" is stored as "Canvas/Go". A
    // second object with the same path replaces the first in the map, so paths must be unique for
    // both to be fitted.
    void index(Json& o, const std::string& parent) {
        std::string path = parent.empty() ? o.value("name", "") : parent + "/" + o.value("name", "");
        objects[path] = &o;
        if (o.contains("children"))
            for (Json& c : o["children"]) index(c, path);
    }

    // Objects come in the map's path order, not in scene order, and so do the notes of a pass. The
    // callback may edit the component it gets, but must not resize the array that holds it.
    template <class F>
    void eachComponent(F&& f) {
        for (auto& [path, o] : objects)
            if (o->contains("components"))
                for (Json& c : (*o)["components"]) f(path, c);
    }

    /// Whether the object at `path` carries a component that is a `want`.
    bool hasComponent(const std::string& path, const ComponentType* want) {
        auto it = objects.find(path);
        if (it == objects.end()) return false;
        if (!want) return true;  // a base type the registry does not list: trust the data
        if (!it->second->contains("components")) return false;
        for (const Json& c : (*it->second)["components"]) {
            const ComponentType* t = TypeRegistry::instance().find(c.value("type", ""));
            if (!t) continue;
            // isInstance needs a live component, so one is made just for the question and thrown
            // away.
            std::unique_ptr<kd::Component> probe = t->create();
            if (probe && want->isInstance(*probe)) return true;
        }
        return false;
    }

    // A reference is either a bare path or an object with a "path" text; other shapes give an
    // empty path.
    static std::string refPath(const Json& v) {
        if (v.is_string()) return v.get<std::string>();
        if (v.is_object() && v.contains("path") && v["path"].is_string()) return v["path"].get<std::string>();
        return {};
    }

    /// Whether value `v` of kind `d` can be loaded; `where` names it in notes.
    bool valueFits(const TypeDesc* d, Json& v, void* scratch, const std::string& where) {
        // False makes the caller drop the whole top-level field, even if one part of it is bad: in
        // a list of three references whose second has no target, the note names [1] and the entire
        // list goes. Values of an unexpected JSON shape mostly pass here, as this checks names and
        // targets, not syntax.
        switch (d->kind) {
            case FieldKind::ObjectRef:
                if (v.is_null()) return true;
                if (!objects.count(refPath(v))) {
                    notes.push_back(where + ": no object \"" + refPath(v) + "\"");
                    return false;
                }
                return true;
            case FieldKind::ComponentRef: {
                if (v.is_null()) return true;
                const ComponentType* want = TypeRegistry::instance().find(d->component);
                if (!hasComponent(refPath(v), want)) {
                    // When want is null, hasComponent fails just for a missing object, so "such
                    // component" in a note means that the path itself was not found.
                    notes.push_back(where + ": \"" + refPath(v) + "\" has no " + (want ? want->name : "such component"));
                    return false;
                }
                return true;
            }
            case FieldKind::Asset: {
                if (!v.is_string() || v == "null" || !scratch) return true;
                std::string error;
                // Setting the asset on the scratch field is the test of its name. Without a
                // scratch address, as for members of records, names pass untried.
                if (!d->setAsset(scratch, v.get<std::string>(), error)) {
                    notes.push_back(where + ": " + error + " (left empty)");
                    // The field is emptied, not dropped, so the Menu count at the end still finds
                    // it in the data.
                    v = "null";
                }
                return true;
            }
            case FieldKind::List: {
                if (!v.is_array()) return true;
                void* element = nullptr;
                if (scratch) {
                    // One slot is enough, since the elements are tried in it one after another.
                    d->listResize(scratch, 1);
                    element = d->listAt(scratch, 0);
                }
                for (std::size_t i = 0; i < v.size(); ++i)
                    if (!valueFits(d->element, v[i], element, where + "[" + std::to_string(i) + "]")) return false;
                return true;
            }
            case FieldKind::Record: {
                if (!v.is_object()) return true;
                for (auto& [k, x] : v.items()) {
                    const kd::FieldInfo* f = d->record->findField(k);
                    if (!f) continue;
                    if (!valueFits(f->type, x, nullptr, where + "." + k)) return false;
                }
                return true;
            }
            case FieldKind::Binding: return true;  // checked after every component is settled
            default: return true;
        }
    }

    bool bindingFits(Json& b, const std::string& owner, const std::string& where) {
        // A binding without a target calls a handler on the object that carries it.
        std::string target = b.contains("target") ? refPath(b["target"]) : owner;
        std::string callName = b.value("call", "");
        std::size_t dot = callName.find('.');
        // The call is split at its first dot, so "Menu.play" asks type Menu for the handler play.
        // Without a dot t stays null, and the test below stops before it is used.
        const ComponentType* t = dot == std::string::npos ? nullptr : TypeRegistry::instance().find(callName.substr(0, dot));
        if (!t || !t->findHandler(callName.substr(dot + 1))) {
            notes.push_back(where + ": no handler \"" + callName + "\"");
            return false;
        }
        if (!hasComponent(target, t)) {
            notes.push_back(where + ": \"" + target + "\" has no " + t->name);
            return false;
        }
        return true;
    }
};

}  // namespace

// Returns how many reference fields of the Menu no data binds, or 0 if the Menu type or object is
// absent. Things left out along the way show up in notes, which is added to and not cleared.
int fitToRegistry(Json& scene, std::vector<std::string>& notes) {
    Fitter f{notes, {}};
    for (Json& o : scene["objects"]) f.index(o, "");

    // 1. Component types and fields the registry knows.
    for (auto& [path, o] : f.objects) {
        if (!o->contains("components")) continue;
        Json kept = Json::array();
        for (Json& c : (*o)["components"]) {
            std::string type = c.value("type", "");
            const ComponentType* t = TypeRegistry::instance().find(type);
            if (!t) {
                notes.push_back(path + ": component " + type + " left out (not registered)");
                continue;
            }
            // The component is rebuilt from the keys that stay, so nothing is erased from the
            // object being walked. "type" and "enabled" are kept without a field lookup.
            Json fitted = Json::object();
            for (auto& [k, v] : c.items()) {
                if (k == "type" || k == "enabled" || t->findField(k)) {
                    fitted[k] = v;
                    continue;
                }
                notes.push_back(path + ": " + type + "." + k + " left out (no such field)");
            }
            kept.push_back(fitted);
        }
        (*o)["components"] = kept;
    }

    // 2. Values: references whose target exists and carries the component, known asset names.
    f.eachComponent([&](const std::string& path, Json& c) {
        const ComponentType* t = TypeRegistry::instance().find(c.value("type", ""));
        std::unique_ptr<kd::Component> scratch = t->create();
        // Names are gathered first and erased after the loop, because erasing a key would upset
        // the iteration over the same object.
        std::vector<std::string> drop;
        for (auto& [k, v] : c.items()) {
            const kd::FieldInfo* fi = t->findField(k);
            if (!fi) continue;
            void* address = scratch ? fi->address(scratch.get()) : nullptr;
            if (!f.valueFits(fi->type, v, address, path + ": " + t->name + "." + k)) drop.push_back(k);
        }
        for (const std::string& k : drop) c.erase(k);
        // A picture by a name the sprite library lacks would draw as a bare rectangle.
        if (c.value("type", "") == "Image" && c.contains("sprite") && c["sprite"].is_string()) {
            const std::string sprite = c["sprite"].get<std::string>();
            if (!sprite.empty() && !kd::SpriteLibrary::has(sprite)) {
                notes.push_back(path + ": Image.sprite \"" + sprite + "\" left out (no such sprite)");
                c.erase("sprite");
            }
        }
    });

    // 3. Handler bindings.
    f.eachComponent([&](const std::string& path, Json& c) {
        const ComponentType* t = TypeRegistry::instance().find(c.value("type", ""));
        for (auto& [k, v] : c.items()) {
            const kd::FieldInfo* fi = t->findField(k);
            if (!fi || !v.is_array()) continue;
            if (fi->type->kind != FieldKind::List || fi->type->element->kind != FieldKind::Binding) continue;
            // Unlike a bad reference in a list, a bad binding costs just itself: of three with the
            // second unfit, the first and third stay. Notes give the position in the list as it
            // was before trimming.
            Json kept = Json::array();
            for (std::size_t i = 0; i < v.size(); ++i)
                if (f.bindingFits(v[i], path, path + ": " + t->name + "." + k + "[" + std::to_string(i) + "]"))
                    kept.push_back(v[i]);
            v = kept;
        }
    });

    // 4. Every reference of the Menu is bound (its run-time state excepted).
    int unbound = 0;
    const ComponentType* menu = TypeRegistry::instance().find("Menu");
    auto it = f.objects.find("Menu");
    if (menu && it != f.objects.end()) {
        static const std::set<std::string> runtime = {"lastJant"};
        const Json* data = nullptr;
        for (const Json& c : (*it->second)["components"])
            if (c.value("type", "") == "Menu") data = &c;
        // Lists are unwrapped to their innermost element, so a list of assets counts as a
        // reference. A record counts whatever its members are, while numbers, texts and bindings
        // do not.
        auto isReference = [](const TypeDesc* d) {
            while (d->kind == FieldKind::List) d = d->element;
            return d->kind == FieldKind::ObjectRef || d->kind == FieldKind::ComponentRef || d->kind == FieldKind::Asset ||
                   d->kind == FieldKind::Record;
        };
        for (const kd::FieldInfo& fi : menu->fields) {
            if (!isReference(fi.type) || runtime.count(fi.name)) continue;
            // Lock lists are filled by the panels' item grids when they are built.
            if (fi.name.size() > 5 && fi.name.compare(fi.name.size() - 5, 5, "Locks") == 0) continue;
            // Having the key is enough, even with a null value. A field dropped by the second pass
            // has no key any more and is counted here.
            if (data && data->contains(fi.name)) continue;
            notes.push_back("Menu." + fi.name + " is bound by no data");
            ++unbound;
        }
    }
    return unbound;
}

}  // namespace menugen
