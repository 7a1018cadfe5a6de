#include "platform/scene/JsonRecord.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace kd {
namespace {

using nlohmann::json;

/// Thrown inside this file only, to leave a deep read at the first wrong value.
struct WrongValue {
    std::string message;
};

const char* kindOf(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return "a string";
        case json::value_t::boolean:
            return "a bool";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a number";
        default:
            return "an unusual value";
    }
}

[[noreturn]] void wrong(const std::string& where, const char* expected, const json& got) {
    throw WrongValue{"\"" + where + "\": expected " + expected + ", got " + kindOf(got)};
}

float toFloat(const std::string& where, const json& j, const char* expected = "a number") {
    if (!j.is_number()) wrong(where, expected, j);
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        throw WrongValue{"\"" + where + "\": " + j.dump() + " is out of range for a float"};
    return static_cast<float>(d);
}

void readRecord(const RecordType& type, void* record, const json& obj, const std::string& where);

void readValue(const TypeDesc& t, void* v, const json& j, const std::string& where) {
    if (j.is_null()) return;  // keeps what the field holds
    switch (t.kind) {
        case FieldKind::Int: {
            long long n = 0;
            if (j.is_number_integer()) {
                if (j.is_number_unsigned() && j.get<unsigned long long>() > INT_MAX)
                    throw WrongValue{"\"" + where + "\": " + j.dump() +
                                     " is out of range for an int"};
                n = j.get<long long>();
            } else if (j.is_number_float()) {
                double d = j.get<double>();
                if (std::trunc(d) != d) wrong(where, "an integer", j);
                if (d < INT_MIN || d > INT_MAX)
                    throw WrongValue{"\"" + where + "\": " + j.dump() +
                                     " is out of range for an int"};
                n = static_cast<long long>(d);
            } else {
                wrong(where, "an integer", j);
            }
            if (n < INT_MIN || n > INT_MAX)
                throw WrongValue{"\"" + where + "\": " + j.dump() + " is out of range for an int"};
            *static_cast<int*>(v) = static_cast<int>(n);
            return;
        }
        case FieldKind::Float:
            *static_cast<float*>(v) = toFloat(where, j);
            return;
        case FieldKind::Bool:
            if (!j.is_boolean()) wrong(where, "a bool", j);
            *static_cast<bool*>(v) = j.get<bool>();
            return;
        case FieldKind::Text:
            if (!j.is_string()) wrong(where, "a string", j);
            *static_cast<std::string*>(v) = j.get<std::string>();
            return;
        case FieldKind::Vec3: {
            if (!j.is_object()) wrong(where, "an object with x, y and z", j);
            Vec3& out = *static_cast<Vec3*>(v);
            if (auto it = j.find("x"); it != j.end() && !it->is_null())
                out.x = toFloat(where + ".x", *it);
            if (auto it = j.find("y"); it != j.end() && !it->is_null())
                out.y = toFloat(where + ".y", *it);
            if (auto it = j.find("z"); it != j.end() && !it->is_null())
                out.z = toFloat(where + ".z", *it);
            return;
        }
        case FieldKind::Color: {
            if (!j.is_object()) wrong(where, "an object with r, g, b and a", j);
            Color& out = *static_cast<Color*>(v);
            if (auto it = j.find("r"); it != j.end() && !it->is_null())
                out.r = toFloat(where + ".r", *it);
            if (auto it = j.find("g"); it != j.end() && !it->is_null())
                out.g = toFloat(where + ".g", *it);
            if (auto it = j.find("b"); it != j.end() && !it->is_null())
                out.b = toFloat(where + ".b", *it);
            if (auto it = j.find("a"); it != j.end() && !it->is_null())
                out.a = toFloat(where + ".a", *it);
            return;
        }
        case FieldKind::List: {
            if (!j.is_array()) wrong(where, "an array", j);
            // Every item starts from its type's default, not from what the list held before.
            t.listResize(v, 0);
            t.listResize(v, j.size());
            for (std::size_t i = 0; i < j.size(); ++i)
                readValue(*t.element, t.listAt(v, i), j[i], where + "[" + std::to_string(i) + "]");
            return;
        }
        case FieldKind::Record:
            if (!j.is_object()) wrong(where, "an object", j);
            readRecord(*t.record, v, j, where + ".");
            return;
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
        case FieldKind::Binding:
        case FieldKind::Asset:
            return;  // not carried by JSON
    }
}

void readRecord(const RecordType& type, void* record, const json& obj, const std::string& prefix) {
    for (const FieldInfo& f : type.fields) {
        auto it = obj.find(f.name);
        if (it == obj.end()) continue;
        readValue(*f.type, f.address(record), *it, prefix + f.name);
    }
}

/// The float as the shortest decimal that reads back as the same float (0.1f is 0.1, not
/// 0.10000000149011612).
json floatJson(float f) {
    if (!std::isfinite(f)) return nullptr;
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    double d = 0;
    std::from_chars(buf, end, d);
    return d;
}

json writeRecord(const RecordType& type, const void* record);

json writeValue(const TypeDesc& t, const void* v) {
    switch (t.kind) {
        case FieldKind::Int:
            return *static_cast<const int*>(v);
        case FieldKind::Float:
            return floatJson(*static_cast<const float*>(v));
        case FieldKind::Bool:
            return *static_cast<const bool*>(v);
        case FieldKind::Text:
            return *static_cast<const std::string*>(v);
        case FieldKind::Vec3: {
            const Vec3& p = *static_cast<const Vec3*>(v);
            return json{{"x", floatJson(p.x)}, {"y", floatJson(p.y)}, {"z", floatJson(p.z)}};
        }
        case FieldKind::Color: {
            const Color& c = *static_cast<const Color*>(v);
            return json{{"r", floatJson(c.r)},
                        {"g", floatJson(c.g)},
                        {"b", floatJson(c.b)},
                        {"a", floatJson(c.a)}};
        }
        case FieldKind::List: {
            json a = json::array();
            // listAt takes a mutable pointer; it only locates the item here.
            void* list = const_cast<void*>(v);
            for (std::size_t i = 0, n = t.listSize(v); i < n; ++i)
                a.push_back(writeValue(*t.element, t.listAt(list, i)));
            return a;
        }
        case FieldKind::Record:
            return writeRecord(*t.record, v);
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
        case FieldKind::Binding:
        case FieldKind::Asset:
            break;
    }
    return nullptr;
}

bool carried(FieldKind k) {
    return k != FieldKind::ObjectRef && k != FieldKind::ComponentRef && k != FieldKind::Binding &&
           k != FieldKind::Asset;
}

json writeRecord(const RecordType& type, const void* record) {
    json o = json::object();
    for (const FieldInfo& f : type.fields) {
        if (!carried(f.type->kind)) continue;
        // address() takes a mutable owner; the value is only read.
        o[f.name] = writeValue(*f.type, f.address(const_cast<void*>(record)));
    }
    return o;
}

}  // namespace

namespace detail {

Result<void> jsonIntoRecord(std::string_view text, const RecordType& type, void* record) {
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, ..." -> "parse error at ..."
        if (auto close = what.find("] ");
            what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what.erase(0, close + 2);
        return fail("not JSON: " + what);
    }
    if (!doc.is_object())
        return fail(std::string("the document is ") + kindOf(doc) + ", not an object");
    try {
        readRecord(type, record, doc, "");
    } catch (const WrongValue& w) {
        return fail(w.message);
    }
    return {};
}

std::string recordToJson(const RecordType& type, const void* record, int indent) {
    // Texts that are not valid UTF-8 are written with replacement characters instead of
    // throwing.
    return writeRecord(type, record).dump(indent, ' ', false, json::error_handler_t::replace);
}

}  // namespace detail
}  // namespace kd
