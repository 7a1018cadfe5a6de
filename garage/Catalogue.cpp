/*
 * Turns the catalogue's JSON text into price tables and keeps the one instance the game runs with.
 * A file passes through load and then parse, which stops at the first problem; loadGame next
 * compares the list lengths with the shop's item counts, and only then replaces the shared
 * instance. The accepted names come from ShopTable and from the map rows of Reward_Free, so a name
 * added there makes a file without its price fail.
 */
#include "garage/Catalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "freeroam/Reward_Free.h"
#include "garage/ShopGrid.h"
#include "garage/ShopTable.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/JsonRecord.h"

namespace {

// A function-local static is constructed at its first use, so the order of static initialisers
// does not matter.
Catalogue& gameSlot() {
    static Catalogue c;
    return c;
}
// Set by a load attempt, even a failed one, and by setGame, so game() does not read a bad file
// again on each call.
bool gameTried = false;

std::string inQuotes(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out.append(s);
    out += '"';
    return out;
}

// Gives messages such as: catalogue.json: parts."jant"[3]: a price cannot be negative (-5).
kd::Error at(const std::string& file, const std::string& entry, const std::string& problem) {
    return kd::fail(file + ": " + entry + ": " + problem);
}

// A price: a whole number in 0 .. 2^31 - 1.
bool readPrice(const kd::JsonValue& v, int& out, std::string& problem) {
    if (!v.isInteger()) {
        problem = std::string("expected a whole number, got ") +
                  (v.isFloat() ? "a fraction" : v.typeName());
        return false;
    }
    if (!v.isUnsigned() && v.int64() < 0) {
        problem = "a price cannot be negative (" + std::to_string(v.int64()) + ")";
        return false;
    }
    // Compared before the narrowing cast: 2147483647 still fits an int, 2147483648 is refused.
    // Negative values have already returned above.
    if (v.uint64() > 2147483647u) {
        problem = "too large for a price";
        return false;
    }
    out = static_cast<int>(v.uint64());
    return true;
}

}  // namespace

const std::vector<std::string>& Catalogue::partKeys() { return ShopTable::keys(); }

const std::vector<std::string>& Catalogue::mapNames() {
    // Built from the map rows, so Reward_Free's lookups by row name and the names accepted here
    // cannot drift apart.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Reward_Free::MapRow& row : Reward_Free::maps()) n.emplace_back(row.name);
        return n;
    }();
    return names;
}

kd::Result<Catalogue> Catalogue::parse(std::string text, const std::string& file) {
    kd::Result<kd::JsonDoc> doc = kd::JsonDoc::parse(std::move(text));
    if (!doc) return kd::fail(file + ": not JSON: " + doc.error());
    kd::JsonValue root = doc->root();
    if (!root.isObject())
        return kd::fail(file + ": expected an object with \"parts\" and \"maps\"");
    // Unknown names are errors, so a misspelt key is reported instead of being passed over.
    for (std::size_t i = 0; i < root.size(); ++i) {
        std::string_view k = root.keyAt(i);
        if (k != "parts" && k != "maps" && k != "comment")
            return at(file, inQuotes(k), "unknown entry");
    }
    Catalogue c;
    c.file_ = file;

    kd::JsonValue parts = root.find("parts");
    if (!parts.valid()) return kd::fail(file + ": \"parts\" is missing");
    if (!parts.isObject())
        return at(file, "parts", std::string("expected an object, got ") + parts.typeName());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string key(parts.keyAt(i));
        const auto& known = partKeys();
        if (std::find(known.begin(), known.end(), key) == known.end())
            return at(file, "parts." + inQuotes(key), "no such part category");
        kd::JsonValue list = parts[i];
        const std::string entry = "parts." + inQuotes(key);
        if (!list.isArray())
            return at(file, entry,
                      std::string("expected a list of prices, got ") + list.typeName());
        if (list.size() == 0)
            return at(file, entry, "needs at least one item (item 0, the stock one)");
        std::vector<int> prices(list.size());
        // The position goes into the message, so a bad price can be found in a long list.
        for (std::size_t k = 0; k < list.size(); ++k) {
            std::string problem;
            if (!readPrice(list[k], prices[k], problem))
                return at(file, entry + "[" + std::to_string(k) + "]", problem);
        }
        // Should a key come up twice, the later list replaces the earlier one.
        c.parts_[key] = std::move(prices);
    }
    // The loop above sees only the keys present in the file; this one finds those left out.
    for (const std::string& key : partKeys())
        if (!c.parts_.count(key)) return at(file, "parts." + inQuotes(key), "is missing");

    kd::JsonValue maps = root.find("maps");
    if (!maps.valid()) return kd::fail(file + ": \"maps\" is missing");
    if (!maps.isObject())
        return at(file, "maps", std::string("expected an object, got ") + maps.typeName());
    for (std::size_t i = 0; i < maps.size(); ++i) {
        std::string name(maps.keyAt(i));
        const auto& known = mapNames();
        const std::string entry = "maps." + inQuotes(name);
        if (std::find(known.begin(), known.end(), name) == known.end())
            return at(file, entry, "no such map");
        int p = 0;
        std::string problem;
        if (!readPrice(maps[i], p, problem)) return at(file, entry, problem);
        c.maps_[name] = p;
    }
    // The same second pass for maps: together the two loops demand exactly the known names.
    for (const std::string& name : mapNames())
        if (!c.maps_.count(name)) return at(file, "maps." + inQuotes(name), "is missing");
    return c;
}

kd::Result<Catalogue> Catalogue::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return kd::fail(path + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return parse(s.str(), path);
}

// If the game has 12 items for "jant" and the file lists 11 prices, this fails with both numbers
// in the message.
kd::Result<void> Catalogue::checkCounts(const std::map<std::string, int>& needed) const {
    for (const std::string& key : partKeys()) {
        auto it = needed.find(key);
        if (it == needed.end()) continue;
        int have = itemCount(key);
        if (have != it->second)
            return at(file_, "parts." + inQuotes(key),
                      std::to_string(have) + " prices, but the game has " +
                          std::to_string(it->second) + " items");
    }
    return {};
}

const std::vector<int>& Catalogue::prices(const std::string& key) const {
    // Static, so the reference returned for an unknown key outlives the call. For a known key the
    // reference points into this catalogue and lasts only as long as its tables.
    static const std::vector<int> none;
    auto it = parts_.find(key);
    return it == parts_.end() ? none : it->second;
}

int Catalogue::price(const std::string& key, int index) const {
    const std::vector<int>& p = prices(key);
    // In a list of three prices, index 2 is the last valid one; 3 gives -1. An unknown key has an
    // empty list, so it gives -1 as well.
    return index >= 0 && static_cast<std::size_t>(index) < p.size()
               ? p[static_cast<std::size_t>(index)]
               : -1;
}

int Catalogue::mapPrice(const std::string& name) const {
    auto it = maps_.find(name);
    return it == maps_.end() ? -1 : it->second;
}

const Catalogue& Catalogue::game() {
    // Tried once there is an engine to name the assets folder; asked before that (a Menu made
    // outside a scene), the book is empty and the next call tries again.
    if (gameSlot().empty() && !gameTried) {
        if (kd::Engine* e = kd::Engine::currentOrNull()) {
            if (kd::Result<void> r = loadGame(e->assetDir()); !r) kd::Log::error(r.error());
        }
    }
    return gameSlot();
}

kd::Result<void> Catalogue::loadGame(const std::string& assetDir) {
    // Set before the file is read, so a failure counts as the one automatic attempt. Calling
    // loadGame again still tries the file.
    gameTried = true;
    kd::Result<Catalogue> c = load((std::filesystem::path(assetDir) / "catalogue.json").string());
    if (!c) return kd::fail(c.error());
    if (kd::Result<void> r = c->checkCounts(ShopGrid::itemCounts()); !r) return r;
    // Reached only when the file and the counts have passed. The old tables are replaced, so
    // references taken earlier from prices() must not be kept across this.
    gameSlot() = std::move(c.value());
    return {};
}

void Catalogue::setGame(Catalogue c) {
    // Stops game() from loading the file over an installed catalogue, even an empty one.
    gameTried = true;
    gameSlot() = std::move(c);
}
