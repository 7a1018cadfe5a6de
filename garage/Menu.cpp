#include "garage/Menu.h"

#include <string>

#include "garage/FlareData.h"
#include "garage/FogData.h"
#include "modes/LevelCareerNew.h"
#include "modes/LevelCpNew.h"
#include "modes/Level_Break.h"
#include "modes/Level_Career.h"
#include "modes/Level_Cp.h"
#include "modes/Level_Lap.h"
#include "modes/Level_Lapnew.h"
#include "modes/Level_Park.h"
#include "modes/Level_ParkFloor.h"
#include "modes/Level_Ramps.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Localization.h"
#include "platform/core/Log.h"
#include "platform/services/NumberFormat.h"
#include "platform/ui/RectTransform.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Slider.h"
#include "platform/services/SystemLocale.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "platform/core/Tween.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Material.h"
#include "platform/render/TextMesh.h"
#include "state/Utilities.h"

// ================================================================================================
// Statics
// ================================================================================================

Menu* Menu::instance = nullptr;
bool Menu::checkpoint = false, Menu::career = false, Menu::checkpointNew = false,
     Menu::careerNew = false, Menu::city = false, Menu::airport = false, Menu::breaking = false,
     Menu::lap = false, Menu::race = false, Menu::mountain = false, Menu::lapNew = false,
     Menu::mapdrift = false;

namespace {

using ObjectList = std::vector<kd::Ref<kd::GameObject>>;

bool* const kModeFlags[12] = {&Menu::checkpoint, &Menu::career,   &Menu::checkpointNew, &Menu::careerNew,
                              &Menu::city,       &Menu::airport,  &Menu::breaking,      &Menu::lap,
                              &Menu::race,       &Menu::mountain, &Menu::lapNew,        &Menu::mapdrift};

kd::SavedStore& store() { return kd::savedStore(); }

/// Items `from`..`to` of a price list cost `price`.
struct PriceRun {
    int from, to, price;
};
std::vector<int> priceList(int count, std::initializer_list<PriceRun> runs) {
    std::vector<int> p(static_cast<std::size_t>(count), 0);
    for (const PriceRun& r : runs)
        for (int i = r.from; i <= r.to && i < count; ++i) p[static_cast<std::size_t>(i)] = r.price;
    return p;
}

template <class V>
auto* at(V& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? &list[static_cast<std::size_t>(i)] : nullptr;
}

void setActive(const kd::Ref<kd::GameObject>& o, bool on) {
    if (kd::GameObject* g = o.get()) g->setActive(on);
}

kd::Vec3 anchorOf(const kd::Ref<kd::RectTransform>* r) {
    if (!r || !r->get()) return {};
    kd::Vec3 p = (*r)->gameObject().transform().localPosition();
    return {p.x, p.y, 0};
}

// Colour tables: body paint, window tint, neon glow. Row 21 is "other".
constexpr int kColorRows = 21;
constexpr std::array<int, 4> kBody[kColorRows + 1] = {
    {255, 255, 255, 255}, {50, 50, 50, 255},    {255, 0, 0, 255},     {0, 200, 0, 255},
    {0, 120, 200, 255},   {255, 240, 0, 255},   {0, 160, 140, 255},   {255, 69, 0, 255},
    {255, 20, 147, 255},  {209, 95, 208, 255},  {139, 69, 19, 255},   {130, 30, 170, 255},
    {111, 128, 69, 255},  {28, 15, 69, 255},    {0, 100, 0, 255},     {255, 192, 133, 255},
    {255, 192, 0, 255},   {139, 0, 0, 255},     {139, 105, 20, 255},  {100, 149, 237, 237},
    {47, 79, 79, 255},    {255, 255, 255, 255}};
constexpr std::array<int, 4> kWindow[kColorRows + 1] = {
    {255, 255, 255, 50},  {100, 100, 100, 80},  {0, 0, 0, 150},       {255, 255, 130, 50},
    {255, 100, 100, 60},  {90, 75, 255, 60},    {0, 160, 140, 100},   {255, 48, 48, 100},
    {255, 20, 147, 100},  {209, 95, 208, 100},  {139, 69, 19, 100},   {130, 30, 170, 100},
    {111, 128, 69, 100},  {28, 15, 69, 100},    {0, 100, 0, 100},     {255, 192, 133, 100},
    {255, 192, 0, 100},   {139, 0, 0, 100},     {139, 105, 20, 100},  {100, 149, 237, 100},
    {47, 79, 79, 100},    {255, 255, 255, 50}};
constexpr std::array<int, 4> kNeon[kColorRows + 1] = {
    {0, 0, 0, 0},         {255, 255, 255, 50},  {255, 0, 0, 50},      {0, 200, 0, 50},
    {0, 120, 200, 50},    {255, 240, 0, 50},    {0, 160, 140, 50},    {255, 69, 0, 50},
    {255, 20, 147, 50},   {209, 95, 208, 50},   {139, 69, 19, 50},    {130, 30, 170, 50},
    {111, 128, 69, 50},   {28, 15, 69, 50},     {0, 100, 0, 50},      {255, 192, 133, 50},
    {255, 192, 0, 50},    {139, 0, 0, 50},      {139, 105, 20, 50},   {100, 149, 237, 50},
    {47, 79, 79, 50},     {255, 255, 255, 50}};
int row(int i) { return i >= 0 && i < kColorRows ? i : kColorRows; }

// Suspension travel of a wheel pair, and camber rolling the pair's wheels opposite ways.
void setTravel(std::vector<kd::Ref<kd::WheelCollider>>& wheels, std::size_t a, std::size_t b, float v) {
    for (std::size_t w : {a, b})
        if (w < wheels.size() && wheels[w]) wheels[w]->suspensionDistance = v;
}
void setCamber(std::vector<kd::Ref<kd::WheelCollider>>& wheels, std::size_t a, std::size_t b, float v) {
    if (a < wheels.size() && wheels[a]) wheels[a]->transform().setLocalEulerAngles({0, 0, -v});
    if (b < wheels.size() && wheels[b]) wheels[b]->transform().setLocalEulerAngles({0, 0, v});
}

}  // namespace

// ================================================================================================
// Registration
// ================================================================================================

KD_COMPONENT(Menu) {
    // statics
    t.staticField("checkpoint", &Menu::checkpoint);
    t.staticField("career", &Menu::career);
    t.staticField("checkpointNew", &Menu::checkpointNew);
    t.staticField("careerNew", &Menu::careerNew);
    t.staticField("city", &Menu::city);
    t.staticField("airport", &Menu::airport);
    t.staticField("breaking", &Menu::breaking);
    t.staticField("lap", &Menu::lap);
    t.staticField("race", &Menu::race);
    t.staticField("mountain", &Menu::mountain);
    t.staticField("lapNew", &Menu::lapNew);
    t.staticField("mapdrift", &Menu::mapdrift);

    // shell
    t.field("mainCanvas", &Menu::mainCanvas);
    t.field("ana_menu", &Menu::ana_menu);
    t.field("modes", &Menu::modes);
    t.field("garage", &Menu::garage);
    t.field("settings", &Menu::settings);
    t.field("loading", &Menu::loading);
    t.field("confirmation", &Menu::confirmation);
    t.field("konum", &Menu::konum);
    t.field("kutu", &Menu::kutu);
    t.field("kutu_", &Menu::kutu_);
    t.field("gearTick", &Menu::gearTick);
    t.field("sound", &Menu::sound);
    t.field("moneyText", &Menu::moneyText);

    // car look
    t.field("driver", &Menu::driver);
    t.field("spoyler", &Menu::spoyler);
    t.field("tamponArka", &Menu::tamponArka);
    t.field("tamponOn", &Menu::tamponOn);
    t.field("tamponYan", &Menu::tamponYan);
    t.field("roof", &Menu::roof);
    t.field("guard", &Menu::guard);
    t.field("anten", &Menu::anten);
    t.field("egzoz", &Menu::egzoz);
    t.field("decal", &Menu::decal);
    t.field("flag", &Menu::flag);
    t.field("hood", &Menu::hood);
    t.field("detail", &Menu::detail);
    t.field("detailon", &Menu::detailon);
    t.field("allJants", &Menu::allJants);
    t.field("cover", &Menu::cover);
    t.field("TexCamurlukL", &Menu::TexCamurlukL);
    t.field("ObjCamurlukL", &Menu::ObjCamurlukL);
    t.field("neonMesh", &Menu::neonMesh);
    t.field("Duman", &Menu::Duman);
    t.field("mat", &Menu::mat);
    t.field("mat3", &Menu::mat3);
    t.field("neon", &Menu::neon);
    t.field("matCamurlukL", &Menu::matCamurlukL);
    t.field("flareDaTa", &Menu::flareDaTa);
    t.field("fogDaTa", &Menu::fogDaTa);
    t.field("flareR", &Menu::flareR);
    t.field("flareL", &Menu::flareL);
    t.field("fogR", &Menu::fogR);
    t.field("fogL", &Menu::fogL);
    t.field("jant_str", &Menu::jant_str);
    t.field("spoyler_str", &Menu::spoyler_str);
    t.field("tyan_str", &Menu::tyan_str);
    t.field("tarka_str", &Menu::tarka_str);
    t.field("ton_str", &Menu::ton_str);
    t.field("roof_str", &Menu::roof_str);
    t.field("guard_str", &Menu::guard_str);
    t.field("anten_str", &Menu::anten_str);
    t.field("egzoz_str", &Menu::egzoz_str);
    t.field("renk_str", &Menu::renk_str);
    t.field("camRenk_str", &Menu::camRenk_str);
    t.field("neon_str", &Menu::neon_str);
    t.field("decal_str", &Menu::decal_str);
    t.field("hood_str", &Menu::hood_str);
    t.field("flag_str", &Menu::flag_str);
    t.field("detail_str", &Menu::detail_str);
    t.field("detailon_str", &Menu::detailon_str);
    t.field("cover_str", &Menu::cover_str);
    t.field("camurlukL_str", &Menu::camurlukL_str);
    t.field("driver_str", &Menu::driver_str);
    t.field("horn_str", &Menu::horn_str);
    t.field("engine_str", &Menu::engine_str);
    t.field("far_str", &Menu::far_str);
    t.field("sis_str", &Menu::sis_str);
    t.field("lastJant", &Menu::lastJant);

    // part shop
    t.field("buyPanel", &Menu::buyPanel);
    t.field("storePanel", &Menu::storePanel);
    t.field("buyItemText", &Menu::buyItemText);
    t.field("buyPriceText", &Menu::buyPriceText);
    t.field("rimLocks", &Menu::rimLocks);
    t.field("colorLocks", &Menu::colorLocks);
    t.field("windowLocks", &Menu::windowLocks);
    t.field("exhaustLocks", &Menu::exhaustLocks);
    t.field("spoylerLocks", &Menu::spoylerLocks);
    t.field("tOnLocks", &Menu::tOnLocks);
    t.field("tArkaLocks", &Menu::tArkaLocks);
    t.field("tYanLocks", &Menu::tYanLocks);
    t.field("roofLocks", &Menu::roofLocks);
    t.field("guardLocks", &Menu::guardLocks);
    t.field("antenLocks", &Menu::antenLocks);
    t.field("decalLocks", &Menu::decalLocks);
    t.field("hoodLocks", &Menu::hoodLocks);
    t.field("detailLocks", &Menu::detailLocks);
    t.field("detailonLocks", &Menu::detailonLocks);
    t.field("coverLocks", &Menu::coverLocks);
    t.field("flagLocks", &Menu::flagLocks);
    t.field("camurlukLLocks", &Menu::camurlukLLocks);
    t.field("neonLocks", &Menu::neonLocks);
    t.field("driverLocks", &Menu::driverLocks);
    t.field("hornLocks", &Menu::hornLocks);
    t.field("engineLocks", &Menu::engineLocks);
    t.field("farLocks", &Menu::farLocks);
    t.field("sisLocks", &Menu::sisLocks);
    t.field("rimPrice", &Menu::rimPrice);
    t.field("colorPrice", &Menu::colorPrice);
    t.field("windowPrice", &Menu::windowPrice);
    t.field("exhausetPrice", &Menu::exhausetPrice);
    t.field("spoylerPrice", &Menu::spoylerPrice);
    t.field("tamponYanPrice", &Menu::tamponYanPrice);
    t.field("tamponArkaPrice", &Menu::tamponArkaPrice);
    t.field("tamponOnPrice", &Menu::tamponOnPrice);
    t.field("roofPrice", &Menu::roofPrice);
    t.field("guardPrice", &Menu::guardPrice);
    t.field("antenPrice", &Menu::antenPrice);
    t.field("decalPrice", &Menu::decalPrice);
    t.field("hoodPrice", &Menu::hoodPrice);
    t.field("detailPrice", &Menu::detailPrice);
    t.field("detailonPrice", &Menu::detailonPrice);
    t.field("coverPrice", &Menu::coverPrice);
    t.field("camurlukLPrice", &Menu::camurlukLPrice);
    t.field("neonPrice", &Menu::neonPrice);
    t.field("driverPrice", &Menu::driverPrice);
    t.field("hornPrice", &Menu::hornPrice);
    t.field("enginePrice", &Menu::enginePrice);
    t.field("farPrice", &Menu::farPrice);
    t.field("sisPrice", &Menu::sisPrice);
    t.field("flagPrice", &Menu::flagPrice);

    // tuning
    t.field("platform", &Menu::platform);
    t.field("Renk_btn", &Menu::Renk_btn);
    t.field("Jant_btn", &Menu::Jant_btn);
    t.field("Neon_btn", &Menu::Neon_btn);
    t.field("Spoyler_btn", &Menu::Spoyler_btn);
    t.field("TamponOn_btn", &Menu::TamponOn_btn);
    t.field("TamponArka_btn", &Menu::TamponArka_btn);
    t.field("TamponYan_btn", &Menu::TamponYan_btn);
    t.field("Roof_btn", &Menu::Roof_btn);
    t.field("Flag_btn", &Menu::Flag_btn);
    t.field("Guard_btn", &Menu::Guard_btn);
    t.field("Anten_btn", &Menu::Anten_btn);
    t.field("Decal_btn", &Menu::Decal_btn);
    t.field("Hood_btn", &Menu::Hood_btn);
    t.field("Detail_btn", &Menu::Detail_btn);
    t.field("Detailon_btn", &Menu::Detailon_btn);
    t.field("Cover_btn", &Menu::Cover_btn);
    t.field("CamurlukL_btn", &Menu::CamurlukL_btn);
    t.field("Egzoz_btn", &Menu::Egzoz_btn);
    t.field("Cam_btn", &Menu::Cam_btn);
    t.field("Suspansiyon_btn", &Menu::Suspansiyon_btn);
    t.field("Camber_btn", &Menu::Camber_btn);
    t.field("Plaka_btn", &Menu::Plaka_btn);
    t.field("CamArka_btn", &Menu::CamArka_btn);
    t.field("CamOn_btn", &Menu::CamOn_btn);
    t.field("Driver_btn", &Menu::Driver_btn);
    t.field("Horn_btn", &Menu::Horn_btn);
    t.field("Engine_btn", &Menu::Engine_btn);
    t.field("Far_btn", &Menu::Far_btn);
    t.field("Sis_btn", &Menu::Sis_btn);
    t.field("plakaField", &Menu::plakaField);
    t.field("camonField", &Menu::camonField);
    t.field("camarkaField", &Menu::camarkaField);
    t.field("plakaText", &Menu::plakaText);
    t.field("camonText", &Menu::camonText);
    t.field("camarkaText", &Menu::camarkaText);
    t.field("slid_left", &Menu::slid_left);
    t.field("slid_right", &Menu::slid_right);
    t.field("slid_camberFront", &Menu::slid_camberFront);
    t.field("slid_camberRear", &Menu::slid_camberRear);
    t.field("wheelCol", &Menu::wheelCol);

    // navigation
    t.handler("Play", &Menu::Play);
    t.handler("Garage", &Menu::Garage);
    t.handler("Settings", &Menu::Settings);
    t.handler("Settings_back", &Menu::Settings_back);
    t.handler("Modes_back", &Menu::Modes_back);
    t.handler("Garage_back", &Menu::Garage_back);
    t.handler("OriantationQuit", &Menu::OriantationQuit);
    t.handler("NoSelect", &Menu::NoSelect);
    t.handler("Quit", &Menu::Quit);
    kd::Tween::objectHandler(t, "SetPassive", &Menu::SetPassive);

    // mode buttons
    t.handler("Free", &Menu::Free);
    t.handler("City", &Menu::City);
    t.handler("Career", &Menu::Career);
    t.handler("CareerNew", &Menu::CareerNew);
    t.handler("Parking", &Menu::Parking);
    t.handler("Parkfloor", &Menu::Parkfloor);
    t.handler("Lap", &Menu::Lap);
    t.handler("Lapnew", &Menu::Lapnew);
    t.handler("Breake", &Menu::Breake);
    t.handler("Ramp", &Menu::Ramp);
    t.handler("Checkpoint", &Menu::Checkpoint);
    t.handler("CheckpointNew", &Menu::CheckpointNew);
    t.handler("Drift_Mode", &Menu::Drift_Mode);
    t.handler("Offroad_Mode", &Menu::Offroad_Mode);
    t.handler("Mountain_Mode", &Menu::Mountain_Mode);
    t.handler("Night_Mode", &Menu::Night_Mode);
    t.handler("Stunt_Mode", &Menu::Stunt_Mode);
    t.handler("Race_Mode", &Menu::Race_Mode);
    t.handler("Snow_Mode", &Menu::Snow_Mode);
    t.handler("Airport_Mode", &Menu::Airport_Mode);
    t.handler("Seaport_Mode", &Menu::Seaport_Mode);

    // settings and money
    t.handler("SteeringLeft", &Menu::SteeringLeft);
    t.handler("SteeringRight", &Menu::SteeringRight);
    t.handler("Ok", &Menu::Ok);
    t.handler("Tilt", &Menu::Tilt);
    t.handler("Slider_sound", &Menu::Slider_sound);
    t.handler("ManuelGear", &Menu::ManuelGear);
    t.handler("ChangeLanguage", &Menu::ChangeLanguage);
    t.handler("SetLanguage", &Menu::SetLanguage);
    t.handler("UpdateMoneyText", &Menu::UpdateMoneyText);
    t.handler("ActionGiveMoney", &Menu::ActionGiveMoney);

    // car look
    t.handler("ResetJant", &Menu::ResetJant);
    t.handler("SetCurrentColor", &Menu::SetCurrentColor);
    t.handler("SetCurrentWindowColor", &Menu::SetCurrentWindowColor);
    t.handler("SetCurrentNeonColor", &Menu::SetCurrentNeonColor);

    // part shop
    t.handler("JantClick", &Menu::JantClick);
    t.handler("ColorClick", &Menu::ColorClick);
    t.handler("coverClick", &Menu::coverClick);
    t.handler("camurlukLClick", &Menu::camurlukLClick);
    t.handler("WindowClick", &Menu::WindowClick);
    t.handler("ExhaustClick", &Menu::ExhaustClick);
    t.handler("DriverClick", &Menu::DriverClick);
    t.handler("HornClick", &Menu::HornClick);
    t.handler("EngineClick", &Menu::EngineClick);
    t.handler("FarClick", &Menu::FarClick);
    t.handler("SisClick", &Menu::SisClick);
    t.handler("NeonClick", &Menu::NeonClick);
    t.handler("FlagClick", &Menu::FlagClick);
    t.handler("SpoilerClick", &Menu::SpoilerClick);
    t.handler("TamponArkaClick", &Menu::TamponArkaClick);
    t.handler("TamponOnClick", &Menu::TamponOnClick);
    t.handler("TamponYanClick", &Menu::TamponYanClick);
    t.handler("RoofClick", &Menu::RoofClick);
    t.handler("GuardClick", &Menu::GuardClick);
    t.handler("AntenClick", &Menu::AntenClick);
    t.handler("DecalClick", &Menu::DecalClick);
    t.handler("HoodClick", &Menu::HoodClick);
    t.handler("DetailClick", &Menu::DetailClick);
    t.handler("DetailonClick", &Menu::DetailonClick);
    t.handler("StorePanel_back", &Menu::StorePanel_back);

    // tuning panels
    t.handler("RotatePlatform", &Menu::RotatePlatform);
    t.handler("Renk", &Menu::Renk);
    t.handler("Renk_back", &Menu::Renk_back);
    t.handler("Jant", &Menu::Jant);
    t.handler("Jant_back", &Menu::Jant_back);
    t.handler("Neon", &Menu::Neon);
    t.handler("Neon_back", &Menu::Neon_back);
    t.handler("Spoyler", &Menu::Spoyler);
    t.handler("Spoyler_back", &Menu::Spoyler_back);
    t.handler("TamponOn", &Menu::TamponOn);
    t.handler("TamponOn_back", &Menu::TamponOn_back);
    t.handler("TamponArka", &Menu::TamponArka);
    t.handler("TamponArka_back", &Menu::TamponArka_back);
    t.handler("TamponYan", &Menu::TamponYan);
    t.handler("TamponYan_back", &Menu::TamponYan_back);
    t.handler("Roof", &Menu::Roof);
    t.handler("Roof_back", &Menu::Roof_back);
    t.handler("Flag", &Menu::Flag);
    t.handler("Flag_back", &Menu::Flag_back);
    t.handler("Guard", &Menu::Guard);
    t.handler("Guard_back", &Menu::Guard_back);
    t.handler("Anten", &Menu::Anten);
    t.handler("Anten_back", &Menu::Anten_back);
    t.handler("Decal", &Menu::Decal);
    t.handler("Decal_back", &Menu::Decal_back);
    t.handler("Hood", &Menu::Hood);
    t.handler("Hood_back", &Menu::Hood_back);
    t.handler("Detail", &Menu::Detail);
    t.handler("Detail_back", &Menu::Detail_back);
    t.handler("DetailOn", &Menu::DetailOn);
    t.handler("Detail_onback", &Menu::Detail_onback);
    t.handler("Cover", &Menu::Cover);
    t.handler("Cover_back", &Menu::Cover_back);
    t.handler("CamurlukL", &Menu::CamurlukL);
    t.handler("CamurlukL_back", &Menu::CamurlukL_back);
    t.handler("Egzoz", &Menu::Egzoz);
    t.handler("Egzoz_back", &Menu::Egzoz_back);
    t.handler("Cam", &Menu::Cam);
    t.handler("Cam_back", &Menu::Cam_back);
    t.handler("Suspansiyon", &Menu::Suspansiyon);
    t.handler("Suspansiyon_back", &Menu::Suspansiyon_back);
    t.handler("Camber", &Menu::Camber);
    t.handler("Camber_back", &Menu::Camber_back);
    t.handler("Plaka", &Menu::Plaka);
    t.handler("Plaka_back", &Menu::Plaka_back);
    t.handler("CamArka", &Menu::CamArka);
    t.handler("CamArka_back", &Menu::CamArka_back);
    t.handler("CamOn", &Menu::CamOn);
    t.handler("CamOn_back", &Menu::CamOn_back);
    t.handler("Driver", &Menu::Driver);
    t.handler("Driver_back", &Menu::Driver_back);
    t.handler("Horn", &Menu::Horn);
    t.handler("Horn_back", &Menu::Horn_back);
    t.handler("Engine", &Menu::Engine);
    t.handler("Engine_back", &Menu::Engine_back);
    t.handler("Far", &Menu::Far);
    t.handler("Far_back", &Menu::Far_back);
    t.handler("Sis", &Menu::Sis);
    t.handler("Sis_back", &Menu::Sis_back);

    // text fields and sliders
    t.handler("PlakaField", &Menu::PlakaField);
    t.handler("CamonField", &Menu::CamonField);
    t.handler("CamarkaField", &Menu::CamarkaField);
    t.handler("Slider_Left", &Menu::Slider_Left);
    t.handler("Slider_Right", &Menu::Slider_Right);
    t.handler("Slider_CamberFront", &Menu::Slider_CamberFront);
    t.handler("Slider_CamberRear", &Menu::Slider_CamberRear);
}

// ================================================================================================
// Price lists and start-up
// ================================================================================================

Menu::Menu() {
    rimPrice = priceList(47, {{1, 2, 15000}, {3, 10, 24000}, {11, 16, 32000}, {17, 20, 37000},
                              {21, 25, 39000}, {26, 30, 43000}, {31, 35, 47000}, {36, 40, 51000},
                              {41, 45, 55000}, {46, 46, 59000}});
    colorPrice = priceList(21, {{1, 20, 12500}});
    windowPrice = priceList(21, {{1, 20, 9000}});
    exhausetPrice = priceList(47, {{1, 5, 20000}, {6, 10, 26000}, {11, 20, 28000}, {21, 25, 30000},
                                   {26, 30, 36000}, {31, 40, 38000}, {41, 46, 41000}});
    spoylerPrice = priceList(32, {{1, 10, 30000}, {11, 20, 35000}, {21, 30, 39000}, {31, 31, 43000}});
    tamponYanPrice = priceList(10, {{1, 2, 33000}, {3, 5, 35000}, {6, 8, 38000}, {9, 9, 41000}});
    tamponArkaPrice = priceList(15, {{1, 3, 34000}, {4, 6, 36000}, {7, 9, 39000}, {10, 12, 41000},
                                     {13, 14, 45000}});
    tamponOnPrice = priceList(12, {{2, 3, 31000}, {4, 4, 34000}, {5, 5, 36000}, {6, 8, 38000},
                                   {9, 11, 41000}});
    roofPrice = priceList(13, {{1, 1, 29000}, {2, 2, 31000}, {3, 4, 12000}, {5, 6, 17000}, {7, 7, 33000},
                               {8, 8, 35000}, {9, 9, 37000}, {10, 10, 39000}, {11, 11, 41000},
                               {12, 12, 43000}});
    guardPrice = priceList(22, {{1, 3, 13000}, {4, 6, 17000}, {7, 9, 21000}, {10, 12, 25000},
                                {13, 15, 29000}, {16, 18, 33000}, {19, 21, 37000}});
    antenPrice = priceList(13, {{1, 2, 20000}, {3, 3, 22000}, {4, 5, 21000}, {6, 6, 23000}, {7, 8, 22000},
                                {9, 9, 24000}, {10, 11, 25000}, {12, 12, 27000}});
    decalPrice = priceList(22, {{1, 5, 10000}, {6, 10, 13000}, {11, 21, 15000}});
    hoodPrice = decalPrice;
    detailPrice = priceList(61, {{1, 5, 7000}, {6, 10, 9000}, {11, 20, 11000}, {21, 28, 13000},
                                 {29, 31, 15000}, {32, 47, 17000}, {48, 60, 19000}});
    detailonPrice = detailPrice;
    coverPrice = priceList(54, {{1, 5, 40000}, {6, 10, 48000}, {11, 20, 51000}, {21, 33, 57000},
                                {34, 46, 59000}, {47, 53, 61000}});
    camurlukLPrice = priceList(54, {{1, 53, 20000}});
    neonPrice = priceList(21, {{1, 20, 19500}});
    driverPrice = priceList(12, {{1, 4, 83000}, {5, 10, 98000}});
    hornPrice = priceList(15, {{1, 10, 17500}, {11, 13, 24500}, {14, 14, 32500}});
    enginePrice = priceList(19, {{1, 18, 31000}});
    farPrice = priceList(12, {{1, 11, 9500}});
    sisPrice = priceList(12, {{1, 11, 7500}});
    flagPrice = priceList(14, {{1, 13, 21000}});
}

void Menu::onCreate() {
    if (instance && instance != this && !instance->isDestroyed()) {
        // One menu at a time: the newcomer takes its object away and does nothing more.
        kd::Engine::current().destroy(&gameObject());
        return;
    }
    instance = this;
}

void Menu::onDestroy() {
    if (instance == this) instance = nullptr;
}

// A scene torn down with its engine removes objects without onDestroy.
Menu::~Menu() {
    if (instance == this) instance = nullptr;
}

void Menu::start() {
    if (instance != this) return;
    kd::SavedStore& s = store();
    // 1. mode flags
    for (bool* f : kModeFlags) *f = false;
    // 2. manual gear tick
    if (s.getInt("manuelGear", 0) != 0) setActive(gearTick, true);
    // 3. exhaust smoke, plate and windscreen texts, every selection
    setActive(Duman, s.getInt("egzoz", 0) < 41);
    if (kd::TextMesh* p = plakaText.get()) p->text = s.getText("plaka", "KESTRALA");
    if (kd::TextMesh* p = camonText.get()) p->text = s.getText("camon", "");
    if (kd::TextMesh* p = camarkaText.get()) p->text = s.getText("camarka", "");
    jant_str = s.getInt("jant", 0);
    spoyler_str = s.getInt("spoyler", 0);
    tyan_str = s.getInt("tyan", 0);
    tarka_str = s.getInt("tarka", 0);
    ton_str = s.getInt("ton", 1);
    roof_str = s.getInt("roof", 0);
    guard_str = s.getInt("guard", 0);
    anten_str = s.getInt("anten", 0);
    egzoz_str = s.getInt("egzoz", 0);
    renk_str = s.getInt("renk", 0);
    camRenk_str = s.getInt("renkCam", 0);
    neon_str = s.getInt("neon", 0);
    decal_str = s.getInt("decal", 0);
    hood_str = s.getInt("hood", 0);
    flag_str = s.getInt("flag", 0);
    detail_str = s.getInt("detail", 0);
    detailon_str = s.getInt("detailon", 0);
    cover_str = s.getInt("cover", 0);
    camurlukL_str = s.getInt("camurlukL", 0);
    driver_str = s.getInt("driver", 0);
    horn_str = s.getInt("horn", 0);
    engine_str = s.getInt("engine", 0);
    far_str = s.getInt("far", 0);
    sis_str = s.getInt("sis", 0);
    // 4. tuning sliders and volume. The values are set silently (the handlers' corrections
    // would rewrite a stored pair that one handler accepted), then the garage car's wheels are
    // given what the sliders now show, so car and sliders agree from the first frame.
    if (kd::Slider* sl = slid_left.get()) {
        sl->setValueWithoutNotify(s.getFloat("sus_on", 0.15f));
        setTravel(wheelCol, 0, 1, sl->value());
    }
    if (kd::Slider* sl = slid_right.get()) {
        sl->setValueWithoutNotify(s.getFloat("sus_arka", 0.15f));
        setTravel(wheelCol, 2, 3, sl->value());
    }
    if (kd::Slider* sl = slid_camberFront.get()) {
        sl->setValueWithoutNotify(s.getFloat("camber_on", 0));
        setCamber(wheelCol, 0, 1, sl->value());
    }
    if (kd::Slider* sl = slid_camberRear.get()) {
        sl->setValueWithoutNotify(s.getFloat("camber_arka", 0));
        setCamber(wheelCol, 2, 3, sl->value());
    }
    if (kd::Slider* sl = sound.get()) sl->setValueWithoutNotify(s.getFloat("sound", 0.5f));
    // The master volume follows the stored setting from the first frame, not only once the
    // player touches the slider again.
    kd::AudioListener::setVolume(s.getFloat("sound", 0.5f));
    // 5. head and fog lights
    applyFlare(true, far_str);
    applyFlare(false, sis_str);
    // 6. control selector
    slideToBox(s.getInt("control", 0));
    // 7. rims, colours, part lists, cover, mudguard
    ResetJant();
    if (const ObjectList* j = rimModel(jant_str >= 0 && jant_str <= 46 ? jant_str : 0)) SetJant(*j);
    SetCurrentColor(renk_str);
    SetCurrentWindowColor(camRenk_str);
    SetCurrentNeonColor(neon_str);
    showList(spoyler, spoyler_str);
    showList(tamponArka, tarka_str);
    showList(tamponOn, ton_str);
    showList(tamponYan, tyan_str);
    showList(roof, roof_str);
    showList(guard, guard_str);
    showList(anten, anten_str);
    showList(decal, decal_str);
    showList(hood, hood_str);
    showList(flag, flag_str);
    showList(driver, driver_str);
    showList(detail, detail_str);
    showList(detailon, detailon_str);
    showList(egzoz, egzoz_str);
    applyCover(cover_str);
    applyMudguard(camurlukL_str);
    // 8. selected levels
    Level_Park::selectedLeveL_park = -1;
    Level_ParkFloor::selectedLeveL_parkfloor = -1;
    Level_Lap::selectedLeveL_lap = -1;
    Level_Lapnew::selectedLeveL_lapnew = -1;
    Level_Career::selectedLeveL_career = -1;
    Level_Cp::selectedLeveL_cp = -1;
    LevelCareerNew::selectedLeveL_careerNew = -1;
    LevelCpNew::selectedLeveL_cpNew = -1;
    Level_Break::selectedLeveL_break = -1;
    Level_Ramps::selectedLeveL_ramps = -1;
    // 9. language
    bool turkish = s.hasKey("language") ? s.getInt("language", 0) == 1
                                        : kd::SystemLocale::language() == "Turkish";
    SetLanguage(turkish ? 1 : 0);
    // 10. balance
    UpdateMoneyText();
    // 11. lock icons of bought items
    for (int c = 0; c < static_cast<int>(Shop::Count); ++c) {
        const ShopInfo& info = shopInfo(static_cast<Shop>(c));
        HandleLocks(info.prefix, this->*info.locks);
    }
}

void Menu::update() {
    if (!watchingLoad_) return;
    kd::Engine& e = kd::Engine::current();
    if (e.loadPending()) return;
    watchingLoad_ = false;
    if (e.loadCount() != loadCountAtRequest_) return;
    // The loader refused the scene and the menu stays: give the player the menu back as it was.
    setActive(loading, false);
    for (std::size_t i = 0; i < flagsBeforeLoad_.size(); ++i) *kModeFlags[i] = flagsBeforeLoad_[i];
}

// ================================================================================================
// Navigation and mode buttons
// ================================================================================================

void Menu::Move(kd::GameObject* left, kd::GameObject* center) {
    if (center) center->setActive(true);
    kd::Vec3 a0 = anchorOf(at(konum, 0)), a1 = anchorOf(at(konum, 1));
    if (left)
        kd::Tween::moveTo(left, kd::TweenArgs().x(a0.x).y(a0.y).z(0).time(1).isLocal(true)
                                    .ease("easeInOutExpo").onComplete("SetPassive", &gameObject(), left));
    if (center)
        kd::Tween::moveTo(center, kd::TweenArgs().x(a1.x).y(a1.y).z(0).time(1).isLocal(true).ease("easeInOutExpo"));
}

void Menu::MoveBack(kd::GameObject* center, kd::GameObject* right) {
    if (center) center->setActive(true);
    kd::Vec3 a1 = anchorOf(at(konum, 1)), a2 = anchorOf(at(konum, 2));
    if (center)
        kd::Tween::moveTo(center, kd::TweenArgs().x(a1.x).y(a1.y).z(0).time(1).isLocal(true)
                                      .ease("easeInOutExpo").onComplete("SetPassive", &gameObject(), right));
    if (right)
        kd::Tween::moveTo(right, kd::TweenArgs().x(a2.x).y(a2.y).z(0).time(1).isLocal(true).ease("easeInOutExpo"));
}

void Menu::SetPassive(kd::GameObject* go) {
    if (go) go->setActive(false);
}

void Menu::Play() { Move(ana_menu.get(), modes.get()); }
void Menu::Garage() { Move(ana_menu.get(), garage.get()); }
void Menu::Settings() { Move(ana_menu.get(), settings.get()); }
void Menu::Settings_back() { MoveBack(ana_menu.get(), settings.get()); }
void Menu::Modes_back() { MoveBack(ana_menu.get(), modes.get()); }
void Menu::Garage_back() { MoveBack(ana_menu.get(), garage.get()); }
void Menu::OriantationQuit() { Move(ana_menu.get(), confirmation.get()); }
void Menu::NoSelect() { Move(confirmation.get(), ana_menu.get()); }
void Menu::Quit() { kd::Engine::current().requestQuit(); }

void Menu::modeButton(bool* flag, const char* scene) {
    setActive(loading, true);
    for (std::size_t i = 0; i < flagsBeforeLoad_.size(); ++i) flagsBeforeLoad_[i] = *kModeFlags[i];
    if (flag) *flag = true;
    kd::Engine& e = kd::Engine::current();
    e.requestLoad(scene);
    watchingLoad_ = true;
    loadCountAtRequest_ = e.loadCount();
}

void Menu::Free() { modeButton(nullptr, "FreeMap"); }
void Menu::City() { modeButton(&city, "City"); }
void Menu::Career() { modeButton(&career, "level_career"); }
void Menu::CareerNew() { modeButton(&careerNew, "level_carreerNew"); }
void Menu::Parking() { modeButton(nullptr, "level_park"); }
void Menu::Parkfloor() { modeButton(nullptr, "level_parkfloor"); }
void Menu::Lap() { modeButton(&lap, "level_lap"); }
void Menu::Lapnew() { modeButton(&lapNew, "level_lapnew"); }
void Menu::Breake() { modeButton(&breaking, "level_break"); }
void Menu::Ramp() { modeButton(nullptr, "level_ramps"); }
void Menu::Checkpoint() { modeButton(&checkpoint, "level_cp"); }
void Menu::CheckpointNew() { modeButton(&checkpointNew, "level_cpNew"); }
void Menu::Drift_Mode() { modeButton(&mapdrift, "Drift"); }
void Menu::Offroad_Mode() { modeButton(nullptr, "Offroad"); }
void Menu::Mountain_Mode() { modeButton(&mountain, "Mountain"); }
void Menu::Night_Mode() { modeButton(nullptr, "Night"); }
void Menu::Stunt_Mode() { modeButton(nullptr, "Stunt"); }
void Menu::Race_Mode() { modeButton(&race, "Race"); }
void Menu::Snow_Mode() { modeButton(nullptr, "Snow"); }
void Menu::Airport_Mode() { modeButton(&airport, "Airport"); }
void Menu::Seaport_Mode() { modeButton(nullptr, "SeaPort"); }

// ================================================================================================
// Settings and money
// ================================================================================================

void Menu::slideToBox(int i) {
    kd::GameObject* frame = kutu_.get();
    if (!frame) return;
    const kd::Ref<kd::RectTransform>* box = at(kutu, i);
    if (!box || !box->get()) return;
    kd::Vec3 p = anchorOf(box);
    kd::Tween::moveTo(frame, kd::TweenArgs().x(p.x).y(p.y).z(0).time(1).isLocal(true));
}

void Menu::selectControl(int i) {
    store().setInt("control", i);
    slideToBox(i);
}

void Menu::SteeringLeft() { selectControl(0); }
void Menu::SteeringRight() { selectControl(1); }
void Menu::Ok() { selectControl(2); }
void Menu::Tilt() { selectControl(3); }

void Menu::Slider_sound() {
    if (kd::Slider* s = sound.get()) store().setFloat("sound", s->value());
    kd::AudioListener::setVolume(store().getFloat("sound", 0.5f));
}

void Menu::ManuelGear() {
    if (store().getInt("manuelGear", 0) != 0) {
        store().setInt("manuelGear", 0);
        setActive(gearTick, false);
    } else {
        store().setInt("manuelGear", 1);
        setActive(gearTick, true);
    }
}

void Menu::ChangeLanguage() { SetLanguage(store().getInt("language", 0) == 0 ? 1 : 0); }

void Menu::SetLanguage(int i) {
    if (i == 1) {
        kd::Localization::setCurrentLanguage("Turkish");
        store().setInt("language", 1);
    } else if (i == 0) {
        kd::Localization::setCurrentLanguage("English");
        store().setInt("language", 0);
    }
}

void Menu::UpdateMoneyText() {
    if (kd::Text* t = moneyText.get()) t->text = kd::NumberFormat::formatN0(Utilities::GetMoney());
}

void Menu::ActionGiveMoney(int amount) {
    Utilities::AddMoney(amount);
    UpdateMoneyText();
}

// ================================================================================================
// The car look
// ================================================================================================

std::array<int, 4> Menu::bodyColorRow(int i) { return kBody[row(i)]; }
std::array<int, 4> Menu::windowColorRow(int i) { return kWindow[row(i)]; }
std::array<int, 4> Menu::neonColorRow(int i) { return kNeon[row(i)]; }

void Menu::ResetJant() {
    for (FourJants& model : allJants)
        for (std::size_t w = 0; w < model.jant.size() && w < 4; ++w) setActive(model.jant[w], false);
}

void Menu::SetJant(const ObjectList& j) {
    ShowJantOnly(j);
    lastJant = j;
}

void Menu::ShowJantOnly(const ObjectList& j) {
    for (const auto& o : j) setActive(o, true);
}

void Menu::ResetArray(const ObjectList& arr) {
    for (const auto& o : arr) setActive(o, false);
}

void Menu::showList(const ObjectList& list, int i) {
    ResetArray(list);
    if (const auto* e = at(list, i)) setActive(*e, true);
}

const ObjectList* Menu::rimModel(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= allJants.size()) return nullptr;
    return &allJants[static_cast<std::size_t>(i)].jant;
}

void Menu::SetColor(kd::Material* m, int r, int g, int b, int a) {
    if (m) m->setColor("_Color", kd::Color::fromBytes(r, g, b, a));
}
void Menu::SetCamColor(kd::Material* m, int r, int g, int b, int a) {
    if (m) m->setColor("_Color", kd::Color::fromBytes(r, g, b, a));
}
void Menu::SetNeon(kd::Material* m, int r, int g, int b, int a) {
    if (m) m->setColor("_TintColor", kd::Color::fromBytes(r, g, b, a));
}

void Menu::SetCurrentColor(int i) {
    auto c = bodyColorRow(i);
    SetColor(mat.get(), c[0], c[1], c[2], c[3]);
}
void Menu::SetCurrentWindowColor(int i) {
    auto c = windowColorRow(i);
    SetCamColor(mat3.get(), c[0], c[1], c[2], c[3]);
}
void Menu::SetCurrentNeonColor(int i) {
    auto c = neonColorRow(i);
    SetNeon(neon.get(), c[0], c[1], c[2], c[3]);
    if (i != 0) setActive(neonMesh, true);
}

void Menu::applyCover(int i) {
    if (!mat) return;
    const kd::TextureRef* t = i != 0 ? at(cover, i) : nullptr;
    mat->setTexture("_MainTex", t ? *t : nullptr);
}

void Menu::applyMudguard(int i) {
    if (i != 0) {
        if (const kd::TextureRef* t = at(TexCamurlukL, i); t && matCamurlukL)
            matCamurlukL->setTexture("_MainTex", *t);
        setActive(ObjCamurlukL, true);
    } else {
        if (matCamurlukL) matCamurlukL->setTexture("_MainTex", nullptr);
        setActive(ObjCamurlukL, false);
    }
}

void Menu::applyFlare(bool head, int i) {
    std::vector<kd::FlareRef>* styles = nullptr;
    if (head && flareDaTa) styles = &flareDaTa->flares;
    if (!head && fogDaTa) styles = &fogDaTa->flares;
    if (!styles) return;
    const kd::FlareRef* f = at(*styles, i);
    if (!f) return;
    for (const auto* l : head ? std::array{&flareR, &flareL} : std::array{&fogR, &fogL})
        if (kd::LensFlare* lf = l->get()) lf->flare = *f;
}

void Menu::HandleLocks(const std::string& s, const ObjectList& array) {
    for (std::size_t i = 0; i < array.size(); ++i)
        if (store().getInt(s + std::to_string(i), 0) != 0 && array[i]) array[i]->setActive(false);
}

// ================================================================================================
// The part shop
// ================================================================================================

const Menu::ShopInfo& Menu::shopInfo(Shop s) {
    static const ShopInfo table[static_cast<int>(Shop::Count)] = {
        {"jant", "j_", &Menu::rimPrice, &Menu::rimLocks},
        {"renk", "c_", &Menu::colorPrice, &Menu::colorLocks},
        {"renkCam", "w_", &Menu::windowPrice, &Menu::windowLocks},
        {"egzoz", "e_", &Menu::exhausetPrice, &Menu::exhaustLocks},
        {"spoyler", "s_", &Menu::spoylerPrice, &Menu::spoylerLocks},
        {"ton", "to_", &Menu::tamponOnPrice, &Menu::tOnLocks},
        {"tarka", "ta_", &Menu::tamponArkaPrice, &Menu::tArkaLocks},
        {"tyan", "ty_", &Menu::tamponYanPrice, &Menu::tYanLocks},
        {"roof", "r_", &Menu::roofPrice, &Menu::roofLocks},
        {"guard", "g_", &Menu::guardPrice, &Menu::guardLocks},
        {"anten", "t_", &Menu::antenPrice, &Menu::antenLocks},
        {"decal", "d_", &Menu::decalPrice, &Menu::decalLocks},
        {"hood", "h_", &Menu::hoodPrice, &Menu::hoodLocks},
        {"detail", "z_", &Menu::detailPrice, &Menu::detailLocks},
        {"detailon", "q_", &Menu::detailonPrice, &Menu::detailonLocks},
        {"cover", "v_", &Menu::coverPrice, &Menu::coverLocks},
        {"flag", "fg_", &Menu::flagPrice, &Menu::flagLocks},
        {"camurlukL", "cL_", &Menu::camurlukLPrice, &Menu::camurlukLLocks},
        {"neon", "n_", &Menu::neonPrice, &Menu::neonLocks},
        {"driver", "a_", &Menu::driverPrice, &Menu::driverLocks},
        {"horn", "o_", &Menu::hornPrice, &Menu::hornLocks},
        {"engine", "es_", &Menu::enginePrice, &Menu::engineLocks},
        {"far", "f_", &Menu::farPrice, &Menu::farLocks},
        {"sis", "sis_", &Menu::sisPrice, &Menu::sisLocks},
    };
    return table[static_cast<int>(s)];
}

namespace {
// The object list a list category shows, or null for the other categories.
ObjectList* listOf(Menu& m, int s) {
    switch (s) {
        case 3: return &m.egzoz;
        case 4: return &m.spoyler;
        case 5: return &m.tamponOn;
        case 6: return &m.tamponArka;
        case 7: return &m.tamponYan;
        case 8: return &m.roof;
        case 9: return &m.guard;
        case 10: return &m.anten;
        case 11: return &m.decal;
        case 12: return &m.hood;
        case 13: return &m.detail;
        case 14: return &m.detailon;
        case 16: return &m.flag;
        case 19: return &m.driver;
        default: return nullptr;
    }
}
}  // namespace

void Menu::selectItem(Shop s, int i) {
    switch (s) {
        case Shop::Jant:
            ResetJant();
            if (const ObjectList* j = rimModel(i)) SetJant(*j);
            break;
        case Shop::Color: SetCurrentColor(i); break;
        case Shop::Window: SetCurrentWindowColor(i); break;
        case Shop::Cover: applyCover(i); break;
        case Shop::CamurlukL: applyMudguard(i); break;
        case Shop::Neon:
            if (i == 0)
                setActive(neonMesh, false);
            else
                SetCurrentNeonColor(i);
            break;
        case Shop::Far: applyFlare(true, i); break;
        case Shop::Sis: applyFlare(false, i); break;
        case Shop::Horn:
        case Shop::Engine: break;
        default:
            if (ObjectList* l = listOf(*this, static_cast<int>(s))) showList(*l, i);
            break;
    }
    const ShopInfo& info = shopInfo(s);
    store().batch([&] {
        store().setInt(info.key, i);
        if (s == Shop::Exhaust) store().setInt("egzozSound", i);
    });
}

void Menu::previewItem(Shop s, int i) {
    switch (s) {
        case Shop::Jant:
            ResetJant();
            if (const ObjectList* j = rimModel(i)) ShowJantOnly(*j);
            break;
        case Shop::Color: SetCurrentColor(i); break;
        case Shop::Window: SetCurrentWindowColor(i); break;
        case Shop::Neon: SetCurrentNeonColor(i); break;
        case Shop::Cover:
            if (const kd::TextureRef* t = at(cover, i); t && mat) mat->setTexture("_MainTex", *t);
            break;
        case Shop::CamurlukL:
            if (const kd::TextureRef* t = at(TexCamurlukL, i); t && matCamurlukL)
                matCamurlukL->setTexture("_MainTex", *t);
            break;
        case Shop::Far: applyFlare(true, i); break;
        case Shop::Sis: applyFlare(false, i); break;
        case Shop::Horn:
        case Shop::Engine: break;
        default:
            if (ObjectList* l = listOf(*this, static_cast<int>(s))) showList(*l, i);
            break;
    }
}

void Menu::restoreItem(Shop s) {
    const int saved = store().getInt(shopInfo(s).key, 0);
    switch (s) {
        case Shop::Jant:
            ResetJant();
            SetJant(ObjectList(lastJant));
            break;
        case Shop::Color: SetCurrentColor(saved); break;
        case Shop::Window: SetCurrentWindowColor(saved); break;
        case Shop::Neon: SetCurrentNeonColor(saved); break;
        case Shop::Cover: applyCover(saved); break;
        case Shop::CamurlukL: applyMudguard(saved); break;
        case Shop::Far: applyFlare(true, saved); break;
        case Shop::Sis: applyFlare(false, saved); break;
        case Shop::Horn:
        case Shop::Engine: break;
        default:
            if (ObjectList* l = listOf(*this, static_cast<int>(s))) showList(*l, saved);
            break;
    }
}

void Menu::ItemClick(Shop s, int i) {
    const ShopInfo& info = shopInfo(s);
    // 1. the offer this press makes; the buy panel's buttons act on it
    pending_ = std::make_shared<PendingPurchase>(this, static_cast<int>(s), i);
    if (s == Shop::CamurlukL) setActive(ObjCamurlukL, true);
    const std::vector<int>& prices = this->*info.prices;
    const int* price = at(prices, i);
    // 2-3. the stock item, a bought one or a free one is selected at once
    if (i == 0 || Utilities::GetLockState(info.prefix + std::to_string(i)) || (price && *price == 0)) {
        selectItem(s, i);
        return;
    }
    if (!price) return;  // an index past the price list: nothing to sell
    // 4. preview
    previewItem(s, i);
    // 5. not enough money: the store panel, and the car shows the selection again
    if (Utilities::GetMoney() < *price) {
        setActive(storePanel, true);
        setActive(mainCanvas, false);
        restoreItem(s);
        return;
    }
    // 6. the buy question
    setActive(buyPanel, true);
    setActive(mainCanvas, false);
    if (kd::Text* t = buyItemText.get())
        t->text = kd::Localization::get(std::string("cat_") + info.key) + " " + std::to_string(i);
    if (kd::Text* t = buyPriceText.get()) t->text = kd::NumberFormat::formatN0(*price);
    if (kd::GameObject* panel = buyPanel.get()) {
        std::vector<kd::Button*> buttons = panel->getComponentsInChildren<kd::Button>(true);
        std::shared_ptr<PendingPurchase> offer = pending_;
        if (!buttons.empty()) {
            buttons[0]->removeAllListeners();
            buttons[0]->addListener([offer] { offer->Confirm(); });
        }
        if (buttons.size() > 1) {
            buttons[1]->removeAllListeners();
            buttons[1]->addListener([offer] { offer->Cancel(); });
        }
    }
}

void Menu::BoughtObject(int index, const std::string& s, const std::string& all, const ObjectList& array) {
    store().setInt(s + std::to_string(index), 1);
    setActive(buyPanel, false);
    if (const auto* e = at(array, index)) setActive(*e, false);
    store().setInt(all, index);
    UpdateMoneyText();
}

void Menu::confirmPurchase(Shop s, int i) {
    const ShopInfo& info = shopInfo(s);
    const int* price = at(this->*info.prices, i);
    if (!price) return;
    setActive(mainCanvas, true);
    // Money, unlock flag and selection land together: a kill or a refused write in between
    // leaves the old state, never money paid without the item.
    bool stored = store().batch([&] {
        Utilities::RemoveMoney(*price);
        BoughtObject(i, info.prefix, info.key, this->*info.locks);
        if (s == Shop::Exhaust) store().setInt("egzozSound", i);
    });
    if (!stored) {
        kd::Log::warning("purchase of " + std::string(info.key) + " " + std::to_string(i) +
                      " was not saved; the balance and the selection stay as they were");
        if (const auto* e = at(this->*info.locks, i)) setActive(*e, true);
        setActive(buyPanel, false);
        restoreItem(s);
        UpdateMoneyText();
        return;
    }
    if (s == Shop::Jant) {
        if (const ObjectList* j = rimModel(i)) lastJant = *j;
    }
    if (s == Shop::CamurlukL) setActive(ObjCamurlukL, true);
}

void Menu::cancelPurchase(Shop s) {
    setActive(mainCanvas, true);
    setActive(buyPanel, false);
    restoreItem(s);
}

void Menu::StorePanel_back() {
    setActive(storePanel, false);
    setActive(mainCanvas, true);
}

void Menu::JantClick(int i) { ItemClick(Shop::Jant, i); }
void Menu::ColorClick(int i) { ItemClick(Shop::Color, i); }
void Menu::coverClick(int i) { ItemClick(Shop::Cover, i); }
void Menu::camurlukLClick(int i) { ItemClick(Shop::CamurlukL, i); }
void Menu::WindowClick(int i) { ItemClick(Shop::Window, i); }
void Menu::ExhaustClick(int i) { ItemClick(Shop::Exhaust, i); }
void Menu::DriverClick(int i) { ItemClick(Shop::Driver, i); }
void Menu::HornClick(int i) { ItemClick(Shop::Horn, i); }
void Menu::EngineClick(int i) { ItemClick(Shop::Engine, i); }
void Menu::FarClick(int i) { ItemClick(Shop::Far, i); }
void Menu::SisClick(int i) { ItemClick(Shop::Sis, i); }
void Menu::NeonClick(int i) { ItemClick(Shop::Neon, i); }
void Menu::FlagClick(int i) { ItemClick(Shop::Flag, i); }
void Menu::SpoilerClick(int i) { ItemClick(Shop::Spoyler, i); }
void Menu::TamponArkaClick(int i) { ItemClick(Shop::TamponArka, i); }
void Menu::TamponOnClick(int i) { ItemClick(Shop::TamponOn, i); }
void Menu::TamponYanClick(int i) { ItemClick(Shop::TamponYan, i); }
void Menu::RoofClick(int i) { ItemClick(Shop::Roof, i); }
void Menu::GuardClick(int i) { ItemClick(Shop::Guard, i); }
void Menu::AntenClick(int i) { ItemClick(Shop::Anten, i); }
void Menu::DecalClick(int i) { ItemClick(Shop::Decal, i); }
void Menu::HoodClick(int i) { ItemClick(Shop::Hood, i); }
void Menu::DetailClick(int i) { ItemClick(Shop::Detail, i); }
void Menu::DetailonClick(int i) { ItemClick(Shop::Detailon, i); }

// ================================================================================================
// Tuning panels, text fields and sliders
// ================================================================================================

void Menu::RotatePlatform(float to) {
    if (kd::GameObject* p = platform.get())
        kd::Tween::rotateTo(p, kd::TweenArgs().x(0).y(to).z(0).time(3));
}

void Menu::openPanel(kd::GameObject* panel, float angle) {
    Move(garage.get(), panel);
    RotatePlatform(angle);
}

void Menu::closePanel(kd::GameObject* panel) {
    MoveBack(garage.get(), panel);
    RotatePlatform(0);
}

void Menu::Renk() { openPanel(Renk_btn.get(), 15); }
void Menu::Renk_back() { closePanel(Renk_btn.get()); }
void Menu::Jant() { openPanel(Jant_btn.get(), 20); }
void Menu::Jant_back() { closePanel(Jant_btn.get()); }
void Menu::Neon() { openPanel(Neon_btn.get(), 10); }
void Menu::Neon_back() { closePanel(Neon_btn.get()); }
void Menu::Spoyler() { openPanel(Spoyler_btn.get(), 35); }
void Menu::Spoyler_back() { closePanel(Spoyler_btn.get()); }
void Menu::TamponOn() { openPanel(TamponOn_btn.get(), -80); }
void Menu::TamponOn_back() { closePanel(TamponOn_btn.get()); }
void Menu::TamponArka() { openPanel(TamponArka_btn.get(), 80); }
void Menu::TamponArka_back() { closePanel(TamponArka_btn.get()); }
void Menu::TamponYan() { openPanel(TamponYan_btn.get(), -10); }
void Menu::TamponYan_back() { closePanel(TamponYan_btn.get()); }
void Menu::Roof() { openPanel(Roof_btn.get(), 10); }
void Menu::Roof_back() { closePanel(Roof_btn.get()); }
void Menu::Flag() { openPanel(Flag_btn.get(), -10); }
void Menu::Flag_back() { closePanel(Flag_btn.get()); }
void Menu::Guard() { openPanel(Guard_btn.get(), 30); }
void Menu::Guard_back() { closePanel(Guard_btn.get()); }
void Menu::Anten() { openPanel(Anten_btn.get(), 30); }
void Menu::Anten_back() { closePanel(Anten_btn.get()); }
void Menu::Decal() { openPanel(Decal_btn.get(), -80); }
void Menu::Decal_back() { closePanel(Decal_btn.get()); }
void Menu::Hood() { openPanel(Hood_btn.get(), -70); }
void Menu::Hood_back() { closePanel(Hood_btn.get()); }
void Menu::Detail() { openPanel(Detail_btn.get(), 90); }
void Menu::Detail_back() { closePanel(Detail_btn.get()); }
void Menu::DetailOn() { openPanel(Detailon_btn.get(), -90); }
void Menu::Detail_onback() { closePanel(Detailon_btn.get()); }
void Menu::Cover() { openPanel(Cover_btn.get(), 20); }
void Menu::Cover_back() { closePanel(Cover_btn.get()); }
void Menu::CamurlukL() { openPanel(CamurlukL_btn.get(), -20); }
void Menu::CamurlukL_back() { closePanel(CamurlukL_btn.get()); }
void Menu::Egzoz() { openPanel(Egzoz_btn.get(), 90); }
void Menu::Egzoz_back() { closePanel(Egzoz_btn.get()); }
void Menu::Cam() { openPanel(Cam_btn.get(), -20); }
void Menu::Cam_back() { closePanel(Cam_btn.get()); }
void Menu::Suspansiyon() { openPanel(Suspansiyon_btn.get(), 20); }
void Menu::Suspansiyon_back() { closePanel(Suspansiyon_btn.get()); }
void Menu::Camber() { openPanel(Camber_btn.get(), -30); }
void Menu::Camber_back() { closePanel(Camber_btn.get()); }
void Menu::Plaka() { openPanel(Plaka_btn.get(), 100); }
// The plate prize is not in the game yet; with it absent the back handler only slides.
void Menu::Plaka_back() { closePanel(Plaka_btn.get()); }
void Menu::CamArka() { openPanel(CamArka_btn.get(), 100); }
void Menu::CamArka_back() { closePanel(CamArka_btn.get()); }
void Menu::CamOn() { openPanel(CamOn_btn.get(), -90); }
void Menu::CamOn_back() { closePanel(CamOn_btn.get()); }
void Menu::Driver() { openPanel(Driver_btn.get(), -70); }
void Menu::Driver_back() { closePanel(Driver_btn.get()); }
void Menu::Horn() { openPanel(Horn_btn.get(), 0); }
void Menu::Horn_back() { closePanel(Horn_btn.get()); }
void Menu::Engine() { openPanel(Engine_btn.get(), 0); }
void Menu::Engine_back() { closePanel(Engine_btn.get()); }
void Menu::Far() { openPanel(Far_btn.get(), -60); }
void Menu::Far_back() { closePanel(Far_btn.get()); }
void Menu::Sis() { openPanel(Sis_btn.get(), -60); }
void Menu::Sis_back() { closePanel(Sis_btn.get()); }

void Menu::PlakaField() {
    if (kd::TextField* f = plakaField.get()) store().setText("plaka", f->text());
    if (kd::TextMesh* t = plakaText.get()) t->text = store().getText("plaka", "KESTRALA");
}

void Menu::CamonField() {
    if (kd::TextField* f = camonField.get()) store().setText("camon", f->text());
    if (kd::TextMesh* t = camonText.get()) t->text = store().getText("camon", "");
}

void Menu::CamarkaField() {
    if (kd::TextField* f = camarkaField.get()) store().setText("camarka", f->text());
    if (kd::TextMesh* t = camarkaText.get()) t->text = store().getText("camarka", "");
}

// The corrections keep front and rear travel from drifting too far apart. Each sets the other
// slider without its own handlers firing and runs the other handler once; the values they set
// lie outside the other handler's conditions, so no correction starts a further one.
void Menu::Slider_Left() {
    kd::Slider* l = slid_left.get();
    kd::Slider* r = slid_right.get();
    if (!l) return;
    setTravel(wheelCol, 0, 1, l->value());
    if (r && l->value() <= 0.065f && r->value() >= 0.185f) {
        r->setValueWithoutNotify(0.18f);
        Slider_Right();
    }
    if (r && l->value() >= 0.245f && r->value() <= 0.185f) {
        r->setValueWithoutNotify(0.18f);
        Slider_Right();
    }
    store().setFloat("sus_on", l->value());
}

void Menu::Slider_Right() {
    kd::Slider* l = slid_left.get();
    kd::Slider* r = slid_right.get();
    if (!r) return;
    setTravel(wheelCol, 2, 3, r->value());
    if (l && l->value() <= 0.135f && r->value() >= 0.23f) {
        l->setValueWithoutNotify(0.13f);
        Slider_Left();
    }
    if (l && l->value() >= 0.065f && r->value() <= 0.065f) {
        l->setValueWithoutNotify(0.07f);
        Slider_Left();
    }
    store().setFloat("sus_arka", r->value());
}

void Menu::Slider_CamberFront() {
    kd::Slider* s = slid_camberFront.get();
    if (!s) return;
    setCamber(wheelCol, 0, 1, s->value());
    store().setFloat("camber_on", s->value());
}

void Menu::Slider_CamberRear() {
    kd::Slider* s = slid_camberRear.get();
    if (!s) return;
    setCamber(wheelCol, 2, 3, s->value());
    store().setFloat("camber_arka", s->value());
}
