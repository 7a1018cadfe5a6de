/*
 * Copies, prints and parses field values whose type is known only through a TypeDesc. Each of the
 * three main functions switches on the field's kind; copying and printing call themselves for list
 * elements and record members, so nested values need no extra code. Printed numbers, vectors,
 * colours and object paths use the form the parser reads, while lists, records and bindings can be
 * printed but not parsed.
 */
#include "platform/scene/FieldIO.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace kd {

// `map` leads from originals to their copies. A reference to an object inside the copied set is
// redirected to its copy; one pointing outside is kept. If A and its child B are copied, A's
// reference to B becomes one to B's copy.
void copyValue(const TypeDesc& t, void* dst, const void* src, const RefMap& map) {
    switch (t.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: {
            EngineObject* target = t.getRef(src);
            if (target) {
                auto it = map.find(target);
                if (it != map.end()) target = it->second;
            }
            t.setRef(dst, target);
            return;
        }
        case FieldKind::Binding: {
            auto& d = *static_cast<HandlerBinding*>(dst);
            // Copies the handler names along with the target, then corrects just the target.
            d = *static_cast<const HandlerBinding*>(src);
            if (GameObject* g = d.target.get()) {
                auto it = map.find(g);
                if (it != map.end()) d.target = static_cast<GameObject*>(it->second);
            }
            return;
        }
        case FieldKind::List: {
            std::size_t n = t.listSize(src);
            // Resized first, so that each destination element exists before it is written.
            t.listResize(dst, n);
            for (std::size_t i = 0; i < n; ++i)
                copyValue(*t.element, t.listAt(dst, i), t.listAt(const_cast<void*>(src), i), map);
            return;
        }
        case FieldKind::Record:
            for (const FieldInfo& f : t.record->fields)
                copyValue(*f.type, f.address(dst), f.address(const_cast<void*>(src)), map);
            return;
        default: t.assign(dst, src); return;
    }
}

std::string formatFloat(float f) {
    if (std::isnan(f)) return "nan";
    // Negative zero also prints as "0".
    if (f == 0) return "0";
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same float:
    // 0.1f gives "0.1".
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

namespace {
// Rounds, then limits to 0..255: 0.5 gives 128, 1.2 gives 306 and so 255.
int toByte(float c) {
    long v = std::lround(c * 255.0f);
    return static_cast<int>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

std::string refText(EngineObject* o) {
    if (!o) return "null";
    if (auto* g = dynamic_cast<GameObject*>(o)) return g->path();
    // A component prints as its object's path, the form parseValue looks up again.
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().path();
    return "?";
}
}  // namespace

std::string formatValue(const TypeDesc& t, const void* v) {
    switch (t.kind) {
        case FieldKind::Int: return std::to_string(*static_cast<const int*>(v));
        case FieldKind::Float: return formatFloat(*static_cast<const float*>(v));
        case FieldKind::Bool: return *static_cast<const bool*>(v) ? "true" : "false";
        case FieldKind::Text: return *static_cast<const std::string*>(v);
        case FieldKind::Vec3: {
            auto& p = *static_cast<const Vec3*>(v);
            return formatFloat(p.x) + " " + formatFloat(p.y) + " " + formatFloat(p.z);
        }
        case FieldKind::Color: {
            auto& c = *static_cast<const Color*>(v);
            // Channels print as whole bytes, so finer steps and values outside 0..1 are lost.
            return std::to_string(toByte(c.r)) + " " + std::to_string(toByte(c.g)) + " " +
                   std::to_string(toByte(c.b)) + " " + std::to_string(toByte(c.a));
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: return refText(t.getRef(v));
        case FieldKind::Asset: return t.assetName(v);
        case FieldKind::Binding: {
            auto& b = *static_cast<const HandlerBinding*>(v);
            return refText(b.target.get()) + " -> " + b.typeName + "." + b.handler;
        }
        case FieldKind::List: {
            std::string out = "[";
            std::size_t n = t.listSize(v);
            for (std::size_t i = 0; i < n; ++i) {
                if (i) out += ", ";
                out += formatValue(*t.element, t.listAt(const_cast<void*>(v), i));
            }
            return out + "]";
        }
        case FieldKind::Record: {
            std::string out = "{";
            bool first = true;
            for (const FieldInfo& f : t.record->fields) {
                if (!first) out += ", ";
                first = false;
                // Members appear in registration order, as in "{a: 1, b: 2}".
                out += f.name + ": " + formatValue(*f.type, f.address(const_cast<void*>(v)));
            }
            return out + "}";
        }
    }
    return "?";
}

bool parseInt(const std::string& s, int& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    // from_chars rejects a leading plus, so it is skipped here.
    if (b != e && *b == '+') ++b;
    auto r = std::from_chars(b, e, out);
    // The number must fill the whole text: "12x", " 12" and "" fail, as does a value too big for
    // int.
    return r.ec == std::errc() && r.ptr == e && b != e;
}

bool parseFloat(const std::string& s, float& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    if (b != e && *b == '+') ++b;
    auto r = std::from_chars(b, e, out);
    // Same whole-text rule as parseInt; "nan" is accepted, so formatFloat's output reads back.
    return r.ec == std::errc() && r.ptr == e && b != e;
}

bool parseBool(const std::string& s, bool& out) {
    // The comma stores the value and then returns true for "understood", which is why "false"
    // returns true as well. Other spellings, "True" included, are refused.
    if (s == "true" || s == "1") return out = true, true;
    if (s == "false" || s == "0") return out = false, true;
    return false;
}

namespace {
std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> w;
    // Splits on runs of whitespace, so extra spaces between numbers do no harm.
    for (std::string x; in >> x;) w.push_back(x);
    return w;
}
}  // namespace

Result<void> parseValue(const TypeDesc& t, void* v, const std::string& text, const Scene* scene) {
    switch (t.kind) {
        case FieldKind::Int:
            if (!parseInt(text, *static_cast<int*>(v))) return fail("\"" + text + "\" is not a whole number");
            return {};
        case FieldKind::Float:
            if (!parseFloat(text, *static_cast<float*>(v))) return fail("\"" + text + "\" is not a number");
            return {};
        case FieldKind::Bool:
            if (!parseBool(text, *static_cast<bool*>(v))) return fail("\"" + text + "\" is not true or false");
            return {};
        case FieldKind::Text: *static_cast<std::string*>(v) = text; return {};
        case FieldKind::Vec3: {
            auto w = words(text);
            // Parsed into a local first, so "1 2 x" fails without touching the field.
            Vec3 p;
            if (w.size() != 3 || !parseFloat(w[0], p.x) || !parseFloat(w[1], p.y) || !parseFloat(w[2], p.z))
                return fail("\"" + text + "\" is not three numbers");
            *static_cast<Vec3*>(v) = p;
            return {};
        }
        case FieldKind::Color: {
            auto w = words(text);
            // Alpha starts at 255: "255 128 0" gives an opaque colour.
            int c[4] = {0, 0, 0, 255};
            // Checked before the loop, because `c` has room for four values.
            if (w.size() < 3 || w.size() > 4) return fail("\"" + text + "\" is not 3 or 4 bytes");
            for (std::size_t i = 0; i < w.size(); ++i)
                if (!parseInt(w[i], c[i]) || c[i] < 0 || c[i] > 255)
                    return fail("\"" + text + "\" is not 3 or 4 bytes 0-255");
            *static_cast<Color*>(v) = Color::fromBytes(c[0], c[1], c[2], c[3]);
            return {};
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: {
            if (text == "null") {
                t.setRef(v, nullptr);
                return {};
            }
            // Without a scene no path can be resolved; only "null" works.
            GameObject* g = scene ? scene->findPath(text) : nullptr;
            if (!g) return fail("no object at \"" + text + "\"");
            if (t.kind == FieldKind::ObjectRef) {
                t.setRef(v, g);
                return {};
            }
            // setRef refuses a component of the wrong type, so the first fitting one in the
            // object's order is taken.
            for (auto& c : g->components())
                if (t.setRef(v, c.get())) return {};
            return fail("\"" + text + "\" has no component of the field's type");
        }
        case FieldKind::Asset: {
            std::string error;
            if (!t.setAsset(v, text, error)) return fail(error);
            return {};
        }
        // Lists, records and bindings end here.
        default: return fail("a " + t.name + " cannot be set from a script");
    }
}

}  // namespace kd
