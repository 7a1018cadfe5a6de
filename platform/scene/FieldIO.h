#pragma once
// Generic operations on registered fields: copying (with references remapped), formatting for
// scripts and logs, and parsing script values.

#include <string>
#include <unordered_map>

#include "platform/core/Result.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

class Scene;

/// Old object -> its copy, for remapping references inside a copied tree.
using RefMap = std::unordered_map<const EngineObject*, EngineObject*>;

/// *dst = *src for a value of type `t`; references to objects in `map` point at their copies.
void copyValue(const TypeDesc& t, void* dst, const void* src, const RefMap& map);

/// A value as scripts print it: ints and floats in plain decimal (shortest form that reads
/// back), bools true/false, texts as they are, vectors "x y z", colours "r g b a" in bytes 0-255,
/// references as the object's path (or "null"), lists as "[a, b]".
std::string formatValue(const TypeDesc& t, const void* v);
std::string formatFloat(float f);

/// Sets a leaf value (number, bool, text, vector, colour, reference by path) from script text.
[[nodiscard]] Result<void> parseValue(const TypeDesc& t, void* v, const std::string& text, const Scene* scene);

/// Helpers shared by the parser and the script runner.
bool parseInt(const std::string& s, int& out);
bool parseFloat(const std::string& s, float& out);
bool parseBool(const std::string& s, bool& out);

}  // namespace kd
