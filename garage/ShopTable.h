#pragma once
// The garage's part shop as a table: one row per part category (its saved keys, the Menu fields
// and handler it is reached by, and how its items reach the garage car), and the one controller
// every category's item buttons go through: select at once, or preview and offer; the buy
// question, the store panel, and the confirm and cancel of the purchase offered last.
//
//   categories()   the rows, in the order the menu start hides lock icons
//   fillPrices()   the one place prices reach a Menu: each row's list from the Catalogue
//   click()        an item button of a row

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Handle.h"

namespace kd {
class GameObject;
}  // namespace kd

class Menu;
class PendingPurchase;

using ShopObjectList = std::vector<kd::Ref<kd::GameObject>>;

/// How a category's items reach the garage car; each gets the menu and an item index.
struct ShopLook {
    std::function<void(Menu&, int)> select;   ///< item i becomes the car's selection
    std::function<void(Menu&, int)> preview;  ///< item i shows while the buy question is open
    std::function<void(Menu&, int)> restore;  ///< the saved item (read with default 0) shows again
    std::function<void(Menu&)> onPress;       ///< before anything else on every press, or empty
    std::function<void(Menu&, int)> bought;   ///< after a stored purchase of item i, or empty
};

/// How a category's item buttons picture their items (and where its item count comes from).
enum class ShopPicture {
    Mesh,        ///< a thumbnail of the car part (CarParts)
    Texture,     ///< the wrap or flap texture itself (CarParts)
    BodyColour,  ///< a swatch of the Menu's body colour table
    WindowTint,  ///< a swatch of its window tint table
    NeonColour,  ///< a swatch of its neon table; item 0 is "none"
    Horn,        ///< one picture for every horn clip
    Engine,      ///< one picture for every engine sound
    HeadLight,   ///< a star in the head-light flare's colour
    FogLight     ///< a star in the fog-light flare's colour
};

/// One part category of the garage.
struct ShopCategory {
    const char* key;     ///< selection key ("jant")
    const char* prefix;  ///< unlock prefix ("j_"): "j_5" is 1 once item 5 is bought
    const char* click;   ///< click handler on Menu ("JantClick"), taking the item index
    const char* priceField;
    std::vector<int> Menu::*prices;  ///< price by item index ("rimPrice")
    const char* lockField;
    ShopObjectList Menu::*locks;  ///< lock icon by item index ("rimLocks")
    const char* selectedField;
    int Menu::*selected;  ///< the selection read at menu start ("jant_str")
    int startDefault;     ///< what a fresh game shows (item 1 for the front bumper)
    const char* panelField;  ///< the category's garage panel ("Jant_btn")
    const char* listField;   ///< the object list it shows one of ("spoyler"), or null
    ShopObjectList Menu::*list;
    const char* alsoKey;  ///< a key that follows every stored selection ("egzozSound"), or null
    ShopPicture picture;  ///< what its item buttons show
    ShopLook look;
};

class ShopTable {
public:
    /// Every category, in the order of the lock table.
    static const std::vector<ShopCategory>& categories();
    /// The row of a selection key, or null.
    static const ShopCategory* find(std::string_view key);
    /// The selection keys of the rows, in their order (the categories the Catalogue prices).
    static const std::vector<std::string>& keys();
    /// Gives every price list of `m` the Catalogue's prices of its row (empty lists when the
    /// game has no catalogue).
    static void fillPrices(Menu& m);

    /// The store panel's sentence for a shortfall of `missing` money units ("You need 1,500
    /// more."), in the current language, the amount in the "N0" format.
    static std::string shortfallText(int missing);

    explicit ShopTable(Menu& menu) : menu_(&menu) {}

    /// Item `i` of row `category` was pressed: the stock item, a bought or a free one is selected
    /// at once; any other is previewed and offered, or the store panel shows when the balance is
    /// below its price.
    void click(std::size_t category, int i);
    /// The store panel's close button.
    void closeStorePanel();
    /// Hides the lock icon of every bought item of every category.
    void hideBoughtLocks();
    /// The purchase offered last (by the latest item press), or null.
    const std::shared_ptr<PendingPurchase>& pending() const { return pending_; }

private:
    friend class PendingPurchase;
    void confirm(std::size_t category, int i);
    void cancel(std::size_t category);
    void select(const ShopCategory& c, int i);
    void restore(const ShopCategory& c);

    Menu* menu_;
    std::shared_ptr<PendingPurchase> pending_;
};
