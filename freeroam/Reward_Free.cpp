#include "freeroam/Reward_Free.h"

#include <array>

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

namespace {

/// One lockable map: its saved key, run flag, lock and price.
struct MapRow {
    const char* key;
    bool* flag;
    kd::Ref<kd::GameObject> Reward_Free::*lock;
    int Reward_Free::*price;
};

enum Map { Free, Night, Snow, City, Airport, Drift, Stunt, Race, Offroad, Mountain, Seaport, MapCount };

const std::array<MapRow, MapCount>& rows() {
    static const std::array<MapRow, MapCount> list = {{
        {"LockFree", &Reward_Free::izlendimi_free, &Reward_Free::Lock_free, &Reward_Free::priceFree},
        {"LockNight", &Reward_Free::izlendimi_night, &Reward_Free::Lock_night, &Reward_Free::priceNight},
        {"LockSnow", &Reward_Free::izlendimi_snow, &Reward_Free::Lock_snow, &Reward_Free::priceSnow},
        {"LockCity", &Reward_Free::izlendimi_city, &Reward_Free::Lock_city, &Reward_Free::priceCity},
        {"LockAirport", &Reward_Free::izlendimi_airport, &Reward_Free::Lock_airport, &Reward_Free::priceAirport},
        {"LockDrift", &Reward_Free::izlendimi_drift, &Reward_Free::Lock_drift, &Reward_Free::priceDrift},
        {"LockStunt", &Reward_Free::izlendimi_stunt, &Reward_Free::Lock_stunt, &Reward_Free::priceStunt},
        {"LockRace", &Reward_Free::izlendimi_race, &Reward_Free::Lock_race, &Reward_Free::priceRace},
        {"LockOffroad", &Reward_Free::izlendimi_offroad, &Reward_Free::Lock_offroad, &Reward_Free::priceOffroad},
        {"LockMountain", &Reward_Free::izlendimi_mountain, &Reward_Free::Lock_mountain, &Reward_Free::priceMountain},
        {"LockSeaport", &Reward_Free::izlendimi_seaport, &Reward_Free::Lock_seaport, &Reward_Free::priceSeaport},
    }};
    return list;
}

}  // namespace

// The shared steps behind the eleven rows of handlers.
struct Reward_FreeRows {
    static void buy(Reward_Free& r, Map m) {
        const MapRow& row = rows()[m];
        const int price = r.*row.price;
        if (Utilities::GetMoney() < price) {
            if (kd::GameObject* p = r.storePanel.get()) p->setActive(true);
            if (kd::GameObject* c = r.mainCanvas.get()) c->setActive(false);
            return;
        }
        // The key and the payment land together: a stop between them must neither give the map
        // away nor take the money without it.
        const bool stored = kd::savedStore().batch([&] {
            kd::savedStore().setInt(row.key, 1);
            Utilities::RemoveMoney(price);
        });
        if (!stored) {
            kd::Log::warning(std::string("map purchase not saved (") + row.key + "): nothing was paid");
            return;
        }
        *row.flag = true;
        r.UpdateMoneyText();
        r.updateLocks();
    }

    static void checkNet(Reward_Free& r, void (Reward_Free::*request)()) {
        if (!kd::Reachability::online()) {
            if (kd::GameObject* n = r.NetConnetError.get()) n->setActive(true);
            return;
        }
        (r.*request)();
    }

    static void request(Reward_Free& r, void (Reward_Free::*result)(bool)) {
        kd::RewardedVideo::show([self = kd::Ref<Reward_Free>(&r), result](bool complated) {
            if (Reward_Free* me = self.get()) (me->*result)(complated);
        });
    }

    static void watched(Reward_Free& r, Map m, bool complated) {
        if (!complated) return;
        *rows()[m].flag = true;
        r.updateLocks();
    }
};

using Rows = Reward_FreeRows;

void Reward_Free::onCreate() {
    for (const MapRow& row : rows())
        if (kd::savedStore().getInt(row.key, 0) == 1) *row.flag = true;
    updateLocks();
}

void Reward_Free::updateLocks() {
    for (const MapRow& row : rows())
        if (*row.flag)
            if (kd::GameObject* lock = (this->*row.lock).get()) lock->setActive(false);
}

void Reward_Free::MapBuyFree() { Rows::buy(*this, Free); }
void Reward_Free::MapBuyNight() { Rows::buy(*this, Night); }
void Reward_Free::MapBuySnow() { Rows::buy(*this, Snow); }
void Reward_Free::MapBuyCity() { Rows::buy(*this, City); }
void Reward_Free::MapBuyAirport() { Rows::buy(*this, Airport); }
void Reward_Free::MapBuyDrift() { Rows::buy(*this, Drift); }
void Reward_Free::MapBuyStunt() { Rows::buy(*this, Stunt); }
void Reward_Free::MapBuyRace() { Rows::buy(*this, Race); }
void Reward_Free::MapBuyOffroad() { Rows::buy(*this, Offroad); }
void Reward_Free::MapBuyMountain() { Rows::buy(*this, Mountain); }
void Reward_Free::MapBuySeaport() { Rows::buy(*this, Seaport); }

void Reward_Free::NetConnetcCheckFree() { Rows::checkNet(*this, &Reward_Free::RewardFree); }
void Reward_Free::NetConnetcCheckNight() { Rows::checkNet(*this, &Reward_Free::RewardNight); }
void Reward_Free::NetConnetcCheckSnow() { Rows::checkNet(*this, &Reward_Free::RewardSnow); }
void Reward_Free::NetConnetcCheckCity() { Rows::checkNet(*this, &Reward_Free::RewardCity); }
void Reward_Free::NetConnetcCheckAirport() { Rows::checkNet(*this, &Reward_Free::RewardAirport); }
void Reward_Free::NetConnetcCheckDrift() { Rows::checkNet(*this, &Reward_Free::RewardDrift); }
void Reward_Free::NetConnetcCheckStunt() { Rows::checkNet(*this, &Reward_Free::RewardStunt); }
void Reward_Free::NetConnetcCheckRace() { Rows::checkNet(*this, &Reward_Free::RewardRace); }
void Reward_Free::NetConnetcCheckOffroad() { Rows::checkNet(*this, &Reward_Free::RewardOffroad); }
void Reward_Free::NetConnetcCheckMountain() { Rows::checkNet(*this, &Reward_Free::RewardMountain); }
void Reward_Free::NetConnetcCheckSeaport() { Rows::checkNet(*this, &Reward_Free::RewardSeaport); }
void Reward_Free::NetConnetcCheckGift() { Rows::checkNet(*this, &Reward_Free::RewardGift); }

void Reward_Free::RewardFree() { Rows::request(*this, &Reward_Free::RewardedReklamGosterildi); }
void Reward_Free::RewardNight() { Rows::request(*this, &Reward_Free::RewardedReklamGosterildiNight); }
void Reward_Free::RewardSnow() { Rows::request(*this, &Reward_Free::RewardedReklamGosterildiSnow); }
void Reward_Free::RewardCity() { Rows::request(*this, &Reward_Free::RewardedReklamGosterildiCity); }
void Reward_Free::RewardAirport() { Rows::request(*this, &Reward_Free::RewardedReklamGosterildiAirport); }
void Reward_Free::RewardDrift() { Rows::request(*this, &Reward_Free::RewardedReklamGosterildiDrift); }
void Reward_Free::RewardStunt() { Rows::request(*this, &Reward_Free::RewardedReklamGosterildiStunt); }
void Reward_Free::RewardRace() { Rows::request(*this, &Reward_Free::RewardedReklamGosterildiRace); }
void Reward_Free::RewardOffroad() { Rows::request(*this, &Reward_Free::RewardedReklamGosterildiOffroad); }
void Reward_Free::RewardMountain() { Rows::request(*this, &Reward_Free::RewardedReklamGosterildiMountain); }
void Reward_Free::RewardSeaport() { Rows::request(*this, &Reward_Free::RewardedReklamGosterildiSeaport); }
void Reward_Free::RewardGift() { Rows::request(*this, &Reward_Free::RewardedReklamGosterildiGift); }

void Reward_Free::RewardedReklamGosterildi(bool c) { Rows::watched(*this, Free, c); }
void Reward_Free::RewardedReklamGosterildiNight(bool c) { Rows::watched(*this, Night, c); }
void Reward_Free::RewardedReklamGosterildiSnow(bool c) { Rows::watched(*this, Snow, c); }
void Reward_Free::RewardedReklamGosterildiCity(bool c) { Rows::watched(*this, City, c); }
void Reward_Free::RewardedReklamGosterildiAirport(bool c) { Rows::watched(*this, Airport, c); }
void Reward_Free::RewardedReklamGosterildiDrift(bool c) { Rows::watched(*this, Drift, c); }
void Reward_Free::RewardedReklamGosterildiStunt(bool c) { Rows::watched(*this, Stunt, c); }
void Reward_Free::RewardedReklamGosterildiRace(bool c) { Rows::watched(*this, Race, c); }
void Reward_Free::RewardedReklamGosterildiOffroad(bool c) { Rows::watched(*this, Offroad, c); }
void Reward_Free::RewardedReklamGosterildiMountain(bool c) { Rows::watched(*this, Mountain, c); }
void Reward_Free::RewardedReklamGosterildiSeaport(bool c) { Rows::watched(*this, Seaport, c); }

void Reward_Free::RewardedReklamGosterildiGift(bool complated) {
    if (!complated) return;
    Utilities::AddMoney(GiftAmount);
    UpdateMoneyText();
}

void Reward_Free::UpdateMoneyText() {
    if (kd::Text* t = moneyText.get()) t->text = kd::NumberFormat::formatN0(Utilities::GetMoney());
}

void Reward_Free::DestroyFreeLock() {
    if (kd::GameObject* lock = Lock_free.get()) kd::Engine::current().destroy(lock);
}

void Reward_Free::ActiveFalse() {
    if (kd::GameObject* lock = Lock_free.get()) lock->setActive(false);
}

void Reward_Free::resetRunFlags() {
    for (const MapRow& row : rows()) *row.flag = false;
}

KD_COMPONENT(Reward_Free) {
    t.staticField("izlendimi_free", &Reward_Free::izlendimi_free);
    t.staticField("izlendimi_night", &Reward_Free::izlendimi_night);
    t.staticField("izlendimi_snow", &Reward_Free::izlendimi_snow);
    t.staticField("izlendimi_city", &Reward_Free::izlendimi_city);
    t.staticField("izlendimi_airport", &Reward_Free::izlendimi_airport);
    t.staticField("izlendimi_drift", &Reward_Free::izlendimi_drift);
    t.staticField("izlendimi_stunt", &Reward_Free::izlendimi_stunt);
    t.staticField("izlendimi_race", &Reward_Free::izlendimi_race);
    t.staticField("izlendimi_offroad", &Reward_Free::izlendimi_offroad);
    t.staticField("izlendimi_mountain", &Reward_Free::izlendimi_mountain);
    t.staticField("izlendimi_seaport", &Reward_Free::izlendimi_seaport);

    t.field("Lock_free", &Reward_Free::Lock_free);
    t.field("Lock_night", &Reward_Free::Lock_night);
    t.field("Lock_snow", &Reward_Free::Lock_snow);
    t.field("Lock_city", &Reward_Free::Lock_city);
    t.field("Lock_airport", &Reward_Free::Lock_airport);
    t.field("Lock_drift", &Reward_Free::Lock_drift);
    t.field("Lock_stunt", &Reward_Free::Lock_stunt);
    t.field("Lock_race", &Reward_Free::Lock_race);
    t.field("Lock_offroad", &Reward_Free::Lock_offroad);
    t.field("Lock_mountain", &Reward_Free::Lock_mountain);
    t.field("Lock_seaport", &Reward_Free::Lock_seaport);
    t.field("NetConnetError", &Reward_Free::NetConnetError);
    t.field("BuyPanelFree", &Reward_Free::BuyPanelFree);
    t.field("BuyPanelDrift", &Reward_Free::BuyPanelDrift);
    t.field("BuyPanelStunt", &Reward_Free::BuyPanelStunt);
    t.field("BuyPanelRace", &Reward_Free::BuyPanelRace);
    t.field("BuyPanelNight", &Reward_Free::BuyPanelNight);
    t.field("BuyPanelSnow", &Reward_Free::BuyPanelSnow);
    t.field("BuyPanelAirport", &Reward_Free::BuyPanelAirport);
    t.field("BuyPanelCity", &Reward_Free::BuyPanelCity);
    t.field("BuyPanelOffroad", &Reward_Free::BuyPanelOffroad);
    t.field("BuyPanelMountain", &Reward_Free::BuyPanelMountain);
    t.field("BuyPanelSeaport", &Reward_Free::BuyPanelSeaport);
    t.field("storePanel", &Reward_Free::storePanel);
    t.field("mainCanvas", &Reward_Free::mainCanvas);
    t.field("moneyText", &Reward_Free::moneyText);
    t.field("priceFree", &Reward_Free::priceFree);
    t.field("priceNight", &Reward_Free::priceNight);
    t.field("priceSnow", &Reward_Free::priceSnow);
    t.field("priceCity", &Reward_Free::priceCity);
    t.field("priceAirport", &Reward_Free::priceAirport);
    t.field("priceDrift", &Reward_Free::priceDrift);
    t.field("priceStunt", &Reward_Free::priceStunt);
    t.field("priceRace", &Reward_Free::priceRace);
    t.field("priceOffroad", &Reward_Free::priceOffroad);
    t.field("priceMountain", &Reward_Free::priceMountain);
    t.field("priceSeaport", &Reward_Free::priceSeaport);

    t.handler("updateLocks", &Reward_Free::updateLocks);
    t.handler("MapBuyFree", &Reward_Free::MapBuyFree);
    t.handler("MapBuyNight", &Reward_Free::MapBuyNight);
    t.handler("MapBuySnow", &Reward_Free::MapBuySnow);
    t.handler("MapBuyCity", &Reward_Free::MapBuyCity);
    t.handler("MapBuyAirport", &Reward_Free::MapBuyAirport);
    t.handler("MapBuyDrift", &Reward_Free::MapBuyDrift);
    t.handler("MapBuyStunt", &Reward_Free::MapBuyStunt);
    t.handler("MapBuyRace", &Reward_Free::MapBuyRace);
    t.handler("MapBuyOffroad", &Reward_Free::MapBuyOffroad);
    t.handler("MapBuyMountain", &Reward_Free::MapBuyMountain);
    t.handler("MapBuySeaport", &Reward_Free::MapBuySeaport);
    t.handler("NetConnetcCheckFree", &Reward_Free::NetConnetcCheckFree);
    t.handler("NetConnetcCheckNight", &Reward_Free::NetConnetcCheckNight);
    t.handler("NetConnetcCheckSnow", &Reward_Free::NetConnetcCheckSnow);
    t.handler("NetConnetcCheckCity", &Reward_Free::NetConnetcCheckCity);
    t.handler("NetConnetcCheckAirport", &Reward_Free::NetConnetcCheckAirport);
    t.handler("NetConnetcCheckDrift", &Reward_Free::NetConnetcCheckDrift);
    t.handler("NetConnetcCheckStunt", &Reward_Free::NetConnetcCheckStunt);
    t.handler("NetConnetcCheckRace", &Reward_Free::NetConnetcCheckRace);
    t.handler("NetConnetcCheckOffroad", &Reward_Free::NetConnetcCheckOffroad);
    t.handler("NetConnetcCheckMountain", &Reward_Free::NetConnetcCheckMountain);
    t.handler("NetConnetcCheckSeaport", &Reward_Free::NetConnetcCheckSeaport);
    t.handler("NetConnetcCheckGift", &Reward_Free::NetConnetcCheckGift);
    t.handler("RewardFree", &Reward_Free::RewardFree);
    t.handler("RewardNight", &Reward_Free::RewardNight);
    t.handler("RewardSnow", &Reward_Free::RewardSnow);
    t.handler("RewardCity", &Reward_Free::RewardCity);
    t.handler("RewardAirport", &Reward_Free::RewardAirport);
    t.handler("RewardDrift", &Reward_Free::RewardDrift);
    t.handler("RewardStunt", &Reward_Free::RewardStunt);
    t.handler("RewardRace", &Reward_Free::RewardRace);
    t.handler("RewardOffroad", &Reward_Free::RewardOffroad);
    t.handler("RewardMountain", &Reward_Free::RewardMountain);
    t.handler("RewardSeaport", &Reward_Free::RewardSeaport);
    t.handler("RewardGift", &Reward_Free::RewardGift);
    t.handler("RewardedReklamGosterildi", &Reward_Free::RewardedReklamGosterildi);
    t.handler("RewardedReklamGosterildiNight", &Reward_Free::RewardedReklamGosterildiNight);
    t.handler("RewardedReklamGosterildiSnow", &Reward_Free::RewardedReklamGosterildiSnow);
    t.handler("RewardedReklamGosterildiCity", &Reward_Free::RewardedReklamGosterildiCity);
    t.handler("RewardedReklamGosterildiAirport", &Reward_Free::RewardedReklamGosterildiAirport);
    t.handler("RewardedReklamGosterildiDrift", &Reward_Free::RewardedReklamGosterildiDrift);
    t.handler("RewardedReklamGosterildiStunt", &Reward_Free::RewardedReklamGosterildiStunt);
    t.handler("RewardedReklamGosterildiRace", &Reward_Free::RewardedReklamGosterildiRace);
    t.handler("RewardedReklamGosterildiOffroad", &Reward_Free::RewardedReklamGosterildiOffroad);
    t.handler("RewardedReklamGosterildiMountain", &Reward_Free::RewardedReklamGosterildiMountain);
    t.handler("RewardedReklamGosterildiSeaport", &Reward_Free::RewardedReklamGosterildiSeaport);
    t.handler("RewardedReklamGosterildiGift", &Reward_Free::RewardedReklamGosterildiGift);
    t.handler("UpdateMoneyText", &Reward_Free::UpdateMoneyText);
    t.handler("DestroyFreeLock", &Reward_Free::DestroyFreeLock);
    t.handler("ActiveFalse", &Reward_Free::ActiveFalse);
}
