// The shipped menu scene as the game loads it: every shop item has
// a button that calls its category's handler with its own index, a price tag with its price and
// a lock icon that shows exactly when it costs money; every part list holds one object per item;
// every garage panel opens and closes through its own handlers; the popups sit on their own
// canvas; every text key exists in every language. The mode screen's map cards are covered by
// their locks, each lock opens its own buy panel whose buttons serve that map; the link buttons
// and the promotion are wired to their components.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "freeroam/CrossPromotion.h"
#include "freeroam/GiftSocial.h"
#include "freeroam/Reward_Free.h"
#include "garage/Catalogue.h"
#include "garage/FourJants.h"
#include "garage/Menu.h"
#include "garage/PanelPages.h"
#include "garage/PriceTag.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Font.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/input/Input.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/Localization.h"
#include "platform/ui/LocalizedText.h"
#include "platform/core/Log.h"
#include "platform/services/NumberFormat.h"
#include "platform/ui/RawImage.h"
#include "platform/render/TextureLibrary.h"
#include "platform/services/Reachability.h"
#include "platform/services/RewardedVideo.h"
#include "platform/store/SavedStore.h"
#include "platform/scene/Scene.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/UiSystem.h"
#include "state/Utilities.h"

namespace {

namespace fs = std::filesystem;

/// One shop category as a player meets it in the garage.
struct Shop {
    // The first four strings are looked up or compared by name while the test runs. menuField
    // throws for a Menu field it cannot find, so a renamed field shows up as a failing test and
    // not as a compile error.
    const char* panel;    // Menu field of its panel
    const char* click;    // handler of its item buttons
    const char* locks;    // Menu field of its lock icons
    const char* prices;   // Menu price list
    // When this is set, a button must have exactly two bindings: the click handler first, then
    // this one with the same item index. When it is empty, exactly one binding is expected.
    const char* preview;  // second handler of each button ("" for none)
};

// The item a fresh game has fitted in the category of a click handler.
int freshSelection(const std::string& click) {
    // Walks the shop table for the category with this click handler and returns its startDefault.
    // If there is none, the test is marked as failed but goes on with -1, which equals no item
    // index, so no item is then expected to have its frame lit.
    for (const ShopCategory& c : ShopTable::categories())
        if (click == c.click) return c.startDefault;
    ADD_FAILURE() << "no category clicks " << click;
    return -1;
}

// The spellings are lookup keys and must stay letter for letter: coverClick and camurlukLClick
// begin in lower case, and exhausetPrice is the name the field is registered under. Correcting one
// only here breaks the lookup or the comparison with the button's handler.
const Shop kShops[] = {
    {"Jant_btn", "JantClick", "rimLocks", "rimPrice", ""},
    {"Renk_btn", "ColorClick", "colorLocks", "colorPrice", ""},
    {"Cam_btn", "WindowClick", "windowLocks", "windowPrice", ""},
    {"Egzoz_btn", "ExhaustClick", "exhaustLocks", "exhausetPrice", ""},
    {"Spoyler_btn", "SpoilerClick", "spoylerLocks", "spoylerPrice", ""},
    {"TamponOn_btn", "TamponOnClick", "tOnLocks", "tamponOnPrice", ""},
    {"TamponArka_btn", "TamponArkaClick", "tArkaLocks", "tamponArkaPrice", ""},
    {"TamponYan_btn", "TamponYanClick", "tYanLocks", "tamponYanPrice", ""},
    {"Roof_btn", "RoofClick", "roofLocks", "roofPrice", ""},
    {"Guard_btn", "GuardClick", "guardLocks", "guardPrice", ""},
    {"Anten_btn", "AntenClick", "antenLocks", "antenPrice", ""},
    {"Decal_btn", "DecalClick", "decalLocks", "decalPrice", ""},
    {"Hood_btn", "HoodClick", "hoodLocks", "hoodPrice", ""},
    {"Detail_btn", "DetailClick", "detailLocks", "detailPrice", ""},
    {"Detailon_btn", "DetailonClick", "detailonLocks", "detailonPrice", ""},
    {"Cover_btn", "coverClick", "coverLocks", "coverPrice", ""},
    {"Flag_btn", "FlagClick", "flagLocks", "flagPrice", ""},
    {"CamurlukL_btn", "camurlukLClick", "camurlukLLocks", "camurlukLPrice", ""},
    {"Neon_btn", "NeonClick", "neonLocks", "neonPrice", ""},
    {"Driver_btn", "DriverClick", "driverLocks", "driverPrice", ""},
    {"Horn_btn", "HornClick", "hornLocks", "hornPrice", "HornMenu.PlayHorns"},
    {"Engine_btn", "EngineClick", "engineLocks", "enginePrice", "EngineMenu.PlayEngines"},
    {"Far_btn", "FarClick", "farLocks", "farPrice", ""},
    {"Sis_btn", "SisClick", "sisLocks", "sisPrice", ""},
};

/// The car's part lists: one object per item, the stock one on show after the start.
struct PartList {
    const char* list;
    const char* prices;
    int shownAtStart;  // the item a fresh game shows
};

// Item 0 is on show at the start in these lists except tamponOn, which starts with item 1. The
// price list gives the number of items its part list must have.
const PartList kPartLists[] = {
    {"egzoz", "exhausetPrice", 0}, {"spoyler", "spoylerPrice", 0}, {"tamponOn", "tamponOnPrice", 1},
    {"tamponArka", "tamponArkaPrice", 0}, {"tamponYan", "tamponYanPrice", 0}, {"roof", "roofPrice", 0},
    {"guard", "guardPrice", 0}, {"anten", "antenPrice", 0}, {"decal", "decalPrice", 0},
    {"hood", "hoodPrice", 0}, {"detail", "detailPrice", 0}, {"detailon", "detailonPrice", 0},
    {"flag", "flagPrice", 0}, {"driver", "driverPrice", 0},
};

/// The garage's panels and the handlers that slide them in and out.
struct PanelRow {
    // All three names are written out because they do not follow one pattern: Detailon_btn is
    // opened by DetailOn and closed by Detail_onback.
    const char* field;
    const char* open;
    const char* back;
};

// Holds more panels than kShops: Suspansiyon, Camber, Plaka, CamArka and CamOn open and close like
// the others but have no row of items for sale there. A new shop panel needs a row in both tables.
const PanelRow kPanels[] = {
    {"Renk_btn", "Renk", "Renk_back"}, {"Jant_btn", "Jant", "Jant_back"}, {"Neon_btn", "Neon", "Neon_back"},
    {"Spoyler_btn", "Spoyler", "Spoyler_back"}, {"TamponOn_btn", "TamponOn", "TamponOn_back"},
    {"TamponArka_btn", "TamponArka", "TamponArka_back"}, {"TamponYan_btn", "TamponYan", "TamponYan_back"},
    {"Roof_btn", "Roof", "Roof_back"}, {"Flag_btn", "Flag", "Flag_back"}, {"Guard_btn", "Guard", "Guard_back"},
    {"Anten_btn", "Anten", "Anten_back"}, {"Decal_btn", "Decal", "Decal_back"}, {"Hood_btn", "Hood", "Hood_back"},
    {"Detail_btn", "Detail", "Detail_back"}, {"Detailon_btn", "DetailOn", "Detail_onback"},
    {"Cover_btn", "Cover", "Cover_back"}, {"CamurlukL_btn", "CamurlukL", "CamurlukL_back"},
    {"Egzoz_btn", "Egzoz", "Egzoz_back"}, {"Cam_btn", "Cam", "Cam_back"},
    {"Suspansiyon_btn", "Suspansiyon", "Suspansiyon_back"}, {"Camber_btn", "Camber", "Camber_back"},
    {"Plaka_btn", "Plaka", "Plaka_back"}, {"CamArka_btn", "CamArka", "CamArka_back"},
    {"CamOn_btn", "CamOn", "CamOn_back"}, {"Driver_btn", "Driver", "Driver_back"},
    {"Horn_btn", "Horn", "Horn_back"}, {"Engine_btn", "Engine", "Engine_back"}, {"Far_btn", "Far", "Far_back"},
    {"Sis_btn", "Sis", "Sis_back"},
};

// Handler names as they are bound to the mode screen's buttons. The card names of kMaps appear
// here as well, since a map's card stays a mode button underneath its lock.
const char* const kModeHandlers[] = {
    "Free", "City", "Career", "CareerNew", "Parking", "Parkfloor", "Lap", "Lapnew", "Breake", "Ramp",
    "Checkpoint", "CheckpointNew", "Drift_Mode", "Offroad_Mode", "Mountain_Mode", "Night_Mode",
    "Stunt_Mode", "Race_Mode", "Snow_Mode", "Airport_Mode", "Seaport_Mode",
};

/// One free-roam map as the mode screen offers it, in the order of the cards.
struct MapRow {
    const char* card;  // its card under Canvas/Modes/Cards
    const char* row;   // BuyPanel<row>, MapBuy<row>, NetConnetcCheck<row>
    const char* name;  // string key of its title
    const char* key;   // saved key of a bought map
    // Pointers to members: rf->*m.lock picks this row's field out of the Reward_Free in the loaded
    // scene. One loop can so serve every map, and a misspelt field stops the build, unlike the
    // names kept as strings.
    kd::Ref<kd::GameObject> Reward_Free::*lock;
    kd::Ref<kd::GameObject> Reward_Free::*panel;
    int Reward_Free::*price;
    // Points at a static member, not at a field of one object. The flag therefore outlives the
    // engine and the scene, which is why the fixture resets the run flags both before and after a
    // test.
    bool* flag;
};

// The order matters. One test expects prices to rise from row to row with only the first within
// the starting balance, and the video test takes rows further down to be still locked.
const MapRow kMaps[] = {
    {"Free", "Free", "map_free", "LockFree", &Reward_Free::Lock_free, &Reward_Free::BuyPanelFree,
     &Reward_Free::priceFree, &Reward_Free::izlendimi_free},
    {"City", "City", "map_city", "LockCity", &Reward_Free::Lock_city, &Reward_Free::BuyPanelCity,
     &Reward_Free::priceCity, &Reward_Free::izlendimi_city},
    {"Night_Mode", "Night", "map_night", "LockNight", &Reward_Free::Lock_night, &Reward_Free::BuyPanelNight,
     &Reward_Free::priceNight, &Reward_Free::izlendimi_night},
    {"Snow_Mode", "Snow", "map_snow", "LockSnow", &Reward_Free::Lock_snow, &Reward_Free::BuyPanelSnow,
     &Reward_Free::priceSnow, &Reward_Free::izlendimi_snow},
    {"Airport_Mode", "Airport", "map_airport", "LockAirport", &Reward_Free::Lock_airport,
     &Reward_Free::BuyPanelAirport, &Reward_Free::priceAirport, &Reward_Free::izlendimi_airport},
    {"Seaport_Mode", "Seaport", "map_seaport", "LockSeaport", &Reward_Free::Lock_seaport,
     &Reward_Free::BuyPanelSeaport, &Reward_Free::priceSeaport, &Reward_Free::izlendimi_seaport},
    {"Drift_Mode", "Drift", "map_drift", "LockDrift", &Reward_Free::Lock_drift, &Reward_Free::BuyPanelDrift,
     &Reward_Free::priceDrift, &Reward_Free::izlendimi_drift},
    {"Stunt_Mode", "Stunt", "map_stunt", "LockStunt", &Reward_Free::Lock_stunt, &Reward_Free::BuyPanelStunt,
     &Reward_Free::priceStunt, &Reward_Free::izlendimi_stunt},
    {"Race_Mode", "Race", "map_race", "LockRace", &Reward_Free::Lock_race, &Reward_Free::BuyPanelRace,
     &Reward_Free::priceRace, &Reward_Free::izlendimi_race},
    {"Offroad_Mode", "Offroad", "map_offroad", "LockOffroad", &Reward_Free::Lock_offroad,
     &Reward_Free::BuyPanelOffroad, &Reward_Free::priceOffroad, &Reward_Free::izlendimi_offroad},
    {"Mountain_Mode", "Mountain", "map_mountain", "LockMountain", &Reward_Free::Lock_mountain,
     &Reward_Free::BuyPanelMountain, &Reward_Free::priceMountain, &Reward_Free::izlendimi_mountain},
};

/// The main screen's link buttons in the order of GiftSocial.giftTags.
struct SocialRow {
    const char* name;
    const char* handler;
    const char* address;  // GiftSocial's field with the link it opens
    const char* flag;     // saved once the gift is on its way
    int gift;
};

// Row i belongs to giftTags[i], so a button added or moved in the scene needs the same change
// here. More pays MidGift, the other rows pay Gift.
const SocialRow kSocial[] = {
    {"Facebook", "Facebook", "face", "face", GiftSocial::Gift},
    {"Instagram", "instagram", "insta", "insta", GiftSocial::Gift},
    {"Youtube", "Youtube", "tube", "tube", GiftSocial::Gift},
    {"Rate", "Rate", "rate", "rate", GiftSocial::Gift},
    {"More", "More", "more", "more", GiftSocial::MidGift},
};

/// A registered text field of a component, by name (private ones too).
const std::string& textField(const kd::Component& c, const char* type, const std::string& name) {
    // Looks the component type up in the registry, then the field, and reads the string at the
    // field's address inside the given object. The kind is tested before the cast because the cast
    // itself checks nothing. A wrong name throws, which GoogleTest reports as a failure of the
    // running test.
    const kd::ComponentType* t = kd::TypeRegistry::instance().find(type);
    const kd::FieldInfo* f = t ? t->findField(name) : nullptr;
    if (!f || f->type->kind != kd::FieldKind::Text) throw std::runtime_error(std::string(type) + " has no text field " + name);
    return *static_cast<const std::string*>(f->address(const_cast<kd::Component*>(&c)));
}

/// A registered field of the Menu, by name.
template <class T>
T& menuField(Menu& m, const std::string& name) {
    // T must be the exact type of the registered field, because only the name is checked here:
    // std::vector<int> for a price list, kd::Ref<kd::GameObject> for a panel. The result refers to
    // the live field of the Menu, so a caller sees later changes through the same reference.
    const kd::ComponentType* t = kd::TypeRegistry::instance().find("Menu");
    const kd::FieldInfo* f = t ? t->findField(name) : nullptr;
    if (!f) throw std::runtime_error("Menu has no field " + name);
    return *static_cast<T*>(f->address(&m));
}

/// A binding of `handler` (Type.Name) without an argument on the object at `target`.
bool callsOn(const kd::HandlerBinding& b, const std::string& handler, const kd::GameObject* target) {
    // A null target gives false even if the binding's own target is null too, so a mistyped path
    // passed in through find() cannot match by accident. The argument must be unset; an int
    // argument, even 0, does not match.
    return b.typeName + "." + b.handler == handler && b.target.get() == target && target &&
           std::holds_alternative<std::monostate>(b.arg);
}

bool calls(const kd::HandlerBinding& b, const std::string& handler, int arg) {
    // get_if gives null when the argument is not an int, so a binding without an argument fails
    // instead of passing as index 0. The target object is not compared here.
    const int* a = std::get_if<int>(&b.arg);
    return b.typeName + "." + b.handler == handler && a && *a == arg;
}

bool under(const kd::GameObject* g, const kd::GameObject* root) {
    // Climbs from g through its parents. An object counts as being under itself, and a null g or a
    // null root gives false, because the loop ends before it would compare a null.
    for (const kd::GameObject* p = g; p; p = p->transform().parent())
        if (p == root) return true;
    return false;
}

// Loads the real menu scene into a new engine for each test and runs one frame. Run flags, screen
// size, reachability, store, number culture and log echo are set through static or free functions
// and are not part of the engine, so SetUp fixes their values before the scene loads.
class MenuScene : public ::testing::Test {
protected:
    void SetUp() override {
        kd::Log::setEcho(false);
        // Maps unlocked by a video in an earlier test would otherwise still count as unlocked and
        // their locks would be missing.
        Reward_Free::resetRunFlags();
        kd::Input::setScreenSize(1280, 720);
        // Offline at start: the promotion (shown from the second menu start of a run on) would
        // cover the screens under test. Tests that need the internet switch it on after.
        kd::Reachability::setOverride(kd::NetworkReachability::NotReachable);
        // Has to come before the scene loads and its first frame runs, so that the menu starts
        // with the default balance and nothing bought instead of with stored progress.
        previousStore_ = kd::installSavedStore(kd::makeMemoryStore());
        // The expected texts, such as "24,000", use a comma between thousands; another culture
        // could group the digits differently.
        kd::NumberFormat::setCulture("en-US");
        engine_ = std::make_unique<kd::Engine>();
        engine_->setAssetDir((fs::path(KESTRALA_SOURCE_DIR) / "assets").string());
        kd::Result<void> r = engine_->loadNow("menu");
        // A fatal failure in SetUp skips the test body, but TearDown still runs. The former store
        // has been saved by this point, so it is put back properly even when the scene does not
        // load.
        ASSERT_TRUE(r.ok()) << r.error();
        engine_->frame(1.0 / 60);  // the Menu's start-up
        menu_ = engine_->scene().findObjectOfType<Menu>();
        ASSERT_NE(menu_, nullptr);
    }
    void TearDown() override {
        // The engine goes first, while the in-memory store is still installed, so whatever the
        // scene reads or writes while it is torn down does not reach the former store.
        engine_.reset();
        Reward_Free::resetRunFlags();
        kd::Reachability::setOverride(std::nullopt);
        kd::RewardedVideo::reset();
        kd::LinkOpener::clearOpened();
        kd::NumberFormat::setCulture("");
        kd::installSavedStore(std::move(previousStore_));
        kd::Log::setEcho(true);
    }
    kd::GameObject* find(const std::string& path) { return engine_->scene().findPath(path); }

    /// Slides the mode screen in as Play does, to the end of its slide.
    Reward_Free* openModes() {
        menu_->Play();
        // 75 frames of 1/60 s are 1.25 s, enough for the slide to finish. The tests then read
        // screen positions and tap, which would miss their mark while the screen is still moving.
        // Invalidating afterwards makes the UI work its layout out again from the final positions.
        for (int i = 0; i < 75; ++i) engine_->frame(1.0 / 60);
        kd::UiSystem::invalidate();
        return find("Canvas/Modes")->getComponent<Reward_Free>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->frame(1.0 / 60);
    }
    /// A tap on the object's widget, as a finger's; false when it has none or it is inactive.
    bool tap(const std::string& path) {
        // A path that finds nothing gives false as well, so ASSERT_TRUE(tap(...)) also catches an
        // object that was renamed or moved in the scene.
        kd::GameObject* g = find(path);
        return g && kd::EventSystem::click(*g);
    }

    std::unique_ptr<kd::Engine> engine_;
    // Not owned: it points into the scene held by engine_ and must not be used once the engine has
    // been reset.
    Menu* menu_ = nullptr;
    std::unique_ptr<kd::SavedStore> previousStore_;
};

// Takes the lock list as the guide: lock i belongs to item i, its parent is the item's button, and
// price, handler argument and object name must all agree with that same i.
TEST_F(MenuScene, EveryItemButtonSellsItsOwnItem) {
    for (const Shop& s : kShops) {
        SCOPED_TRACE(s.panel);
        // Taken by reference before the panel opens. The same variable is first seen empty and
        // then filled, and no second lookup is needed.
        auto& locks = menuField<std::vector<kd::Ref<kd::GameObject>>>(*menu_, s.locks);
        auto& prices = menuField<std::vector<int>>(*menu_, s.prices);
        kd::GameObject* panel = menuField<kd::Ref<kd::GameObject>>(*menu_, s.panel).get();
        ASSERT_NE(panel, nullptr);
        // The item buttons are made when the panel first opens.
        EXPECT_TRUE(locks.empty()) << "built before the panel opened";
        // Activating the panel is what builds its buttons, and the lists are read straight
        // afterwards without a frame in between. Code that delays the building to the next frame
        // would fail at the size check.
        panel->setActive(true);
        ASSERT_EQ(locks.size(), prices.size());
        // insert reports false for a pointer it already holds, which is how two locks on one
        // button are noticed.
        std::set<kd::GameObject*> buttons;
        for (std::size_t i = 0; i < locks.size(); ++i) {
            SCOPED_TRACE(i);
            kd::GameObject* lock = locks[i].get();
            ASSERT_NE(lock, nullptr);
            // A fresh game owns nothing: the lock shows on every item that costs money.
            EXPECT_EQ(lock->activeSelf(), prices[i] != 0);
            kd::GameObject* button = lock->transform().parent();
            EXPECT_TRUE(buttons.insert(button).second) << "two items share a button";
            EXPECT_TRUE(under(button, panel)) << button->path() << " is not on its panel";
            kd::Button* b = button->getComponent<kd::Button>();
            ASSERT_NE(b, nullptr);
            // Must stop the test if it fails, because the next check reads element 0.
            ASSERT_FALSE(b->onClick.empty());
            EXPECT_TRUE(calls(b->onClick[0], std::string("Menu.") + s.click, static_cast<int>(i)));
            if (*s.preview) {
                ASSERT_EQ(b->onClick.size(), 2u);
                EXPECT_TRUE(calls(b->onClick[1], s.preview, static_cast<int>(i)));
            } else {
                EXPECT_EQ(b->onClick.size(), 1u);
            }
            // The true includes inactive objects. The tag of an item that is already owned is
            // hidden, and without it the search would find nothing on that item.
            PriceTag* tag = button->getComponentInChildren<PriceTag>(true);
            ASSERT_NE(tag, nullptr);
            EXPECT_EQ(tag->price, prices[i]);
            // The fitted item's frame, the picture's plate, picture, price, lock and the owned
            // tick, nothing else.
            const char* const parts[] = {"Frame", "Plate", "Pic", "Price", "Lock", "Mark"};
            // The count is checked as fatal before the loop asks for child(k), and it also rules
            // out a seventh child that the name checks would not notice.
            ASSERT_EQ(button->transform().childCount(), static_cast<int>(std::size(parts)));
            for (int k = 0; k < static_cast<int>(std::size(parts)); ++k)
                EXPECT_EQ(button->transform().child(k)->name(), parts[k]);
            // A fresh game: the stock item owned and fitted (tick and frame, no price), the rest
            // locked with their price showing.
            const bool owned = prices[i] == 0;
            EXPECT_EQ(button->transform().find("Mark")->activeSelf(), owned);
            EXPECT_EQ(button->transform().find("Price")->activeSelf(), !owned);
            // The frame follows the category's startDefault and not the price or index 0, so a
            // category whose fresh choice is a later item is checked correctly.
            EXPECT_EQ(button->transform().find("Frame")->activeSelf(), static_cast<int>(i) == freshSelection(s.click));
            EXPECT_EQ(button->name(), "Item" + std::to_string(i));
        }
    }
}

TEST_F(MenuScene, AnOpenedPanelHoldsTheButtonsTheSceneAlwaysHad) {
    // Each button where it always was: page p of 12, six to a row, and what its picture shows.
    struct Row {
        const char* open;   // Menu handler that opens the panel
        const char* click;  // the handler its buttons call
        const char* path;   // the button
        int index;          // its item
        const char* price;  // the tag's text
        bool locked;        // the lock shows
        const char* picture;  // the RawImage texture, or "sprite:NAME" for an Image
        // Follows from the index. Item 46: 46 / 12 = 3, so Page4; 46 % 12 = 10, which is column 4
        // of the second row. Columns are 160 apart from -400, giving x = -400 + 4 * 160 = 240;
        // rows are 120 apart from 38, giving y = -82.
        float x, y;           // on its page
    };
    // The rows cover first and last places on a page, both rows of buttons, free and priced items,
    // and both ways of showing a picture. Jant has three rows but stays one panel: opening it
    // again must leave its buttons as they were.
    const Row rows[] = {
        {"Jant", "JantClick", "Canvas/Panels/Jant_btn/Sheet/Page1/Item0", 0, "FREE", false, "thumb_jant_0", -400, 38},
        {"Jant", "JantClick", "Canvas/Panels/Jant_btn/Sheet/Page1/Item7", 7, "24,000", true, "thumb_jant_7", -240, -82},
        {"Jant", "JantClick", "Canvas/Panels/Jant_btn/Sheet/Page4/Item46", 46, "59,000", true, "thumb_jant_46", 240, -82},
        {"Renk", "ColorClick", "Canvas/Panels/Renk_btn/Sheet/Page2/Item20", 20, "12,500", true, "sprite:circle", -80, -82},
        {"Detail", "DetailClick", "Canvas/Panels/Detail_btn/Sheet/Page1/Item0", 0, "FREE", false, "sprite:close", -400, 38},
        {"Detail", "DetailClick", "Canvas/Panels/Detail_btn/Sheet/Page6/Item60", 60, "19,000", true, "thumb_detail_60", -400,
         38},
        {"Cover", "coverClick", "Canvas/Panels/Cover_btn/Sheet/Page5/Item53", 53, "61,000", true, "cover_53", 400, 38},
        {"Horn", "HornClick", "Canvas/Panels/Horn_btn/Sheet/Page2/Item14", 14, "32,500", true, "sprite:horn", -80, 38},
        {"Sis", "SisClick", "Canvas/Panels/Sis_btn/Sheet/Page1/Item11", 11, "7,500", true, "sprite:star", 400, -82},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        // Calls the handler by name through a binding with no argument, the same kind of record
        // that sits in a button's onClick, so r.open must be a registered handler of Menu.
        kd::invoke(kd::HandlerBinding{kd::Ref<kd::GameObject>(&menu_->gameObject()), "Menu", r.open, {}});
        kd::GameObject* b = find(r.path);
        ASSERT_NE(b, nullptr);
        EXPECT_FLOAT_EQ(b->transform().localPosition().x, r.x);
        EXPECT_FLOAT_EQ(b->transform().localPosition().y, r.y);
        PriceTag* tag = find(std::string(r.path) + "/Price")->getComponent<PriceTag>();
        ASSERT_NE(tag, nullptr);
        // No frame runs between opening the panel and reading the text, so the tag is told to
        // write its text now.
        tag->refresh();
        EXPECT_EQ(find(std::string(r.path) + "/Price")->getComponent<kd::Text>()->text, r.price);
        EXPECT_EQ(find(std::string(r.path) + "/Lock")->activeSelf(), r.locked);
        kd::GameObject* pic = find(std::string(r.path) + "/Pic");
        const std::string want = r.picture;
        // rfind with position 0 can only match at the very start, which makes it a test for the
        // prefix. "sprite:" has 7 characters, so substr(7) leaves the bare sprite name.
        if (want.rfind("sprite:", 0) == 0) {
            auto* img = pic->getComponent<kd::Image>();
            ASSERT_NE(img, nullptr);
            EXPECT_EQ(img->sprite, want.substr(7));
            // The picture object must carry one kind of picture only; a RawImage left beside the
            // Image would be a second one on the same object.
            EXPECT_EQ(pic->getComponent<kd::RawImage>(), nullptr);
        } else {
            auto* raw = pic->getComponent<kd::RawImage>();
            ASSERT_NE(raw, nullptr);
            ASSERT_NE(raw->texture, nullptr);
            // Compares addresses, not pixels: the button has to show the very texture the library
            // hands out under that name, not a copy of its own.
            EXPECT_EQ(raw->texture.get(), kd::TextureLibrary::get(want).get());
        }
        auto* button = b->getComponent<kd::Button>();
        ASSERT_NE(button, nullptr);
        ASSERT_FALSE(button->onClick.empty());
        EXPECT_TRUE(calls(button->onClick[0], std::string("Menu.") + r.click, r.index));
    }
    // A panel of one page shows no arrows; one of more pages shows them.
    EXPECT_FALSE(find("Canvas/Panels/Sis_btn/Sheet/Next")->activeSelf());
    EXPECT_FALSE(find("Canvas/Panels/Sis_btn/Sheet/Prev")->activeSelf());
    // Rims up to item 46 are checked above, and with 12 to a page that item needs a fourth page,
    // hence the arrows and the count of 4.
    EXPECT_TRUE(find("Canvas/Panels/Jant_btn/Sheet/Next")->activeSelf());
    EXPECT_EQ(find("Canvas/Panels/Jant_btn/Sheet")->getComponent<PanelPages>()->pages.size(), 4u);
}

TEST_F(MenuScene, ThePagesOfAPanelHoldTwelveItemsAndShowThePrices) {
    menu_->Renk();  // opens the paint panel
    engine_->frame(1.0 / 60);
    kd::GameObject* panel = find("Canvas/Panels/Renk_btn");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->activeInHierarchy());
    PanelPages* pages = panel->getComponentInChildren<PanelPages>(true);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->pages.size(), 2u);  // 21 colours
    // The false leaves inactive objects out, so this returns only the tags a player can see: those
    // of the current page, without the hidden tags of owned items. It is called again after the
    // page turns, so it must search afresh each time.
    auto shownTags = [&] {
        std::vector<std::string> out;
        for (PriceTag* t : panel->getComponentsInChildren<PriceTag>(false))
            out.push_back(t->gameObject().getComponent<kd::Text>()->text);
        return out;
    };
    // The stock paint is owned: its tag (free) gives way to the tick.
    std::vector<std::string> first = shownTags();
    // 12 items on the first page less the owned stock paint leaves 11 tags. The first visible one
    // is therefore that of item 1, with a price and not the free word.
    ASSERT_EQ(first.size(), 11u);
    EXPECT_EQ(first[0], "12,500");
    // With inactive objects included, the first tag in search order is that of item 0, the one
    // missing from the list above.
    PriceTag* stock = panel->getComponentInChildren<PriceTag>(true);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->price, 0);
    EXPECT_FALSE(stock->gameObject().activeSelf());
    EXPECT_TRUE(stock->gameObject().transform().parent()->transform().find("Mark")->activeSelf());
    pages->Next();
    engine_->frame(1.0 / 60);
    // 21 - 12 = 9 items are left for the second page. None of them is owned, so all nine tags
    // show.
    EXPECT_EQ(shownTags().size(), 9u);
    EXPECT_EQ(pages->pageText->text, "2 / 2");
}

TEST_F(MenuScene, EveryPartListHasOneObjectPerItemAndShowsTheStockPart) {
    for (const PartList& p : kPartLists) {
        SCOPED_TRACE(p.list);
        auto& list = menuField<std::vector<kd::Ref<kd::GameObject>>>(*menu_, p.list);
        auto& prices = menuField<std::vector<int>>(*menu_, p.prices);
        // Fatal on a mismatch, since index i must mean the same item in both lists; otherwise a
        // purchase would fit a part other than the one priced.
        ASSERT_EQ(list.size(), prices.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            ASSERT_TRUE(list[i]) << i;
            EXPECT_EQ(list[i]->activeSelf(), static_cast<int>(i) == p.shownAtStart) << i;
        }
    }
    ASSERT_EQ(menu_->allJants.size(), menu_->rimPrice.size());
    std::set<kd::GameObject*> wheels;
    for (std::size_t r = 0; r < menu_->allJants.size(); ++r) {
        SCOPED_TRACE(r);
        // A rim is four objects, one to a wheel, and they are shown or hidden together: all four
        // of rim 0 at the start and none of the others.
        const auto& four = menu_->allJants[r].jant;
        ASSERT_EQ(four.size(), 4u);
        for (const auto& rim : four) {
            ASSERT_TRUE(rim);
            EXPECT_EQ(rim->activeSelf(), r == 0);
            wheels.insert(rim->transform().parent());
        }
    }
    // A set keeps each parent once, so four wheels give four entries however many rims there are.
    // A rim object hung under anything else would add a fifth.
    EXPECT_EQ(wheels.size(), 4u) << "each rim model has one object on each of the four wheels";
    ASSERT_EQ(menu_->cover.size(), menu_->coverPrice.size());
    ASSERT_EQ(menu_->TexCamurlukL.size(), menu_->camurlukLPrice.size());
    // Entry 0 is expected to be empty but still takes up its place, so that an index means the
    // same item in cover and in coverPrice.
    EXPECT_FALSE(menu_->cover[0]);
    EXPECT_TRUE(menu_->cover[1]);
    EXPECT_EQ(menu_->wheelCol.size(), 4u);
}

TEST_F(MenuScene, EveryPanelOpensFromTheGarageAndHasItsBackButton) {
    kd::GameObject* garage = menu_->garage.get();
    ASSERT_NE(garage, nullptr);
    // Includes inactive buttons, because the garage itself is hidden at the start. It is collected
    // once and searched again for each panel.
    std::vector<kd::Button*> categoryButtons = garage->getComponentsInChildren<kd::Button>(true);
    for (const PanelRow& p : kPanels) {
        SCOPED_TRACE(p.field);
        kd::GameObject* panel = menuField<kd::Ref<kd::GameObject>>(*menu_, p.field).get();
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->activeSelf());
        int opens = 0;
        for (kd::Button* b : categoryButtons)
            for (const kd::HandlerBinding& h : b->onClick)
                if (h.typeName == "Menu" && h.handler == p.open) ++opens;
        // Counted over all garage buttons: 0 would mean a panel nobody can reach, and 2 that two
        // buttons open the same one, usually with another panel left without a button.
        EXPECT_EQ(opens, 1);
        kd::GameObject* back = engine_->scene().findPath(panel->path() + "/Back");
        ASSERT_NE(back, nullptr);
        kd::Button* b = back->getComponent<kd::Button>();
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->onClick.size(), 1u);
        EXPECT_EQ(b->onClick[0].handler, p.back);
    }
}

TEST_F(MenuScene, TheModeScreenHasOneButtonPerMode) {
    kd::GameObject* modes = menu_->modes.get();
    ASSERT_NE(modes, nullptr);
    // A multiset keeps repeats, so a handler bound to two buttons counts as 2 and fails. With a
    // plain set that mistake would go unseen.
    std::multiset<std::string> bound;
    for (kd::Button* b : modes->getComponentsInChildren<kd::Button>(true))
        for (const kd::HandlerBinding& h : b->onClick) bound.insert(h.handler);
    for (const char* h : kModeHandlers) EXPECT_EQ(bound.count(h), 1u) << h;
    EXPECT_EQ(bound.count("Modes_back"), 1u);
}

TEST_F(MenuScene, OnlyTheMainScreenShowsAtStartAndThePopupsStayWhenTheMainLayerHides) {
    EXPECT_TRUE(menu_->ana_menu->activeInHierarchy());
    for (kd::GameObject* s : {menu_->modes.get(), menu_->garage.get(), menu_->settings.get(),
                              menu_->confirmation.get(), menu_->loading.get(), menu_->buyPanel.get(),
                              menu_->storePanel.get()}) {
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->activeSelf()) << s->path();
    }
    ASSERT_EQ(menu_->konum.size(), 3u);
    kd::GameObject* main = menu_->mainCanvas.get();
    ASSERT_NE(main, nullptr);
    // The main layer is switched off while the store panel is open, and an object below it would
    // vanish along with it. These panels therefore need a root of their own.
    for (kd::GameObject* p : {menu_->buyPanel.get(), menu_->storePanel.get(), menu_->loading.get()})
        EXPECT_FALSE(under(p, main)) << p->path() << " would hide with the main layer";
    kd::GameObject* popups = find("Popups");
    ASSERT_NE(popups, nullptr);
    EXPECT_GT(popups->getComponent<kd::Canvas>()->sortOrder, main->getComponent<kd::Canvas>()->sortOrder);

    // The buy panel's first two buttons in search order confirm, then cancel.
    std::vector<kd::Button*> buy = menu_->buyPanel->getComponentsInChildren<kd::Button>(true);
    // The order is part of the check: the panel's buttons are told apart by their place in the
    // search, so swapping them in the scene would swap confirm and cancel.
    ASSERT_EQ(buy.size(), 2u);
    EXPECT_EQ(buy[0]->gameObject().name(), "Confirm");
    EXPECT_EQ(buy[1]->gameObject().name(), "Cancel");
    // The store panel's ways to earn, then its close button.
    std::vector<kd::Button*> store = menu_->storePanel->getComponentsInChildren<kd::Button>(true);
    ASSERT_EQ(store.size(), 3u);
    EXPECT_EQ(store[0]->gameObject().name(), "Levels");
    ASSERT_EQ(store[0]->onClick.size(), 1u);
    EXPECT_EQ(store[0]->onClick[0].handler, "StorePanel_levels");
    EXPECT_EQ(store[1]->gameObject().name(), "Video");
    ASSERT_EQ(store[1]->onClick.size(), 2u);
    // The store panel closes first and the video is asked for second, so the panel is out of the
    // way by the time the video or its notice appears.
    EXPECT_EQ(store[1]->onClick[0].handler, "StorePanel_back");
    EXPECT_EQ(store[1]->onClick[1].handler, "NetConnetcCheckGift");
    EXPECT_EQ(store[2]->gameObject().name(), "Close");
    ASSERT_EQ(store[2]->onClick.size(), 1u);
    EXPECT_EQ(store[2]->onClick[0].handler, "StorePanel_back");
    ASSERT_TRUE(menu_->storeNeedText);
    EXPECT_TRUE(under(&menu_->storeNeedText->gameObject(), menu_->storePanel.get()));
}

TEST_F(MenuScene, EveryTextKeyExistsInEveryLanguage) {
    std::set<std::string> keys;
    for (kd::GameObject* root : engine_->scene().roots())
        for (kd::LocalizedText* t : root->getComponentsInChildren<kd::LocalizedText>(true)) keys.insert(t->key);
    keys.insert("free");  // the price tags' word
    // Guards the loops below: if the search found no texts, they would have nothing to check and
    // the test would pass without proving anything.
    ASSERT_GT(keys.size(), 50u);
    for (const std::string& language : kd::Localization::languages()) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(kd::Localization::setCurrentLanguage(language));
        for (const std::string& k : keys) EXPECT_TRUE(kd::Localization::has(k)) << k;
    }
    // The language is not part of the engine and TearDown does not reset it. Other tests compare
    // English words such as "FREE", so it is put back here.
    kd::Localization::setCurrentLanguage("English");
}

TEST_F(MenuScene, EveryMapCardIsCoveredByItsLockWhichTakesEveryTouchOnIt) {
    Reward_Free* rf = openModes();
    ASSERT_NE(rf, nullptr);
    for (const MapRow& m : kMaps) {
        SCOPED_TRACE(m.card);
        kd::GameObject* card = find(std::string("Canvas/Modes/Cards/") + m.card);
        kd::GameObject* lock = (rf->*m.lock).get();
        ASSERT_NE(card, nullptr);
        ASSERT_NE(lock, nullptr);
        // The lock must be a direct child of its own card. This also ties the field in Reward_Free
        // to the right card, which the name "Lock" alone could not do.
        EXPECT_EQ(lock->transform().parent(), card);
        EXPECT_EQ(lock->name(), "Lock");
        EXPECT_TRUE(lock->activeInHierarchy());
        kd::Rect c, l;
        ASSERT_TRUE(kd::UiSystem::screenRect(*card, c));
        ASSERT_TRUE(kd::UiSystem::screenRect(*lock, l));
        // Two empty rectangles would agree on every edge, so the card must first be shown to have
        // a real size.
        EXPECT_GT(c.width, 50);
        // The lock covers the whole card.
        EXPECT_NEAR(l.x, c.x, 0.01);
        EXPECT_NEAR(l.y, c.y, 0.01);
        EXPECT_NEAR(l.xMax(), c.xMax(), 0.01);
        EXPECT_NEAR(l.yMax(), c.yMax(), 0.01);
        kd::Button* lockButton = lock->getComponent<kd::Button>();
        ASSERT_NE(lockButton, nullptr);
        // The corner points lie 1.5 px inside the edges, so rounding at the border cannot decide
        // which widget is hit.
        const float in = 1.5f;
        const kd::Vec2 spots[] = {c.center(), {c.x + in, c.y + in}, {c.xMax() - in, c.y + in},
                                  {c.x + in, c.yMax() - in}, {c.xMax() - in, c.yMax() - in}};
        for (kd::Vec2 p : spots)
            EXPECT_EQ(kd::UiSystem::pick(p), lockButton) << "at " << p.x << "," << p.y;
    }
}

TEST_F(MenuScene, EachLockOpensItsOwnBuyPanelAndItsCrossClosesIt) {
    Reward_Free* rf = openModes();
    ASSERT_NE(rf, nullptr);
    for (const MapRow& m : kMaps) {
        SCOPED_TRACE(m.row);
        kd::GameObject* panel = (rf->*m.panel).get();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->path(), std::string("Popups/BuyPanel") + m.row);
        ASSERT_TRUE(tap(std::string("Canvas/Modes/Cards/") + m.card + "/Lock"));
        for (const MapRow& other : kMaps)
            EXPECT_EQ((rf->*other.panel)->activeSelf(), &other == &m) << other.row;
        // The panel names its map and asks its price.
        kd::LocalizedText* title = find(panel->path() + "/Box/Title")->getComponent<kd::LocalizedText>();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->key, m.name);
        PriceTag* price = find(panel->path() + "/Box/Price")->getComponent<PriceTag>();
        ASSERT_NE(price, nullptr);
        // Compares with the field that Reward_Free holds, so the amount shown and the amount
        // charged cannot drift apart.
        EXPECT_EQ(price->price, rf->*m.price);
        ASSERT_TRUE(tap(panel->path() + "/Box/Close"));
        EXPECT_FALSE(panel->activeSelf());
    }
}

TEST_F(MenuScene, EachBuyPanelsBuyButtonBuysItsOwnMap) {
    Reward_Free* rf = openModes();
    ASSERT_NE(rf, nullptr);
    kd::GameObject* modes = find("Canvas/Modes");
    int bought = 0;
    for (const MapRow& m : kMaps) {
        SCOPED_TRACE(m.row);
        const std::string panel = std::string("Popups/BuyPanel") + m.row;
        kd::Button* buy = find(panel + "/Box/Buy")->getComponent<kd::Button>();
        ASSERT_NE(buy, nullptr);
        // The order of the two bindings matters: the purchase is made first and the panel hides
        // itself second. Hiding happens whether or not the purchase went through.
        ASSERT_EQ(buy->onClick.size(), 2u);
        EXPECT_TRUE(callsOn(buy->onClick[0], std::string("Reward_Free.MapBuy") + m.row, modes));
        EXPECT_TRUE(callsOn(buy->onClick[1], "Activation.Hide", find(panel)));
        // Exactly the price: the map is bought, the balance is 0, its own lock goes.
        kd::savedStore().setInt("money", rf->*m.price);
        ASSERT_TRUE(tap(std::string("Canvas/Modes/Cards/") + m.card + "/Lock"));
        ASSERT_TRUE(tap(panel + "/Box/Buy"));
        ++bought;
        EXPECT_EQ(kd::savedStore().getInt(m.key, 0), 1);
        EXPECT_EQ(Utilities::GetMoney(), 0);
        EXPECT_FALSE((rf->*m.lock)->activeSelf());
        EXPECT_FALSE(find(panel)->activeSelf());
        int hidden = 0;
        for (const MapRow& o : kMaps) hidden += (rf->*o.lock)->activeSelf() ? 0 : 1;
        // Locks of earlier rows stay hidden, so after the third purchase exactly 3 must be gone. A
        // button wired to another map would already show in the check of its own lock; one that
        // unlocks two maps shows here.
        EXPECT_EQ(hidden, bought) << "a buy button unlocked another map";
    }
    // Only taps have happened since the mode screen opened, no frames, so the text must have been
    // rewritten as part of the purchase itself.
    EXPECT_EQ(rf->moneyText->text, "0");
}

TEST_F(MenuScene, EachBuyPanelsVideoButtonUnlocksItsOwnMapForThisRun) {
    Reward_Free* rf = openModes();
    ASSERT_NE(rf, nullptr);
    // Switched on only now, after the menu has started offline; a request for a video without a
    // connection would show the notice instead.
    kd::Reachability::setOverride(kd::NetworkReachability::ReachableViaLocalAreaNetwork);
    kd::GameObject* modes = find("Canvas/Modes");
    for (const MapRow& m : kMaps) {
        SCOPED_TRACE(m.row);
        const std::string panel = std::string("Popups/BuyPanel") + m.row;
        kd::Button* video = find(panel + "/Box/Video")->getComponent<kd::Button>();
        ASSERT_NE(video, nullptr);
        ASSERT_EQ(video->onClick.size(), 2u);
        EXPECT_TRUE(callsOn(video->onClick[0], std::string("Reward_Free.NetConnetcCheck") + m.row, modes));
        EXPECT_TRUE(callsOn(video->onClick[1], "Activation.Hide", find(panel)));
        // Chooses how the next video ends. It is set again in every round, ahead of the tap that
        // asks for the video.
        kd::RewardedVideo::setNext(kd::RewardedVideo::Next::Complete);
        ASSERT_TRUE(tap(std::string("Canvas/Modes/Cards/") + m.card + "/Lock"));
        ASSERT_TRUE(tap(panel + "/Box/Video"));
        // The panel is already gone before any frame has run, so hiding does not wait for the
        // outcome of the video.
        EXPECT_FALSE(find(panel)->activeSelf());
        frames(2);  // the video's result arrives on a frame
        EXPECT_TRUE(*m.flag);
        EXPECT_FALSE((rf->*m.lock)->activeSelf());
        EXPECT_EQ(kd::savedStore().getInt(m.key, 0), 0) << "a video saves nothing";
        for (const MapRow& o : kMaps) {
            // Both pointers lie in kMaps, so comparing them compares positions. The current row
            // and those above it have been unlocked by now; only the rows below must still be
            // locked.
            if (&o <= &m) continue;
            EXPECT_TRUE((rf->*o.lock)->activeSelf()) << o.row << " opened by another row's video";
        }
    }
    // Eleven maps were unlocked and the wallet still holds its default: a video neither costs nor
    // pays money here.
    EXPECT_EQ(Utilities::GetMoney(), Utilities::DefaultMoney);
}

TEST_F(MenuScene, ABuyWithoutTheMoneyAndAVideoWithoutTheInternetShowTheirPopupsAboveTheBuyPanels) {
    Reward_Free* rf = openModes();
    ASSERT_NE(rf, nullptr);
    ASSERT_TRUE(tap("Canvas/Modes/Cards/City/Lock"));
    ASSERT_TRUE(tap("Popups/BuyPanelCity/Box/Buy"));  // 17,500 of 20,000
    EXPECT_TRUE(menu_->storePanel->activeSelf());
    // A refused purchase swaps layers: the store panel comes up and the main canvas goes off.
    // Closing the panel below has to bring the canvas back, or the player would be left with an
    // empty screen.
    EXPECT_FALSE(menu_->mainCanvas->activeSelf());
    EXPECT_FALSE(find("Popups/BuyPanelCity")->activeSelf());
    EXPECT_TRUE(rf->Lock_city->activeSelf());
    EXPECT_EQ(Utilities::GetMoney(), Utilities::DefaultMoney);
    ASSERT_TRUE(tap("Popups/StorePanel/Box/Close"));
    EXPECT_TRUE(menu_->mainCanvas->activeSelf());

    kd::Reachability::setOverride(kd::NetworkReachability::NotReachable);
    ASSERT_TRUE(tap("Canvas/Modes/Cards/Night_Mode/Lock"));
    ASSERT_TRUE(tap("Popups/BuyPanelNight/Box/Video"));
    kd::GameObject* notice = find("Popups/NetConnetError");
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_TRUE(rf->Lock_night->activeSelf());
    ASSERT_TRUE(tap("Popups/NetConnetError/Box/Close"));
    EXPECT_FALSE(notice->activeSelf());

    // Later siblings draw on top: the store panel and the notice come after every buy panel.
    kd::GameObject* popups = find("Popups");
    // Sibling indexes can only be compared between children of one parent, which is why the checks
    // below confirm that the notice, the store panel and every buy panel hang directly under
    // Popups.
    const int store = menu_->storePanel->transform().siblingIndex();
    const int net = notice->transform().siblingIndex();
    EXPECT_EQ(notice->transform().parent(), popups);
    EXPECT_EQ(menu_->storePanel->transform().parent(), popups);
    for (const MapRow& m : kMaps) {
        kd::GameObject* panel = (rf->*m.panel).get();
        ASSERT_EQ(panel->transform().parent(), popups) << m.row;
        EXPECT_LT(panel->transform().siblingIndex(), store) << m.row;
        EXPECT_LT(panel->transform().siblingIndex(), net) << m.row;
    }
}

TEST_F(MenuScene, MapPricesRiseInCardOrderAndTheStartingBalanceBuysOnlyTheFirst) {
    Reward_Free* rf = openModes();
    ASSERT_NE(rf, nullptr);
    frames(1);  // the price tags write their text
    int previous = 0;
    for (const MapRow& m : kMaps) {
        SCOPED_TRACE(m.row);
        const int price = rf->*m.price;
        // Strictly greater, starting from 0: two equal prices fail, and so does a first map that
        // costs nothing.
        EXPECT_GT(price, previous);
        previous = price;
        // Both sides must agree on every row: true for the first and false for the rest. 15,000 is
        // within the 17,500 a fresh game has, while the next map costs 20,000.
        EXPECT_EQ(price <= Utilities::DefaultMoney, &m == &kMaps[0]);
        kd::GameObject* tag = find(std::string("Canvas/Modes/Cards/") + m.card + "/Lock/Price");
        ASSERT_NE(tag, nullptr);
        ASSERT_NE(tag->getComponent<PriceTag>(), nullptr);
        EXPECT_EQ(tag->getComponent<PriceTag>()->price, price);
        EXPECT_EQ(tag->getComponent<kd::Text>()->text, kd::NumberFormat::formatN0(price));
        // The price book, the tags and what Reward_Free charges agree.
        EXPECT_EQ(Catalogue::game().mapPrice(m.row), price);
        PriceTag* panelTag = find(std::string("Popups/BuyPanel") + m.row + "/Box/Price")->getComponent<PriceTag>();
        ASSERT_NE(panelTag, nullptr);
        panelTag->refresh();
        EXPECT_EQ(panelTag->price, price);
    }
    EXPECT_EQ(find("Canvas/Modes/Cards/Free/Lock/Price")->getComponent<kd::Text>()->text, "15,000");
}

TEST_F(MenuScene, TheGiftButtonAsksForAVideoAndShowsItsAmount) {
    openModes();
    frames(1);
    kd::GameObject* gift = find("Canvas/Modes/Gift");
    ASSERT_NE(gift, nullptr);
    kd::Button* b = gift->getComponent<kd::Button>();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->onClick.size(), 1u);
    EXPECT_TRUE(callsOn(b->onClick[0], "Reward_Free.NetConnetcCheckGift", find("Canvas/Modes")));
    PriceTag* amount = gift->getComponentInChildren<PriceTag>(true);
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->price, Reward_Free::GiftAmount);
    EXPECT_EQ(amount->gameObject().getComponent<kd::Text>()->text, "9,500");
    kd::Rect r;
    ASSERT_TRUE(kd::UiSystem::screenRect(*gift, r));
    // Finding the button at its own centre shows that nothing drawn over it, such as a card or its
    // lock, takes the touch.
    EXPECT_EQ(kd::UiSystem::pick(r.center()), b);
    // A completed video pays the gift into the wallet and the balance shows it.
    kd::Reachability::setOverride(kd::NetworkReachability::ReachableViaLocalAreaNetwork);
    kd::RewardedVideo::setNext(kd::RewardedVideo::Next::Complete);
    ASSERT_TRUE(tap("Canvas/Modes/Gift"));
    frames(2);
    EXPECT_EQ(Utilities::GetMoney(), Utilities::DefaultMoney + Reward_Free::GiftAmount);
    // 17,500 + 9,500 = 27,000. The text belongs to the Menu, while the gift was paid by
    // Reward_Free.
    EXPECT_EQ(menu_->moneyText->text, "27,000");
}

TEST_F(MenuScene, RewardFreeGiftSocialAndCrossPromotionHaveEveryReference) {
    Reward_Free* rf = find("Canvas/Modes")->getComponent<Reward_Free>();
    ASSERT_NE(rf, nullptr);
    for (const MapRow& m : kMaps) {
        EXPECT_TRUE(rf->*m.lock) << m.row;
        EXPECT_TRUE(rf->*m.panel) << m.row;
        EXPECT_GT(rf->*m.price, 0) << m.row;
    }
    kd::GameObject* notice = find("Popups/NetConnetError");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(rf->NetConnetError.get(), notice);
    EXPECT_EQ(rf->storePanel.get(), menu_->storePanel.get());
    EXPECT_EQ(rf->mainCanvas.get(), menu_->mainCanvas.get());
    ASSERT_TRUE(rf->moneyText);
    // Both components must point at the same Text object. With two separate ones, a purchase on
    // the mode screen would leave the other balance out of date.
    EXPECT_EQ(rf->moneyText.get(), menu_->moneyText.get());

    kd::GameObject* giftRoot = find("GiftSocial");
    ASSERT_NE(giftRoot, nullptr);
    EXPECT_TRUE(giftRoot->activeSelf());
    GiftSocial* gs = giftRoot->getComponent<GiftSocial>();
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(gs->NetConnetError.get(), notice);
    // Fatal, because the gift tags are matched to the rows of kSocial by index alone.
    ASSERT_EQ(gs->giftTags.size(), std::size(kSocial));
    for (const kd::Ref<kd::GameObject>& t : gs->giftTags) EXPECT_TRUE(t);
    // A component made outside any scene holds the values from the code, and the scene's values
    // are compared with those. A link that changes must be changed in both places.
    GiftSocial made;  // the addresses live in the component: the scene repeats them
    for (const SocialRow& r : kSocial) {
        const std::string& link = textField(*gs, "GiftSocial", r.address);
        EXPECT_EQ(link, textField(made, "GiftSocial", r.address)) << r.address;
        // An empty refusal means the link opener accepts the address; otherwise the text gives its
        // reason and the test prints the link with it.
        EXPECT_EQ(kd::LinkOpener::refusal(link), "") << r.address << ": " << link;
    }

    kd::GameObject* promoRoot = find("CrossPromotion");
    ASSERT_NE(promoRoot, nullptr);
    EXPECT_TRUE(promoRoot->activeSelf());
    CrossPromotion* cp = promoRoot->getComponent<CrossPromotion>();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->jsonRawURL, "file://promo/promotion.json");
    ASSERT_TRUE(cp->Panel_CrossPromotion);
    EXPECT_EQ(cp->Panel_CrossPromotion->path(), "Popups/Panel_CrossPromotion");
    ASSERT_TRUE(cp->Image_Background);
    EXPECT_TRUE(under(&cp->Image_Background->gameObject(), cp->Panel_CrossPromotion.get()));
    ASSERT_TRUE(cp->buttonText);
    kd::GameObject& caption = cp->buttonText->gameObject();
    EXPECT_EQ(caption.path(), "Popups/Panel_CrossPromotion/Box/Store/Label");
    EXPECT_EQ(cp->buttonText->text, "PLAY");
    EXPECT_EQ(caption.getComponent<kd::LocalizedText>(), nullptr) << "the document's caption would be overwritten";
    kd::GameObject* box = find("Popups/Panel_CrossPromotion/Box");
    kd::Button* store = find("Popups/Panel_CrossPromotion/Box/Store")->getComponent<kd::Button>();
    kd::Button* close = find("Popups/Panel_CrossPromotion/Box/Close")->getComponent<kd::Button>();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(store, nullptr);
    ASSERT_NE(close, nullptr);
    ASSERT_EQ(store->onClick.size(), 1u);
    ASSERT_EQ(close->onClick.size(), 1u);
    // The target is compared as well as the name: both buttons must call the component on the
    // CrossPromotion object, which is not part of the popup they sit in.
    EXPECT_TRUE(callsOn(store->onClick[0], "CrossPromotion.OpenPlatformStore", promoRoot));
    EXPECT_TRUE(callsOn(close->onClick[0], "CrossPromotion.CloseCrossPromotion", promoRoot));
}

TEST_F(MenuScene, EachLinkButtonCallsItsOwnHandlerAndItsBadgeIsItsGiftTag) {
    GiftSocial* gs = find("GiftSocial")->getComponent<GiftSocial>();
    ASSERT_NE(gs, nullptr);
    ASSERT_EQ(gs->giftTags.size(), std::size(kSocial));
    kd::Reachability::setOverride(kd::NetworkReachability::ReachableViaLocalAreaNetwork);
    // The scene started offline, so it gets a frame with the connection on before the badges are
    // looked at.
    frames(1);
    for (std::size_t i = 0; i < std::size(kSocial); ++i) {
        const SocialRow& r = kSocial[i];
        SCOPED_TRACE(r.name);
        const std::string path = std::string("Canvas/Main/Social/") + r.name;
        kd::GameObject* button = find(path);
        ASSERT_NE(button, nullptr);
        kd::Button* b = button->getComponent<kd::Button>();
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->onClick.size(), 1u);
        EXPECT_TRUE(callsOn(b->onClick[0], std::string("GiftSocial.") + r.handler, &gs->gameObject()));
        kd::GameObject* badge = gs->giftTags[i].get();
        ASSERT_NE(badge, nullptr);
        // Ties position i in giftTags to the button with this row's name. Two entries swapped in
        // the scene would pay the right gift but remove the wrong badge.
        EXPECT_EQ(badge->path(), path + "/Gift");
        PriceTag* tag = badge->getComponent<PriceTag>();
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->price, r.gift);
        ASSERT_TRUE(tag->text);
        EXPECT_EQ(tag->text->text, kd::NumberFormat::formatN0(r.gift));
        EXPECT_TRUE(badge->activeInHierarchy());
        kd::Rect rect;
        ASSERT_TRUE(kd::UiSystem::screenRect(*button, rect));
        EXPECT_EQ(kd::UiSystem::pick(rect.center()), b);
        // A press opens its own link, and its own badge goes as the gift is on its way.
        ASSERT_TRUE(tap(path));
        ASSERT_FALSE(kd::LinkOpener::opened().empty());
        // Opened links pile up over the loop, since they are cleared only in TearDown; the last
        // entry is the one from this press.
        EXPECT_EQ(kd::LinkOpener::opened().back(), textField(*gs, "GiftSocial", r.address));
        EXPECT_EQ(kd::savedStore().getInt(r.flag, 0), 1);
        EXPECT_FALSE(badge->activeSelf());
        // Badges of earlier rows are already gone, so only the later ones can show that a press
        // left the other gifts alone.
        for (std::size_t k = i + 1; k < std::size(kSocial); ++k)
            EXPECT_TRUE(gs->giftTags[k]->activeSelf()) << kSocial[k].name;
    }
}

TEST_F(MenuScene, TheNewPopupsStartHiddenAndStayWhenTheMainLayerHides) {
    std::vector<std::string> popups = {"Popups/NetConnetError", "Popups/Panel_CrossPromotion"};
    // Adds one panel per map to the two fixed popups, so a map added to kMaps is covered here
    // without further work.
    for (const MapRow& m : kMaps) popups.push_back(std::string("Popups/BuyPanel") + m.row);
    kd::GameObject* main = menu_->mainCanvas.get();
    for (const std::string& p : popups) {
        kd::GameObject* g = find(p);
        ASSERT_NE(g, nullptr) << p;
        EXPECT_FALSE(g->activeSelf()) << p;
        EXPECT_FALSE(under(g, main)) << p;
        // A full-screen backdrop that takes the touches meant for what lies under it.
        kd::Image* dim = g->getComponent<kd::Image>();
        ASSERT_NE(dim, nullptr) << p;
        // Without this the backdrop would still be drawn, but a touch beside the popup's box would
        // reach the buttons below it.
        EXPECT_TRUE(dim->raycastTarget) << p;
    }
}

TEST_F(MenuScene, EveryPictureTheSceneNamesIsDrawnByTheSpriteLibrary) {
    int named = 0;
    for (kd::GameObject* root : engine_->scene().roots())
        for (kd::Image* i : root->getComponentsInChildren<kd::Image>(true))
            if (!i->sprite.empty()) {
                ++named;
                EXPECT_TRUE(kd::SpriteLibrary::has(i->sprite)) << i->gameObject().path() << ": " << i->sprite;
            }
    // A search that found few or no images would leave little to check, so a minimum number of
    // named pictures is required.
    EXPECT_GT(named, 100);
    for (const char* s : {"video", "facebook", "instagram", "youtube", "more_games"}) {
        kd::TextureRef t = kd::SpriteLibrary::texture(s);
        ASSERT_TRUE(t) << s;
        int opaque = 0;
        // Four bytes to a pixel with alpha last, so starting at 3 and stepping by 4 visits the
        // alpha bytes only. Just the fully opaque pixels count; soft edges do not.
        for (std::size_t k = 3; k < t->rgba.size(); k += 4) opaque += t->rgba[k] == 255 ? 1 : 0;
        // More than a twentieth of the area must be opaque. A picture of 64 x 64 has 4096 pixels,
        // and 4096 / 20 is 204 in whole numbers, so it needs at least 205.
        EXPECT_GT(opaque, t->width * t->height / 20) << s << " is nearly empty";
    }
}

}  // namespace

TEST_F(MenuScene, ThePromotionsStoreButtonHoldsTheCaptionsADocumentBrings) {
    // The caption comes from the promotion document, so the button must hold the usual ones on
    // one line and a long one on two, inside the button's plate.
    if (!kd::Font::get(true).loaded()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    kd::GameObject* panel = find("Popups/Panel_CrossPromotion");
    ASSERT_NE(panel, nullptr);
    // The promotion panel starts hidden. It is shown and the layout invalidated so that the
    // rectangles read below belong to a laid-out panel.
    panel->setActive(true);
    kd::UiSystem::invalidate();
    kd::GameObject* store = find("Popups/Panel_CrossPromotion/Box/Store");
    kd::GameObject* label = find("Popups/Panel_CrossPromotion/Box/Store/Label");
    ASSERT_NE(store, nullptr);
    ASSERT_NE(label, nullptr);
    kd::Text* text = label->getComponent<kd::Text>();
    ASSERT_NE(text, nullptr);
    kd::Rect plate, box;
    ASSERT_TRUE(kd::UiSystem::screenRect(*store, plate));
    ASSERT_TRUE(kd::UiSystem::screenRect(*label, box));
    // The label's box has to lie within the plate on all four sides. Only then does a caption that
    // fits the box, as checked in the loop, also fit the button.
    EXPECT_GE(box.x, plate.x);
    EXPECT_LE(box.xMax(), plate.xMax());
    EXPECT_GE(box.y, plate.y);
    EXPECT_LE(box.yMax(), plate.yMax());
    // Measured with the same weight the label uses, since bold letters are wider and may wrap
    // earlier.
    kd::Font& font = kd::Font::get(text->bold);
    const float px = static_cast<float>(text->fontSize);  // the screen is the canvas's 1280 x 720
    struct Caption {
        const char* text;
        int lines;
    };
    // Some literals are cut in two after an escape because a hex escape takes in every hex digit
    // that follows it. The letter C is such a digit, so joining the pieces would change the
    // character.
    const Caption captions[] = {
        {"PLAY FREE", 1}, {"DOWNLOAD NOW", 1}, {"INSTALL FOR FREE", 1}, {"\xC3\x9C" "CRETS\xC4\xB0Z \xC4\xB0ND\xC4\xB0R", 1},
        {"\xC5\x9E\xC4\xB0MD\xC4\xB0 \xC3\x9C" "CRETS\xC4\xB0Z \xC4\xB0ND\xC4\xB0R VE OYNA", 2},
    };
    for (const Caption& c : captions) {
        SCOPED_TRACE(c.text);
        kd::Vec2 wrapped = font.measure(c.text, px, box.width);
        // Wrapping to the box width does not settle this alone: a single word wider than the box
        // has no space to break at, and its width would show here.
        EXPECT_LE(wrapped.x, box.width);
        EXPECT_LE(wrapped.y, box.height);
        // The height stands for the number of lines: a caption allowed one line may not be taller
        // than one line height. The extra 0.5 px allows for rounding and is far less than another
        // line.
        EXPECT_LE(wrapped.y, font.lineHeight(px) * static_cast<float>(c.lines) + 0.5f);
    }
}
