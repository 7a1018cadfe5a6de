// The shipped menu scene (written by kestrala_menugen) as the game loads it: every shop item has
// a button that calls its category's handler with its own index, a price tag with its price and
// a lock icon that shows exactly when it costs money; every part list holds one object per item;
// every garage panel opens and closes through its own handlers; the popups sit on their own
// canvas; every text key exists in every language.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "garage/FourJants.h"
#include "garage/Menu.h"
#include "garage/PanelPages.h"
#include "garage/PriceTag.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "platform/LocalizedText.h"
#include "platform/Log.h"
#include "platform/NumberFormat.h"
#include "platform/SavedStore.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

namespace {

namespace fs = std::filesystem;

/// One shop category as a player meets it in the garage.
struct Shop {
    const char* panel;    // Menu field of its panel
    const char* click;    // handler of its item buttons
    const char* locks;    // Menu field of its lock icons
    const char* prices;   // Menu price list
    const char* preview;  // second handler of each button ("" for none)
};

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

const PartList kPartLists[] = {
    {"egzoz", "exhausetPrice", 0}, {"spoyler", "spoylerPrice", 0}, {"tamponOn", "tamponOnPrice", 1},
    {"tamponArka", "tamponArkaPrice", 0}, {"tamponYan", "tamponYanPrice", 0}, {"roof", "roofPrice", 0},
    {"guard", "guardPrice", 0}, {"anten", "antenPrice", 0}, {"decal", "decalPrice", 0},
    {"hood", "hoodPrice", 0}, {"detail", "detailPrice", 0}, {"detailon", "detailonPrice", 0},
    {"flag", "flagPrice", 0}, {"driver", "driverPrice", 0},
};

/// The garage's panels and the handlers that slide them in and out.
struct PanelRow {
    const char* field;
    const char* open;
    const char* back;
};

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

const char* const kModeHandlers[] = {
    "Free", "City", "Career", "CareerNew", "Parking", "Parkfloor", "Lap", "Lapnew", "Breake", "Ramp",
    "Checkpoint", "CheckpointNew", "Drift_Mode", "Offroad_Mode", "Mountain_Mode", "Night_Mode",
    "Stunt_Mode", "Race_Mode", "Snow_Mode", "Airport_Mode", "Seaport_Mode",
};

/// A registered field of the Menu, by name.
template <class T>
T& menuField(Menu& m, const std::string& name) {
    const kd::ComponentType* t = kd::TypeRegistry::instance().find("Menu");
    const kd::FieldInfo* f = t ? t->findField(name) : nullptr;
    if (!f) throw std::runtime_error("Menu has no field " + name);
    return *static_cast<T*>(f->address(&m));
}

bool calls(const kd::HandlerBinding& b, const std::string& handler, int arg) {
    const int* a = std::get_if<int>(&b.arg);
    return b.typeName + "." + b.handler == handler && a && *a == arg;
}

bool under(const kd::GameObject* g, const kd::GameObject* root) {
    for (const kd::GameObject* p = g; p; p = p->transform().parent())
        if (p == root) return true;
    return false;
}

class MenuScene : public ::testing::Test {
protected:
    void SetUp() override {
        kd::Log::setEcho(false);
        previousStore_ = kd::installSavedStore(kd::makeMemoryStore());
        kd::NumberFormat::setCulture("en-US");
        engine_ = std::make_unique<kd::Engine>();
        engine_->setAssetDir((fs::path(KESTRALA_SOURCE_DIR) / "assets").string());
        kd::Result<void> r = engine_->loadNow("menu");
        ASSERT_TRUE(r.ok()) << r.error();
        engine_->frame(1.0 / 60);  // the Menu's start-up
        menu_ = engine_->scene().findObjectOfType<Menu>();
        ASSERT_NE(menu_, nullptr);
    }
    void TearDown() override {
        engine_.reset();
        kd::NumberFormat::setCulture("");
        kd::installSavedStore(std::move(previousStore_));
        kd::Log::setEcho(true);
    }
    kd::GameObject* find(const std::string& path) { return engine_->scene().findPath(path); }

    std::unique_ptr<kd::Engine> engine_;
    Menu* menu_ = nullptr;
    std::unique_ptr<kd::SavedStore> previousStore_;
};

TEST_F(MenuScene, EveryItemButtonSellsItsOwnItem) {
    for (const Shop& s : kShops) {
        SCOPED_TRACE(s.panel);
        auto& locks = menuField<std::vector<kd::Ref<kd::GameObject>>>(*menu_, s.locks);
        auto& prices = menuField<std::vector<int>>(*menu_, s.prices);
        kd::GameObject* panel = menuField<kd::Ref<kd::GameObject>>(*menu_, s.panel).get();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(locks.size(), prices.size());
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
            ASSERT_FALSE(b->onClick.empty());
            EXPECT_TRUE(calls(b->onClick[0], std::string("Menu.") + s.click, static_cast<int>(i)));
            if (*s.preview) {
                ASSERT_EQ(b->onClick.size(), 2u);
                EXPECT_TRUE(calls(b->onClick[1], s.preview, static_cast<int>(i)));
            } else {
                EXPECT_EQ(b->onClick.size(), 1u);
            }
            PriceTag* tag = button->getComponentInChildren<PriceTag>(true);
            ASSERT_NE(tag, nullptr);
            EXPECT_EQ(tag->price, prices[i]);
            // At most three children: picture, price, lock.
            EXPECT_LE(button->transform().childCount(), 3);
        }
    }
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
    auto shownTags = [&] {
        std::vector<std::string> out;
        for (PriceTag* t : panel->getComponentsInChildren<PriceTag>(false))
            out.push_back(t->gameObject().getComponent<kd::Text>()->text);
        return out;
    };
    std::vector<std::string> first = shownTags();
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(first[0], "FREE");
    EXPECT_EQ(first[1], "12,500");
    pages->Next();
    engine_->frame(1.0 / 60);
    EXPECT_EQ(shownTags().size(), 9u);
    EXPECT_EQ(pages->pageText->text, "2 / 2");
}

TEST_F(MenuScene, EveryPartListHasOneObjectPerItemAndShowsTheStockPart) {
    for (const PartList& p : kPartLists) {
        SCOPED_TRACE(p.list);
        auto& list = menuField<std::vector<kd::Ref<kd::GameObject>>>(*menu_, p.list);
        auto& prices = menuField<std::vector<int>>(*menu_, p.prices);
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
        const auto& four = menu_->allJants[r].jant;
        ASSERT_EQ(four.size(), 4u);
        for (const auto& rim : four) {
            ASSERT_TRUE(rim);
            EXPECT_EQ(rim->activeSelf(), r == 0);
            wheels.insert(rim->transform().parent());
        }
    }
    EXPECT_EQ(wheels.size(), 4u) << "each rim model has one object on each of the four wheels";
    ASSERT_EQ(menu_->cover.size(), menu_->coverPrice.size());
    ASSERT_EQ(menu_->TexCamurlukL.size(), menu_->camurlukLPrice.size());
    EXPECT_FALSE(menu_->cover[0]);
    EXPECT_TRUE(menu_->cover[1]);
    EXPECT_EQ(menu_->wheelCol.size(), 4u);
}

TEST_F(MenuScene, EveryPanelOpensFromTheGarageAndHasItsBackButton) {
    kd::GameObject* garage = menu_->garage.get();
    ASSERT_NE(garage, nullptr);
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
    for (kd::GameObject* p : {menu_->buyPanel.get(), menu_->storePanel.get(), menu_->loading.get()})
        EXPECT_FALSE(under(p, main)) << p->path() << " would hide with the main layer";
    kd::GameObject* popups = find("Popups");
    ASSERT_NE(popups, nullptr);
    EXPECT_GT(popups->getComponent<kd::Canvas>()->sortOrder, main->getComponent<kd::Canvas>()->sortOrder);

    // The buy panel's first two buttons in search order confirm, then cancel.
    std::vector<kd::Button*> buy = menu_->buyPanel->getComponentsInChildren<kd::Button>(true);
    ASSERT_EQ(buy.size(), 2u);
    EXPECT_EQ(buy[0]->gameObject().name(), "Confirm");
    EXPECT_EQ(buy[1]->gameObject().name(), "Cancel");
    std::vector<kd::Button*> store = menu_->storePanel->getComponentsInChildren<kd::Button>(true);
    ASSERT_EQ(store.size(), 1u);
    EXPECT_EQ(store[0]->gameObject().name(), "Close");
    ASSERT_EQ(store[0]->onClick.size(), 1u);
    EXPECT_EQ(store[0]->onClick[0].handler, "StorePanel_back");
}

TEST_F(MenuScene, EveryTextKeyExistsInEveryLanguage) {
    std::set<std::string> keys;
    for (kd::GameObject* root : engine_->scene().roots())
        for (kd::LocalizedText* t : root->getComponentsInChildren<kd::LocalizedText>(true)) keys.insert(t->key);
    keys.insert("free");  // the price tags' word
    ASSERT_GT(keys.size(), 50u);
    for (const std::string& language : kd::Localization::languages()) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(kd::Localization::setCurrentLanguage(language));
        for (const std::string& k : keys) EXPECT_TRUE(kd::Localization::has(k)) << k;
    }
    kd::Localization::setCurrentLanguage("English");
}

}  // namespace
