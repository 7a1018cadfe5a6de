#pragma once
// The map screen's locks: one lock over each of the eleven free-roam map buttons until the map is
// bought (saved for good) or a rewarded video is watched for it (this run only), and a gift
// button whose video pays 9500 money.
//
// Every handler is bound to a widget of the menu scene. The buy panels are opened and closed by
// the scene's own wiring; this component never touches them.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class GameObject;
class Text;
}  // namespace kd

class Reward_Free : public kd::Component {
public:
    /// What a completed gift video pays.
    static constexpr int GiftAmount = 9500;

    // ---- run unlock flags: false at program start, never set back, survive scene loads ----
    static bool izlendimi_free, izlendimi_night, izlendimi_snow, izlendimi_city, izlendimi_airport,
        izlendimi_drift, izlendimi_stunt, izlendimi_race, izlendimi_offroad, izlendimi_mountain,
        izlendimi_seaport;

    // ---- scene references ----
    kd::Ref<kd::GameObject> Lock_free, Lock_night, Lock_snow, Lock_city, Lock_airport, Lock_drift,
        Lock_stunt, Lock_race, Lock_offroad, Lock_mountain, Lock_seaport;
    kd::Ref<kd::GameObject> NetConnetError;  ///< the no-connection notice, inactive as authored
    kd::Ref<kd::GameObject> BuyPanelFree, BuyPanelDrift, BuyPanelStunt, BuyPanelRace, BuyPanelNight,
        BuyPanelSnow, BuyPanelAirport, BuyPanelCity, BuyPanelOffroad, BuyPanelMountain,
        BuyPanelSeaport;
    kd::Ref<kd::GameObject> storePanel;  ///< shown when the balance is too low
    kd::Ref<kd::GameObject> mainCanvas;  ///< hidden while the store panel shows
    kd::Ref<kd::Text> moneyText;         ///< the balance on this screen

    // ---- prices in money units: scene data only (0 until the scene sets them) ----
    int priceFree = 0, priceNight = 0, priceSnow = 0, priceCity = 0, priceAirport = 0,
        priceDrift = 0, priceStunt = 0, priceRace = 0, priceOffroad = 0, priceMountain = 0,
        priceSeaport = 0;

    /// Start-up: flags from the saved keys, then updateLocks.
    void onCreate() override;

    /// Hides the lock of every map whose run flag is true; never shows one.
    void updateLocks();

    // Buy with wallet money.
    void MapBuyFree();
    void MapBuyNight();
    void MapBuySnow();
    void MapBuyCity();
    void MapBuyAirport();
    void MapBuyDrift();
    void MapBuyStunt();
    void MapBuyRace();
    void MapBuyOffroad();
    void MapBuyMountain();
    void MapBuySeaport();

    // Video buttons: reachability first, then the video request.
    void NetConnetcCheckFree();
    void NetConnetcCheckNight();
    void NetConnetcCheckSnow();
    void NetConnetcCheckCity();
    void NetConnetcCheckAirport();
    void NetConnetcCheckDrift();
    void NetConnetcCheckStunt();
    void NetConnetcCheckRace();
    void NetConnetcCheckOffroad();
    void NetConnetcCheckMountain();
    void NetConnetcCheckSeaport();
    void NetConnetcCheckGift();

    // Video requests.
    void RewardFree();
    void RewardNight();
    void RewardSnow();
    void RewardCity();
    void RewardAirport();
    void RewardDrift();
    void RewardStunt();
    void RewardRace();
    void RewardOffroad();
    void RewardMountain();
    void RewardSeaport();
    void RewardGift();

    // Video results: `complated` is true when the video was watched to the end.
    void RewardedReklamGosterildi(bool complated);
    void RewardedReklamGosterildiNight(bool complated);
    void RewardedReklamGosterildiSnow(bool complated);
    void RewardedReklamGosterildiCity(bool complated);
    void RewardedReklamGosterildiAirport(bool complated);
    void RewardedReklamGosterildiDrift(bool complated);
    void RewardedReklamGosterildiStunt(bool complated);
    void RewardedReklamGosterildiRace(bool complated);
    void RewardedReklamGosterildiOffroad(bool complated);
    void RewardedReklamGosterildiMountain(bool complated);
    void RewardedReklamGosterildiSeaport(bool complated);
    void RewardedReklamGosterildiGift(bool complated);

    /// Writes the balance ("N0" of the device's culture) into moneyText.
    void UpdateMoneyText();
    /// Destroys Lock_free (bound to a scene event).
    void DestroyFreeLock();
    /// Hides Lock_free (bound to a scene event).
    void ActiveFalse();

    /// All eleven run flags back to false, as at program start (tests).
    static void resetRunFlags();
};
