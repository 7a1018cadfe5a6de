/*
 * Turns JSON text for scenes and templates into a tree of live GameObjects, or into one message
 * that names the file, the object and the field at fault. Loads by name check the name, read the
 * file, take its parse from a cache and hand it to a Builder. The Builder works in two passes: the
 * first creates objects, components and plain values while noting references and handler bindings,
 * the second resolves those once the path of each object is known. Template instances ask the
 * engine for the template and copy it, and such a request can come back into this loader. Two
 * things persist between calls: the document cache and the list of templates now being read.
 */
#include "platform/scene/SceneLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <list>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/JsonRecord.h"
#include "platform/scene/Templates.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

// Owns the parsed JSON. The values and names used during a build are read out of it, some of them
// held as std::string_view, so it must stay alive until the Builder is done.
class SceneDocument {
public:
    JsonDoc json;
};

namespace {

/// The name of a field in messages ("Button.onClick[0].call"), spelled out only when a message
/// needs it: a chain of parts on the stack.
struct FieldName {
    // Points into a caller's stack frame, so a FieldName must not be kept after the call that made
    // it. What has to last longer stores str() or append() output instead.
    const FieldName* parent = nullptr;
    std::string_view part;            // "Button" at the root, then a key
    std::size_t index = SIZE_MAX;     // a list element instead of a key

    // Builds the text from the root down: "Button", then ".onClick", then "[0]", then ".call".
    // Nothing is built on the normal path, since loads that succeed mostly never need the name.
    std::string str() const {
        std::string out;
        append(out);
        return out;
    }
    void append(std::string& out) const {
        // The parent writes itself first, which puts the parts in reading order although the chain
        // is linked from leaf to root.
        if (parent) parent->append(out);
        if (index != SIZE_MAX) {
            out += '[';
            out += std::to_string(index);
            out += ']';
        } else {
            if (parent) out += '.';
            out += part;
        }
    }
};

// A reference or binding met in the first pass, kept until resolve(). The address is written to
// later, so the field it points at must not move in between.
struct PendingRef {
    void* address;
    const TypeDesc* type;
    JsonValue value;
    // Spelled out at once, unlike other field names, because the FieldName chain is gone by the
    // time resolve() runs.
    std::string where;  // "objectPath: Type.field[2]"
    GameObject* owner;  // the object holding the field (default target of bindings)
};

/// Hash and equality that take a std::string_view for a std::string key.
struct TextHash {
    using is_transparent = void;
    // Hashes a std::string and a std::string_view of the same characters alike, which the standard
    // guarantees. Together with std::equal_to<> it lets paths_ be searched with text straight from
    // the JSON, without building a key.
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// Lets messages append keys and type names held as std::string_view without a cast. Reserving the
// full length first means one allocation at most.
std::string operator+(const std::string& a, std::string_view b) {
    std::string out;
    out.reserve(a.size() + b.size());
    out += a;
    out += b;
    return out;
}

enum class ObjectKey {
    Name, Instance, Template, Overrides, Components, Children, Comment, Tag, Layer, Active, Position, Euler, Scale, Other
};

// Sorts by length first, so a key is compared with four candidates at most (those of length 8).
// The match is exact: "Name" or "tags" come back as Other, which object() later reports as an
// unknown key.
ObjectKey objectKey(std::string_view k) {
    switch (k.size()) {
        case 3:
            if (k == "tag") return ObjectKey::Tag;
            break;
        case 4:
            if (k == "name") return ObjectKey::Name;
            break;
        case 5:
            if (k == "layer") return ObjectKey::Layer;
            if (k == "euler") return ObjectKey::Euler;
            if (k == "scale") return ObjectKey::Scale;
            break;
        case 6:
            if (k == "active") return ObjectKey::Active;
            break;
        case 7:
            if (k == "comment") return ObjectKey::Comment;
            break;
        case 8:
            if (k == "instance") return ObjectKey::Instance;
            if (k == "children") return ObjectKey::Children;
            if (k == "position") return ObjectKey::Position;
            if (k == "template") return ObjectKey::Template;
            break;
        case 9:
            if (k == "overrides") return ObjectKey::Overrides;
            break;
        case 10:
            if (k == "components") return ObjectKey::Components;
            break;
        default: break;
    }
    return ObjectKey::Other;
}

class Builder {
public:
    // Counts nesting through "children" within one document. A root has depth 0, so depth 200 is
    // still accepted and 201 is refused.
    static constexpr int kMaxDepth = 200;

    // The label is held by reference, not copied, so it must outlive the Builder. A Builder serves
    // one document: its tree is moved out at the end and its paths and pending references are not
    // reset.
    Builder(Engine& e, const std::string& label) : engine_(e), label_(label) {}

    Result<ObjectTree> build(const JsonValue& doc) {
        if (!doc.isObject()) return fail(label_ + ": the file must hold a JSON object");
        // Unknown top-level keys are refused so that a misspelt "objects" is named in the message.
        // "scene" and "comment" are accepted but not read here.
        for (std::size_t i = 0; i < doc.size(); ++i) {
            std::string_view k = doc.keyAt(i);
            if (k != "objects" && k != "scene" && k != "comment")
                return fail(label_ + ": unknown key \"" + k + "\" (expected \"objects\")");
        }
        // Room for a whole scene's paths up front, to avoid rehashing while objects are added. A
        // list built through buildList() alone lets the map grow as needed.
        paths_.reserve(1024);
        // A missing "objects" gives an invalid value, which buildList() refuses in the same way as
        // one that is not a list.
        return buildList(doc.find("objects"), "objects");
    }

    /// A list of OBJECTs on its own, as `list` ("placements"); paths are from its objects.
    Result<ObjectTree> buildList(const JsonValue& list, const char* name) {
        if (!list.valid() || !list.isArray()) return fail(label_ + ": \"" + name + "\" must be a list of objects");
        static const std::string none;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (auto r = object(list[i], nullptr, none, name, i); !r) return fail(r.error());
        // Must come after the last object: a reference may name an object further down the list,
        // and its path is in paths_ only once that object has been created.
        if (auto r = resolve(); !r) return fail(r.error());
        return std::move(tree_);
    }

private:
    Result<void> err(const std::string& where, const std::string& msg) { return fail(label_ + ": " + where + ": " + msg); }

    // Adds the path of g and of what already hangs below it. object() calls this before it reads
    // the entry's own children, so a plain object adds one path, while a template's copy adds its
    // whole subtree: "Menu", "Menu/Title", "Menu/Title/Icon".
    void registerPath(GameObject* g, const std::string& path) {
        paths_.emplace(path, g);  // the first object of a path wins, as a search would find it
        for (GameObject* c : g->transform().children()) registerPath(c, path + "/" + c->name());
    }

    // Accepts two or three numbers; a missing third stays 0, so [4, 5] gives (4, 5, 0). The output
    // is written only when every element is a number, so a failed read leaves it as it was.
    static bool readVec(const JsonValue& v, Vec3& out) {
        if (!v.isArray() || v.size() < 2 || v.size() > 3) return false;
        float f[3] = {0, 0, 0};
        for (std::size_t i = 0; i < v.size(); ++i) {
            JsonValue x = v[i];
            if (!x.isNumber()) return false;
            f[i] = x.float32();
        }
        out = {f[0], f[1], f[2]};
        return true;
    }

    /// `list[index]` ("objects[3]", "children[0]") of the parent at `parentPath`.
    Result<void> object(const JsonValue& j, GameObject* parent, const std::string& parentPath, const char* list,
                        std::size_t index, int depth = 0) {
        // Names an object by its place in the list, for errors raised before its name is known:
        // "objects[3]" at the top, "Menu/children[0]" below Menu. It is a lambda so that the text
        // is built only on failure.
        auto where = [&] {
            std::string at = std::string(list) + "[" + std::to_string(index) + "]";
            return parentPath.empty() ? at : parentPath + "/" + at;
        };
        // Every walk of the tree recurses; a file nested absurdly deep would overflow the stack.
        if (depth > kMaxDepth) return err(where(), "objects are nested more than " + std::to_string(kMaxDepth) + " deep");
        if (!j.isObject()) return err(where(), "an object must be a JSON object");
        // One look at the keys for the ones that shape the object; the rest are read below.
        JsonValue nameValue, inst, comps, kids, over;
        const char* instKey = "instance";
        for (std::size_t i = 0; i < j.size(); ++i) switch (objectKey(j.keyAt(i))) {
                case ObjectKey::Name: nameValue = j[i]; break;
                case ObjectKey::Instance:
                case ObjectKey::Template:
                    // Both spellings fill the same variable, so a second one is refused whichever
                    // comes first. The spelling found is remembered for later messages.
                    if (inst.valid()) return err(where(), "give \"instance\" or \"template\", not both");
                    inst = j[i];
                    instKey = objectKey(j.keyAt(i)) == ObjectKey::Template ? "template" : "instance";
                    break;
                case ObjectKey::Overrides: over = j[i]; break;
                case ObjectKey::Components: comps = j[i]; break;
                case ObjectKey::Children: kids = j[i]; break;
                default: break;
            }
        // A template instance may leave out its name: it keeps the name of the template's root.
        std::string_view name;
        // With no template the name is a must. With one it is optional, but if it is given it has
        // to pass the same checks. A '/' is refused because it separates the parts of a path, and
        // "A/B" could then mean two different objects.
        if (nameValue.valid() || !inst.valid()) {
            if (!nameValue.valid() || !nameValue.isString()) return err(where(), "\"name\" (a text) is required");
            name = nameValue.str();
            if (name.empty() || name.find('/') != std::string_view::npos)
                return err(where(), "\"name\" must be non-empty and hold no '/'");
        }
        if (over.valid() && !inst.valid())
            return err(name.empty() ? where() : childPath(parentPath, name),
                       "overrides: only a template instance (\"template\": name) takes overrides");
        GameObject* original = nullptr;
        if (inst.valid()) {
            // The name may still be empty here, as the template that would supply it has not been
            // fetched. Messages then fall back to the position in the list.
            const std::string at = name.empty() ? where() : childPath(parentPath, name);
            if (!inst.isString()) return err(at, std::string(instKey) + ": must name a template");
            // This may read the template's file and so run another Builder before it returns. That
            // one has its own tree, paths and pending references, so nothing of this build is
            // touched.
            Result<GameObject*> t = engine_.templates().get(std::string(inst.str()));
            if (!t) return err(at, std::string(instKey) + ": " + t.error());
            original = t.value();
            // The view now points into the template's root object instead of the JSON. It is
            // copied into a std::string before it is stored in the new object.
            if (name.empty()) name = original->name();
        }
        std::string path = childPath(parentPath, name);

        GameObject* g = nullptr;
        if (original) {
            // The instance is built from a copy, so overrides and additions below change only this
            // object and leave the template as it is for the next instance.
            ObjectTree copy = engine_.templates().copy(*original);
            // Taken before the copy is moved into tree_. The pointer is used from here on, so
            // merge() has to keep the objects at their addresses. Only the first root is treated
            // as the instance.
            g = copy.roots.front();
            tree_.merge(std::move(copy), parent);
            // Gives the copy the instance's name before registerPath() runs; path was made from
            // the same name, so the two agree.
            g->setName(std::string(name));
        } else {
            g = tree_.create(std::string(name), parent);
        }

        // Second look at the keys, now that the object exists. Keys handled elsewhere are passed
        // over; the rest set a property in document order, or are refused. On a failure the
        // half-built tree is dropped together with the Builder.
        for (std::size_t i = 0; i < j.size(); ++i) {
            std::string_view key = j.keyAt(i);
            JsonValue v = j[i];
            switch (objectKey(key)) {
                case ObjectKey::Name:
                case ObjectKey::Instance:
                case ObjectKey::Template:
                case ObjectKey::Overrides:
                case ObjectKey::Components:
                case ObjectKey::Children:
                case ObjectKey::Comment: break;
                case ObjectKey::Tag:
                    if (!v.isString()) return err(path, "tag: must be a text");
                    g->setTag(std::string(v.str()));
                    break;
                case ObjectKey::Layer:
                    // The integer test comes first so that 3.5 or a text never reaches int64(). 0
                    // and 31 are both allowed.
                    if (!v.isInteger() || v.int64() < 0 || v.int64() > 31)
                        return err(path, "layer: must be a whole number 0-31");
                    g->setLayer(static_cast<int>(v.int64()));
                    break;
                case ObjectKey::Active:
                    if (!v.isBoolean()) return err(path, "active: must be true or false");
                    g->setActive(v.boolean());  // a detached object runs no hooks
                    break;
                case ObjectKey::Position:
                case ObjectKey::Euler:
                case ObjectKey::Scale: {
                    Vec3 p;
                    if (!readVec(v, p)) return err(path, std::string(key) + ": must be [x, y, z]");
                    // Three keys share the vector parsing above, so the key decides which part of
                    // the transform is set. These values are relative to the parent.
                    if (key == "position")
                        g->transform().setLocalPosition(p);
                    else if (key == "euler")
                        g->transform().setLocalEulerAngles(p);
                    else
                        g->transform().setLocalScale(p);
                    break;
                }
                case ObjectKey::Other: return err(path, "unknown key \"" + std::string(key) + "\"");
            }
        }
        // Done before the overrides and the entry's own children. Children read later register
        // themselves, and as the first object of a path wins, a child of the template's copy keeps
        // its path if the entry adds one of the same name.
        registerPath(g, path);
        // Overrides change the template's copy; the object's own components and children then add
        // to it. Templates placed inside the template had theirs applied when it was read, so
        // these, the outer ones, win.
        if (over.valid())
            if (auto r = overrides(over, g, path, inst.str()); !r) return r;

        // Comes after the overrides, so an override can only reach components that the template's
        // copy brought along, not ones this list adds.
        if (comps.valid()) {
            if (!comps.isArray()) return err(path, "components: must be a list");
            for (std::size_t i = 0; i < comps.size(); ++i)
                if (auto r = component(comps[i], g, path, i); !r) return r;
        }
        if (kids.valid()) {
            if (!kids.isArray()) return err(path, "children: must be a list");
            for (std::size_t i = 0; i < kids.size(); ++i)
                if (auto r = object(kids[i], g, path, "children", i, depth + 1); !r) return r;
        }
        return {};
    }

    // Joins without a leading slash at the root: "" and "Menu" give "Menu", "Menu" and "Title"
    // give "Menu/Title". The keys of paths_ and the paths in messages both come out in this form.
    static std::string childPath(const std::string& parentPath, std::string_view name) {
        std::string path;
        path.reserve(parentPath.size() + 1 + name.size());
        if (!parentPath.empty()) {
            path += parentPath;
            path += '/';
        }
        path += name;
        return path;
    }

    /// {"Type.field": value, "Child/Path:Type.field": value, ...} applied to the copy at `root`.
    /// The path is from the copy's root; the field may go on into records ("Type.record.member").
    Result<void> overrides(const JsonValue& o, GameObject* root, const std::string& path, std::string_view tmpl) {
        if (!o.isObject())
            return err(path, "overrides: must be an object of \"Child/Path:Type.field\": value");
        for (std::size_t i = 0; i < o.size(); ++i) {
            std::string_view key = o.keyAt(i);
            auto quoted = [&] { return "overrides \"" + std::string(key) + "\""; };
            // "Panel/Title:Label.style.size" splits into the object path "Panel/Title" and the
            // rest "Label.style.size". Without a colon the object path stays empty and means the
            // copy's root.
            std::string_view objectPath, rest = key;
            if (std::size_t colon = key.find(':'); colon != std::string_view::npos) {
                objectPath = key.substr(0, colon);
                rest = key.substr(colon + 1);
                if (objectPath.empty()) return err(path, quoted() + ": no object path before ':'");
            }
            // Searches below the copy's root, so the path does not include the root's own name and
            // does not depend on where the instance sits in the scene.
            GameObject* target = objectPath.empty() ? root : root->transform().find(std::string(objectPath));
            std::string targetPath = path;
            if (!target)
                return err(path, quoted() + ": no object \"" + std::string(objectPath) + "\" in the copy of template \"" +
                                     std::string(tmpl) + "\"");
            if (!objectPath.empty()) targetPath = childPath(path, objectPath);
            std::size_t dot = rest.find('.');
            // Both sides of the first dot must hold something: "Label", ".size" and "Label." are
            // all refused.
            if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size())
                return err(targetPath, quoted() + ": expected \"Type.field\" after the object path");
            std::string_view typeName = rest.substr(0, dot), fieldPath = rest.substr(dot + 1);
            // The whole "Type.field.member" text serves as the root of the name, so messages show
            // what the file says. Indices and members found deeper in the value are added behind
            // it by value().
            const FieldName field{nullptr, rest};
            const ComponentType* type = componentType(typeName);
            if (!type) return err(targetPath, field.str() + ": unknown component type \"" + std::string(typeName) + "\"");
            // Overrides only change a component that is already there. One missing from the object
            // is an error and is not added.
            Component* c = target->getComponent(*type);
            if (!c) return err(targetPath, field.str() + ": the object has no " + std::string(typeName));
            const JsonValue v = o[i];
            // The enabled state is not looked up among the described fields, so it is handled
            // before the lookup, just as component() does.
            if (fieldPath == "enabled") {
                if (!v.isBoolean()) return err(targetPath, field.str() + ": must be true or false");
                c->setEnabled(v.boolean());
                continue;
            }
            // Walk "record.member.member" down to the value's type and address.
            std::size_t cut = fieldPath.find('.');
            // With no further dot, cut is npos and substr() takes the whole text. For "style.size"
            // it takes "style", and the loop below goes on with "size".
            const FieldInfo* f = type->findField(fieldPath.substr(0, cut));
            if (!f) return err(targetPath, field.str() + ": no such field on " + std::string(typeName));
            const TypeDesc* desc = f->type;
            void* addr = f->address(c);
            // Each round drops the part just found and steps into the next: desc and addr move
            // together from the record to its member, so they always describe the same value. The
            // loop ends when no dot is left.
            while (cut != std::string_view::npos) {
                fieldPath = fieldPath.substr(cut + 1);
                cut = fieldPath.find('.');
                // Only a record can be entered. A path that goes on past a number, a text or a
                // list is refused, so single list elements cannot be addressed.
                if (desc->kind != FieldKind::Record) return err(targetPath, field.str() + ": " + desc->name + " has no members");
                const FieldInfo* m = desc->record->findField(fieldPath.substr(0, cut));
                if (!m) return err(targetPath, field.str() + ": no such field in the record");
                desc = m->type;
                addr = m->address(addr);
            }
            // A list is replaced whole, not merged element by element with the template's.
            if (desc->kind == FieldKind::List && v.isArray()) desc->listResize(addr, 0);
            // The owner passed on is the object being overridden, not the copy's root. A handler
            // binding without a "target" will therefore point at that object.
            if (auto r = value(*desc, addr, v, targetPath, field, target); !r) return r;
        }
        return {};
    }

    // Adds one component and fills its fields in document order. Fields the JSON does not mention
    // are not written, so they keep what the component was created with.
    Result<void> component(const JsonValue& j, GameObject* g, const std::string& path, std::size_t index) {
        auto at = [&] { return "components[" + std::to_string(index) + "]"; };
        if (!j.isObject()) return err(path, at() + ": must be a JSON object");
        JsonValue typeValue = j.find("type");
        if (!typeValue.valid() || !typeValue.isString()) return err(path, at() + ": \"type\" (a text) is required");
        std::string_view typeName = typeValue.str();
        const ComponentType* type = componentType(typeName);
        // A type can be registered without a way to create it. overrides() may still use such a
        // type to find a component, but it cannot be added from a file.
        if (!type || !type->create) return err(path, at() + ": unknown component type \"" + std::string(typeName) + "\"");
        Component* c = g->addComponent(*type);
        const FieldName root{nullptr, typeName};
        for (std::size_t i = 0; i < j.size(); ++i) {
            std::string_view key = j.keyAt(i);
            JsonValue v = j[i];
            // "comment" is free text for people and is skipped; any other key that is not a field
            // is an error, which catches misspellings.
            if (key == "type" || key == "comment") continue;
            if (key == "enabled") {
                if (!v.isBoolean()) return err(path, std::string(typeName) + ".enabled: must be true or false");
                c->setEnabled(v.boolean());
                continue;
            }
            const FieldInfo* f = type->findField(key);
            const FieldName field{&root, key};
            if (!f) return err(path, field.str() + ": no such field on " + std::string(typeName));
            if (auto r = value(*f->type, f->address(c), v, path, field, g); !r) return r;
        }
        return {};
    }

    // Writes one JSON value to the address, as the type description directs, and calls itself for
    // list elements and record members. Callers must pass an address that really holds the
    // described type, since the casts below cannot check it. References and bindings are only
    // noted here and are written by resolve().
    Result<void> value(const TypeDesc& t, void* addr, const JsonValue& v, const std::string& path,
                       const FieldName& field, GameObject* owner) {
        auto bad = [&](const std::string& expected) {
            return err(path, field.str() + ": expected " + expected + ", got " + std::string(v.typeName()));
        };
        switch (t.kind) {
            case FieldKind::Int:
                if (v.isInteger()) {
                    // Above the largest long long the JSON number is unsigned; reading it signed
                    // would wrap it round to a small negative number.
                    if (v.isUnsigned() && v.uint64() > INT32_MAX) return err(path, field.str() + ": number out of range");
                    int64_t n = v.int64();
                    // The value is known to fit a signed 64-bit number by now, so both 32-bit
                    // limits can be tested before it is narrowed.
                    if (n < INT32_MIN || n > INT32_MAX) return err(path, field.str() + ": number out of range");
                    *static_cast<int*>(addr) = static_cast<int>(n);
                    return {};
                }
                // Takes a number written with a fraction if the fraction is zero: 3.0 is stored as
                // 3, 3.5 goes on to the error. The size is tested before the cast, because
                // converting a double that does not fit an int is undefined.
                if (v.isFloat() && std::floor(v.number()) == v.number() && std::fabs(v.number()) < 2147483647.0) {
                    *static_cast<int*>(addr) = static_cast<int>(v.number());
                    return {};
                }
                return bad("a whole number");
            case FieldKind::Float:
                if (!v.isNumber()) return bad("a number");
                *static_cast<float*>(addr) = v.float32();
                return {};
            case FieldKind::Bool:
                if (!v.isBoolean()) return bad("true or false");
                *static_cast<bool*>(addr) = v.boolean();
                return {};
            case FieldKind::Text:
                if (!v.isString()) return bad("a text");
                static_cast<std::string*>(addr)->assign(v.str());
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
            case FieldKind::Binding: {
                // Only the outer shape is checked now. Whether the path, template or handler
                // exists is left to resolve(), when all objects are there.
                if (t.kind != FieldKind::Binding && !v.isNull() && !v.isString() && !v.isObject())
                    return bad("a path, null or {\"template\": name}");
                if (t.kind == FieldKind::Binding && !v.isObject())
                    return bad("{\"target\": path, \"call\": \"Type.Handler\", \"arg\": value}");
                // Built with the object's path in front, giving "Menu/Start: Button.onClick[0]".
                // The second pass adds endings such as ".target" or ".call" to it.
                std::string where;
                where.reserve(path.size() + 32);
                where += path;
                where += ": ";
                field.append(where);
                // The type description is kept by address and the owner along with it, so the
                // second pass can write the field without walking the component again.
                refs_.push_back({addr, &t, v, std::move(where), owner});
                return {};
            }
            case FieldKind::Asset: {
                if (!v.isNull() && !v.isString()) return bad("an asset's name or null");
                std::string error;
                // null is handed over as the text "null", so the two spellings reach setAsset() as
                // the same request. The message it fills in is put behind the field's name.
                if (!t.setAsset(addr, v.isNull() ? std::string("null") : std::string(v.str()), error))
                    return err(path, field.str() + ": " + error);
                return {};
            }
            case FieldKind::List: {
                if (!v.isArray()) return bad("a list");
                // Sized once, before any element is read. Elements may hold references whose
                // addresses are noted for later, and growing the list step by step could move
                // them.
                t.listResize(addr, v.size());
                for (std::size_t i = 0; i < v.size(); ++i) {
                    const FieldName element{&field, {}, i};
                    if (auto r = value(*t.element, t.listAt(addr, i), v[i], path, element, owner); !r) return r;
                }
                return {};
            }
            case FieldKind::Record: {
                if (!v.isObject()) return bad("a record (JSON object)");
                // Writes only the members the JSON names. An override of a whole record therefore
                // changes those members and leaves the rest as the template set them.
                for (std::size_t i = 0; i < v.size(); ++i) {
                    std::string_view key = v.keyAt(i);
                    const FieldInfo* f = t.record->findField(key);
                    const FieldName member{&field, key};
                    if (!f) return err(path, member.str() + ": no such field in the record");
                    if (auto r = value(*f->type, f->address(addr), v[i], path, member, owner); !r) return r;
                }
                return {};
            }
        }
        return bad("a value");
    }

    // Expects a character that std::isxdigit() has accepted: whatever is not a digit or a to f is
    // taken as A to F. '7' gives 7, 'b' and 'B' both give 11.
    static unsigned hexDigit(char c) {
        if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
        if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
        return static_cast<unsigned>(c - 'A' + 10);
    }

    Result<void> color(const JsonValue& v, Color& out, const std::string& path, const FieldName& field) {
        if (v.isString()) {
            std::string_view s = v.str();
            if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
                // Alpha starts at 255, so a text without the last pair is opaque.
                unsigned bytes[4] = {0, 0, 0, 255};
                bool okHex = true;
                // Runs once per pair: three times for 7 characters, four times for 9. "#ff8000"
                // gives ff = 15 * 16 + 15 = 255, then 80 = 128, then 00 = 0, with alpha left at
                // 255.
                for (std::size_t i = 0; i + 1 < s.size() / 2 + 1 && okHex; ++i) {
                    std::size_t at = 1 + 2 * i;
                    if (at + 2 > s.size()) break;
                    // Two hex digits exactly: nothing else (signs, spaces) passes.
                    okHex = std::isxdigit(static_cast<unsigned char>(s[at])) &&
                            std::isxdigit(static_cast<unsigned char>(s[at + 1]));
                    if (okHex) bytes[i] = hexDigit(s[at]) * 16 + hexDigit(s[at + 1]);
                }
                if (okHex) {
                    out = Color::fromBytes(static_cast<int>(bytes[0]), static_cast<int>(bytes[1]),
                                           static_cast<int>(bytes[2]), static_cast<int>(bytes[3]));
                    return {};
                }
            }
            return err(path, field.str() + ": a colour text must be #rrggbb or #rrggbbaa");
        }
        if (v.isArray() && (v.size() == 3 || v.size() == 4)) {
            // The fourth channel keeps its 1 when only three are given, so [1, 0, 0] is an opaque
            // red.
            float c[4] = {1, 1, 1, 1};
            for (std::size_t i = 0; i < v.size(); ++i) {
                JsonValue x = v[i];
                if (!x.isNumber()) return err(path, field.str() + ": colour channels must be numbers 0..1");
                c[i] = x.float32();
            }
            out = {c[0], c[1], c[2], c[3]};
            return {};
        }
        return err(path, field.str() + ": expected [r, g, b(, a)] or \"#rrggbb\"");
    }

    // Finds what a reference names: null, an object of this document by its full path, or a
    // template. Any result that is not null is a GameObject, and the casts in resolve() and
    // binding() rely on that. The value is taken by copy because the loop replaces it.
    Result<EngineObject*> target(JsonValue v, const std::string& where) {
        // {"path": {"path": ...}} unwrapped in a loop: the JSON may nest deeper than the stack.
        for (;;) {
            if (!v.isObject()) break;
            JsonValue t = v.find("template"), p = v.find("path");
            // A template name ends the unwrapping even when "path" is present too, so the template
            // wins. An object with neither key also stops here and ends in the error at the
            // bottom.
            if ((t.valid() && t.isString()) || !p.valid()) break;
            v = p;
        }
        if (v.isNull()) return static_cast<EngineObject*>(nullptr);
        if (v.isString()) {
            // Looks up the path from the root objects down, not relative to the object that holds
            // the reference. Objects inside template copies can be named as well, since
            // registerPath() added them.
            auto it = paths_.find(v.str());
            if (it == paths_.end()) return fail(label_ + ": " + where + ": no object at \"" + v.str() + "\"");
            return static_cast<EngineObject*>(it->second);
        }
        if (v.isObject()) {
            if (JsonValue t = v.find("template"); t.valid() && t.isString()) {
                // Gives the template object itself, not a copy, so that the field can be used to
                // make instances later.
                Result<GameObject*> tr = engine_.templates().get(std::string(t.str()));
                if (!tr) return fail(label_ + ": " + where + ": " + tr.error());
                return static_cast<EngineObject*>(tr.value());
            }
        }
        return fail(label_ + ": " + where + ": expected a path, null or {\"template\": name}");
    }

    // Second pass: writes each noted reference or binding in the order they were met, and stops at
    // the first that fails. It needs paths_ complete and the noted addresses unchanged.
    Result<void> resolve() {
        for (PendingRef& r : refs_) {
            const JsonValue& v = r.value;
            if (r.type->kind == FieldKind::Binding) {
                if (auto res = binding(r); !res) return res;
                continue;
            }
            Result<EngineObject*> t = target(v, r.where);
            if (!t) return fail(t.error());
            EngineObject* obj = t.value();
            // A null reference takes this way for component fields too, as there is no object
            // whose components could be searched.
            if (r.type->kind == FieldKind::ObjectRef || !obj) {
                r.type->setRef(r.address, obj);
                continue;
            }
            auto* g = static_cast<GameObject*>(obj);
            // Starts from the C++ type the field was declared with. A "component" name in the JSON
            // replaces it, which helps when an object has several components that would fit.
            const ComponentType* want = componentType(r.type->component);
            std::string_view named;
            if (v.isObject())
                if (JsonValue c = v.find("component"); c.valid() && c.isString()) named = c.str();
            if (!named.empty()) {
                want = TypeRegistry::instance().find(named);
                if (!want) return fail(label_ + ": " + r.where + ": unknown component type \"" + named + "\"");
            }
            bool set = false;
            // Takes the first component, in the object's order, that is of the wanted type and
            // that setRef() accepts. If the field's type is not registered, want is null and
            // setRef() alone decides.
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

    /// A registered type by name, each name looked up once per load (the names are the
    /// document's, which outlives the load).
    const ComponentType* componentType(std::string_view name) {
        // Misses are remembered as null too, so an unknown name is not searched for twice. Callers
        // have to test the result.
        auto [it, added] = typesByName_.try_emplace(name, nullptr);
        if (added) it->second = TypeRegistry::instance().find(name);
        return it->second;
    }

    /// The registered type of a component reference's C++ type, looked up once per load.
    const ComponentType* componentType(std::type_index t) {
        // Remembers just the latest type: a list of references of one type costs one search, while
        // types in the order A, B, A cost three.
        if (t == lastCpp_) return lastType_;
        lastCpp_ = t;
        lastType_ = TypeRegistry::instance().find(t);
        return lastType_;
    }

    // Checks target, type, handler and argument before anything is written, so a binding that
    // fails leaves its field untouched. For {"call": "Door.open"} the target is the owner, the
    // type "Door" and the handler "open".
    Result<void> binding(PendingRef& r) {
        const JsonValue& v = r.value;
        auto& b = *static_cast<HandlerBinding*>(r.address);
        for (std::size_t i = 0; i < v.size(); ++i) {
            std::string_view k = v.keyAt(i);
            if (k != "target" && k != "call" && k != "arg")
                return fail(label_ + ": " + r.where + ": unknown key \"" + k + "\" in a handler binding");
        }
        // Stays the owner when "target" is left out. An explicit null gives a null target instead,
        // so the two do not mean the same.
        GameObject* tgt = r.owner;
        if (JsonValue t = v.find("target"); t.valid()) {
            Result<EngineObject*> res = target(t, r.where + ".target");
            if (!res) return fail(res.error());
            tgt = static_cast<GameObject*>(res.value());
        }
        JsonValue call = v.find("call");
        if (!call.valid() || !call.isString())
            return fail(label_ + ": " + r.where + ".call: \"Type.Handler\" is required");
        std::string_view c = call.str();
        // Splits at the first dot, so anything after a second dot would belong to the handler's
        // name and has to match it in full.
        std::size_t dot = c.find('.');
        if (dot == std::string_view::npos)
            return fail(label_ + ": " + r.where + ".call: \"" + c + "\" is not Type.Handler");
        std::string_view typeName = c.substr(0, dot), handler = c.substr(dot + 1);
        const ComponentType* type = TypeRegistry::instance().find(typeName);
        if (!type) return fail(label_ + ": " + r.where + ".call: unknown component type \"" + typeName + "\"");
        const HandlerInfo* h = type->findHandler(handler);
        if (!h) return fail(label_ + ": " + r.where + ".call: no handler \"" + handler + "\" on " + typeName);
        // Without "arg" the widget passes its own value (a slider's, a toggle's) when it has one.
        HandlerArg arg;
        if (JsonValue a = v.find("arg"); a.valid()) {
            bool okArg = true;
            // The handler decides what type the argument must have; nothing is converted from text
            // to number or the like. A handler that takes nothing refuses any "arg", even null.
            switch (h->arg) {
                case ArgKind::None: okArg = false; break;
                case ArgKind::Int:
                    okArg = a.isInteger();
                    if (okArg) arg = static_cast<int>(a.int64());
                    break;
                case ArgKind::Float:
                    okArg = a.isNumber();
                    if (okArg) arg = a.float32();
                    break;
                case ArgKind::Bool:
                    okArg = a.isBoolean();
                    if (okArg) arg = a.boolean();
                    break;
                case ArgKind::Text:
                    okArg = a.isString();
                    if (okArg) arg = std::string(a.str());
                    break;
            }
            if (!okArg)
                return fail(label_ + ": " + r.where + ".arg: " + c + " takes " + argKindName(h->arg));
        }
        // With a null target there is no object to check. The type and the handler's name have
        // still been checked above.
        if (tgt && !tgt->getComponent(*type))
            return fail(label_ + ": " + r.where + ".target: \"" + tgt->path() + "\" has no " + typeName);
        b.target = tgt;
        b.typeName.assign(typeName);
        b.handler.assign(handler);
        b.arg = std::move(arg);
        return {};
    }

    Engine& engine_;
    const std::string& label_;
    ObjectTree tree_;
    // Full path from the root objects to the object. The pointers belong to tree_, as do the
    // addresses in refs_, so both are of use only while the tree lives.
    std::unordered_map<std::string, GameObject*, TextHash, std::equal_to<>> paths_;
    std::vector<PendingRef> refs_;
    std::unordered_map<std::string_view, const ComponentType*> typesByName_;
    // std::type_index has no empty state, so void stands for "nothing looked up yet", matched by
    // the null lastType_.
    std::type_index lastCpp_ = typeid(void);
    const ComponentType* lastType_ = nullptr;
};

// The label only serves the message. The document is still changeable here, which lets the cache
// shrink it before it is handed out.
Result<std::shared_ptr<SceneDocument>> parseText(std::string text, const std::string& label) {
    Result<JsonDoc> json = JsonDoc::parse(std::move(text));
    if (!json) return fail(label + ": not valid JSON: " + json.error());
    auto doc = std::make_shared<SceneDocument>();
    doc->json = std::move(json.value());
    return doc;
}

// ---- files ------------------------------------------------------------------------------------

/// The whole file, or "PATH: cannot be read" when it does not open. A file that opens but will
/// not read (a folder) reads as empty, and is then refused as JSON.
Result<std::string> readFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(path + ": cannot be read");
    std::string text;
    struct stat st {};
    // The size is just a hint for reserving memory. The loop reads until the end whatever fstat()
    // said, so a file that grows in the meantime is still read on.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt read() before any data arrives; that is not an error, so the call
        // is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

/// Parsed files by path, the most recent first. An entry serves a load only when the file's
/// bytes are exactly the ones it was parsed from (compared in full), so an edited file is always
/// read again, whatever its size or time stamp say.
class DocumentCache {
public:
    static DocumentCache& instance() {
        static DocumentCache c;
        return c;
    }

    // Hands out the parsed document for text just read from the path. A hit saves the parsing, not
    // the reading, because the text is what proves the entry is current. There is at most one
    // entry per path, and bytes_ is the sum of the entries' sizes.
    Result<SceneDocumentRef> get(const std::string& path, std::string text) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->path != path) continue;
            if (it->doc->json.text() == text) {
                // Moves the list node to the front without copying it, which keeps the entries in
                // order of use for the eviction below.
                entries_.splice(entries_.begin(), entries_, it);
                return entries_.front().doc;
            }
            bytes_ -= it->bytes;
            entries_.erase(it);  // the file changed: its old parse goes
            // Needed at once: erase() made the iterator invalid, so the loop must not advance it.
            // If the new text then fails to parse, the path is left with no entry.
            break;
        }
        Result<std::shared_ptr<SceneDocument>> doc = parseText(std::move(text), path);
        if (!doc) return fail(doc.error());
        // Shrunk before it is measured, so that the size counted is the size kept.
        doc.value()->json.shrink();
        std::size_t bytes = doc.value()->json.memoryUse();
        // A document larger than the whole budget is returned but not stored; storing it would
        // push out everything else and then itself.
        if (bytes <= kMaxBytes) {
            entries_.push_front({path, doc.value(), bytes});
            bytes_ += bytes;
            // Drops the least recently used entries from the back. The new entry sits at the front
            // and fits the budget on its own, so the loop ends before reaching it.
            while (bytes_ > kMaxBytes || entries_.size() > kMaxEntries) {
                bytes_ -= entries_.back().bytes;
                entries_.pop_back();
            }
        }
        return SceneDocumentRef(doc.value());
    }
    void clear() {
        entries_.clear();
        bytes_ = 0;
    }
    std::size_t size() const { return entries_.size(); }

private:
    // The menu and a few levels and templates; a phone keeps a few MB for them.
    static constexpr std::size_t kMaxEntries = 8;
    // 24 * 1,048,576 = 25,165,824 bytes, measured by memoryUse() and not by file size.
    static constexpr std::size_t kMaxBytes = 24u << 20;
    struct Entry {
        std::string path;
        SceneDocumentRef doc;
        std::size_t bytes;
    };
    std::list<Entry> entries_;
    std::size_t bytes_ = 0;
};

// Only a file that cannot be opened gets the caller's text, as in: no scene "x" (PATH: cannot be
// read). Errors in the JSON or the objects are passed on as they are, with the path as their
// label.
Result<ObjectTree> loadFile(Engine& engine, const std::string& path, const std::string& notFound) {
    Result<std::string> text = readFile(path);
    if (!text) return fail(notFound + " (" + text.error() + ")");
    Result<SceneDocumentRef> doc = DocumentCache::instance().get(path, std::move(text.value()));
    if (!doc) return fail(doc.error());
    // doc is held here until the build returns. Templates read during the build go through the
    // same cache and may push this document's entry out.
    return SceneLoader::build(engine, *doc.value(), path);
}

}  // namespace

// Allows 1 to 100 letters, digits, '_', '-' and '.', with no dot in front and no two in a row:
// "level-1.b" passes, "a/b", ".a" and "a..b" do not. Without a '/' the name cannot lead into
// another folder. The cast is needed because std::isalnum() is undefined for negative characters.
bool SceneLoader::isSafeName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name[0] == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return name.find("..") == std::string::npos;
}

// Only joins the parts: "assets" and "menu" give "assets/scenes/menu.json". The name is not
// checked here; loadScene() does that first.
std::string SceneLoader::scenePath(const std::string& dir, const std::string& name) {
    return dir + "/scenes/" + name + ".json";
}
std::string SceneLoader::templatePath(const std::string& dir, const std::string& name) {
    return dir + "/templates/" + name + ".json";
}

// Parses text that need not come from a file. The cache is neither searched nor filled.
Result<SceneDocumentRef> SceneLoader::parseDocument(std::string text, const std::string& label) {
    Result<std::shared_ptr<SceneDocument>> doc = parseText(std::move(text), label);
    if (!doc) return fail(doc.error());
    return SceneDocumentRef(std::move(doc.value()));
}

// The Builder lives for this one expression. The tree it returns holds the objects; the paths and
// pending references go away with it.
Result<ObjectTree> SceneLoader::build(Engine& engine, const SceneDocument& doc, const std::string& label) {
    return Builder(engine, label).build(doc.json.root());
}

// Builds objects from a list that sits inside some other document. listName is used in messages
// only, and references find only objects of this same list, or templates.
Result<ObjectTree> SceneLoader::buildObjects(Engine& engine, const JsonValue& list, const char* listName,
                                             const std::string& label) {
    return Builder(engine, label).buildList(list, listName);
}

JsonValue SceneLoader::root(const SceneDocument& doc) { return doc.json.root(); }

// Takes a path as it stands, with no check of the name, and shares the cache with loadFile().
Result<SceneDocumentRef> SceneLoader::loadDocument(const std::string& path) {
    Result<std::string> text = readFile(path);
    if (!text) return fail(text.error());
    return DocumentCache::instance().get(path, std::move(text.value()));
}

Result<ObjectTree> SceneLoader::parse(Engine& engine, const std::string& text, const std::string& label) {
    Result<SceneDocumentRef> doc = parseDocument(text, label);
    if (!doc) return fail(doc.error());
    return build(engine, *doc.value(), label);
}

Result<ObjectTree> SceneLoader::loadScene(Engine& engine, const std::string& name) {
    if (!isSafeName(name)) return fail("\"" + name + "\" is not a scene name");
    return loadFile(engine, scenePath(engine.assetDir(), name), "no scene \"" + name + "\"");
}

// Runs again, nested, when the file it reads holds other templates. The list of paths being read
// is shared by all these calls and works as a stack.
Result<ObjectTree> SceneLoader::loadTemplate(Engine& engine, const std::string& name) {
    if (!isSafeName(name)) return fail("\"" + name + "\" is not a template name");
    // A template that holds an instance of (or a reference to) itself, directly or through
    // others, would be read again and again until the stack runs out.
    static std::vector<std::string> reading;
    std::string path = templatePath(engine.assetDir(), name);
    // If A holds B and B holds A, the list is [A, B] when A is asked for again, and that request
    // fails here. The error travels up through B's and A's builds. Using the same template twice
    // side by side is fine, since its path is removed after the first read.
    if (std::find(reading.begin(), reading.end(), path) != reading.end())
        return fail("template \"" + name + "\" holds itself");
    reading.push_back(path);
    Result<ObjectTree> r = loadFile(engine, path, "no template \"" + name + "\"");
    // The result is kept in a variable so that the path is removed on failure as well as on
    // success. A path left behind would make every later load of that template fail.
    reading.pop_back();
    return r;
}

// Forgets the stored parses only; trees already built are not touched, and the next load of each
// file parses it again.
void SceneLoader::clearCache() { DocumentCache::instance().clear(); }
std::size_t SceneLoader::cachedDocuments() { return DocumentCache::instance().size(); }

}  // namespace kd
