#include "platform/services/Localization.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/scene/Handle.h"
#include "platform/ui/LocalizedText.h"
#include "platform/core/Log.h"
#include "platform/script/ScriptRunner.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

struct Table {
    bool ok = false;
    std::string error;  // why it could not be used
    std::unordered_map<std::string, std::string> texts;
};

struct LocState {
    std::string language = Localization::kDefaultLanguage;
    std::string overrideDir;
    std::string loadedDir;                // the folder `tables` came from
    std::map<std::string, Table> tables;  // by language, read on first need
    std::set<std::string> warned;         // lines already logged once
    std::vector<Ref<LocalizedText>> live;
    uint64_t version = 0;
};

LocState& state() {
    static LocState s;
    return s;
}

void warnOnce(const std::string& line) {
    if (state().warned.insert(line).second) Log::warning(line);
}

std::string resolvedDir() {
    const LocState& s = state();
    if (!s.overrideDir.empty()) return s.overrideDir;
    if (Engine* e = Engine::currentOrNull()) return (fs::path(e->assetDir()) / "strings").string();
#ifdef KESTRALA_ASSET_DIR
    return (fs::path(KESTRALA_ASSET_DIR) / "strings").string();
#else
    return "assets/strings";
#endif
}

/// A language name is a file name in the tables' folder, never a path.
bool plainName(const std::string& name) {
    return !name.empty() && name[0] != '.' && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

Table readTable(const std::string& dir, const std::string& language) {
    Table t;
    fs::path file = fs::path(dir) / (language + ".json");
    std::string label = "strings/" + language + ".json";
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        t.error = "no " + label;
        return t;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) {
        t.error = label + " cannot be read";
        return t;
    }
    // Parsing also refuses texts that are not valid UTF-8.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) {
        t.error = label + " is not valid JSON";
        return t;
    }
    if (!doc.is_object()) {
        t.error = label + " must hold one object of key -> text";
        return t;
    }
    for (auto& [key, value] : doc.items()) {
        if (!value.is_string()) {
            Log::warning(label + ": \"" + key + "\" is not a text; skipped");
            continue;
        }
        t.texts.emplace(key, value.get<std::string>());
    }
    t.ok = true;
    return t;
}

const Table& tableFor(const std::string& language) {
    LocState& s = state();
    std::string dir = resolvedDir();
    if (dir != s.loadedDir) {
        s.tables.clear();
        s.loadedDir = dir;
    }
    auto it = s.tables.find(language);
    if (it == s.tables.end()) it = s.tables.emplace(language, readTable(dir, language)).first;
    return it->second;
}

void refreshLive() {
    LocState& s = state();
    std::erase_if(s.live, [](const Ref<LocalizedText>& r) { return !r; });
    // A copy: a refresh never enables or disables texts, but this stays safe if one did.
    std::vector<Ref<LocalizedText>> live = s.live;
    for (const Ref<LocalizedText>& r : live)
        if (LocalizedText* t = r.get()) t->refresh();
}

[[maybe_unused]] const bool kCommandInstalled = (Localization::installScriptCommand(), true);

}  // namespace

bool Localization::setCurrentLanguage(const std::string& name) {
    LocState& s = state();
    if (!plainName(name)) {
        warnOnce("unknown language \"" + name + "\"; keeping " + s.language);
        return false;
    }
    const Table& t = tableFor(name);
    if (!t.ok) {
        warnOnce("unknown language " + name + " (" + t.error + "); keeping " + s.language);
        return false;
    }
    if (name == s.language) return true;
    s.language = name;
    ++s.version;
    refreshLive();
    return true;
}

const std::string& Localization::currentLanguage() {
    return state().language;
}

std::string Localization::get(const std::string& key) {
    const Table& t = tableFor(state().language);
    auto it = t.texts.find(key);
    if (it != t.texts.end()) return it->second;
    warnOnce("missing text key: " + key + " (" + state().language + ")");
    return key;
}

bool Localization::has(const std::string& key) {
    const Table& t = tableFor(state().language);
    return t.texts.count(key) != 0;
}

std::vector<std::string> Localization::languages() {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(resolvedDir(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (it->path().extension() == ".json" && it->is_regular_file(fileEc))
            out.push_back(it->path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

uint64_t Localization::version() {
    return state().version;
}

void Localization::setStringsDir(std::string dir) {
    state().overrideDir = std::move(dir);
}

std::string Localization::stringsDir() {
    return resolvedDir();
}

void Localization::reset() {
    LocState& s = state();
    std::vector<Ref<LocalizedText>> live = std::move(s.live);
    s = LocState{};
    s.live = std::move(live);
}

void Localization::installScriptCommand() {
    ScriptRunner::addCommand("language", [](ScriptCommandContext& c) -> ScriptOutcome {
        if (c.args.empty()) {
            c.out << "language = " << currentLanguage() << std::endl;
            return ScriptOutcome::success();
        }
        if (c.args.size() != 1)
            return ScriptOutcome::error("language takes one NAME, or none to print it");
        const std::string& name = c.args[0].text;
        std::vector<std::string> have = languages();
        if (std::find(have.begin(), have.end(), name) == have.end()) {
            std::string list;
            for (const std::string& l : have) list += (list.empty() ? "" : ", ") + l;
            return ScriptOutcome::failed("no string table for language \"" + name +
                                         "\" (have: " + (list.empty() ? "none" : list) + ")");
        }
        if (!setCurrentLanguage(name))
            return ScriptOutcome::failed("language " + name + " could not be used (see the log)");
        return ScriptOutcome::success();
    });
}

void Localization::track(LocalizedText& text) {
    LocState& s = state();
    for (const Ref<LocalizedText>& r : s.live)
        if (r == &text) return;
    s.live.emplace_back(&text);
}

void Localization::untrack(LocalizedText& text) {
    std::erase_if(state().live, [&](const Ref<LocalizedText>& r) { return !r || r == &text; });
}

}  // namespace kd
