#pragma once
// Small menu scenes for the map screen (Reward_Free) and the link buttons (GiftSocial), written as
// scene data and loaded through the scene loader, so the components' registered names are used
// as the menu scene uses them. The saved store is a memory store that can be told to refuse a
// batch; the culture is en-US; the internet is up and rewarded videos play unless a test says
// otherwise.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "freeroam/GiftSocial.h"
#include "freeroam/Reward_Free.h"
#include "garage/Menu.h"
#include "platform/core/GameTime.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/NumberFormat.h"
#include "platform/services/Reachability.h"
#include "platform/services/RewardedVideo.h"
#include "platform/store/SavedStore.h"
#include "platform/services/SystemLocale.h"
#include "platform/ui/Text.h"
#include "platform/scene/TypeRegistry.h"
#include "state/Utilities.h"
#include "tests/platform/EngineFixture.h"

namespace freeroamtest {

/// A memory store that can refuse to commit a batch (a full disk at the moment of a purchase).
class RefusingStore : public kd::SavedStore {
public:
    std::unique_ptr<kd::SavedStore> inner = kd::makeMemoryStore();
    bool refuseCommit = false;
    int batches = 0;  ///< batches asked for, refused ones too

    int32_t getInt(std::string_view k, int32_t d) const override { return inner->getInt(k, d); }
    float getFloat(std::string_view k, float d) const override { return inner->getFloat(k, d); }
    std::string getText(std::string_view k, std::string_view d) const override { return inner->getText(k, d); }
    bool hasKey(std::string_view k) const override { return inner->hasKey(k); }
    std::optional<kd::SavedKind> kindOf(std::string_view k) const override { return inner->kindOf(k); }
    void setInt(std::string_view k, int32_t v) override { inner->setInt(k, v); }
    void setFloat(std::string_view k, float v) override { inner->setFloat(k, v); }
    void setText(std::string_view k, std::string_view v) override { inner->setText(k, v); }
    bool batch(const std::function<void()>& writes) override {
        ++batches;
        struct Refused {};
        try {
            return inner->batch([&] {
                writes();
                if (refuseCommit) throw Refused{};
            });
        } catch (const Refused&) {
            return false;
        }
    }
};

/// Store, locale, network, videos and links as every test here starts them.
class FreeroamFixture : public kd::test::EngineFixture {
protected:
    FreeroamFixture() {
        auto s = std::make_unique<RefusingStore>();
        store_ = s.get();
        previousStore_ = kd::installSavedStore(std::move(s));
        kd::NumberFormat::setCulture("en-US");
        kd::SystemLocale::setProvider([] { return std::string("en-US"); });
        kd::Reachability::setOverride(kd::NetworkReachability::ReachableViaLocalAreaNetwork);
        kd::RewardedVideo::reset();
        kd::LinkOpener::clearOpened();
        Reward_Free::resetRunFlags();
        Menu::instance = nullptr;
    }
    ~FreeroamFixture() override {
        kd::RewardedVideo::reset();
        kd::Time::setTimeScale(1);
        Reward_Free::resetRunFlags();
        kd::LinkOpener::clearOpened();
        kd::Reachability::setOverride(std::nullopt);
        kd::SystemLocale::setProvider({});
        kd::NumberFormat::setCulture("");
        kd::installSavedStore(std::move(previousStore_));
    }

    kd::SavedStore& store() { return kd::savedStore(); }
    RefusingStore& refusing() { return *store_; }
    /// A new, empty saved game (the store object stays the same).
    void wipeStore() {
        store_->inner = kd::makeMemoryStore();
        store_->batches = 0;
        store_->refuseCommit = false;
    }

    void setOnline(bool on) {
        kd::Reachability::setOverride(on ? kd::NetworkReachability::ReachableViaLocalAreaNetwork
                                         : kd::NetworkReachability::NotReachable);
    }

    bool activeSelf(const std::string& path) {
        kd::GameObject* g = at(path);
        EXPECT_NE(g, nullptr) << path;
        return g && g->activeSelf();
    }

    bool noticeShown() { return activeSelf("Popups/NetConnetError"); }

    /// Calls handler `name` of the first component of `type`, as a widget binding does.
    void callOn(const char* type, kd::Component& c, const std::string& name, kd::HandlerArg arg = {}) {
        const kd::ComponentType* t = kd::TypeRegistry::instance().find(type);
        ASSERT_NE(t, nullptr) << type;
        const kd::HandlerInfo* h = t->findHandler(name);
        ASSERT_NE(h, nullptr) << type << "." << name << " is not registered";
        h->call(c, arg);
    }
    /// A registered static bool of `type`.
    static bool& staticBool(const char* type, const std::string& name) {
        const kd::ComponentType* t = kd::TypeRegistry::instance().find(type);
        const kd::StaticInfo* s = t ? t->findStatic(name) : nullptr;
        if (!s) {
            ADD_FAILURE() << type << "." << name << " is not a registered static";
            static bool dummy = false;
            return dummy;
        }
        return *static_cast<bool*>(s->address);
    }

private:
    RefusingStore* store_ = nullptr;
    std::unique_ptr<kd::SavedStore> previousStore_;
};

// ---- the map screen ------------------------------------------------------------------------------

/// One lockable map as the menu scene wires it.
struct MapRow {
    const char* row;    ///< handler suffix: "Night" for MapBuyNight
    const char* key;    ///< saved key
    const char* card;   ///< card under Canvas/Modes/Cards
    const char* lock;   ///< lock field
    const char* flag;   ///< run unlock static
    const char* price;  ///< price field
    int cost;           ///< the menu scene's price
    const char* panel;  ///< buy panel field (and its object under Popups)

    std::string buyHandler() const { return std::string("MapBuy") + row; }
    std::string videoHandler() const { return std::string("NetConnetcCheck") + row; }
    std::string requestHandler() const { return std::string("Reward") + row; }
    std::string resultHandler() const {
        return std::string("RewardedReklamGosterildi") + (std::string(row) == "Free" ? "" : row);
    }
    std::string lockPath() const { return std::string("Canvas/Modes/Cards/") + card + "/Lock"; }
};

inline const std::vector<MapRow>& mapRows() {
    static const std::vector<MapRow> rows = {
        {"Free", "LockFree", "Free", "Lock_free", "izlendimi_free", "priceFree", 15000, "BuyPanelFree"},
        {"City", "LockCity", "City", "Lock_city", "izlendimi_city", "priceCity", 20000, "BuyPanelCity"},
        {"Night", "LockNight", "Night_Mode", "Lock_night", "izlendimi_night", "priceNight", 25000, "BuyPanelNight"},
        {"Snow", "LockSnow", "Snow_Mode", "Lock_snow", "izlendimi_snow", "priceSnow", 30000, "BuyPanelSnow"},
        {"Airport", "LockAirport", "Airport_Mode", "Lock_airport", "izlendimi_airport", "priceAirport", 35000,
         "BuyPanelAirport"},
        {"Seaport", "LockSeaport", "Seaport_Mode", "Lock_seaport", "izlendimi_seaport", "priceSeaport", 40000,
         "BuyPanelSeaport"},
        {"Drift", "LockDrift", "Drift_Mode", "Lock_drift", "izlendimi_drift", "priceDrift", 45000, "BuyPanelDrift"},
        {"Stunt", "LockStunt", "Stunt_Mode", "Lock_stunt", "izlendimi_stunt", "priceStunt", 50000, "BuyPanelStunt"},
        {"Race", "LockRace", "Race_Mode", "Lock_race", "izlendimi_race", "priceRace", 55000, "BuyPanelRace"},
        {"Offroad", "LockOffroad", "Offroad_Mode", "Lock_offroad", "izlendimi_offroad", "priceOffroad", 60000,
         "BuyPanelOffroad"},
        {"Mountain", "LockMountain", "Mountain_Mode", "Lock_mountain", "izlendimi_mountain", "priceMountain", 70000,
         "BuyPanelMountain"},
    };
    return rows;
}

/// The mode screen of the menu: Reward_Free on Canvas/Modes (inactive as authored), a lock on
/// every card, the buy panels, the store panel and the no-connection notice.
class MapScreenFixture : public FreeroamFixture {
protected:
    static std::string sceneJson() {
        std::ostringstream rf, cards, panels;
        rf << R"({"type": "Reward_Free", "storePanel": "Popups/StorePanel", "mainCanvas": "Canvas",
                  "moneyText": "Canvas/TopBar/Balance/Money", "NetConnetError": "Popups/NetConnetError")";
        bool first = true;
        for (const MapRow& r : mapRows()) {
            rf << ", \"" << r.lock << "\": \"" << r.lockPath() << "\", \"" << r.price << "\": " << r.cost << ", \""
               << r.panel << "\": \"Popups/" << r.panel << "\"";
            cards << (first ? "" : ", ") << "{\"name\": \"" << r.card << "\", \"children\": [{\"name\": \"Lock\"}]}";
            panels << ", {\"name\": \"" << r.panel << "\", \"active\": false}";
            first = false;
        }
        rf << "}";
        std::ostringstream s;
        s << R"({"objects": [
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "TopBar", "children": [{"name": "Balance", "children": [
                  {"name": "Money", "components": [{"type": "Text", "text": "as authored"}]}]}]},
              {"name": "Main"},
              {"name": "Modes", "active": false, "components": [)"
          << rf.str() << R"(], "children": [
                  {"name": "Cards", "children": [)"
          << cards.str() << R"(]},
                  {"name": "Gift"}]}]},
          {"name": "Popups", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
              {"name": "StorePanel", "active": false},
              {"name": "NetConnetError", "active": false})"
          << panels.str() << R"(]}]})";
        return s.str();
    }

    /// Loads the menu without opening the mode screen (its start-up has not run).
    void loadMenu() {
        addScene("menu", sceneJson());
        kd::Result<void> r = engine().loadNow("menu");
        ASSERT_TRUE(r) << r.error();
        step();
        rf_ = scene().findObjectOfType<Reward_Free>(true);
        ASSERT_NE(rf_, nullptr);
    }
    /// Shows the mode screen, which runs Reward_Free's start-up the first time.
    void openModes() {
        at("Canvas/Modes")->setActive(true);
        step();
    }
    /// A fresh run on a fresh save: flags false, the menu loaded and the mode screen shown.
    void freshRun() {
        wipeStore();
        Reward_Free::resetRunFlags();
        kd::RewardedVideo::reset();
        loadMenu();
        openModes();
    }

    Reward_Free& rf() { return *rf_; }
    void call(const std::string& handler, kd::HandlerArg arg = {}) { callOn("Reward_Free", *rf_, handler, arg); }

    bool& flag(const MapRow& r) { return staticBool("Reward_Free", r.flag); }
    bool lockShown(const MapRow& r) { return activeSelf(r.lockPath()); }
    std::string moneyText() { return rf_->moneyText ? rf_->moneyText->text : "<no money text>"; }
    bool storeShown() { return activeSelf("Popups/StorePanel"); }
    bool canvasShown() { return activeSelf("Canvas"); }

    /// Every row but `except` is still locked, unflagged and unbought.
    void expectOthersLocked(const MapRow* except) {
        for (const MapRow& o : mapRows()) {
            if (&o == except) continue;
            EXPECT_FALSE(flag(o)) << o.row;
            EXPECT_TRUE(lockShown(o)) << o.row;
            EXPECT_FALSE(store().hasKey(o.key)) << o.row;
        }
    }

private:
    Reward_Free* rf_ = nullptr;
};

// ---- the link buttons ----------------------------------------------------------------------------

/// One link button.
struct LinkRow {
    const char* handler;  ///< GiftSocial handler
    const char* field;    ///< its link field
    const char* flag;     ///< saved one-time flag
    const char* button;   ///< under Canvas/Main/Social
    int seconds;          ///< game time before the gift
    int gift;
    std::string link() const { return std::string("https://kestrala.example/social/") + field; }
    std::string badgePath() const { return std::string("Canvas/Main/Social/") + button + "/Gift"; }
};

inline const std::vector<LinkRow>& linkRows() {
    // In the order of GiftSocial.giftTags.
    static const std::vector<LinkRow> rows = {
        {"Facebook", "face", "face", "Facebook", 4, 12500},
        {"instagram", "insta", "insta", "Instagram", 4, 12500},
        {"Youtube", "tube", "tube", "Youtube", 4, 12500},
        {"Rate", "rate", "rate", "Rate", 4, 12500},
        {"More", "more", "more", "More", 8, 25000},
    };
    return rows;
}

/// The menu's main screen: a Menu showing the balance, the GiftSocial root object with its five
/// link buttons (each with its gift badge), the no-connection notice, and a second scene to leave to.
class SocialFixture : public FreeroamFixture {
protected:
    static std::string sceneJson(bool withMenu = true) {
        std::ostringstream gs, buttons;
        gs << R"({"type": "GiftSocial", "NetConnetError": "Popups/NetConnetError", "giftTags": [)";
        bool first = true;
        for (const LinkRow& r : linkRows()) {
            gs << (first ? "" : ", ") << "\"" << r.badgePath() << "\"";
            buttons << (first ? "" : ", ") << "{\"name\": \"" << r.button << "\", \"children\": [{\"name\": \"Gift\"}]}";
            first = false;
        }
        gs << "]";
        for (const LinkRow& r : linkRows()) gs << ", \"" << r.field << "\": \"" << r.link() << "\"";
        gs << "}";
        std::ostringstream s;
        s << R"({"objects": [)";
        if (withMenu) s << R"({"name": "Menu", "components": [{"type": "Menu", "moneyText": "Canvas/TopBar/Balance/Money"}]},)";
        s << R"(
          {"name": "GiftSocial", "components": [)"
          << gs.str() << R"(]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "TopBar", "children": [{"name": "Balance", "children": [
                  {"name": "Money", "components": [{"type": "Text"}]}]}]},
              {"name": "Main", "children": [{"name": "Social", "children": [)"
          << buttons.str() << R"(]}]}]},
          {"name": "Popups", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
              {"name": "NetConnetError", "active": false}]}]})";
        return s.str();
    }

    void loadMenu(bool withMenu = true) {
        addScene("menu", sceneJson(withMenu));
        addScene("elsewhere", R"({"objects": [{"name": "Ground"}]})");
        kd::Result<void> r = engine().loadNow("menu");
        ASSERT_TRUE(r) << r.error();
        step();
        gs_ = scene().findObjectOfType<GiftSocial>(true);
        ASSERT_NE(gs_, nullptr);
    }

    GiftSocial& gs() { return *gs_; }
    void press(const LinkRow& r) { callOn("GiftSocial", *gs_, r.handler); }
    std::string menuMoneyText() {
        kd::GameObject* g = at("Canvas/TopBar/Balance/Money");
        kd::Text* t = g ? g->getComponent<kd::Text>() : nullptr;
        return t ? t->text : "<no money text>";
    }
    bool badgeShown(const LinkRow& r) { return activeSelf(r.badgePath()); }
    std::size_t linksOpened() { return kd::LinkOpener::opened().size(); }
    std::string lastLink() { return kd::LinkOpener::opened().empty() ? "" : kd::LinkOpener::opened().back(); }

    /// Frames of 1/60 s covering `s` seconds.
    void seconds(double s) { step(static_cast<int>(s * 60 + 0.5)); }

private:
    GiftSocial* gs_ = nullptr;
};

}  // namespace freeroamtest
