#pragma once
// The garage's item grids: what each part category's PartGrid shows (from the Catalogue and the
// car-part, colour and light tables) and how its built buttons join the shop (price tags, lock
// icons in the Menu's lock list of that category, owned items unlocked, the panel's pages).
// The categories and how their items are pictured are ShopTable's rows. Installed as PartGrid's
// provider and built hook when the game starts.
//
// Every button shows its item's state: a locked item its lock and price, an owned one (bought,
// free or the stock item) a tick where the price was, the fitted one (the saved selection) a
// frame as well. The shop re-marks a category's grid after every select and purchase.

#include <map>
#include <string>
#include <vector>

#include "platform/ui/PartGrid.h"

class ShopGrid {
public:
    /// What an item button shows about its item.
    enum class State {
        Locked,  ///< lock icon and price
        Owned,   ///< a tick instead of the price
        Fitted   ///< owned and the saved selection: the tick and a frame
    };
    /// The state of item `i` of the category `key` now (saved unlocks and selection, prices);
    /// Locked for an unknown category.
    static State state(const std::string& key, int i);
    /// The plate behind a button's picture: light under a dark picture, else the dark one.
    static kd::Color plateColour(const kd::PartGridItem& item);
    /// Marks every button of a built grid with its item's state.
    static void mark(kd::PartGrid& grid);
    /// Marks again the built grids of category `key` (after a select or a purchase).
    static void refresh(const std::string& key);

    /// Item count the game's tables have for each category (the catalogue must match).
    static std::map<std::string, int> itemCounts();
    /// The pictures of a category's items; false for an unknown category or no catalogue.
    static bool items(const std::string& key, std::vector<kd::PartGridItem>& out);
    /// Prices, locks and pages of a grid just built.
    static void dress(kd::PartGrid& grid);
    /// Makes the two PartGrid callbacks the shop's (done once at start-up; again in tests).
    static void install();
};
