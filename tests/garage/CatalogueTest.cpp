// The shop's price book: the shipped file holds exactly the prices the shop sells at, every bad
// file is refused with the file and the entry named, and a bad file stops the game's start.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "garage/Catalogue.h"
#include "garage/ShopGrid.h"
#include "tests/platform/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The path starts from the KESTRALA_SOURCE_DIR macro, not from the directory the test is run in,
// so the price file checked is the one in the source tree.
const fs::path kShipped = fs::path(KESTRALA_SOURCE_DIR) / "assets" / "catalogue.json";

/// A good catalogue: two items in every category, every map; `edit` then breaks it.
std::string catalogueText(const std::function<void(Json&)>& edit = {}) {
    Json j;
    j["comment"] = "test";
    // The keys come from Catalogue itself, so the base gains a new category without a change here.
    // Item 0 is free and item 1 costs 500; tests that break item 1 replace an existing entry
    // rather than growing the list.
    for (const std::string& k : Catalogue::partKeys()) j["parts"][k] = Json::array({0, 500});
    for (const std::string& m : Catalogue::mapNames()) j["maps"][m] = 1000;
    // An empty std::function tests false, so a call without `edit` returns the base unbroken. The
    // edit works on the JSON tree before it is dumped, so it can put a wrong type or a missing key
    // anywhere and the text stays valid JSON.
    if (edit) edit(j);
    return j.dump();
}

/// Items `from`..`to` of a category cost `price`; items no run names are free.
struct PriceRun {
    // Both ends are included: {1, 2, 15000} prices items 1 and 2.
    int from, to, price;
};
struct PublishedPrices {
    const char* key;  ///< the category's selection key
    // Counts the free item 0 too, so the last valid item is `items` - 1: "jant" has 47 items and
    // its last run ends at 46.
    int items;
    std::initializer_list<PriceRun> runs;
};

// The garage's published price list, in money units, by category: what the shipped catalogue
// must hold.
const PublishedPrices kPublished[] = {
    {"jant", 47, {{1, 2, 15000}, {3, 10, 24000}, {11, 16, 32000}, {17, 20, 37000}, {21, 25, 39000},
                  {26, 30, 43000}, {31, 35, 47000}, {36, 40, 51000}, {41, 45, 55000}, {46, 46, 59000}}},
    {"renk", 21, {{1, 20, 12500}}},
    {"renkCam", 21, {{1, 20, 9000}}},
    {"egzoz", 47, {{1, 5, 20000}, {6, 10, 26000}, {11, 20, 28000}, {21, 25, 30000}, {26, 30, 36000},
                   {31, 40, 38000}, {41, 46, 41000}}},
    {"spoyler", 32, {{1, 10, 30000}, {11, 20, 35000}, {21, 30, 39000}, {31, 31, 43000}}},
    {"ton", 12, {{2, 3, 31000}, {4, 4, 34000}, {5, 5, 36000}, {6, 8, 38000}, {9, 11, 41000}}},
    {"tarka", 15, {{1, 3, 34000}, {4, 6, 36000}, {7, 9, 39000}, {10, 12, 41000}, {13, 14, 45000}}},
    {"tyan", 10, {{1, 2, 33000}, {3, 5, 35000}, {6, 8, 38000}, {9, 9, 41000}}},
    {"roof", 13, {{1, 1, 29000}, {2, 2, 31000}, {3, 4, 12000}, {5, 6, 17000}, {7, 7, 33000}, {8, 8, 35000},
                  {9, 9, 37000}, {10, 10, 39000}, {11, 11, 41000}, {12, 12, 43000}}},
    {"guard", 22, {{1, 3, 13000}, {4, 6, 17000}, {7, 9, 21000}, {10, 12, 25000}, {13, 15, 29000},
                   {16, 18, 33000}, {19, 21, 37000}}},
    {"anten", 13, {{1, 2, 20000}, {3, 3, 22000}, {4, 5, 21000}, {6, 6, 23000}, {7, 8, 22000}, {9, 9, 24000},
                   {10, 11, 25000}, {12, 12, 27000}}},
    {"decal", 22, {{1, 5, 10000}, {6, 10, 13000}, {11, 21, 15000}}},
    {"hood", 22, {{1, 5, 10000}, {6, 10, 13000}, {11, 21, 15000}}},
    {"detail", 61, {{1, 5, 7000}, {6, 10, 9000}, {11, 20, 11000}, {21, 28, 13000}, {29, 31, 15000},
                    {32, 47, 17000}, {48, 60, 19000}}},
    {"detailon", 61, {{1, 5, 7000}, {6, 10, 9000}, {11, 20, 11000}, {21, 28, 13000}, {29, 31, 15000},
                      {32, 47, 17000}, {48, 60, 19000}}},
    {"cover", 54, {{1, 5, 40000}, {6, 10, 48000}, {11, 20, 51000}, {21, 33, 57000}, {34, 46, 59000},
                   {47, 53, 61000}}},
    {"flag", 14, {{1, 13, 21000}}},
    {"camurlukL", 54, {{1, 53, 20000}}},
    {"neon", 21, {{1, 20, 19500}}},
    {"driver", 12, {{1, 4, 83000}, {5, 10, 98000}}},
    {"horn", 15, {{1, 10, 17500}, {11, 13, 24500}, {14, 14, 32500}}},
    {"engine", 19, {{1, 18, 31000}}},
    {"far", 12, {{1, 11, 9500}}},
    {"sis", 12, {{1, 11, 7500}}},
};

/// The price list a row of runs spells out.
std::vector<int> spelledOut(const PublishedPrices& row) {
    // Starting from zeros is what makes unnamed items free: item 0 everywhere, and also item 1 of
    // "ton", whose first run begins at 2.
    std::vector<int> p(static_cast<std::size_t>(row.items), 0);
    // The second bound keeps a run that reaches past the row's item count from writing outside the
    // vector. Where runs overlap, the later one wins.
    for (const PriceRun& r : row.runs)
        for (int i = r.from; i <= r.to && i < row.items; ++i) p[static_cast<std::size_t>(i)] = r.price;
    return p;
}

// The published map prices, in the order of the map cards.
const struct {
    // Prices are looked up by this name, so the order of the rows is not itself checked; only
    // their number is compared with the game's list.
    const char* name;
    int price;
} kMapPrices[] = {
    {"Free", 15000},    {"City", 20000},  {"Night", 25000}, {"Snow", 30000},
    {"Airport", 35000}, {"Seaport", 40000}, {"Drift", 45000}, {"Stunt", 50000},
    {"Race", 55000},    {"Offroad", 60000}, {"Mountain", 70000},
};

TEST(Catalogue, TheShippedFileHoldsThePublishedPricesAndTheGamesItemCounts) {
    kd::Result<Catalogue> c = Catalogue::load(kShipped.string());
    // An ASSERT, because everything below reads through `c` and needs a loaded catalogue.
    ASSERT_TRUE(c) << c.error();
    // Ties the price lists to the shop's own item counts, so a list with one price too many or too
    // few fails even before it is compared with the table above.
    kd::Result<void> counts = c->checkCounts(ShopGrid::itemCounts());
    EXPECT_TRUE(counts) << counts.error();
    // Every category the shop sells is published, in the shop's order.
    ASSERT_EQ(std::size(kPublished), Catalogue::partKeys().size());
    // The size check just above keeps partKeys()[k] in range, as one index walks both lists.
    for (std::size_t k = 0; k < std::size(kPublished); ++k) {
        const PublishedPrices& row = kPublished[k];
        SCOPED_TRACE(row.key);
        EXPECT_EQ(Catalogue::partKeys()[k], row.key);
        // Compares whole lists, so a missing or extra price fails as well as a wrong one.
        EXPECT_EQ(c->prices(row.key), spelledOut(row));
        EXPECT_EQ(c->itemCount(row.key), row.items);
        EXPECT_EQ(c->price(row.key, 0), 0) << "the stock item is free";
        // Items run from 0, so `row.items` is the first index past the end. The answer is -1 and
        // not 0, because 0 is a real price: free.
        EXPECT_EQ(c->price(row.key, row.items), -1) << "past the list";
    }
    // The loop below looks only at the maps named in the table, so without this check a map added
    // to the game would go unnoticed.
    ASSERT_EQ(std::size(kMapPrices), Catalogue::mapNames().size());
    for (const auto& m : kMapPrices) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(c->mapPrice(m.name), m.price);
    }
    // An unknown map must not look free, hence -1; an unknown category has a count of 0 instead.
    EXPECT_EQ(c->mapPrice("Moon"), -1);
    EXPECT_EQ(c->itemCount("wheels"), 0);
}

TEST(Catalogue, ABadFileIsRefusedNamingTheEntry) {
    struct Case {
        const char* what;
        std::string text;
        // Empty stands for the one case whose text comes from the JSON parser; there only the
        // start of the message is compared.
        const char* message;  // the whole message after "cat.json: "
    };
    // Each edited case changes a single entry of the good base, so the message can only be about
    // that entry. The price past int is 3000000000, above the 2147483647 a 32-bit int holds.
    const Case cases[] = {
        {"not JSON", "{\"parts\": ", ""},
        {"not an object", "[1, 2]", "expected an object with \"parts\" and \"maps\""},
        {"an unknown entry", catalogueText([](Json& j) { j["prices"] = 1; }),
         "\"prices\": unknown entry"},
        {"no parts", catalogueText([](Json& j) { j.erase("parts"); }), "\"parts\" is missing"},
        {"parts not an object", catalogueText([](Json& j) { j["parts"] = 3; }),
         "parts: expected an object, got number"},
        {"a category missing", catalogueText([](Json& j) { j["parts"].erase("sis"); }),
         "parts.\"sis\": is missing"},
        {"an unknown category",
         catalogueText([](Json& j) { j["parts"]["wheels"] = Json::array({0}); }),
         "parts.\"wheels\": no such part category"},
        {"a category not a list",
         catalogueText([](Json& j) { j["parts"]["renk"] = Json::object(); }),
         "parts.\"renk\": expected a list of prices, got object"},
        {"an empty list", catalogueText([](Json& j) { j["parts"]["neon"] = Json::array(); }),
         "parts.\"neon\": needs at least one item (item 0, the stock one)"},
        {"a negative price", catalogueText([](Json& j) { j["parts"]["jant"][1] = -5; }),
         "parts.\"jant\"[1]: a price cannot be negative (-5)"},
        {"a fraction", catalogueText([](Json& j) { j["parts"]["hood"][0] = 2.5; }),
         "parts.\"hood\"[0]: expected a whole number, got a fraction"},
        {"a text price", catalogueText([](Json& j) { j["parts"]["far"][1] = "9500"; }),
         "parts.\"far\"[1]: expected a whole number, got string"},
        {"a price past int", catalogueText([](Json& j) { j["parts"]["far"][1] = 3000000000LL; }),
         "parts.\"far\"[1]: too large for a price"},
        {"no maps", catalogueText([](Json& j) { j.erase("maps"); }), "\"maps\" is missing"},
        {"maps not an object", catalogueText([](Json& j) { j["maps"] = Json::array(); }),
         "maps: expected an object, got array"},
        {"a map missing", catalogueText([](Json& j) { j["maps"].erase("Seaport"); }),
         "maps.\"Seaport\": is missing"},
        {"an unknown map", catalogueText([](Json& j) { j["maps"]["Moon"] = 5; }),
         "maps.\"Moon\": no such map"},
        {"a negative map price", catalogueText([](Json& j) { j["maps"]["Night"] = -1; }),
         "maps.\"Night\": a price cannot be negative (-1)"},
        {"a map price not a number", catalogueText([](Json& j) { j["maps"]["City"] = true; }),
         "maps.\"City\": expected a whole number, got boolean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // parse takes the text itself; "cat.json" is no file on disk, just the name the message
        // must begin with.
        kd::Result<Catalogue> r = Catalogue::parse(c.text, "cat.json");
        ASSERT_FALSE(r);
        // rfind with position 0 can match only at the very start, so a result of 0 means the
        // message begins with that prefix.
        if (*c.message)
            EXPECT_EQ(r.error(), std::string("cat.json: ") + c.message);
        else
            EXPECT_EQ(r.error().rfind("cat.json: not JSON: ", 0), 0u) << r.error();
    }
    // Without this, a fault in the base could be the real cause of the refusals above.
    EXPECT_TRUE(Catalogue::parse(catalogueText(), "cat.json")) << "the unbroken base reads";
}

TEST(Catalogue, CountsThatDifferFromTheGamesItemsAreRefused) {
    // The base has two items in every category, which is what the counts below are set against.
    kd::Result<Catalogue> c = Catalogue::parse(catalogueText(), "cat.json");
    ASSERT_TRUE(c) << c.error();
    EXPECT_TRUE(c->checkCounts({{"jant", 2}, {"renk", 2}}));
    // "jant" agrees with its two prices and "detail" does not, so the message has to name the
    // second entry and give both numbers, 2 and 61.
    kd::Result<void> r = c->checkCounts({{"jant", 2}, {"detail", 61}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "cat.json: parts.\"detail\": 2 prices, but the game has 61 items");
    EXPECT_TRUE(c->checkCounts({})) << "categories the game does not count are not checked";
}

TEST(Catalogue, AMissingFileIsNamed) {
    // The path comes back in the message exactly as it was passed, so this text and the expected
    // one must change together.
    kd::Result<Catalogue> r = Catalogue::load("/nonexistent/kestrala/catalogue.json");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "/nonexistent/kestrala/catalogue.json: cannot be read");
}

// Puts the shipped catalogue in use, makes a load fail, then asks the game's catalogue for a
// count: 47 means the old one stayed, 2 would mean the refused one took its place.
TEST(Catalogue, AFailedGameLoadKeepsTheCatalogueInUse) {
    kd::test::TempDir dir;
    fs::create_directories(dir.path());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before loadGame reads it.
    std::ofstream(dir.path() / "catalogue.json") << catalogueText();
    // Shows that the text is well formed, so the failure below comes from the item counts and not
    // from parsing.
    ASSERT_TRUE(Catalogue::parse(catalogueText(), "x"));
    kd::Result<Catalogue> shipped = Catalogue::load(kShipped.string());
    ASSERT_TRUE(shipped);
    // The game's catalogue is shared by the whole process, so a test that changes it must leave a
    // usable one behind.
    Catalogue::setGame(shipped.value());
    // Two items per category do not fit the game's tables.
    kd::Result<void> r = Catalogue::loadGame(dir.path().string());
    ASSERT_FALSE(r);
    // Searched for rather than compared whole, because the message also holds the path of the
    // temporary folder.
    EXPECT_NE(r.error().find("catalogue.json: parts.\"jant\": 2 prices, but the game has 47 items"),
              std::string::npos)
        << r.error();
    EXPECT_EQ(Catalogue::game().itemCount("jant"), 47);
    // A load from the real assets folder still succeeds after the failed one.
    EXPECT_TRUE(Catalogue::loadGame((fs::path(KESTRALA_SOURCE_DIR) / "assets").string()));
}

/// The game's start with an assets folder holding only `catalogue` (none when empty): the exit
/// status and what it printed.
std::pair<int, std::string> startWith(const std::string& catalogue) {
    // Stays in scope until the function returns, so the folder is there for as long as the started
    // program needs it.
    kd::test::TempDir dir;
    fs::create_directories(dir.path());
    // An empty string writes no file at all, which is how the "missing" case is made.
    if (!catalogue.empty()) std::ofstream(dir.path() / "catalogue.json") << catalogue;
    // popen gives only the standard output, so the error output is joined to it; otherwise a
    // message printed there would be lost to the test.
    std::string cmd = std::string(KESTRALA_BINARY) +
                      " --headless --memory-store --frames 1 --assets " + dir.path().string() +
                      " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    // -1 cannot be an exit status of the program, so a failed start never passes for a refusal.
    if (!p) return {-1, ""};
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    // The output has been read to its end by now. pclose waits for the program and returns a wait
    // status, not the exit code, so it has to be unpacked below.
    int status = pclose(p);
    // A program ended by a signal has no exit code and gives -1, so a crash is not taken for the
    // orderly exit with 2.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(Catalogue, ABadCatalogueStopsTheGameBeforeAnyScene) {
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    // The last case passes the good base unchanged: it parses, and is refused only because its two
    // items per category do not match the game's 47 for "jant".
    const Case cases[] = {
        {"missing", "", "catalogue.json: cannot be read"},
        {"malformed", "{\"parts\"", "catalogue.json: not JSON"},
        {"a negative price", catalogueText([](Json& j) { j["parts"]["roof"][1] = -1; }),
         "catalogue.json: parts.\"roof\"[1]: a price cannot be negative (-1)"},
        {"counts off", catalogueText(),
         "catalogue.json: parts.\"jant\": 2 prices, but the game has 47 items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [status, out] = startWith(c.text);
        // The output is attached to both checks, since it is the only trace of what the started
        // program did.
        EXPECT_EQ(status, 2) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

}  // namespace
