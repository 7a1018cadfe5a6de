/*
 * Builds the changed price book by loading the shipped one, writing its altered prices as JSON and
 * parsing that text into a new catalogue.
 */
#include "tests/garage/OtherCatalogue.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace cataloguetest {

/// The shipped catalogue with changedPartPrice / changedMapPrice applied to every number.
Catalogue changedCatalogue() {
    const std::filesystem::path shipped =
        std::filesystem::path(KESTRALA_SOURCE_DIR) / "assets" / "catalogue.json";
    kd::Result<Catalogue> base = Catalogue::load(shipped.string());
    EXPECT_TRUE(base) << base.error();
    nlohmann::ordered_json j;
    for (const std::string& k : Catalogue::partKeys()) {
        // Created as an array first, so a part without prices still appears as an empty list.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        if (base)
            for (int p : base->prices(k)) list.push_back(changedPartPrice(p));
        j["parts"][k] = list;
    }
    for (const std::string& m : Catalogue::mapNames())
        j["maps"][m] = changedMapPrice(base ? base->mapPrice(m) : 0);
    kd::Result<Catalogue> c = Catalogue::parse(j.dump(), "changed.json");
    EXPECT_TRUE(c) << c.error();
    // The expectations only record a failure, so a failed parse still needs a value to return.
    return c ? c.value() : Catalogue();
}

}  // namespace cataloguetest
