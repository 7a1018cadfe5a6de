#pragma once
// How a surface looks: a shader kind and named properties, shared by every renderer that uses it.
// Materials are shared assets: changing `mat`'s "_Color" repaints every object drawn with `mat`.
// Get them by name from MaterialLibrary.
//
// Properties by shader kind (other names are refused with a warning):
//   Opaque, Transparent, Unlit: "_Color" (white), "_MainTex" (none), "_Glossiness" (0.3, 0..1),
//                               "_EmissionColor" (black; added to the lit colour),
//                               "_Reflect" (0, 0..1: how much of the surroundings a lit surface
//                               mirrors seen head-on, rising to all of it at grazing angles; a
//                               coat of clear lacquer, chrome, glass. 0 draws as before)
//   Additive:                   "_TintColor" (grey 0.5), "_MainTex" (none)
// Transparent blends by the alpha of "_Color" times the texture's alpha (window tint); Additive
// adds tint x texture x 2 to what is behind (neon glow); Unlit ignores lights and fog's light.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Texture.h"

namespace kd {

enum class ShaderKind { Opaque, Transparent, Additive, Unlit };

/// "opaque", "transparent", "additive", "unlit".
const char* shaderKindName(ShaderKind k);
/// Reads a shader kind's name; false for an unknown one.
bool parseShaderKind(const std::string& name, ShaderKind& out);

class Material {
public:
    explicit Material(std::string name, ShaderKind shader = ShaderKind::Opaque);

    const std::string& name() const { return name_; }
    ShaderKind shader() const { return shader_; }
    /// Changes the kind; properties the new kind lacks are dropped, missing ones get defaults.
    void setShader(ShaderKind k);

    bool hasProperty(const std::string& property) const;
    /// Sets a colour property; an unknown name logs a warning once and changes nothing.
    void setColor(const std::string& property, Color c);
    /// A colour property, or white (with a warning once) when the shader has no such property.
    Color getColor(const std::string& property) const;
    /// Sets a texture property (null removes the texture).
    void setTexture(const std::string& property, TextureRef t);
    TextureRef getTexture(const std::string& property) const;
    void setFloat(const std::string& property, float v);
    float getFloat(const std::string& property) const;

    /// The colour the renderer draws with: "_Color", or "_TintColor" for additive materials.
    Color mainColor() const;
    TextureRef mainTexture() const { return getTexture("_MainTex"); }
    float smoothness() const;
    /// "_Reflect" clamped to 0..1 (0 for additive materials).
    float reflectivity() const;
    Color emission() const;
    bool transparent() const { return shader_ == ShaderKind::Transparent || shader_ == ShaderKind::Additive; }

    /// Bumped by every change; renderers may cache per-material state by it.
    std::uint64_t version() const { return version_; }

private:
    enum class Kind { Color, Texture, Float };
    struct Value {
        Kind kind = Kind::Color;
        Color color;
        TextureRef texture;
        float number = 0;
    };
    Value* find(const std::string& property, Kind kind, const char* verb);
    const Value* find(const std::string& property, Kind kind, const char* verb) const;
    void warnOnce(const std::string& what) const;

    std::string name_;
    ShaderKind shader_;
    std::map<std::string, Value> props_;
    std::uint64_t version_ = 0;
    mutable std::map<std::string, bool> warned_;
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace kd
