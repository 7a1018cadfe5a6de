// The shop's price book: the shipped file holds exactly the prices the shop sells at, every bad
// file is refused with the file and the entry named, and a bad file stops the game's start.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "garage/Catalogue.h"
#include "garage/Menu.h"
#include "garage/ShopGrid.h"
#include "tests/platform/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const fs::path kShipped = fs::path(KESTRALA_SOURCE_DIR) / "assets" / "catalogue.json";

/// A good catalogue: two items in every category, every map; `edit` then breaks it.
std::string catalogueText(const std::function<void(Json&)>& edit = {}) {
    Json j;
    j["comment"] = "test";
    for (const std::string& k : Catalogue::partKeys()) j["parts"][k] = Json::array({0, 500});
    for (const std::string& m : Catalogue::mapNames()) j["maps"][m] = 1000;
    if (edit) edit(j);
    return j.dump();
}

TEST(Catalogue, TheShippedFileHoldsTheShopsPricesAndTheGamesItemCounts) {
    kd::Result<Catalogue> c = Catalogue::load(kShipped.string());
    ASSERT_TRUE(c) << c.error();
    kd::Result<void> counts = c->checkCounts(ShopGrid::itemCounts());
    EXPECT_TRUE(counts) << counts.error();
    // The prices the shop sells at today.
    const Menu menu;
    const struct {
        const char* key;
        const std::vector<int>& prices;
    } rows[] = {
        {"jant", menu.rimPrice},          {"renk", menu.colorPrice},
        {"renkCam", menu.windowPrice},    {"egzoz", menu.exhausetPrice},
        {"spoyler", menu.spoylerPrice},   {"ton", menu.tamponOnPrice},
        {"tarka", menu.tamponArkaPrice},  {"tyan", menu.tamponYanPrice},
        {"roof", menu.roofPrice},         {"guard", menu.guardPrice},
        {"anten", menu.antenPrice},       {"decal", menu.decalPrice},
        {"hood", menu.hoodPrice},         {"detail", menu.detailPrice},
        {"detailon", menu.detailonPrice}, {"cover", menu.coverPrice},
        {"flag", menu.flagPrice},         {"camurlukL", menu.camurlukLPrice},
        {"neon", menu.neonPrice},         {"driver", menu.driverPrice},
        {"horn", menu.hornPrice},         {"engine", menu.enginePrice},
        {"far", menu.farPrice},           {"sis", menu.sisPrice},
    };
    ASSERT_EQ(std::size(rows), Catalogue::partKeys().size());
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(c->prices(r.key), r.prices);
        EXPECT_EQ(c->itemCount(r.key), static_cast<int>(r.prices.size()));
        EXPECT_EQ(c->price(r.key, 0), 0) << "the stock item is free";
        EXPECT_EQ(c->price(r.key, c->itemCount(r.key)), -1) << "past the list";
    }
    // Every map is for sale, dearer card by card.
    int last = 0;
    for (const char* m : {"Free", "City", "Night", "Snow", "Airport", "Seaport", "Drift", "Stunt",
                          "Race", "Offroad", "Mountain"}) {
        SCOPED_TRACE(m);
        EXPECT_GT(c->mapPrice(m), last);
        last = c->mapPrice(m);
    }
    EXPECT_EQ(c->mapPrice("Moon"), -1);
    EXPECT_EQ(c->itemCount("wheels"), 0);
}

TEST(Catalogue, ABadFileIsRefusedNamingTheEntry) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;  // the whole message after "cat.json: "
    };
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
        kd::Result<Catalogue> r = Catalogue::parse(c.text, "cat.json");
        ASSERT_FALSE(r);
        if (*c.message)
            EXPECT_EQ(r.error(), std::string("cat.json: ") + c.message);
        else
            EXPECT_EQ(r.error().rfind("cat.json: not JSON: ", 0), 0u) << r.error();
    }
    EXPECT_TRUE(Catalogue::parse(catalogueText(), "cat.json")) << "the unbroken base reads";
}

TEST(Catalogue, CountsThatDifferFromTheGamesItemsAreRefused) {
    kd::Result<Catalogue> c = Catalogue::parse(catalogueText(), "cat.json");
    ASSERT_TRUE(c) << c.error();
    EXPECT_TRUE(c->checkCounts({{"jant", 2}, {"renk", 2}}));
    kd::Result<void> r = c->checkCounts({{"jant", 2}, {"detail", 61}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "cat.json: parts.\"detail\": 2 prices, but the game has 61 items");
    EXPECT_TRUE(c->checkCounts({})) << "categories the game does not count are not checked";
}

TEST(Catalogue, AMissingFileIsNamed) {
    kd::Result<Catalogue> r = Catalogue::load("/nonexistent/kestrala/catalogue.json");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "/nonexistent/kestrala/catalogue.json: cannot be read");
}

TEST(Catalogue, AFailedGameLoadKeepsTheCatalogueInUse) {
    kd::test::TempDir dir;
    fs::create_directories(dir.path());
    std::ofstream(dir.path() / "catalogue.json") << catalogueText();
    ASSERT_TRUE(Catalogue::parse(catalogueText(), "x"));
    kd::Result<Catalogue> shipped = Catalogue::load(kShipped.string());
    ASSERT_TRUE(shipped);
    Catalogue::setGame(shipped.value());
    // Two items per category do not fit the game's tables.
    kd::Result<void> r = Catalogue::loadGame(dir.path().string());
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("catalogue.json: parts.\"jant\": 2 prices, but the game has 47 items"),
              std::string::npos)
        << r.error();
    EXPECT_EQ(Catalogue::game().itemCount("jant"), 47);
    EXPECT_TRUE(Catalogue::loadGame((fs::path(KESTRALA_SOURCE_DIR) / "assets").string()));
}

/// The game's start with an assets folder holding only `catalogue` (none when empty): the exit
/// status and what it printed.
std::pair<int, std::string> startWith(const std::string& catalogue) {
    kd::test::TempDir dir;
    fs::create_directories(dir.path());
    if (!catalogue.empty()) std::ofstream(dir.path() / "catalogue.json") << catalogue;
    std::string cmd = std::string(KESTRALA_BINARY) +
                      " --headless --memory-store --frames 1 --assets " + dir.path().string() +
                      " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, ""};
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(Catalogue, ABadCatalogueStopsTheGameBeforeAnyScene) {
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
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
        EXPECT_EQ(status, 2) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

}  // namespace
