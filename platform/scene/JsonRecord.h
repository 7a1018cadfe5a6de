#pragma once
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

#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Result.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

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
