#pragma once
// The menu scene's one controller: the screens and their slides, the mode buttons, the settings,
// the balance, the garage car's look, the part shop and the tuning panels.
//
// Sections of Menu.cpp: registration and start-up; navigation and mode buttons; settings and
// money; the car look; the part shop; tuning panels, text fields and sliders.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "garage/FourJants.h"
#include "garage/PendingPurchase.h"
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
    std::vector<kd::Ref<kd::GameObject>> rimLocks, colorLocks, windowLocks, exhaustLocks,
        spoylerLocks, tOnLocks, tArkaLocks, tYanLocks, roofLocks, guardLocks, antenLocks,
        decalLocks, hoodLocks, detailLocks, detailonLocks, coverLocks, flagLocks, camurlukLLocks,
        neonLocks, driverLocks, hornLocks, engineLocks, farLocks, sisLocks;
    /// Prices by item index, fixed in the constructor.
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

    // ---- mode buttons ----
    void Free();
    void City();
    void Career();
    void CareerNew();
    void Parking();
    void Parkfloor();
    void Lap();
    void Lapnew();
    void Breake();
    void Ramp();
    void Checkpoint();
    void CheckpointNew();
    void Drift_Mode();
    void Offroad_Mode();
    void Mountain_Mode();
    void Night_Mode();
    void Stunt_Mode();
    void Race_Mode();
    void Snow_Mode();
    void Airport_Mode();
    void Seaport_Mode();

    // ---- settings ----
    void SteeringLeft();
    void SteeringRight();
    void Ok();
    void Tilt();
    void Slider_sound();
    void ManuelGear();
    void ChangeLanguage();
    void SetLanguage(int i);

    // ---- money ----
    void UpdateMoneyText();
    void ActionGiveMoney(int amount);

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

    // ---- part shop: each takes the pressed item's index ----
    void JantClick(int i);
    void ColorClick(int i);
    void coverClick(int i);
    void camurlukLClick(int i);
    void WindowClick(int i);
    void ExhaustClick(int i);
    void DriverClick(int i);
    void HornClick(int i);
    void EngineClick(int i);
    void FarClick(int i);
    void SisClick(int i);
    void NeonClick(int i);
    void FlagClick(int i);
    void SpoilerClick(int i);
    void TamponArkaClick(int i);
    void TamponOnClick(int i);
    void TamponYanClick(int i);
    void RoofClick(int i);
    void GuardClick(int i);
    void AntenClick(int i);
    void DecalClick(int i);
    void HoodClick(int i);
    void DetailClick(int i);
    void DetailonClick(int i);
    void BoughtObject(int index, const std::string& s, const std::string& all,
                      const std::vector<kd::Ref<kd::GameObject>>& array);
    /// The store panel's close button.
    void StorePanel_back();
    /// The purchase offered last (by the latest item press), or null.
    const std::shared_ptr<PendingPurchase>& pendingPurchase() const { return pending_; }

    // ---- tuning panels ----
    void RotatePlatform(float to);
    void Renk();
    void Renk_back();
    void Jant();
    void Jant_back();
    void Neon();
    void Neon_back();
    void Spoyler();
    void Spoyler_back();
    void TamponOn();
    void TamponOn_back();
    void TamponArka();
    void TamponArka_back();
    void TamponYan();
    void TamponYan_back();
    void Roof();
    void Roof_back();
    void Flag();
    void Flag_back();
    void Guard();
    void Guard_back();
    void Anten();
    void Anten_back();
    void Decal();
    void Decal_back();
    void Hood();
    void Hood_back();
    void Detail();
    void Detail_back();
    void DetailOn();
    void Detail_onback();
    void Cover();
    void Cover_back();
    void CamurlukL();
    void CamurlukL_back();
    void Egzoz();
    void Egzoz_back();
    void Cam();
    void Cam_back();
    void Suspansiyon();
    void Suspansiyon_back();
    void Camber();
    void Camber_back();
    void Plaka();
    void Plaka_back();
    void CamArka();
    void CamArka_back();
    void CamOn();
    void CamOn_back();
    void Driver();
    void Driver_back();
    void Horn();
    void Horn_back();
    void Engine();
    void Engine_back();
    void Far();
    void Far_back();
    void Sis();
    void Sis_back();

    // ---- text fields and sliders ----
    void PlakaField();
    void CamonField();
    void CamarkaField();
    void Slider_Left();
    void Slider_Right();
    void Slider_CamberFront();
    void Slider_CamberRear();

private:
    friend class PendingPurchase;

    /// The categories of the part shop, in the order of the lock table.
    enum class Shop : int {
        Jant, Color, Window, Exhaust, Spoyler, TamponOn, TamponArka, TamponYan, Roof, Guard, Anten,
        Decal, Hood, Detail, Detailon, Cover, Flag, CamurlukL, Neon, Driver, Horn, Engine, Far, Sis,
        Count
    };
    struct ShopInfo {
        const char* key;     // selection key ("jant")
        const char* prefix;  // unlock prefix ("j_")
        std::vector<int> Menu::*prices;
        std::vector<kd::Ref<kd::GameObject>> Menu::*locks;
    };
    static const ShopInfo& shopInfo(Shop s);

    void ItemClick(Shop s, int i);
    void selectItem(Shop s, int i);   // the car shows item i as the selection
    void previewItem(Shop s, int i);  // the car shows item i for the buy question
    void restoreItem(Shop s);         // the car shows the saved selection again
    void confirmPurchase(Shop s, int i);
    void cancelPurchase(Shop s);
    void showList(const std::vector<kd::Ref<kd::GameObject>>& list, int i);
    void applyCover(int i);
    void applyMudguard(int i);
    void applyFlare(bool head, int i);
    const std::vector<kd::Ref<kd::GameObject>>* rimModel(int i) const;

    void openPanel(kd::GameObject* panel, float angle);
    void closePanel(kd::GameObject* panel);
    void modeButton(bool* flag, const char* scene);
    void selectControl(int i);
    void slideToBox(int i);

    std::shared_ptr<PendingPurchase> pending_;
    // A mode button's load that the loader may still refuse: watched for one frame.
    bool watchingLoad_ = false;
    uint64_t loadCountAtRequest_ = 0;
    std::array<bool, 12> flagsBeforeLoad_{};
};
