/*
 * Runs the garage's part categories through one shared flow for selecting, previewing and buying.
 * Each row ties a category's saved keys to Menu fields through member pointers and to callbacks
 * that put an item on the car, so the flow needs no branch per category. click() ends in one of
 * three ways: the item is selected, the store panel opens, or the buy question opens with its
 * buttons bound to a PendingPurchase. confirm() then stores the purchase and cancel() puts the
 * saved look back. Rows are addressed by their position in categories(), so that position must
 * mean the same to everyone who passes it.
 */
#include "garage/ShopTable.h"

#include <string>

#include "garage/Catalogue.h"
#include "garage/ItemNames.h"
#include "garage/Menu.h"
#include "garage/PendingPurchase.h"
#include "garage/ShopGrid.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Localization.h"
#include "platform/services/NumberFormat.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "state/Utilities.h"

namespace {

kd::SavedStore& store() { return kd::savedStore(); }

// Null stands for a negative index as well as one past the end, so callers have a single test. The
// pointer leads into the list itself and must not be kept across a change of its size.
template <class V>
auto* at(V& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? &list[static_cast<std::size_t>(i)] : nullptr;
}

void setActive(const kd::Ref<kd::GameObject>& o, bool on) {
    if (kd::GameObject* g = o.get()) g->setActive(on);
}

}  // namespace

// ---- the rows ------------------------------------------------------------------------------------

const std::vector<ShopCategory>& ShopTable::categories() {
    // Inside a ShopTable member, so the looks may use the Menu's own showing steps.
    static const std::vector<ShopCategory> rows = [] {
        using M = Menu;
        using P = ShopPicture;
        // For categories where selecting, previewing and restoring are the same step; only the
        // index passed in differs.
        auto same = [](void (*show)(Menu&, int)) { return ShopLook{show, show, show, {}, {}}; };
        auto nothing = [](Menu&, int) {};
        // Captures which Menu field to use, not the list in it, so each call sees the list as it
        // is at that moment.
        auto list = [](ShopObjectList Menu::*l) {
            auto show = [l](Menu& m, int i) { m.showList(m.*l, i); };
            return ShopLook{show, show, show, {}, {}};
        };
        auto flare = [](bool head) {
            auto show = [head](Menu& m, int i) { m.applyFlare(head, i); };
            return ShopLook{show, show, show, {}, {}};
        };
        // Each showing step clears the rims before putting any on, so an index without a model
        // leaves them cleared. Restoring ignores the index and uses lastJant, which therefore has
        // to be kept up to date.
        ShopLook rims{
            [](Menu& m, int i) {
                m.ResetJant();
                if (const ShopObjectList* j = m.rimModel(i)) m.SetJant(*j);
            },
            [](Menu& m, int i) {
                m.ResetJant();
                if (const ShopObjectList* j = m.rimModel(i)) m.ShowJantOnly(*j);
            },
            [](Menu& m, int) {
                m.ResetJant();
                // A copy is passed, so the list SetJant() works through stays intact even if
                // lastJant changes meanwhile.
                m.SetJant(ShopObjectList(m.lastJant));
            },
            {},
            [](Menu& m, int i) {
                // confirm() does not run the select step, so the bought rims are recorded here; a
                // later cancelled preview then returns to them and not to the rims before.
                if (const ShopObjectList* j = m.rimModel(i)) m.lastJant = *j;
            }};
        ShopLook cover{[](Menu& m, int i) { m.applyCover(i); },
                       [](Menu& m, int i) {
                           // The preview only swaps the texture on the material, and leaves the
                           // car as it is when the index has no texture or there is no material.
                           if (const kd::TextureRef* t = at(m.cover, i); t && m.mat) m.mat->setTexture("_MainTex", *t);
                       },
                       [](Menu& m, int i) { m.applyCover(i); },
                       {},
                       {}};
        // The mudguard object is switched on at every press, before the flow decides between
        // selecting and previewing, so a previewed texture has something to show on. It is
        // switched on again after a stored purchase.
        ShopLook mudguard{[](Menu& m, int i) { m.applyMudguard(i); },
                          [](Menu& m, int i) {
                              if (const kd::TextureRef* t = at(m.TexCamurlukL, i); t && m.matCamurlukL)
                                  m.matCamurlukL->setTexture("_MainTex", *t);
                          },
                          [](Menu& m, int i) { m.applyMudguard(i); },
                          [](Menu& m) { setActive(m.ObjCamurlukL, true); },
                          [](Menu& m, int) { setActive(m.ObjCamurlukL, true); }};
        // The preview needs no case for item 0, because click() selects that item before it gets
        // as far as a preview.
        ShopLook neon{[](Menu& m, int i) {
                          // Item 0 puts the glow away; the colour itself stays as it was.
                          if (i == 0)
                              setActive(m.neonMesh, false);
                          else
                              m.SetCurrentNeonColor(i);
                      },
                      [](Menu& m, int i) { m.SetCurrentNeonColor(i); },
                      [](Menu& m, int i) { m.SetCurrentNeonColor(i); },
                      {},
                      {}};
        // The sound categories show nothing on the car; their panels play the preview.
        ShopLook sound{nothing, nothing, nothing, {}, {}};
        auto paint = [](Menu& m, int i) { m.SetCurrentColor(i); };
        auto tint = [](Menu& m, int i) { m.SetCurrentWindowColor(i); };

        // clang-format off
        return std::vector<ShopCategory>{
            {"jant", "j_", "JantClick", "rimPrice", &M::rimPrice, "rimLocks", &M::rimLocks, "jant_str", &M::jant_str, 0, "Jant_btn", nullptr, nullptr, nullptr, P::Mesh, rims},
            {"renk", "c_", "ColorClick", "colorPrice", &M::colorPrice, "colorLocks", &M::colorLocks, "renk_str", &M::renk_str, 0, "Renk_btn", nullptr, nullptr, nullptr, P::BodyColour, same(paint)},
            {"renkCam", "w_", "WindowClick", "windowPrice", &M::windowPrice, "windowLocks", &M::windowLocks, "camRenk_str", &M::camRenk_str, 0, "Cam_btn", nullptr, nullptr, nullptr, P::WindowTint, same(tint)},
            {"egzoz", "e_", "ExhaustClick", "exhausetPrice", &M::exhausetPrice, "exhaustLocks", &M::exhaustLocks, "egzoz_str", &M::egzoz_str, 0, "Egzoz_btn", "egzoz", &M::egzoz, "egzozSound", P::Mesh, list(&M::egzoz)},
            {"spoyler", "s_", "SpoilerClick", "spoylerPrice", &M::spoylerPrice, "spoylerLocks", &M::spoylerLocks, "spoyler_str", &M::spoyler_str, 0, "Spoyler_btn", "spoyler", &M::spoyler, nullptr, P::Mesh, list(&M::spoyler)},
            {"ton", "to_", "TamponOnClick", "tamponOnPrice", &M::tamponOnPrice, "tOnLocks", &M::tOnLocks, "ton_str", &M::ton_str, 1, "TamponOn_btn", "tamponOn", &M::tamponOn, nullptr, P::Mesh, list(&M::tamponOn)},
            {"tarka", "ta_", "TamponArkaClick", "tamponArkaPrice", &M::tamponArkaPrice, "tArkaLocks", &M::tArkaLocks, "tarka_str", &M::tarka_str, 0, "TamponArka_btn", "tamponArka", &M::tamponArka, nullptr, P::Mesh, list(&M::tamponArka)},
            {"tyan", "ty_", "TamponYanClick", "tamponYanPrice", &M::tamponYanPrice, "tYanLocks", &M::tYanLocks, "tyan_str", &M::tyan_str, 0, "TamponYan_btn", "tamponYan", &M::tamponYan, nullptr, P::Mesh, list(&M::tamponYan)},
            {"roof", "r_", "RoofClick", "roofPrice", &M::roofPrice, "roofLocks", &M::roofLocks, "roof_str", &M::roof_str, 0, "Roof_btn", "roof", &M::roof, nullptr, P::Mesh, list(&M::roof)},
            {"guard", "g_", "GuardClick", "guardPrice", &M::guardPrice, "guardLocks", &M::guardLocks, "guard_str", &M::guard_str, 0, "Guard_btn", "guard", &M::guard, nullptr, P::Mesh, list(&M::guard)},
            {"anten", "t_", "AntenClick", "antenPrice", &M::antenPrice, "antenLocks", &M::antenLocks, "anten_str", &M::anten_str, 0, "Anten_btn", "anten", &M::anten, nullptr, P::Mesh, list(&M::anten)},
            {"decal", "d_", "DecalClick", "decalPrice", &M::decalPrice, "decalLocks", &M::decalLocks, "decal_str", &M::decal_str, 0, "Decal_btn", "decal", &M::decal, nullptr, P::Mesh, list(&M::decal)},
            {"hood", "h_", "HoodClick", "hoodPrice", &M::hoodPrice, "hoodLocks", &M::hoodLocks, "hood_str", &M::hood_str, 0, "Hood_btn", "hood", &M::hood, nullptr, P::Mesh, list(&M::hood)},
            {"detail", "z_", "DetailClick", "detailPrice", &M::detailPrice, "detailLocks", &M::detailLocks, "detail_str", &M::detail_str, 0, "Detail_btn", "detail", &M::detail, nullptr, P::Mesh, list(&M::detail)},
            {"detailon", "q_", "DetailonClick", "detailonPrice", &M::detailonPrice, "detailonLocks", &M::detailonLocks, "detailon_str", &M::detailon_str, 0, "Detailon_btn", "detailon", &M::detailon, nullptr, P::Mesh, list(&M::detailon)},
            {"cover", "v_", "coverClick", "coverPrice", &M::coverPrice, "coverLocks", &M::coverLocks, "cover_str", &M::cover_str, 0, "Cover_btn", nullptr, nullptr, nullptr, P::Texture, cover},
            {"flag", "fg_", "FlagClick", "flagPrice", &M::flagPrice, "flagLocks", &M::flagLocks, "flag_str", &M::flag_str, 0, "Flag_btn", "flag", &M::flag, nullptr, P::Mesh, list(&M::flag)},
            {"camurlukL", "cL_", "camurlukLClick", "camurlukLPrice", &M::camurlukLPrice, "camurlukLLocks", &M::camurlukLLocks, "camurlukL_str", &M::camurlukL_str, 0, "CamurlukL_btn", nullptr, nullptr, nullptr, P::Texture, mudguard},
            {"neon", "n_", "NeonClick", "neonPrice", &M::neonPrice, "neonLocks", &M::neonLocks, "neon_str", &M::neon_str, 0, "Neon_btn", nullptr, nullptr, nullptr, P::NeonColour, neon},
            {"driver", "a_", "DriverClick", "driverPrice", &M::driverPrice, "driverLocks", &M::driverLocks, "driver_str", &M::driver_str, 0, "Driver_btn", "driver", &M::driver, nullptr, P::Mesh, list(&M::driver)},
            {"horn", "o_", "HornClick", "hornPrice", &M::hornPrice, "hornLocks", &M::hornLocks, "horn_str", &M::horn_str, 0, "Horn_btn", nullptr, nullptr, nullptr, P::Horn, sound},
            {"engine", "es_", "EngineClick", "enginePrice", &M::enginePrice, "engineLocks", &M::engineLocks, "engine_str", &M::engine_str, 0, "Engine_btn", nullptr, nullptr, nullptr, P::Engine, sound},
            {"far", "f_", "FarClick", "farPrice", &M::farPrice, "farLocks", &M::farLocks, "far_str", &M::far_str, 0, "Far_btn", nullptr, nullptr, nullptr, P::HeadLight, flare(true)},
            {"sis", "sis_", "SisClick", "sisPrice", &M::sisPrice, "sisLocks", &M::sisLocks, "sis_str", &M::sis_str, 0, "Sis_btn", nullptr, nullptr, nullptr, P::FogLight, flare(false)},
        };
        // clang-format on
    }();
    // The rows are built on the first call and stay unchanged for the rest of the run, so pointers
    // and references to them can be kept.
    return rows;
}

// Compares the text of the keys, not their addresses, so a key held in any string will do.
const ShopCategory* ShopTable::find(std::string_view key) {
    for (const ShopCategory& c : categories())
        if (key == c.key) return &c;
    return nullptr;
}

const std::vector<std::string>& ShopTable::keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const ShopCategory& c : categories()) k.emplace_back(c.key);
        return k;
    }();
    return keys;
}

void ShopTable::fillPrices(Menu& m) {
    const Catalogue& book = Catalogue::game();
    // Each list is replaced as a whole, so prices from an earlier fill do not linger. click() and
    // confirm() read these lists and not the Catalogue.
    for (const ShopCategory& c : categories()) m.*c.prices = book.prices(c.key);
}

// ---- the shop's flow -------------------------------------------------------------------------------

void ShopTable::select(const ShopCategory& c, int i) {
    c.look.select(*menu_, i);
    // Both keys go into one batch so that they cannot drift apart: selecting exhaust 3 writes 3 to
    // "egzoz" and to "egzozSound".
    store().batch([&] {
        store().setInt(c.key, i);
        if (c.alsoKey) store().setInt(c.alsoKey, i);
    });
    // Has to follow the batch, since the marks are read back from the store.
    ShopGrid::refresh(c.key);
}

// Works from the stored selection, so it undoes a preview only while nothing about that preview
// has been saved.
void ShopTable::restore(const ShopCategory& c) { c.look.restore(*menu_, store().getInt(c.key, 0)); }

void ShopTable::click(std::size_t category, int i) {
    const std::vector<ShopCategory>& rows = categories();
    // An unknown row is ignored before anything changes, so the previous offer stays in place.
    if (category >= rows.size()) return;
    const ShopCategory& c = rows[category];
    Menu& m = *menu_;
    // 1. the offer this press makes; the buy panel's buttons act on it
    pending_ = std::make_shared<PendingPurchase>(&m, static_cast<int>(category), i);
    if (c.look.onPress) c.look.onPress(m);
    // Null when the index has no price. That is no obstacle for the stock item or a bought one,
    // which are selected without looking at it.
    const int* price = at(m.*c.prices, i);
    // 2-3. the stock item, a bought one or a free one is selected at once
    if (i == 0 || Utilities::GetLockState(c.prefix + std::to_string(i)) || (price && *price == 0)) {
        select(c, i);
        return;
    }
    if (!price) return;  // an index past the price list: nothing to sell
    // 4. preview
    c.look.preview(m, i);
    // 5. not enough money: the store panel, and the car shows the selection again
    if (const int money = Utilities::GetMoney(); money < *price) {
        // With a price of 5,000 and a balance of 3,500 the text names 1,500. A balance equal to
        // the price does not come here and goes on to the buy question.
        if (kd::Text* t = m.storeNeedText.get()) t->text = shortfallText(*price - money);
        setActive(m.storePanel, true);
        setActive(m.mainCanvas, false);
        restore(c);
        return;
    }
    // 6. the buy question
    setActive(m.buyPanel, true);
    setActive(m.mainCanvas, false);
    if (kd::Text* t = m.buyItemText.get())
        t->text = ItemNames::name(c.key, i);
    if (kd::Text* t = m.buyPriceText.get()) t->text = kd::NumberFormat::formatN0(*price);
    if (kd::GameObject* panel = m.buyPanel.get()) {
        // The buttons are told apart by their order alone: the first one found confirms and the
        // second cancels, so rearranging the panel's children can swap their meaning.
        std::vector<kd::Button*> buttons = panel->getComponentsInChildren<kd::Button>(true);
        // The listeners share ownership of this offer, so it stays alive and keeps its own item
        // even after another press has replaced pending_.
        std::shared_ptr<PendingPurchase> offer = pending_;
        if (!buttons.empty()) {
            // The panel is reused for each offer. Without this, the listeners of earlier offers
            // would still fire and one press would confirm those items too.
            buttons[0]->removeAllListeners();
            buttons[0]->addListener([offer] { offer->Confirm(); });
        }
        if (buttons.size() > 1) {
            buttons[1]->removeAllListeners();
            buttons[1]->addListener([offer] { offer->Cancel(); });
        }
    }
}

void ShopTable::confirm(std::size_t category, int i) {
    const std::vector<ShopCategory>& rows = categories();
    if (category >= rows.size()) return;
    const ShopCategory& c = rows[category];
    Menu& m = *menu_;
    // The price is looked up again from the Menu's list, so a refill between the offer and the
    // answer changes what is charged. Without a price nothing is bought.
    const int* price = at(m.*c.prices, i);
    if (!price) return;
    setActive(m.mainCanvas, true);
    // Money, unlock flag and selection land together: a kill or a refused write in between
    // leaves the old state, never money paid without the item.
    bool stored = store().batch([&] {
        Utilities::RemoveMoney(*price);
        m.BoughtObject(i, c.prefix, c.key, m.*c.locks);
        // BoughtObject() is given only the main key, so the following key is written here, inside
        // the same batch.
        if (c.alsoKey) store().setInt(c.alsoKey, i);
    });
    if (!stored) {
        kd::Log::warning("purchase of " + std::string(c.key) + " " + std::to_string(i) +
                         " was not saved; the balance and the selection stay as they were");
        // The batch covers stored values, not the screen, so the lock icon, the panel, the car and
        // the money text are each brought back in line with the old state.
        if (const auto* e = at(m.*c.locks, i)) setActive(*e, true);
        setActive(m.buyPanel, false);
        restore(c);
        m.UpdateMoneyText();
        ShopGrid::refresh(c.key);
        return;
    }
    // Runs only after the purchase has been stored, so a refused write cannot leave an item
    // recorded as the car's look.
    if (c.look.bought) c.look.bought(m, i);
    ShopGrid::refresh(c.key);
}

// The offer has stored nothing yet, so going back means only switching the panels and showing the
// saved item in place of the previewed one.
void ShopTable::cancel(std::size_t category) {
    const std::vector<ShopCategory>& rows = categories();
    if (category >= rows.size()) return;
    Menu& m = *menu_;
    setActive(m.mainCanvas, true);
    setActive(m.buyPanel, false);
    restore(rows[category]);
}

std::string ShopTable::shortfallText(int missing) {
    std::string text = kd::Localization::get("need_more");
    const std::string amount = kd::NumberFormat::formatN0(missing);
    // The 3 is the length of "{0}", and only its first occurrence is replaced. A translation
    // without the placeholder is shown as it is, with no amount.
    if (std::size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, amount);
    return text;
}

// The car needs no attention here, because click() has already restored it when it opened the
// panel.
void ShopTable::closeStorePanel() {
    setActive(menu_->storePanel, false);
    setActive(menu_->mainCanvas, true);
}

void ShopTable::hideBoughtLocks() {
    // HandleLocks() gets the prefix and the list of the same row, because unlock flags are looked
    // up by prefix plus the item's index.
    for (const ShopCategory& c : categories()) menu_->HandleLocks(c.prefix, menu_->*c.locks);
}
