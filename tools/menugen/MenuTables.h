#pragma once
// The compact tables the menu scene repeats: part categories, garage panels, mode buttons,
// map locks, link buttons, loading tips. Part prices and colour rows come from the game's Menu
// itself; the map prices live here, once, and go to both Reward_Free and the price tags.

#include <string>
#include <vector>

namespace menugen {

/// How a category's item buttons show their item.
enum class Look { Mesh, BodyColour, WindowTint, NeonColour, Texture, Horn, Engine, HeadLight, FogLight };

/// One part category, in the order the menu hides its lock icons.
struct Category {
    const char* key;        ///< selection key ("jant")
    const char* prefix;     ///< unlock prefix ("j_")
    const char* click;      ///< Menu handler of its item buttons ("JantClick")
    const char* list;       ///< Menu list of the car's objects or textures ("" for none)
    const char* locks;      ///< Menu list of its lock icons
    const char* panel;      ///< Menu field of its panel ("Jant_btn")
    const char* priceList;  ///< Menu price list ("rimPrice")
    Look look;
    const char* preview;    ///< extra handler on the "Menu" object for a sound preview ("")
};

/// What a garage panel holds besides its title and Back button.
enum class PanelKind { Items, Text, Suspension, Camber };

/// One garage panel, in the order of the category list.
struct Panel {
    const char* field;     ///< Menu field ("Jant_btn"); the panel's object has this name
    const char* open;      ///< Menu handler that slides it in
    const char* back;      ///< Menu handler that slides it out
    const char* category;  ///< selection key of its items, or the panel's own word for the rest
    PanelKind kind;
    const char* icon;      ///< sprite for the category button when no part picture fits
    const char* textField; ///< Text panels: the Menu TextField field
    const char* textHandler;  ///< Text panels: the Menu handler of its edit
};

/// One mode button of the mode screen.
struct Mode {
    const char* handler;  ///< Menu handler; also the button's name
    const char* key;      ///< string key of its label
    const char* icon;
    bool freeRoam;        ///< a free-roam map (else a levelled mode)
};

/// One lockable free-roam map, in the order of its card on the mode screen (the card's Mode row
/// gives its name and icon).
struct MapLock {
    const char* card;   ///< its card under Canvas/Modes/Cards (a Mode's handler)
    const char* row;    ///< Reward_Free's row word: MapBuy<row>, BuyPanel<row>, price<row>
    const char* lock;   ///< Reward_Free's lock field ("Lock_night")
    int price;          ///< money units
};

/// One link button of the main screen, in the order of GiftSocial.giftTags.
struct SocialLink {
    const char* name;     ///< object under Canvas/Main/Social
    const char* handler;  ///< GiftSocial handler
    const char* address;  ///< GiftSocial's address field it opens
    const char* icon;     ///< sprite
    const char* plate;    ///< the round plate's colour
    bool mid;             ///< pays the larger gift
};

const std::vector<Category>& categories();
const std::vector<Panel>& panels();
const std::vector<Mode>& modes();
const std::vector<MapLock>& mapLocks();
/// The mode button of `handler`, or null.
const Mode* findMode(const std::string& handler);
const std::vector<SocialLink>& socialLinks();
/// The nine loading tips' string keys.
std::vector<std::string> tipKeys();
/// The category of `key`, or null.
const Category* findCategory(const std::string& key);

}  // namespace menugen
