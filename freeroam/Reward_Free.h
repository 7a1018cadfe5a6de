#pragma once
// The map screen's locks: one lock over each of the eleven free-roam map buttons until the map is
// bought (saved for good) or a rewarded video is watched for it (this run only), and a gift
// button whose video pays 9500 money.
//
// Every handler is bound to a widget of the menu scene. The buy panels are opened and closed by
// the scene's own wiring; this component never touches them. The eleven maps are the rows of
// maps(); their handlers are registered from the rows.

#include <array>
#include <cstddef>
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

    // ---- prices in money units: the Catalogue's map prices, set when it is made (0 for a map the
    // game's catalogue lacks); scene data may still set one ----
    int priceFree = 0, priceNight = 0, priceSnow = 0, priceCity = 0, priceAirport = 0,
        priceDrift = 0, priceStunt = 0, priceRace = 0, priceOffroad = 0, priceMountain = 0,
        priceSeaport = 0;

    /// One lockable map. Its handlers are named after it: MapBuy<name>, NetConnetcCheck<name>,
    /// Reward<name>, and the video result handler `result`.
    struct MapRow {
        const char* name;  ///< "Night"
        const char* key;   ///< saved key, 1 once bought ("LockNight")
        const char* flagName;
        bool* flag;  ///< run unlock flag ("izlendimi_night")
        const char* lockField;
        kd::Ref<kd::GameObject> Reward_Free::*lock;  ///< "Lock_night"
        const char* priceField;
        int Reward_Free::*price;  ///< "priceNight"
        const char* panelField;
        kd::Ref<kd::GameObject> Reward_Free::*panel;  ///< "BuyPanelNight"
        const char* result;  ///< "RewardedReklamGosterildiNight"
    };
    static constexpr std::size_t MapCount = 11;
    /// The maps, in the order of the map table.
    static const std::array<MapRow, MapCount>& maps();

    /// Every price field from the game's Catalogue, row by row.
    Reward_Free();

    /// Start-up: flags from the saved keys, then updateLocks.
    void onCreate() override;

    /// Hides the lock of every map whose run flag is true; never shows one.
    void updateLocks();

    // The steps behind every map's handlers, by row of maps().
    /// Buys the map with wallet money, or shows the store panel when the balance is short.
    void buyMap(std::size_t row);
    /// The map's video button: reachability first, then the video request.
    void checkNetForMap(std::size_t row);
    /// Requests a rewarded video whose completion unlocks the map for this run.
    void requestMapVideo(std::size_t row);
    /// The map's video result: a video watched to the end unlocks it for this run.
    void mapVideoWatched(std::size_t row, bool complated);

    // The gift button's video: reachability, the request, and the result that pays GiftAmount.
    void NetConnetcCheckGift();
    void RewardGift();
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
