#include "platform/render/FlareStyle.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/AssetJson.h"
#include "platform/render/TextureLibrary.h"

namespace kd {

using nlohmann::json;

namespace {

struct Library {
    std::map<std::string, FlareRef> styles;
    std::set<std::string> warned;
};

Library& lib() {
    static Library l;
    return l;
}

FlareElement element(const char* tex, float size, float offset, Color c) {
    FlareElement e;
    e.texture = TextureLibrary::get(tex);
    e.size = size;
    e.offset = offset;
    e.color = c;
    return e;
}

// Twelve looks per lamp kind: a base shape from the first table scaled and coloured by the
// second. Head lights are white to blue-white, fog lights warm yellow to amber.
FlareRef builtIn(const std::string& name) {
    bool head = name.rfind("head_", 0) == 0;
    bool fog = name.rfind("fog_", 0) == 0;
    if (!head && !fog) return nullptr;
    std::string num = name.substr(head ? 5 : 4);
    if (num.empty() || num.size() > 2 || num.find_first_not_of("0123456789") != std::string::npos) return nullptr;
    int i = std::stoi(num);
    if (i < 0 || i > 11) return nullptr;
    static const Color headColors[6] = {{1, 1, 1, 1},          {0.85f, 0.92f, 1, 1}, {0.7f, 0.82f, 1, 1},
                                        {1, 0.96f, 0.85f, 1},  {0.6f, 0.7f, 1, 1},   {0.8f, 1, 0.95f, 1}};
    static const Color fogColors[6] = {{1, 0.9f, 0.55f, 1},  {1, 0.8f, 0.35f, 1}, {1, 0.95f, 0.75f, 1},
                                       {1, 0.7f, 0.25f, 1},  {0.95f, 1, 0.6f, 1}, {1, 0.85f, 0.5f, 1}};
    Color c = head ? headColors[i % 6] : fogColors[i % 6];
    auto s = std::make_shared<FlareStyle>();
    s->name = name;
    s->brightness = head ? 1.0f : 0.8f;
    Color dim{c.r, c.g, c.b, 0.35f};
    Color faint{c.r, c.g, c.b, 0.18f};
    switch (i / 2) {
        case 0:  // a round glow
            s->elements = {element("glow", head ? 0.35f : 0.3f, 0, c)};
            break;
        case 1:  // glow and a horizontal streak
            s->elements = {element("glow", 0.3f, 0, c), element("streak", 0.9f, 0, dim)};
            break;
        case 2:  // glow with rings along the line
            s->elements = {element("glow", 0.28f, 0, c), element("ring", 0.12f, 0.5f, faint),
                           element("ring", 0.2f, 1.4f, faint)};
            break;
        case 3:  // a star with hexagon ghosts
            s->elements = {element("star", 0.45f, 0, c), element("hex", 0.08f, 0.7f, faint),
                           element("hex", 0.14f, 1.2f, faint), element("hex", 0.05f, 1.6f, faint)};
            break;
        case 4:  // a wide soft bloom
            s->elements = {element("glow", 0.6f, 0, dim), element("glow", 0.18f, 0, c)};
            break;
        default:  // everything: a show lamp
            s->elements = {element("glow", 0.3f, 0, c), element("streak", 1.2f, 0, dim),
                           element("star", 0.35f, 0, faint), element("ring", 0.25f, 1.0f, faint),
                           element("hex", 0.1f, 1.5f, faint)};
            break;
    }
    if (i % 2) s->brightness *= 1.3f;  // odd styles are the brighter version
    return s;
}

using assetjson::readColor;

std::string nameOf(const FlareRef& r) { return r->name; }
std::string missingFlare(const std::string& name) { return "no flare style named \"" + name + "\""; }

}  // namespace

Result<FlareRef> FlareStyle::parse(const std::string& name, const std::string& text, const std::string& source) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail(source + ": a flare style must be a JSON object");
    auto s = std::make_shared<FlareStyle>();
    s->name = name;
    if (auto it = j.find("brightness"); it != j.end()) {
        if (it->is_number())
            s->brightness = it->get<float>();
        else
            Log::warning(source + ": brightness: expected a number");
    }
    auto els = j.find("elements");
    if (els == j.end() || !els->is_array()) {
        Log::warning(source + ": elements: expected a list; the style draws nothing");
        return s;
    }
    for (std::size_t i = 0; i < els->size(); ++i) {
        const json& e = (*els)[i];
        std::string at = source + ": elements[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            Log::warning(at + ": expected an object; skipped");
            continue;
        }
        FlareElement fe;
        fe.texture = TextureLibrary::get("glow");
        for (auto& [key, v] : e.items()) {
            if (key == "texture") {
                TextureRef t = v.is_string() ? TextureLibrary::get(v.get<std::string>()) : nullptr;
                if (t)
                    fe.texture = t;
                else
                    Log::warning(at + ".texture: no texture " + v.dump() + "; using glow");
            } else if (key == "size" || key == "offset") {
                if (!v.is_number()) {
                    Log::warning(at + "." + key + ": expected a number");
                    continue;
                }
                (key == "size" ? fe.size : fe.offset) = v.get<float>();
            } else if (key == "color") {
                if (!readColor(v, fe.color)) Log::warning(at + ".color: expected a colour");
            } else if (key != "comment") {
                Log::warning(at + "." + key + ": unknown key");
            }
        }
        s->elements.push_back(fe);
    }
    return s;
}

FlareRef FlareStyle::get(const std::string& name) {
    Library& l = lib();
    if (auto it = l.styles.find(name); it != l.styles.end()) return it->second;
    if (FlareRef b = builtIn(name)) {
        l.styles[name] = b;
        return b;
    }
    auto missing = [&](const std::string& why) -> FlareRef {
        if (l.warned.insert(name).second) Log::warning("flare style \"" + name + "\": " + why);
        return nullptr;
    };
    if (!assetjson::plainName(name)) return missing("not a valid name");
    Engine* e = Engine::currentOrNull();
    std::string file = (e ? e->assetDir() : std::string("assets")) + "/flares/" + name + ".json";
    std::ifstream in(file);
    if (!in) return missing("not built in and no " + file);
    std::stringstream ss;
    ss << in.rdbuf();
    Result<FlareRef> r = parse(name, ss.str(), file);
    if (!r) return missing(r.error());
    l.styles[name] = r.value();
    return r.value();
}

void FlareStyle::add(FlareRef style) {
    if (style) lib().styles[style->name] = std::move(style);
}

std::vector<std::string> FlareStyle::builtInNames() {
    std::vector<std::string> out;
    for (const char* p : {"head_", "fog_"})
        for (int i = 0; i < 12; ++i) out.push_back(p + std::to_string(i));
    return out;
}

void FlareStyle::clear() {
    lib().styles.clear();
    lib().warned.clear();
}

const TypeDesc* TypeDescOf<FlareRef>::get() {
    static const TypeDesc d =
        assetjson::namedAssetDesc<FlareRef, &FlareStyle::get, &nameOf, &missingFlare>("flare style");
    return &d;
}

}  // namespace kd
