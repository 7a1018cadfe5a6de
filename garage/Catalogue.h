#pragma once
// The shop's price book, read from assets/catalogue.json: the price of every item of every part
// category (keyed by the saved key the shop uses, "jant", "renk", ... "sis") and of every
// free-roam map ("Free", "Night", ... "Seaport"). A category's item count is the length of its
// price list. The game loads it once at start-up; a missing, malformed or incomplete file stops
// the start with a message naming the file and the entry.
//
//   {"parts": {"jant": [0, 15000, ...], ...}, "maps": {"Free": 15000, ...}}
//
// Every category and every map must be there, nothing else; prices are whole numbers >= 0.
// A top-level "comment" is allowed and ignored.

#include <map>
#include <string>
#include <vector>

#include "platform/core/Result.h"

class Catalogue {
public:
    /// The part categories: the shop table's keys, in its order.
    static const std::vector<std::string>& partKeys();
    /// The free-roam maps: the names of the map screen's rows, in their order.
    static const std::vector<std::string>& mapNames();

    /// Reads and checks a catalogue file; `file` names it in messages.
    [[nodiscard]] static kd::Result<Catalogue> parse(std::string text, const std::string& file);
    /// Reads and checks the file at `path`.
    [[nodiscard]] static kd::Result<Catalogue> load(const std::string& path);

    /// Fails, naming the entry, when a category's item count differs from what the game has
    /// for it (`needed`: count by category key; keys missing there are not checked).
    [[nodiscard]] kd::Result<void> checkCounts(const std::map<std::string, int>& needed) const;

    /// Prices of a category by item index; empty for an unknown key.
    const std::vector<int>& prices(const std::string& key) const;
    /// Items of a category (0 for an unknown key).
    int itemCount(const std::string& key) const { return static_cast<int>(prices(key).size()); }
    /// Price of item `index`, or -1 outside the list.
    int price(const std::string& key, int index) const;
    /// Price of a map, or -1 for an unknown name.
    int mapPrice(const std::string& name) const;
    /// The file it was read from.
    const std::string& file() const { return file_; }
    bool empty() const { return parts_.empty(); }

    // ---- the game's catalogue ----
    /// The catalogue the game runs with. Loaded on first use from the current engine's assets
    /// folder when start-up has not loaded it (tests, tools); empty when that fails.
    static const Catalogue& game();
    /// Loads `<assetDir>/catalogue.json`, checks it against the game's item counts and makes it
    /// the game's catalogue; on failure the game's catalogue is left as it was.
    [[nodiscard]] static kd::Result<void> loadGame(const std::string& assetDir);
    /// Installs a catalogue as the game's (tests).
    static void setGame(Catalogue c);

private:
    std::string file_;
    std::map<std::string, std::vector<int>> parts_;
    std::map<std::string, int> maps_;
};
