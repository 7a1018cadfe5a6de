/*
 * Turns the JSON text of a scene or template into a detached tree of objects, or into an error
 * that names the file and the place in it. loadScene() and loadTemplate() check the name, read the
 * file and hand the text to parse(), which runs a Builder over it. The Builder works in two
 * passes: the first creates objects and components and writes plain field values, the second fills
 * in references and handler bindings, which may point at objects further down the file. The first
 * error ends the load.
 */
#include "platform/SceneLoader.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Templates.h"
#include "platform/TypeRegistry.h"

namespace kd {
namespace {

using json = nlohmann::json;

// A reference or binding met in the first pass and filled in by the second. It owns nothing:
// `address` points into a component's field and `value` into the parsed document, so both must
// stay where they are until resolve() has run.
struct PendingRef {
    void* address;
    const TypeDesc* type;
    const json* value;
    std::string where;  // "objectPath: Type.field[2]"
    GameObject* owner;  // the object holding the field (default target of bindings)
};

// Builds one tree from one document. tree_, paths_ and refs_ grow during the first pass, and
// build() moves the tree out at the end, so a Builder serves a single call.
class Builder {
public:
    // Roots are at depth 0, so depth 200 is still accepted and 201 is refused.
    static constexpr int kMaxDepth = 200;

    Builder(Engine& e, std::string label) : engine_(e), label_(std::move(label)) {}

    Result<ObjectTree> build(const json& doc) {
        if (!doc.is_object()) return fail(label_ + ": the file must hold a JSON object");
        // Unknown keys are errors throughout the loader, so a misspelt key is reported instead of
        // being silently ignored; "comment" is the place for free text.
        for (auto& [k, v] : doc.items())
            if (k != "objects" && k != "scene" && k != "comment")
                return fail(label_ + ": unknown key \"" + k + "\" (expected \"objects\")");
        auto it = doc.find("objects");
        if (it == doc.end() || !it->is_array()) return fail(label_ + ": \"objects\" must be a list of objects");
        for (std::size_t i = 0; i < it->size(); ++i)
            if (auto r = object((*it)[i], nullptr, "", "objects[" + std::to_string(i) + "]"); !r) return fail(r.error());
        // Must follow the whole loop: a reference in the first object may name a path that only
        // the last object registers.
        if (auto r = resolve(); !r) return fail(r.error());
        return std::move(tree_);
    }

private:
    Result<void> err(const std::string& where, const std::string& msg) { return fail(label_ + ": " + where + ": " + msg); }

    // Enters an object and the children it has at this moment. For an instance those are the
    // children copied from the template, so references in the file can reach inside it; children
    // listed in the file enter themselves later through object().
    void registerPath(GameObject* g, const std::string& path) {
        paths_.emplace(path, g);  // the first object of a path wins, as a search would find it
        for (GameObject* c : g->transform().children()) registerPath(c, path + "/" + c->name());
    }

    // Takes two or three numbers; with two, z is 0, so [3, 4] reads as (3, 4, 0). `out` is written
    // only on success.
    static bool readVec(const json& v, Vec3& out) {
        if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
        float f[3] = {0, 0, 0};
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return false;
            f[i] = v[i].get<float>();
        }
        out = {f[0], f[1], f[2]};
        return true;
    }

    // Creates one object with its components and then, recursively, its children. `at` is the
    // position in the list, used in messages until the name is known: "Car/children[1]" first,
    // then "Car/Wheel".
    Result<void> object(const json& j, GameObject* parent, const std::string& parentPath, const std::string& at,
                        int depth = 0) {
        std::string where = parentPath.empty() ? at : parentPath + "/" + at;
        // Every walk of the tree recurses; a file nested absurdly deep would overflow the stack.
        if (depth > kMaxDepth) return err(where, "objects are nested more than " + std::to_string(kMaxDepth) + " deep");
        if (!j.is_object()) return err(where, "an object must be a JSON object");
        auto nameIt = j.find("name");
        if (nameIt == j.end() || !nameIt->is_string()) return err(where, "\"name\" (a text) is required");
        std::string name = nameIt->get<std::string>();
        // Paths join names with '/', so a name holding one could not be told from a parent and its
        // child.
        if (name.empty() || name.find('/') != std::string::npos)
            return err(where, "\"name\" must be non-empty and hold no '/'");
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;

        GameObject* g = nullptr;
        if (auto inst = j.find("instance"); inst != j.end()) {
            if (!inst->is_string()) return err(path, "\"instance\" must name a template");
            Result<GameObject*> t = engine_.templates().get(inst->get<std::string>());
            if (!t) return err(path, "instance: " + t.error());
            // The template itself stays untouched; its copy becomes part of this tree. The root
            // pointer must be taken before merge() receives the copy by move.
            ObjectTree copy = engine_.templates().copy(*t.value());
            g = copy.roots.front();
            merge(std::move(copy), parent);
            // The entry's own name replaces the template's, and must do so before registerPath()
            // runs, since paths are built from names.
            g->setName(name);
        } else {
            g = tree_.create(name, parent);
        }

        for (auto& [key, v] : j.items()) {
            // These keys are dealt with before or after this loop. The others also apply to an
            // instance, where they override what the template set.
            if (key == "name" || key == "instance" || key == "components" || key == "children" || key == "comment") continue;
            if (key == "tag") {
                if (!v.is_string()) return err(path, "tag: must be a text");
                g->setTag(v.get<std::string>());
            } else if (key == "layer") {
                // A JSON 3.0 is a float and is refused here, unlike in an Int field, which accepts
                // it.
                if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 31)
                    return err(path, "layer: must be a whole number 0-31");
                g->setLayer(v.get<int>());
            } else if (key == "active") {
                if (!v.is_boolean()) return err(path, "active: must be true or false");
                g->setActive(v.get<bool>());  // a detached object runs no hooks
            } else if (key == "position" || key == "euler" || key == "scale") {
                Vec3 p;
                if (!readVec(v, p)) return err(path, key + ": must be [x, y, z]");
                if (key == "position")
                    g->transform().setLocalPosition(p);
                else if (key == "euler")
                    g->transform().setLocalEulerAngles(p);
                else
                    g->transform().setLocalScale(p);
            } else {
                return err(path, "unknown key \"" + key + "\"");
            }
        }
        // Done before the file's children are read, so when a template child and a listed child
        // share a name, the path leads to the template's.
        registerPath(g, path);

        if (auto comps = j.find("components"); comps != j.end()) {
            if (!comps->is_array()) return err(path, "components: must be a list");
            // On an instance these are added to what the template brought; no existing component
            // is looked up, so an entry here does not edit one of the template's.
            for (std::size_t i = 0; i < comps->size(); ++i)
                if (auto r = component((*comps)[i], g, path, i); !r) return r;
        }
        if (auto kids = j.find("children"); kids != j.end()) {
            if (!kids->is_array()) return err(path, "children: must be a list");
            for (std::size_t i = 0; i < kids->size(); ++i)
                if (auto r = object((*kids)[i], g, path, "children[" + std::to_string(i) + "]", depth + 1); !r)
                    return r;
        }
        return {};
    }

    void merge(ObjectTree&& other, GameObject* parent) { tree_.merge(std::move(other), parent); }

    // Adds one component and fills its fields through the registry. Fields the entry does not
    // mention keep the value they had after addComponent().
    Result<void> component(const json& j, GameObject* g, const std::string& path, std::size_t index) {
        std::string at = "components[" + std::to_string(index) + "]";
        if (!j.is_object()) return err(path, at + ": must be a JSON object");
        auto typeIt = j.find("type");
        if (typeIt == j.end() || !typeIt->is_string()) return err(path, at + ": \"type\" (a text) is required");
        std::string typeName = typeIt->get<std::string>();
        const ComponentType* type = TypeRegistry::instance().find(typeName);
        // A type that is registered but has no create function cannot be built from a file and
        // gets the same message as an unknown one.
        if (!type || !type->create) return err(path, at + ": unknown component type \"" + typeName + "\"");
        Component* c = g->addComponent(*type);
        for (auto& [key, v] : j.items()) {
            if (key == "type" || key == "comment") continue;
            // Not a registered field but a property of every component, so it goes through the
            // setter.
            if (key == "enabled") {
                if (!v.is_boolean()) return err(path, typeName + ".enabled: must be true or false");
                c->setEnabled(v.get<bool>());
                continue;
            }
            const FieldInfo* f = type->findField(key);
            if (!f) return err(path, typeName + "." + key + ": no such field on " + typeName);
            // Plain values are written straight to the field's memory, past any setter. A class
            // that needs a range must enforce it later, as AudioSource does in onEnable().
            if (auto r = value(*f->type, f->address(c), v, path, typeName + "." + key, g); !r) return r;
        }
        return {};
    }

    // Checks a JSON value against the field's type and stores it at `addr`, calling itself for
    // list elements and record fields. `addr` must really point to the type that t.kind names, as
    // the casts cannot check it. A list or record that fails midway stays partly filled, which is
    // harmless only because the error discards the whole build.
    Result<void> value(const TypeDesc& t, void* addr, const json& v, const std::string& path,
                       const std::string& field, GameObject* owner) {
        auto bad = [&](const std::string& expected) {
            return err(path, field + ": expected " + expected + ", got " + std::string(v.type_name()));
        };
        switch (t.kind) {
            case FieldKind::Int:
                if (v.is_number_integer()) {
                    // Above the largest long long the JSON number is unsigned; reading it signed
                    // would wrap it round to a small negative number.
                    if (v.is_number_unsigned() && v.get<unsigned long long>() > INT32_MAX)
                        return err(path, field + ": number out of range");
                    long long n = v.get<long long>();
                    if (n < INT32_MIN || n > INT32_MAX) return err(path, field + ": number out of range");
                    *static_cast<int*>(addr) = static_cast<int>(n);
                    return {};
                }
                // Whole numbers written as floats are accepted: 3.0 gives 3, while 3.5 is refused.
                // The size limit comes before the cast because converting a double outside int's
                // range is undefined.
                if (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>() &&
                    std::fabs(v.get<double>()) < 2147483647.0) {
                    *static_cast<int*>(addr) = static_cast<int>(v.get<double>());
                    return {};
                }
                return bad("a whole number");
            case FieldKind::Float:
                if (!v.is_number()) return bad("a number");
                *static_cast<float*>(addr) = v.get<float>();
                return {};
            case FieldKind::Bool:
                if (!v.is_boolean()) return bad("true or false");
                *static_cast<bool*>(addr) = v.get<bool>();
                return {};
            case FieldKind::Text:
                if (!v.is_string()) return bad("a text");
                *static_cast<std::string*>(addr) = v.get<std::string>();
                return {};
            case FieldKind::Vec3: {
                Vec3 p;
                if (!readVec(v, p)) return bad("[x, y, z]");
                *static_cast<Vec3*>(addr) = p;
                return {};
            }
            case FieldKind::Color: return color(v, *static_cast<Color*>(addr), path, field);
            case FieldKind::ObjectRef:
            case FieldKind::ComponentRef:
            case FieldKind::Binding:
                // Only the outer shape is checked now; whether the path, template or handler
                // exists is settled in resolve().
                if (t.kind != FieldKind::Binding && !v.is_null() && !v.is_string() && !v.is_object())
                    return bad("a path, null or {\"template\": name}");
                // A binding cannot be null: even one that uses the default target has to name its
                // call.
                if (t.kind == FieldKind::Binding && !v.is_object())
                    return bad("{\"target\": path, \"call\": \"Type.Handler\", \"arg\": value}");
                // &t and &v are kept beyond this call, which works because the type description
                // belongs to the registered field and the value to the document. The owner travels
                // along as the default target of a binding.
                refs_.push_back({addr, &t, &v, path + ": " + field, owner});
                return {};
            case FieldKind::Asset: {
                if (!v.is_null() && !v.is_string()) return bad("an asset's name or null");
                std::string error;
                // Null reaches setAsset() as the text "null", so the two spellings mean the same.
                // setAsset() supplies the reason when it refuses a name.
                if (!t.setAsset(addr, v.is_null() ? "null" : v.get<std::string>(), error))
                    return err(path, field + ": " + error);
                return {};
            }
            case FieldKind::List: {
                if (!v.is_array()) return bad("a list");
                // The list gets its final size before any element's address is taken. Growing it
                // element by element could move the storage and leave addresses in refs_ dangling.
                t.listResize(addr, v.size());
                for (std::size_t i = 0; i < v.size(); ++i)
                    if (auto r = value(*t.element, t.listAt(addr, i), v[i], path, field + "[" + std::to_string(i) + "]", owner); !r)
                        return r;
                return {};
            }
            case FieldKind::Record: {
                if (!v.is_object()) return bad("a record (JSON object)");
                // Keys left out keep the record's current values. Nested names are joined for
                // messages, as in "Slider.onValueChanged[1]" for a list element.
                for (auto& [key, fv] : v.items()) {
                    const FieldInfo* f = t.record->findField(key);
                    if (!f) return err(path, field + "." + key + ": no such field in the record");
                    if (auto r = value(*f->type, f->address(addr), fv, path, field + "." + key, owner); !r) return r;
                }
                return {};
            }
        }
        return bad("a value");
    }

    // Reads a colour from a hex text or from a list of three or four numbers. `out` is written
    // only when the whole value is valid.
    Result<void> color(const json& v, Color& out, const std::string& path, const std::string& field) {
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
                unsigned bytes[4] = {0, 0, 0, 255};
                bool okHex = true;
                // One round per pair of digits: 7 characters give three rounds, 9 give four.
                // "#ff8000" reads the pairs at 1, 3 and 5 as 255, 128 and 0, and alpha keeps its
                // preset 255.
                for (std::size_t i = 0; i + 1 < s.size() / 2 + 1 && okHex; ++i) {
                    std::size_t at = 1 + 2 * i;
                    if (at + 2 > s.size()) break;
                    // Two hex digits exactly: stoul alone would also take signs and spaces.
                    okHex = std::isxdigit(static_cast<unsigned char>(s[at])) &&
                            std::isxdigit(static_cast<unsigned char>(s[at + 1]));
                    if (okHex) bytes[i] = static_cast<unsigned>(std::stoul(s.substr(at, 2), nullptr, 16));
                }
                if (okHex) {
                    out = Color::fromBytes(static_cast<int>(bytes[0]), static_cast<int>(bytes[1]),
                                           static_cast<int>(bytes[2]), static_cast<int>(bytes[3]));
                    return {};
                }
            }
            return err(path, field + ": a colour text must be #rrggbb or #rrggbbaa");
        }
        if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            // Alpha starts at 1, so a list of three channels is opaque.
            float c[4] = {1, 1, 1, 1};
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_number()) return err(path, field + ": colour channels must be numbers 0..1");
                c[i] = v[i].get<float>();
            }
            out = {c[0], c[1], c[2], c[3]};
            return {};
        }
        return err(path, field + ": expected [r, g, b(, a)] or \"#rrggbb\"");
    }

    // Finds the object a reference means. Null is a success that holds a null pointer, whereas a
    // path nobody registered is an error. Whatever is not null is a GameObject, which the casts in
    // resolve() and binding() rely on.
    Result<EngineObject*> target(const json& v, const std::string& where) {
        if (v.is_null()) return static_cast<EngineObject*>(nullptr);
        if (v.is_string()) {
            auto it = paths_.find(v.get<std::string>());
            if (it == paths_.end()) return fail(label_ + ": " + where + ": no object at \"" + v.get<std::string>() + "\"");
            return static_cast<EngineObject*>(it->second);
        }
        if (v.is_object()) {
            if (auto t = v.find("template"); t != v.end() && t->is_string()) {
                // Refers to the template's own object, not to a copy as "instance" makes.
                Result<GameObject*> tr = engine_.templates().get(t->get<std::string>());
                if (!tr) return fail(label_ + ": " + where + ": " + tr.error());
                return static_cast<EngineObject*>(tr.value());
            }
            // The long form of a path, which leaves room for a "component" key beside it: {"path":
            // "Hud/Bar", "component": "Image"}.
            if (auto p = v.find("path"); p != v.end()) return target(*p, where);
        }
        return fail(label_ + ": " + where + ": expected a path, null or {\"template\": name}");
    }

    // The second pass: fills each recorded address, now that paths_ is complete.
    Result<void> resolve() {
        for (PendingRef& r : refs_) {
            const json& v = *r.value;
            if (r.type->kind == FieldKind::Binding) {
                if (auto res = binding(r); !res) return res;
                continue;
            }
            Result<EngineObject*> t = target(v, r.where);
            if (!t) return fail(t.error());
            EngineObject* obj = t.value();
            // An object field takes what was found as it is, and null clears either kind of
            // reference. Only a component field with a real object needs the search below.
            if (r.type->kind == FieldKind::ObjectRef || !obj) {
                r.type->setRef(r.address, obj);
                continue;
            }
            auto* g = static_cast<GameObject*>(obj);
            // May be null when the field's component type is not registered under that name; then
            // setRef() alone decides which component fits.
            const ComponentType* want = TypeRegistry::instance().find(r.type->component);
            std::string named;
            if (v.is_object())
                if (auto c = v.find("component"); c != v.end() && c->is_string()) named = c->get<std::string>();
            // A "component" key replaces the field's declared type in the search, for objects that
            // carry several components the field could hold.
            if (!named.empty()) {
                want = TypeRegistry::instance().find(named);
                if (!want) return fail(label_ + ": " + r.where + ": unknown component type \"" + named + "\"");
            }
            bool set = false;
            // The first match in component order wins. The type test stands before setRef() so
            // that a component of the wrong type is not stored on the way.
            for (auto& c : g->components())
                if ((!want || want->isInstance(*c)) && r.type->setRef(r.address, c.get())) {
                    set = true;
                    break;
                }
            if (!set)
                return fail(label_ + ": " + r.where + ": \"" + g->path() + "\" has no " +
                            (want ? want->name : std::string("component of the field's type")));
        }
        return {};
    }

    // Checks a handler binding completely and only then writes it, so a broken target, call or
    // argument is reported at load time and not when the widget fires.
    Result<void> binding(PendingRef& r) {
        const json& v = *r.value;
        auto& b = *static_cast<HandlerBinding*>(r.address);
        for (auto& [k, x] : v.items())
            if (k != "target" && k != "call" && k != "arg")
                return fail(label_ + ": " + r.where + ": unknown key \"" + k + "\" in a handler binding");
        // Without "target" the handler is looked for on the object that holds the field. An
        // explicit null is different: it replaces the owner and leaves the binding without a
        // target.
        GameObject* tgt = r.owner;
        if (auto t = v.find("target"); t != v.end()) {
            Result<EngineObject*> res = target(*t, r.where + ".target");
            if (!res) return fail(res.error());
            tgt = static_cast<GameObject*>(res.value());
        }
        auto call = v.find("call");
        if (call == v.end() || !call->is_string())
            return fail(label_ + ": " + r.where + ".call: \"Type.Handler\" is required");
        std::string c = call->get<std::string>();
        // Splits at the first dot: "AudioSource.Play" gives the type "AudioSource" and the handler
        // "Play", the name it was registered under.
        std::size_t dot = c.find('.');
        if (dot == std::string::npos) return fail(label_ + ": " + r.where + ".call: \"" + c + "\" is not Type.Handler");
        std::string typeName = c.substr(0, dot), handler = c.substr(dot + 1);
        const ComponentType* type = TypeRegistry::instance().find(typeName);
        if (!type) return fail(label_ + ": " + r.where + ".call: unknown component type \"" + typeName + "\"");
        const HandlerInfo* h = type->findHandler(handler);
        if (!h) return fail(label_ + ": " + r.where + ".call: no handler \"" + handler + "\" on " + typeName);
        // Without "arg" the widget passes its own value (a slider's, a toggle's) when it has one.
        HandlerArg arg;
        auto a = v.find("arg");
        if (a != v.end()) {
            bool okArg = true;
            // The handler's parameter decides which JSON type is allowed. A handler that takes
            // nothing refuses any "arg", a Float one also takes whole numbers, and an Int one
            // refuses 2.0.
            switch (h->arg) {
                case ArgKind::None: okArg = false; break;
                case ArgKind::Int:
                    okArg = a->is_number_integer();
                    if (okArg) arg = a->get<int>();
                    break;
                case ArgKind::Float:
                    okArg = a->is_number();
                    if (okArg) arg = a->get<float>();
                    break;
                case ArgKind::Bool:
                    okArg = a->is_boolean();
                    if (okArg) arg = a->get<bool>();
                    break;
                case ArgKind::Text:
                    okArg = a->is_string();
                    if (okArg) arg = a->get<std::string>();
                    break;
            }
            if (!okArg)
                return fail(label_ + ": " + r.where + ".arg: " + c + " takes " + argKindName(h->arg));
        }
        // A null target skips this test, as there is no object to search.
        if (tgt && !tgt->getComponent(*type))
            return fail(label_ + ": " + r.where + ".target: \"" + tgt->path() + "\" has no " + typeName);
        b.target = tgt;
        b.typeName = typeName;
        b.handler = handler;
        b.arg = arg;
        return {};
    }

    Engine& engine_;
    std::string label_;
    ObjectTree tree_;
    // Full path to object, for this document only; templates are reached by name instead.
    std::unordered_map<std::string, GameObject*> paths_;
    std::vector<PendingRef> refs_;
};

// Binary mode keeps the bytes as they are, without newline translation on Windows.
Result<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(path + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Accepts 1 to 100 letters, digits, '_', '-' and '.', with no leading dot and no "..". Since '/'
// and '\' are refused too, a name stays a single file in its folder: "level_1.v2" passes, "a/b"
// and "a..b" do not.
bool SceneLoader::isSafeName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name[0] == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return name.find("..") == std::string::npos;
}

std::string SceneLoader::scenePath(const std::string& dir, const std::string& name) {
    return dir + "/scenes/" + name + ".json";
}
std::string SceneLoader::templatePath(const std::string& dir, const std::string& name) {
    return dir + "/templates/" + name + ".json";
}

// Syntax errors arrive as exceptions from the JSON library and leave as an ordinary failed Result.
// `label` starts each message.
Result<ObjectTree> SceneLoader::parse(Engine& engine, const std::string& text, const std::string& label) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        return fail(label + ": not valid JSON: " + e.what());
    }
    // `doc` outlives the Builder, whose pending references point into it.
    return Builder(engine, label).build(doc);
}

Result<ObjectTree> SceneLoader::loadScene(Engine& engine, const std::string& name) {
    // Must come before the path is put together, because the name goes into it unchanged.
    if (!isSafeName(name)) return fail("\"" + name + "\" is not a scene name");
    std::string path = scenePath(engine.assetDir(), name);
    Result<std::string> text = readFile(path);
    if (!text) return fail("no scene \"" + name + "\" (" + text.error() + ")");
    return parse(engine, text.value(), path);
}

Result<ObjectTree> SceneLoader::loadTemplate(Engine& engine, const std::string& name) {
    if (!isSafeName(name)) return fail("\"" + name + "\" is not a template name");
    std::string path = templatePath(engine.assetDir(), name);
    Result<std::string> text = readFile(path);
    if (!text) return fail("no template \"" + name + "\" (" + text.error() + ")");
    // The path serves as label, so errors in the content name the file they come from.
    return parse(engine, text.value(), path);
}

}  // namespace kd
