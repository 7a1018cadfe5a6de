#pragma once
// Named textures made by code, engine-wide (they survive scene loads, as shared assets do).
// A generator registered by name makes its texture on first use; later uses share it. Scene
// data names textures (`"_MainTex": "checker"`, `"textures": ["cover_1", "cover_2"]`).
//
// Built in: "white", "checker", "grid", "asphalt", "plate_blank", "glow", "ring", "streak",
// "hex", "star", "blob" (a soft dark disc for blob shadows), "floor".
// Names starting with "rt_" ("rt_mirror") are render targets: an empty texture made on first
// use that a camera draws into and a RawImage shows.
// A family of names sharing a prefix ("thumb_jant_12") may have one generator for all of them:
// it decides which names it knows and makes each one's texture on first use (`names()` lists a
// family's members only once they are made).

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Texture.h"

namespace kd {

class TextureLibrary {
public:
    using Generator = std::function<TextureRef()>;
    /// Whether a family knows a name, and the maker of one member's texture (given its name).
    using FamilyTest = std::function<bool(const std::string& name)>;
    using FamilyGenerator = std::function<TextureRef(const std::string& name)>;

    /// Registers (or replaces) the generator of `name`; a texture made before stays until
    /// `clear()`.
    static void registerGenerator(const std::string& name, Generator make);
    /// Registers (or replaces) the generator of every name starting with `prefix` that `knows`
    /// accepts. Names registered one by one win over a family.
    static void registerFamily(const std::string& prefix, FamilyTest knows, FamilyGenerator make);
    /// Registers an existing texture under `name` (its `name` is set to it).
    static void add(const std::string& name, TextureRef texture);
    /// The texture named `name`, made on first use; null for an unknown name.
    static TextureRef get(const std::string& name);
    static bool has(const std::string& name);
    /// Names of every registered generator and texture, sorted.
    static std::vector<std::string> names();
    /// Drops made textures (generators stay); tests.
    static void clear();

    static bool isRenderTargetName(const std::string& name) { return name.rfind("rt_", 0) == 0 && name.size() > 3; }
};

}  // namespace kd
