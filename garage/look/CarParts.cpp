/*
 * Answers lookups on the car's parts by category key and item number. One static table of keys and
 * counts sets both the listing order and the limits: the lookups for pieces, textures and names
 * first test the index against it and return an empty result when it fails, then build the answer
 * or pass on to partcatalog or partTextureName. A new item therefore has to raise its count here
 * before it can be reached.
 */
#include "garage/look/CarParts.h"

#include <map>

#include "garage/look/PartCatalog.h"
#include "garage/look/PartTextures.h"

namespace kd {

namespace {

struct Family {
    const char* key;
    int count;
};

// Categories and their item counts, in the catalogue's order: mesh parts, then textures.
const Family kFamilies[] = {
    {"jant", 47},  {"egzoz", 47},     {"spoyler", 32},  {"ton", 12},   {"tarka", 15},
    {"tyan", 10},  {"roof", 13},      {"guard", 22},    {"anten", 13}, {"decal", 22},
    {"hood", 22},  {"detail", 61},    {"detailon", 61}, {"flag", 14},  {"driver", 12},
    {"cover", 54}, {"camurlukL", 54},
};

}  // namespace

const std::vector<std::string>& CarParts::categories() {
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
    // A count of 0 makes the index tests below reject every index of an unknown category.
    return 0;
}

std::vector<PartPiece> CarParts::pieces(const std::string& category, int index) {
    if (index < 0 || index >= count(category)) return {};
    std::vector<PartPiece> out;
    // The strings are moved out of the temporary list; the mesh builder is dropped, since callers
    // get only names and a position.
    for (partcatalog::PieceDef& p : partcatalog::pieces(category, index))
        out.push_back(PartPiece{std::move(p.mesh), std::move(p.material), p.position, {}});
    return out;
}

std::string CarParts::textureName(const std::string& category, int index) {
    if (index <= 0 || index >= count(category)) return {};
    if (category == "cover") return "cover_" + std::to_string(index);
    if (category == "camurlukL") return "mudflap_" + std::to_string(index);
    return {};
}

std::string CarParts::itemName(const std::string& category, int index) {
    if (index < 0 || index >= count(category)) return {};
    if (category == "cover" || category == "camurlukL") {
        if (index == 0) return category == "cover" ? "No wrap" : "No mud flaps";
        return partTextureName(category, index);
    }
    return partcatalog::name(category, index);
}

}  // namespace kd
