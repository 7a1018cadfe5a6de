#pragma once
// The menu scene's one controller: the screens and their slides, the mode buttons, the settings,
// the balance, the garage car's look, the part shop and the tuning panels.
//
// Rows that repeat are tables registered in loops: the part categories (garage/ShopTable), the
// mode buttons, the garage panels, the control options and the text fields (Menu.cpp). Their
// handlers exist by name only, for scene data and scripts.
//
// Sections of Menu.cpp: tables; registration and start-up; navigation and mode buttons; settings
// and money; the car look; tuning panels, text fields and sliders.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "garage/FourJants.h"
#include "garage/PendingPurchase.h"
#include "garage/ShopTable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Texture.h"

namespace kd {
class GameObject;
class RectTransform;
class Slider;
class Text;
class TextField;
class TextMesh;
class WheelCollider;
class LensFlare;
class Material;
}  // namespace kd

class FlareData;
class FogData;
class MoneyScoreUpdate;
class PlatePrize;

class Menu : public kd::Component {
public:
    Menu();
    ~Menu() override;

    // ---- statics: survive scene loads ----
    static Menu* instance;  ///< the live menu, or null
    static bool checkpoint, career, checkpointNew, careerNew, city, airport, breaking, lap, race,
        mountain, lapNew, mapdrift;

    // ---- shell (set in the scene) ----
    kd::Ref<kd::GameObject> mainCanvas, ana_menu, modes, garage, settings, loading, confirmation;
    std::vector<kd::Ref<kd::RectTransform>> konum;  ///< slide anchors: left slot, centre, right slot
    std::vector<kd::Ref<kd::RectTransform>> kutu;   ///< the four control-scheme option boxes
    kd::Ref<kd::GameObject> kutu_;                  ///< the frame that slides onto the chosen box
    kd::Ref<kd::GameObject> gearTick;
    kd::Ref<kd::Slider> sound;
    kd::Ref<kd::Text> moneyText;
    kd::Ref<::MoneyScoreUpdate> MoneyScoreUpdate;  ///< the money-change display, optional
    kd::Ref<::PlatePrize> PlatePrize;              ///< the plate prize, optional

    // ---- car look ----
    std::vector<kd::Ref<kd::GameObject>> driver, spoyler, tamponArka, tamponOn, tamponYan, roof,
        guard, anten, egzoz, decal, flag, hood, detail, detailon;
    std::vector<FourJants> allJants;
    std::vector<kd::TextureRef> cover, TexCamurlukL;  ///< entry 0 is "null"
    kd::Ref<kd::GameObject> ObjCamurlukL, neonMesh, Duman;
    std::shared_ptr<kd::Material> mat, mat3, neon, matCamurlukL;
    kd::Ref<FlareData> flareDaTa;
    kd::Ref<FogData> fogDaTa;
    kd::Ref<kd::LensFlare> flareR, flareL, fogR, fogL;
    /// Selections read at start, one per category.
    int jant_str = 0, spoyler_str = 0, tyan_str = 0, tarka_str = 0, ton_str = 1, roof_str = 0,
        guard_str = 0, anten_str = 0, egzoz_str = 0, renk_str = 0, camRenk_str = 0, neon_str = 0,
        decal_str = 0, hood_str = 0, flag_str = 0, detail_str = 0, detailon_str = 0, cover_str = 0,
        camurlukL_str = 0, driver_str = 0, horn_str = 0, engine_str = 0, far_str = 0, sis_str = 0;
    /// The wheel objects of the rim model shown as the car's rims; empty before the first one.
    std::vector<kd::Ref<kd::GameObject>> lastJant;

    // ---- part shop ----
    kd::Ref<kd::GameObject> buyPanel, storePanel;
    kd::Ref<kd::Text> buyItemText, buyPriceText;  ///< optional: what the buy panel offers
    kd::Ref<kd::Text> storeNeedText;  ///< optional: the store panel's "You need 1,500 more."
    std::vector<kd::Ref<kd::GameObject>> rimLocks, colorLocks, windowLocks, exhaustLocks,
        spoylerLocks, tOnLocks, tArkaLocks, tYanLocks, roofLocks, guardLocks, antenLocks,
        decalLocks, hoodLocks, detailLocks, detailonLocks, coverLocks, flagLocks, camurlukLLocks,
        neonLocks, driverLocks, hornLocks, engineLocks, farLocks, sisLocks;
    /// Prices by item index, fixed in the constructor (ShopTable::fillPrices).
    std::vector<int> rimPrice, colorPrice, windowPrice, exhausetPrice, spoylerPrice, tamponYanPrice,
        tamponArkaPrice, tamponOnPrice, roofPrice, guardPrice, antenPrice, decalPrice, hoodPrice,
        detailPrice, detailonPrice, coverPrice, camurlukLPrice, neonPrice, driverPrice, hornPrice,
        enginePrice, farPrice, sisPrice, flagPrice;

    // ---- tuning ----
    kd::Ref<kd::GameObject> platform;  ///< the turntable
    kd::Ref<kd::GameObject> Renk_btn, Jant_btn, Neon_btn, Spoyler_btn, TamponOn_btn, TamponArka_btn,
        TamponYan_btn, Roof_btn, Flag_btn, Guard_btn, Anten_btn, Decal_btn, Hood_btn, Detail_btn,
        Detailon_btn, Cover_btn, CamurlukL_btn, Egzoz_btn, Cam_btn, Suspansiyon_btn, Camber_btn,
        Plaka_btn, CamArka_btn, CamOn_btn, Driver_btn, Horn_btn, Engine_btn, Far_btn, Sis_btn;
    kd::Ref<kd::TextField> plakaField, camonField, camarkaField;
    kd::Ref<kd::TextMesh> plakaText, camonText, camarkaText;
    kd::Ref<kd::Slider> slid_left, slid_right, slid_camberFront, slid_camberRear;
    std::vector<kd::Ref<kd::WheelCollider>> wheelCol;  ///< FL, FR, RL, RR

    // ---- hooks ----
    void onCreate() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // ---- navigation ----
    void Play();
    void Garage();
    void Settings();
    void Settings_back();
    void Modes_back();
    void Garage_back();
    void OriantationQuit();
    void NoSelect();
    void Quit();
    void SetPassive(kd::GameObject* go);
    void Move(kd::GameObject* left, kd::GameObject* center);
    void MoveBack(kd::GameObject* center, kd::GameObject* right);

    /// A mode button (the rows of the mode table): the loading screen, `flag` (or none) set, and
    /// a load of `scene`; a load the loader refuses gives the menu back as it was.
    void modeButton(bool* flag, const char* scene);

    // ---- settings ----
    /// A control-scheme option (0 to 3): stored as "control", and the frame slides onto its box.
    void selectControl(int i);
    void Slider_sound();
    void ManuelGear();
    void ChangeLanguage();
    void SetLanguage(int i);

    // ---- money ----
    void UpdateMoneyText();
    /// Adds `amount` to the wallet, shows the balance and feeds the money-change display.
    void ActionGiveMoney(int amount);
    /// The plate editor's close: the saved plate (default "KESTRALA") to the plate prize.
    void checkPlatePrize();

    // ---- car look ----
    void ResetJant();
    void SetJant(const std::vector<kd::Ref<kd::GameObject>>& j);
    void ShowJantOnly(const std::vector<kd::Ref<kd::GameObject>>& j);
    void ResetArray(const std::vector<kd::Ref<kd::GameObject>>& arr);
    void SetCurrentColor(int i);
    void SetCurrentWindowColor(int i);
    void SetCurrentNeonColor(int i);
    void SetColor(kd::Material* m, int r, int g, int b, int a);
    void SetCamColor(kd::Material* m, int r, int g, int b, int a);
    void SetNeon(kd::Material* m, int r, int g, int b, int a);
    void HandleLocks(const std::string& s, const std::vector<kd::Ref<kd::GameObject>>& array);

    /// Rows of the three colour tables as bytes (r, g, b, a); indexes outside 0..20 give the
    /// row marked other.
    static std::array<int, 4> bodyColorRow(int i);
    static std::array<int, 4> windowColorRow(int i);
    static std::array<int, 4> neonColorRow(int i);

    // ---- part shop: the click handlers are the rows of ShopTable ----
    void BoughtObject(int index, const std::string& s, const std::string& all,
                      const std::vector<kd::Ref<kd::GameObject>>& array);
    /// The store panel's close button.
    void StorePanel_back();
    /// The store panel's way to earn by playing: the panel closes, the garage and its open part
    /// panel are put away and the mode screen slides in.
    void StorePanel_levels();
    /// The part shop's controller (item presses, the buy and store panels).
    ShopTable& shop() { return *shop_; }
    /// The purchase offered last (by the latest item press), or null.
    const std::shared_ptr<PendingPurchase>& pendingPurchase() const { return shop_->pending(); }

    // ---- tuning panels: the rows of the panel table, each an open and a back handler ----
    void RotatePlatform(float to);
    /// Slides the garage out and `panel` in, turning the platform to `angle` degrees.
    void openPanel(kd::GameObject* panel, float angle);
    /// Slides `panel` out and the garage back, turning the platform home.
    void closePanel(kd::GameObject* panel);
    /// The paint panel's open handler, also opened from code.
    void Renk();

    // ---- text fields and sliders ----
    void Slider_Left();
    void Slider_Right();
    void Slider_CamberFront();
    void Slider_CamberRear();

private:
    friend class ShopTable;

    void showList(const std::vector<kd::Ref<kd::GameObject>>& list, int i);
    void applyCover(int i);
    void applyMudguard(int i);
    void applyFlare(bool head, int i);
    const std::vector<kd::Ref<kd::GameObject>>* rimModel(int i) const;
    void slideToBox(int i);

    std::unique_ptr<ShopTable> shop_;
    // A mode button's load that the loader may still refuse: watched for one frame.
    bool watchingLoad_ = false;
    uint64_t loadCountAtRequest_ = 0;
    std::array<bool, 12> flagsBeforeLoad_{};
};
