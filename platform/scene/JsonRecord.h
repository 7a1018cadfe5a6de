#pragma once
// The engine's JSON reader, and records read from and written to JSON.
//
// ---- the document ----------------------------------------------------------------------------
// A read-only JSON document for data the engine reads often and in bulk (scenes, templates):
// parsed in one pass into flat arrays, strings left in the text where they need no decoding.
//
// It reads exactly what nlohmann-json reads and gives the same values: numbers are whole
// unsigned (no sign, no fraction, no exponent, fits 64 bits), whole signed (with a minus) or
// floating point; an object's keys come in sorted byte order and a repeated key keeps its last
// value. Text it refuses is handed to nlohmann-json, so a refusal carries that library's
// message word for word.
//
// ---- records -----------------------------------------------------------------------------------
// JSON text to and from records registered with the type registry (a struct with a static
// `reflect(kd::RecordBuilder<T>&)`), key by field name:
//
//   struct Promo { bool show = false; std::string id; int reward = 0;
//                  static void reflect(kd::RecordBuilder<Promo>& b) { ... } };
//   Promo p;
//   if (kd::Result<void> r = kd::fromJson(text, p); !r) kd::Log::warning(r.error());
//
// Reading (fromJson):
// - The document must be one JSON object. Keys that are missing, or whose value is null, keep the
//   record's current values; keys the record does not have are ignored.
// - Ints take integral numbers in the 32-bit range (100 and 100.0); floats any finite number that
//   fits; bools only true and false; texts only strings. Lists take arrays and replace the whole
//   list; records and vectors ({"x","y","z"}) and colours ({"r","g","b","a"}, 0-1) take objects.
// - A value of the wrong kind anywhere fails the whole document: a half-read record is not acted
//   on. Any failure (not JSON, not an object, a wrong kind) leaves the record exactly as it was
//   and says where: `"showPromo": expected a bool, got a string`.
// - References and handler bindings are not carried by JSON: their keys are ignored.
//
// Writing (toJson) gives one object with every carried field, floats in their shortest form.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Result.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

class JsonDoc;

/// A value inside a JsonDoc (valid while the document lives).
class JsonValue {
public:
    enum class Type : uint8_t { Null, Object, Array, String, Boolean, Integer, Unsigned, Float };

    JsonValue() = default;

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isObject() const { return type() == Type::Object; }
    bool isArray() const { return type() == Type::Array; }
    bool isString() const { return type() == Type::String; }
    bool isBoolean() const { return type() == Type::Boolean; }
    /// Any number; whole numbers are Integer (signed) or Unsigned.
    bool isNumber() const { return type() >= Type::Integer; }
    bool isInteger() const { return type() == Type::Integer || type() == Type::Unsigned; }
    bool isUnsigned() const { return type() == Type::Unsigned; }
    bool isFloat() const { return type() == Type::Float; }
    /// "null", "object", "array", "string", "boolean" or "number", as nlohmann-json names them.
    const char* typeName() const;

    std::string_view str() const;  ///< a string's text
    bool boolean() const;
    int64_t int64() const;    ///< a number as a signed whole number (C++ conversion rules)
    uint64_t uint64() const;  ///< a number as an unsigned whole number
    double number() const;    ///< a number as a double
    float float32() const;    ///< a number as a float (converted from its own type directly)

    /// Elements of an array, members of an object.
    std::size_t size() const;
    JsonValue operator[](std::size_t i) const;      ///< an array's element, an object's i-th value
    std::string_view keyAt(std::size_t i) const;    ///< an object's i-th key (sorted order)
    /// An object's member, or a value that is not `valid()`.
    JsonValue find(std::string_view key) const;
    bool valid() const { return doc_ != nullptr; }

private:
    friend class JsonDoc;
    JsonValue(const JsonDoc* d, uint32_t n) : doc_(d), node_(n) {}
    const JsonDoc* doc_ = nullptr;
    uint32_t node_ = 0;
};

class JsonDoc {
public:
    /// Parses `text` (kept by the document). A refusal is nlohmann-json's message.
    [[nodiscard]] static Result<JsonDoc> parse(std::string text);

    JsonValue root() const { return JsonValue(this, 0); }
    /// The text it was parsed from, and the bytes it holds (text, nodes, decoded strings).
    const std::string& text() const { return text_; }
    std::size_t memoryUse() const;
    /// Gives back the room reserved while parsing (for a document kept a while).
    void shrink();

    JsonDoc() = default;
    JsonDoc(JsonDoc&&) noexcept = default;
    JsonDoc& operator=(JsonDoc&&) noexcept = default;
    JsonDoc(const JsonDoc&) = delete;
    JsonDoc& operator=(const JsonDoc&) = delete;

private:
    friend class JsonValue;
    friend class JsonParser;
    // Strings are (offset, length) in the text, or in `decoded_` when the offset has kDecoded
    // set, so a moved document keeps them.
    static constexpr uint32_t kDecoded = 0x80000000u;
    struct Node {
        JsonValue::Type type = JsonValue::Type::Null;
        uint32_t count = 0;  // string length, or members of a container
        union {
            bool b;
            int64_t i;
            uint64_t u;
            double d;
            uint32_t offset;  // strings
            uint32_t first;   // containers: index of the first slot
        };
        Node() : u(0) {}
    };
    struct Slot {
        uint32_t key = 0;  // objects only: the key's offset and length
        uint32_t keyLength = 0;
        uint32_t node = 0;
    };
    std::string_view text(uint32_t offset, uint32_t length) const {
        const char* base = (offset & kDecoded) ? decoded_.data() : text_.data();
        return {base + (offset & ~kDecoded), length};
    }

    std::string text_;
    std::string decoded_;  // strings that held escapes, decoded
    std::vector<Node> nodes_;
    std::vector<Slot> slots_;
};

inline JsonValue::Type JsonValue::type() const { return doc_->nodes_[node_].type; }


namespace detail {
/// Fills the record at `record` (of type `type`) from `text`; on failure it may be half-filled.
[[nodiscard]] Result<void> jsonIntoRecord(std::string_view text, const RecordType& type,
                                          void* record);
std::string recordToJson(const RecordType& type, const void* record, int indent);
}  // namespace detail

template <class T>
[[nodiscard]] Result<void> fromJson(std::string_view text, T& record) {
    const TypeDesc* desc = TypeDescOf<T>::get();
    T copy = record;  // filled aside, so a failure leaves the caller's record untouched
    Result<void> r = detail::jsonIntoRecord(text, *desc->record, &copy);
    if (r) record = std::move(copy);
    return r;
}

/// The record as a JSON object; `indent` < 0 writes one line, else pretty-prints with that many
/// spaces.
template <class T>
std::string toJson(const T& record, int indent = -1) {
    return detail::recordToJson(*TypeDescOf<T>::get()->record, &record, indent);
}

}  // namespace kd
