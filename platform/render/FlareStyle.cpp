/*
 * Finds flare styles by name and shares one instance of each. A lookup tries the cache, then the
 * makers, then a JSON file, and stores what it finds so later calls return the same object.
 * Parsing is lenient: only text that is not a JSON object fails, while bad entries are logged and
 * leave defaults in place. The cache, the makers and the names already warned about live in one
 * library object.
 */
#include "platform/render/FlareStyle.h"

#include <nlohmann/json.hpp>

#include <algorithm>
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
    // Names whose failure has been logged, so that a style asked for repeatedly does not flood the
    // log.
    std::set<std::string> warned;
    struct Maker {
        std::vector<std::string> names;
        FlareStyle::Maker make;
    };
    std::vector<Maker> makers;  // styles made by code, in the order they were added
};

Library& lib() {
    // Created on first use, so makers can be added during static initialisation in other source
    // files.
    static Library l;
    return l;
}

// The style `name` made by code; null when no maker has that name.
FlareRef builtIn(const std::string& name) {
    for (const Library::Maker& m : lib().makers)
        if (m.make && std::find(m.names.begin(), m.names.end(), name) != m.names.end()) {
            FlareRef s = m.make(name);
            // The requested name overrides whatever the maker set, keeping the style's name equal
            // to its cache key.
            if (s) s->name = name;
            return s;
        }
    return nullptr;
}

using assetjson::readColor;

// Called only for a non-null reference; the field descriptor handles null itself.
std::string nameOf(const FlareRef& r) { return r->name; }
std::string missingFlare(const std::string& name) { return "no flare style named \"" + name + "\""; }

}  // namespace

Result<FlareRef> FlareStyle::parse(const std::string& name, const std::string& text, const std::string& source) {
    // With exceptions turned off, a syntax error comes back as a discarded value, tested on the
    // next line.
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
        // Still a success: the caller gets a valid style with no elements, and `get` caches it.
        return s;
    }
    for (std::size_t i = 0; i < els->size(); ++i) {
        const json& e = (*els)[i];
        // Names the entry in warnings, as in "elements[2].size".
        std::string at = source + ": elements[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            Log::warning(at + ": expected an object; skipped");
            continue;
        }
        FlareElement fe;
        // Set before the keys are read, so an element with no texture, or an unknown one, still
        // has the glow.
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
                    // Skips just this key; the element keeps its default and its other keys are
                    // still read.
                    continue;
                }
                (key == "size" ? fe.size : fe.offset) = v.get<float>();
            } else if (key == "color") {
                // A failed read leaves the colour untouched, so it stays white.
                if (!readColor(v, fe.color)) Log::warning(at + ".color: expected a colour");
            } else if (key != "comment") {
                // Unknown keys are reported to expose misspellings; "comment" is exempt so that
                // files can carry notes.
                Log::warning(at + "." + key + ": unknown key");
            }
        }
        s->elements.push_back(fe);
    }
    return s;
}

FlareRef FlareStyle::get(const std::string& name) {
    Library& l = lib();
    // The cache comes first, so a style registered with `add` hides a built-in or file of the same
    // name.
    if (auto it = l.styles.find(name); it != l.styles.end()) return it->second;
    // A maker that returns null does not end the search; the file is tried next.
    if (FlareRef b = builtIn(name)) {
        l.styles[name] = b;
        return b;
    }
    auto missing = [&](const std::string& why) -> FlareRef {
        // `insert` reports true only for a new name, so repeated failures are silent. The failure
        // itself is not cached, and a file that appears later is found.
        if (l.warned.insert(name).second) Log::warning("flare style \"" + name + "\": " + why);
        return nullptr;
    };
    // Checked before the path is built, since the name becomes part of it.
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

void FlareStyle::addBuiltIns(std::vector<std::string> names, Maker make) {
    // An empty maker is dropped. Styles already cached are not replaced by a maker added later.
    if (make) lib().makers.push_back(Library::Maker{std::move(names), std::move(make)});
}

std::vector<std::string> FlareStyle::builtInNames() {
    std::vector<std::string> out;
    for (const Library::Maker& m : lib().makers) out.insert(out.end(), m.names.begin(), m.names.end());
    return out;
}

// The makers are kept, so built-ins are made afresh on the next request. References held elsewhere
// keep the old objects alive.
void FlareStyle::clear() {
    lib().styles.clear();
    lib().warned.clear();
}

// Ties scene fields to the lookup above: setting one by name goes through `get`, and an unknown
// name gives the "no flare style" error.
const TypeDesc* TypeDescOf<FlareRef>::get() {
    static const TypeDesc d =
        assetjson::namedAssetDesc<FlareRef, &FlareStyle::get, &nameOf, &missingFlare>("flare style");
    return &d;
}

}  // namespace kd
