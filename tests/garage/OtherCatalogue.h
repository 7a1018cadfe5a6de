#pragma once
// The shipped price book with every number changed (paid items and maps dearer by odd amounts,
// free items still free, the same item counts), installed as the game's for one test and the
// book in use given back after it.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "garage/Catalogue.h"

namespace cataloguetest {

/// A paid part's price in the changed book.
inline int changedPartPrice(int shipped) { return shipped == 0 ? 0 : shipped * 2 + 7; }
/// A map's price in the changed book.
inline int changedMapPrice(int shipped) { return shipped + 1111; }

/// The shipped catalogue with changedPartPrice / changedMapPrice applied to every number.
inline Catalogue changedCatalogue() {
    const std::filesystem::path shipped =
        std::filesystem::path(KESTRALA_SOURCE_DIR) / "assets" / "catalogue.json";
    kd::Result<Catalogue> base = Catalogue::load(shipped.string());
    EXPECT_TRUE(base) << base.error();
    nlohmann::ordered_json j;
    for (const std::string& k : Catalogue::partKeys()) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        if (base)
            for (int p : base->prices(k)) list.push_back(changedPartPrice(p));
        j["parts"][k] = list;
    }
    for (const std::string& m : Catalogue::mapNames())
        j["maps"][m] = changedMapPrice(base ? base->mapPrice(m) : 0);
    kd::Result<Catalogue> c = Catalogue::parse(j.dump(), "changed.json");
    EXPECT_TRUE(c) << c.error();
    return c ? c.value() : Catalogue();
}

/// Installs the changed book as the game's; the book in use before comes back at the end.
class ChangedCatalogue {
public:
    ChangedCatalogue() : before_(Catalogue::game()) { Catalogue::setGame(changedCatalogue()); }
    ~ChangedCatalogue() { Catalogue::setGame(before_); }
    ChangedCatalogue(const ChangedCatalogue&) = delete;
    ChangedCatalogue& operator=(const ChangedCatalogue&) = delete;

private:
    Catalogue before_;
};

}  // namespace cataloguetest
