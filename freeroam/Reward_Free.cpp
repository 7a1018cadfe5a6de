/*
 * Opens locked maps in two ways and pays a gift for a watched video, with one table of rows
 * driving the work for each map. Buying writes the map's saved key and takes the money, then
 * raises its run flag; a completed video raises the flag alone. Creation copies the saved keys
 * into the flags, and updateLocks turns raised flags into hidden locks, so it has to follow each
 * change of a flag. The row number travels from the registered handler through the network check
 * and the video request to the result.
 */
#include "freeroam/Reward_Free.h"

#include <array>

#include "garage/Catalogue.h"
#include "garage/Menu.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/NumberFormat.h"
#include "platform/services/Reachability.h"
#include "platform/services/RewardedVideo.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Text.h"
#include "platform/scene/TypeRegistry.h"
#include "state/Utilities.h"

// The rows of maps() hold the addresses of these flags. A new map needs a flag, a lock, a panel
// and a price member, a row, a larger MapCount and a price in the catalogue, whose parser refuses
// a file that lacks one.
bool Reward_Free::izlendimi_free = false;
bool Reward_Free::izlendimi_night = false;
bool Reward_Free::izlendimi_snow = false;
bool Reward_Free::izlendimi_city = false;
bool Reward_Free::izlendimi_airport = false;
bool Reward_Free::izlendimi_drift = false;
bool Reward_Free::izlendimi_stunt = false;
bool Reward_Free::izlendimi_race = false;
bool Reward_Free::izlendimi_offroad = false;
bool Reward_Free::izlendimi_mountain = false;
bool Reward_Free::izlendimi_seaport = false;

const std::array<Reward_Free::MapRow, Reward_Free::MapCount>& Reward_Free::maps() {
    using R = Reward_Free;
    // Each text is registered with the member next to it, so both must belong to the same map.
    // Fewer rows than MapCount would still compile and leave null pointers at the end. The row
    // name is also the map's key in the catalogue and the ending of its handler names.
    static const std::array<MapRow, MapCount> rows = {{
        {"Free", "LockFree", "izlendimi_free", &R::izlendimi_free, "Lock_free", &R::Lock_free, "priceFree", &R::priceFree,
         "BuyPanelFree", &R::BuyPanelFree, "RewardedReklamGosterildi"},
        {"Night", "LockNight", "izlendimi_night", &R::izlendimi_night, "Lock_night", &R::Lock_night, "priceNight", &R::priceNight,
         "BuyPanelNight", &R::BuyPanelNight, "RewardedReklamGosterildiNight"},
        {"Snow", "LockSnow", "izlendimi_snow", &R::izlendimi_snow, "Lock_snow", &R::Lock_snow, "priceSnow", &R::priceSnow,
         "BuyPanelSnow", &R::BuyPanelSnow, "RewardedReklamGosterildiSnow"},
        {"City", "LockCity", "izlendimi_city", &R::izlendimi_city, "Lock_city", &R::Lock_city, "priceCity", &R::priceCity,
         "BuyPanelCity", &R::BuyPanelCity, "RewardedReklamGosterildiCity"},
        {"Airport", "LockAirport", "izlendimi_airport", &R::izlendimi_airport, "Lock_airport", &R::Lock_airport, "priceAirport", &R::priceAirport,
         "BuyPanelAirport", &R::BuyPanelAirport, "RewardedReklamGosterildiAirport"},
        {"Drift", "LockDrift", "izlendimi_drift", &R::izlendimi_drift, "Lock_drift", &R::Lock_drift, "priceDrift", &R::priceDrift,
         "BuyPanelDrift", &R::BuyPanelDrift, "RewardedReklamGosterildiDrift"},
        {"Stunt", "LockStunt", "izlendimi_stunt", &R::izlendimi_stunt, "Lock_stunt", &R::Lock_stunt, "priceStunt", &R::priceStunt,
         "BuyPanelStunt", &R::BuyPanelStunt, "RewardedReklamGosterildiStunt"},
        {"Race", "LockRace", "izlendimi_race", &R::izlendimi_race, "Lock_race", &R::Lock_race, "priceRace", &R::priceRace,
         "BuyPanelRace", &R::BuyPanelRace, "RewardedReklamGosterildiRace"},
        {"Offroad", "LockOffroad", "izlendimi_offroad", &R::izlendimi_offroad, "Lock_offroad", &R::Lock_offroad, "priceOffroad", &R::priceOffroad,
         "BuyPanelOffroad", &R::BuyPanelOffroad, "RewardedReklamGosterildiOffroad"},
        {"Mountain", "LockMountain", "izlendimi_mountain", &R::izlendimi_mountain, "Lock_mountain", &R::Lock_mountain, "priceMountain", &R::priceMountain,
         "BuyPanelMountain", &R::BuyPanelMountain, "RewardedReklamGosterildiMountain"},
        {"Seaport", "LockSeaport", "izlendimi_seaport", &R::izlendimi_seaport, "Lock_seaport", &R::Lock_seaport, "priceSeaport", &R::priceSeaport,
         "BuyPanelSeaport", &R::BuyPanelSeaport, "RewardedReklamGosterildiSeaport"},
    }};
    return rows;
}

namespace {

/// Shows the no-connection notice when no network is reachable; true when one is.
bool online(Reward_Free& r) {
    // Showing the notice is part of the test, so callers simply stop on false.
    if (kd::Reachability::online()) return true;
    if (kd::GameObject* n = r.NetConnetError.get()) n->setActive(true);
    return false;
}

}  // namespace

Reward_Free::Reward_Free() {
    // The first call may load the catalogue file. A name it lacks gives -1, which leaves that
    // price at its default of 0.
    const Catalogue& book = Catalogue::game();
    for (const MapRow& row : maps())
        if (const int p = book.mapPrice(row.name); p >= 0) this->*row.price = p;
}

// Flags are only raised here, never cleared: a map opened by video earlier in the run has no saved
// key, and its flag must survive a reload of the scene.
void Reward_Free::onCreate() {
    for (const MapRow& row : maps())
        if (kd::savedStore().getInt(row.key, 0) == 1) *row.flag = true;
    updateLocks();
}

// A lowered flag does not bring a lock back; the lock keeps whatever state it has.
void Reward_Free::updateLocks() {
    for (const MapRow& row : maps())
        if (*row.flag)
            if (kd::GameObject* lock = (this->*row.lock).get()) lock->setActive(false);
}

// With a price of 15000, a balance of 14999 leads to the store panel, while exactly 15000 goes on
// to the purchase.
void Reward_Free::buyMap(std::size_t r) {
    if (r >= MapCount) return;
    const MapRow& row = maps()[r];
    const int price = this->*row.price;
    if (Utilities::GetMoney() < price) {
        if (kd::GameObject* p = storePanel.get()) p->setActive(true);
        if (kd::GameObject* c = mainCanvas.get()) c->setActive(false);
        return;
    }
    // The key and the payment land together: a stop between them must neither give the map
    // away nor take the money without it.
    const bool stored = kd::savedStore().batch([&] {
        kd::savedStore().setInt(row.key, 1);
        Utilities::RemoveMoney(price);
    });
    // Leaving before the flag is raised keeps the lock on screen when the purchase was not saved.
    if (!stored) {
        kd::Log::warning(std::string("map purchase not saved (") + row.key + "): nothing was paid");
        return;
    }
    *row.flag = true;
    // Both the balance and the locks have just changed, so both are redrawn.
    UpdateMoneyText();
    updateLocks();
}

void Reward_Free::checkNetForMap(std::size_t r) {
    if (online(*this)) requestMapVideo(r);
}

// The result may arrive after this component is gone, so the callback holds a handle instead of a
// bare pointer. If the handle yields null, the result is dropped and nothing is unlocked. The row
// is not checked here but in mapVideoWatched.
void Reward_Free::requestMapVideo(std::size_t r) {
    kd::RewardedVideo::show([self = kd::Ref<Reward_Free>(this), r](bool complated) {
        if (Reward_Free* me = self.get()) me->mapVideoWatched(r, complated);
    });
}

void Reward_Free::mapVideoWatched(std::size_t r, bool complated) {
    // A video broken off changes nothing. The range test comes before the table is indexed, since
    // this is also a handler that can be called directly.
    if (!complated || r >= MapCount) return;
    *maps()[r].flag = true;
    // No key is saved, so the map is locked again after a restart unless it has been bought.
    updateLocks();
}

void Reward_Free::NetConnetcCheckGift() {
    if (online(*this)) RewardGift();
}

// Asks for the video without a network test; NetConnetcCheckGift is the entry that tests first.
void Reward_Free::RewardGift() {
    kd::RewardedVideo::show([self = kd::Ref<Reward_Free>(this)](bool complated) {
        if (Reward_Free* me = self.get()) me->RewardedReklamGosterildiGift(complated);
    });
}

void Reward_Free::RewardedReklamGosterildiGift(bool complated) {
    if (!complated) return;
    // In the menu the gift is paid as all its money is: the toast, the count-up, the chime.
    if (Menu* m = Menu::instance)
        m->ActionGiveMoney(GiftAmount);
    else
        Utilities::AddMoney(GiftAmount);
    // Runs after either way of paying, because this screen has its own balance text.
    UpdateMoneyText();
}

void Reward_Free::UpdateMoneyText() {
    if (kd::Text* t = moneyText.get()) t->text = kd::NumberFormat::formatN0(Utilities::GetMoney());
}

// Removes only the lock object. The run flag and the saved key stay as they are, so this does not
// count as unlocking the map.
void Reward_Free::DestroyFreeLock() {
    if (kd::GameObject* lock = Lock_free.get()) kd::Engine::current().destroy(lock);
}

void Reward_Free::ActiveFalse() {
    if (kd::GameObject* lock = Lock_free.get()) lock->setActive(false);
}

// Leaves saved keys and hidden locks alone; the next onCreate raises the flags of bought maps
// again.
void Reward_Free::resetRunFlags() {
    for (const MapRow& row : maps()) *row.flag = false;
}

KD_COMPONENT(Reward_Free) {
    // For the row "Night" this registers MapBuyNight, NetConnetcCheckNight, RewardNight and
    // RewardedReklamGosterildiNight. The handlers capture r by value, as they run long after the
    // loop has ended.
    for (std::size_t r = 0; r < Reward_Free::MapCount; ++r) {
        const Reward_Free::MapRow& row = Reward_Free::maps()[r];
        const std::string name = row.name;
        t.staticField(row.flagName, row.flag);
        t.field(row.lockField, row.lock);
        t.field(row.panelField, row.panel);
        t.field(row.priceField, row.price);
        t.handler("MapBuy" + name, [r](Reward_Free& f) { f.buyMap(r); });
        t.handler("NetConnetcCheck" + name, [r](Reward_Free& f) { f.checkNetForMap(r); });
        t.handler("Reward" + name, [r](Reward_Free& f) { f.requestMapVideo(r); });
        t.handler(row.result, [r](Reward_Free& f, bool complated) { f.mapVideoWatched(r, complated); });
    }
    t.field("NetConnetError", &Reward_Free::NetConnetError);
    t.field("storePanel", &Reward_Free::storePanel);
    t.field("mainCanvas", &Reward_Free::mainCanvas);
    t.field("moneyText", &Reward_Free::moneyText);

    t.handler("updateLocks", &Reward_Free::updateLocks);
    t.handler("NetConnetcCheckGift", &Reward_Free::NetConnetcCheckGift);
    t.handler("RewardGift", &Reward_Free::RewardGift);
    t.handler("RewardedReklamGosterildiGift", &Reward_Free::RewardedReklamGosterildiGift);
    t.handler("UpdateMoneyText", &Reward_Free::UpdateMoneyText);
    t.handler("DestroyFreeLock", &Reward_Free::DestroyFreeLock);
    t.handler("ActiveFalse", &Reward_Free::ActiveFalse);
}
