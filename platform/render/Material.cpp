/*
 * Keeps a material's values in a table whose set of names is fixed by the shader kind. setShader
 * builds that table, and the setters and getters by name reach it through find, which checks both
 * name and value kind and warns once when they don't match. The short accessors such as mainColor
 * look in the table directly and fall back without a warning. Changes made through the setters or
 * setShader raise the version number, which lets a renderer notice them.
 */
#include "platform/render/Material.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace kd {

const char* shaderKindName(ShaderKind k) {
    switch (k) {
        case ShaderKind::Opaque: return "opaque";
        case ShaderKind::Transparent: return "transparent";
        case ShaderKind::Additive: return "additive";
        case ShaderKind::Unlit: return "unlit";
    }
    return "?";
}

bool parseShaderKind(const std::string& name, ShaderKind& out) {
    // On an unknown name `out` is left as it was, so a caller can preset its default and ignore
    // the result.
    for (ShaderKind k : {ShaderKind::Opaque, ShaderKind::Transparent, ShaderKind::Additive, ShaderKind::Unlit})
        if (name == shaderKindName(k)) {
            out = k;
            return true;
        }
    return false;
}

Material::Material(std::string name, ShaderKind shader) : name_(std::move(name)), shader_(shader) {
    // The table starts empty, so this fills in plain defaults, and a new material already has
    // version 1.
    setShader(shader);
}

void Material::setShader(ShaderKind k) {
    shader_ = k;
    // The new table is built aside, so names the new kind lacks vanish when it replaces the old
    // one.
    std::map<std::string, Value> want;
    auto color = [&](const char* n, Color c) {
        Value v;
        v.kind = Kind::Color;
        v.color = c;
        want[n] = v;
    };
    auto texture = [&](const char* n) {
        Value v;
        v.kind = Kind::Texture;
        want[n] = v;
    };
    auto number = [&](const char* n, float f) {
        Value v;
        v.kind = Kind::Float;
        v.number = f;
        want[n] = v;
    };
    if (k == ShaderKind::Additive) {
        color("_TintColor", {0.5f, 0.5f, 0.5f, 0.5f});
        texture("_MainTex");
    } else {
        color("_Color", {1, 1, 1, 1});
        texture("_MainTex");
        number("_Glossiness", 0.3f);
        color("_EmissionColor", {0, 0, 0, 1});
        number("_Reflect", 0.0f);
    }
    // Keep the values of properties both kinds share.
    for (auto& [n, v] : want) {
        auto it = props_.find(n);
        // Opaque to Additive keeps "_MainTex", but "_Color" is dropped and "_TintColor" starts at
        // grey.
        if (it != props_.end() && it->second.kind == v.kind) v = it->second;
    }
    props_ = std::move(want);
    ++version_;
}

bool Material::hasProperty(const std::string& property) const { return props_.count(property) != 0; }

void Material::warnOnce(const std::string& what) const {
    // The whole message is the key, so a failed setColor and a failed getColor on the same name
    // warn separately.
    if (warned_[what]) return;
    warned_[what] = true;
    Log::warning("material " + name_ + " (" + shaderKindName(shader_) + "): " + what);
}

Material::Value* Material::find(const std::string& property, Kind kind, const char* verb) {
    auto it = props_.find(property);
    if (it == props_.end() || it->second.kind != kind) {
        warnOnce(std::string(verb) + " \"" + property + "\": no such property");
        return nullptr;
    }
    return &it->second;
}

const Material::Value* Material::find(const std::string& property, Kind kind, const char* verb) const {
    // Casting const away is sound here because the other find never changes the table; it writes
    // only the mutable warning record.
    return const_cast<Material*>(this)->find(property, kind, verb);
}

void Material::setColor(const std::string& property, Color c) {
    if (Value* v = find(property, Kind::Color, "setColor")) {
        v->color = c;
        // The version rises even when the new value equals the old one.
        ++version_;
    }
}

Color Material::getColor(const std::string& property) const {
    const Value* v = find(property, Kind::Color, "getColor");
    return v ? v->color : Color{};
}

void Material::setTexture(const std::string& property, TextureRef t) {
    if (Value* v = find(property, Kind::Texture, "setTexture")) {
        v->texture = std::move(t);
        ++version_;
    }
}

TextureRef Material::getTexture(const std::string& property) const {
    const Value* v = find(property, Kind::Texture, "getTexture");
    return v ? v->texture : nullptr;
}

void Material::setFloat(const std::string& property, float f) {
    if (Value* v = find(property, Kind::Float, "setFloat")) {
        v->number = f;
        ++version_;
    }
}

float Material::getFloat(const std::string& property) const {
    const Value* v = find(property, Kind::Float, "getFloat");
    return v ? v->number : 0.0f;
}

Color Material::mainColor() const {
    auto it = props_.find(shader_ == ShaderKind::Additive ? "_TintColor" : "_Color");
    return it != props_.end() ? it->second.color : Color{};
}

float Material::smoothness() const {
    auto it = props_.find("_Glossiness");
    return it != props_.end() ? it->second.number : 0.0f;
}

float Material::reflectivity() const {
    auto it = props_.find("_Reflect");
    // NaN would pass through clamp unchanged, so it is caught first; infinity also reads as 0,
    // while 1.4 clamps to 1.
    if (it == props_.end() || !std::isfinite(it->second.number)) return 0.0f;
    return std::clamp(it->second.number, 0.0f, 1.0f);
}

Color Material::emission() const {
    auto it = props_.find("_EmissionColor");
    return it != props_.end() ? it->second.color : Color{0, 0, 0, 1};
}

}  // namespace kd
