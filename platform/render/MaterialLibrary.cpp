/*
 * Finds or makes materials by name in one table that lasts as long as the program. get looks in
 * the table first, then reads the file, has parse turn its text into a material and stores the
 * result; define fills the same table from code. parse stores nothing itself, so it can be used on
 * loose text. A failed lookup isn't stored either, only remembered as already warned about.
 */
#include "platform/render/MaterialLibrary.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/render/AssetJson.h"
#include "platform/render/TextureLibrary.h"

namespace kd {

using nlohmann::json;

namespace {

struct Library {
    std::map<std::string, MaterialRef> materials;
    std::set<std::string> missingWarned;
};

Library& lib() {
    // Built on the first call, so code that runs during static initialisation can use the library
    // too.
    static Library l;
    return l;
}

using assetjson::readColor;

std::string nameOf(const MaterialRef& r) { return r->name(); }
std::string missingMaterial(const std::string& name) {
    return "no material named \"" + name + "\" (assets/materials/" + name + ".json)";
}

}  // namespace

Result<MaterialRef> MaterialLibrary::parse(const std::string& name, const std::string& text,
                                           const std::string& source) {
    // With exceptions switched off, broken JSON comes back as a discarded value and not as a
    // throw.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail(source + ": a material must be a JSON object");
    ShaderKind kind = ShaderKind::Opaque;
    if (auto it = j.find("shader"); it != j.end()) {
        // The shader is settled before the other keys are read, because it decides which
        // properties exist. parseShaderKind leaves `kind` alone on failure, so it stays opaque.
        if (!it->is_string() || !parseShaderKind(it->get<std::string>(), kind))
            Log::warning(source + ": shader: expected opaque, transparent, additive or unlit; using opaque");
    }
    auto m = std::make_shared<Material>(name, kind);
    for (auto& [key, v] : j.items()) {
        if (key == "shader" || key == "comment") continue;
        // Past this check the key is known to exist, so the setters below find their property. On
        // an additive material "_Glossiness" stops here.
        if (!m->hasProperty(key)) {
            Log::warning(source + ": " + key + ": no such property on a " + shaderKindName(kind) + " material");
            continue;
        }
        if (key == "_MainTex") {
            // An explicit null means no texture and is not an error.
            if (v.is_null()) continue;
            TextureRef t = v.is_string() ? TextureLibrary::get(v.get<std::string>()) : nullptr;
            if (!t)
                Log::warning(source + ": _MainTex: expected a texture's name, got " + v.dump());
            else
                m->setTexture(key, t);
        } else if (key == "_Glossiness") {
            if (!v.is_number())
                Log::warning(source + ": " + key + ": expected a number, got " + v.dump());
            else
                m->setFloat(key, v.get<float>());
        } else if (key == "_Reflect") {
            // A value outside the range is not clamped: 1.5 is refused and the property keeps its
            // default of 0.
            if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1)
                Log::warning(source + ": " + key + ": expected a number from 0 to 1, got " + v.dump() +
                             "; not reflecting");
            else
                m->setFloat(key, v.get<float>());
        } else {
            // The names left over, "_Color", "_TintColor" and "_EmissionColor", are all colours.
            Color c;
            if (!readColor(v, c))
                Log::warning(source + ": " + key + ": expected a colour, got " + v.dump());
            else
                m->setColor(key, c);
        }
    }
    return m;
}

MaterialRef MaterialLibrary::get(const std::string& name) {
    Library& l = lib();
    if (auto it = l.materials.find(name); it != l.materials.end()) return it->second;
    auto missing = [&](const std::string& why) -> MaterialRef {
        // insert reports true only for a name not seen before, which limits the warning to one per
        // name.
        if (l.missingWarned.insert(name).second) Log::warning("material \"" + name + "\": " + why);
        return nullptr;
    };
    // The name becomes part of a file path below, so it is checked before the path is built.
    if (!assetjson::plainName(name)) return missing("not a valid material name");
    Engine* e = Engine::currentOrNull();
    // Without a running engine the path is relative to the working directory.
    std::string dir = e ? e->assetDir() : std::string("assets");
    std::string file = dir + "/materials/" + name + ".json";
    std::ifstream in(file);
    if (!in) return missing("no material made by code and no " + file);
    std::stringstream ss;
    ss << in.rdbuf();
    Result<MaterialRef> m = parse(name, ss.str(), file);
    if (!m) return missing(m.error());
    // Only a success is stored, so after a failure the next call tries the file again, and define
    // can still create the name.
    l.materials[name] = m.value();
    return m.value();
}

MaterialRef MaterialLibrary::define(const std::string& name, ShaderKind shader) {
    Library& l = lib();
    // Indexing creates a null slot for a new name, which the next line fills; for an existing name
    // `shader` is ignored.
    auto& slot = l.materials[name];
    if (!slot) slot = std::make_shared<Material>(name, shader);
    return slot;
}

std::vector<std::string> MaterialLibrary::names() {
    std::vector<std::string> out;
    for (auto& [n, m] : lib().materials) out.push_back(n);
    return out;
}

void MaterialLibrary::clear() {
    // Materials held elsewhere stay alive, but the next get or define of the same name makes a
    // separate object.
    lib().materials.clear();
    lib().missingWarned.clear();
}

// ---- the field kind: a material named in scene data ---------------------------------------------

const TypeDesc* TypeDescOf<MaterialRef>::get() {
    static const TypeDesc d = assetjson::namedAssetDesc<MaterialRef, &MaterialLibrary::get, &nameOf,
                                                        &missingMaterial>("material");
    return &d;
}

}  // namespace kd
