/*
 * Answers catalogue questions about car parts from one fixed table of categories and counts. The
 * count of a category bounds the index in the lookups, which then build mesh, material, texture or
 * display names from it. Nothing is loaded here: callers get names, or an empty result when there
 * is nothing to show.
 */
#include "platform/render/CarParts.h"

#include <map>

namespace kd {

namespace {

// One category: the key callers pass in, and how many items it has, so valid indices run from 0 to
// count - 1.
struct Family {
    const char* key;
    int count;
};

// Categories and their item counts, in the catalogue's order: mesh parts, then textures.
const Family kFamilies[] = {
    {"jant", 47},   {"egzoz", 47},    {"spoyler", 32}, {"ton", 12},   {"tarka", 15},
    {"tyan", 10},   {"roof", 13},     {"guard", 22},   {"anten", 13}, {"decal", 22},
    {"hood", 22},   {"detail", 61},   {"detailon", 61}, {"flag", 14}, {"driver", 12},
    {"cover", 54},  {"camurlukL", 54},
};

}  // namespace

const std::vector<std::string>& CarParts::categories() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v;
        for (const Family& f : kFamilies) v.emplace_back(f.key);
        return v;
    }();
    return list;
}

int CarParts::count(const std::string& category) {
    for (const Family& f : kFamilies)
        if (category == f.key) return f.count;
    // An unknown category counts as empty, which makes every index fail the range checks below.
    return 0;
}

// Many items share few meshes, so the index wraps: "jant" 10 gives "rim_2", since 10 % 8 is 2.
// Categories without a branch here yield no pieces, even for a valid index.
std::vector<PartPiece> CarParts::pieces(const std::string& category, int index) {
    if (index < 0 || index >= count(category)) return {};
    auto one = [](std::string mesh, std::string material) {
        return std::vector<PartPiece>{PartPiece{std::move(mesh), std::move(material), {}, {}}};
    };
    if (category == "jant") return one("rim_" + std::to_string(index % 8), "rim");
    if (category == "spoyler") return one("spoiler_" + std::to_string(index % 4), "mat");
    if (category == "ton") return one("bumper_front_" + std::to_string(index % 3), "mat");
    if (category == "tarka") return one("bumper_rear_" + std::to_string(index % 3), "mat");
    if (category == "roof") return one("roof_" + std::to_string(index % 3), "mat");
    if (category == "driver") return one("driver_" + std::to_string(index % 3), "driver");
    return {};
}

std::string CarParts::textureName(const std::string& category, int index) {
    // Index 0 is refused here, unlike in `pieces`, so item 0 of a texture category has no texture
    // name.
    if (index <= 0 || index >= count(category)) return {};
    if (category == "cover") return "cover_" + std::to_string(index);
    if (category == "camurlukL") return "mudflap_" + std::to_string(index);
    return {};
}

std::string CarParts::itemName(const std::string& category, int index) {
    if (index < 0 || index >= count(category)) return {};
    return category + " " + std::to_string(index);
}

}  // namespace kd
