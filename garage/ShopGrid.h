#pragma once
// The garage's item grids: what each part category's PartGrid shows (from the Catalogue and the
// car-part, colour and light tables) and how its built buttons join the shop (price tags, lock
// icons in the Menu's lock list of that category, owned items unlocked, the panel's pages).
// The categories and how their items are pictured are ShopTable's rows. Installed as PartGrid's
// provider and built hook when the game starts.

#include <map>
#include <string>
#include <vector>

#include "platform/ui/PartGrid.h"

class ShopGrid {
public:
    /// Item count the game's tables have for each category (the catalogue must match).
    static std::map<std::string, int> itemCounts();
    /// The pictures of a category's items; false for an unknown category or no catalogue.
    static bool items(const std::string& key, std::vector<kd::PartGridItem>& out);
    /// Prices, locks and pages of a grid just built.
    static void dress(kd::PartGrid& grid);
    /// Makes the two PartGrid callbacks the shop's (done once at start-up; again in tests).
    static void install();
};
