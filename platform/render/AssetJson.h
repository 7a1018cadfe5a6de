#pragma once
// What the shared-asset libraries (materials, flare styles, generated textures) have in common:
// reading their JSON files and the scene-data field kind that names one of their assets.
// Names nlohmann-json's value type only by declaration: include only from platform/ .cpp files,
// and nlohmann-json's full header beside it where a file reads JSON.

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/TypeRegistry.h"

namespace kd::assetjson {

/// A colour written [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
bool readColor(const nlohmann::json& v, Color& out);

/// Asset names become file names: letters, digits, '_', '-' and '.', no leading dot, at most
/// 128 bytes.
bool plainName(const std::string& name);

/// The field kind of a shared asset held by `Ref` (a shared_ptr) and named in scene data:
/// "null" or an empty name clears it. `Lookup(name)` finds the asset, `NameOf(ref)` names a
/// non-null one, and `Missing(name)` says why an unknown name is refused.
template <class Ref, Ref (*Lookup)(const std::string&), std::string (*NameOf)(const Ref&),
          std::string (*Missing)(const std::string&)>
TypeDesc namedAssetDesc(const char* kind) {
    TypeDesc t;
    t.kind = FieldKind::Asset;
    t.name = kind;
    t.assign = &detail::assignAs<Ref>;
    t.assetName = [](const void* p) -> std::string {
        const Ref& r = *static_cast<const Ref*>(p);
        return r ? NameOf(r) : std::string("null");
    };
    t.setAsset = [](void* p, const std::string& name, std::string& error) {
        Ref& r = *static_cast<Ref*>(p);
        if (name == "null" || name.empty()) {
            r.reset();
            return true;
        }
        Ref found = Lookup(name);
        if (!found) {
            error = Missing(name);
            return false;
        }
        r = std::move(found);
        return true;
    };
    return t;
}

}  // namespace kd::assetjson
