/*
 * Runs the main menu and garage: screens slide between anchor slots, mode buttons raise a flag and
 * request a scene, and the saved parts, colours and tuning are shown on the garage car. Tables of
 * flags, mode buttons, panels and texts hold much of the behaviour, and registration turns their
 * rows into named fields and handlers. start() brings flags, sliders, car and language in line
 * with the saved store, and later handlers write changes back to it. Purchases pass through the
 * ShopTable the menu owns. update() works only while a requested scene load is being watched.
 */
#include "garage/Menu.h"
#include "garage/MenuSounds.h"

#include <optional>
#include <string>

#include "garage/FlareData.h"
#include "garage/FogData.h"
#include "garage/GarageCamera.h"
#include "garage/ShopTable.h"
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
#include "modes/MoneyScoreUpdate.h"
#include "modes/PlatePrize.h"
#include "garage/SuspensionTravel.h"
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
// Being static, these keep their values when the menu object goes away, so a flag raised by a mode
// button is still set after the scene has changed. start() clears them all when a menu comes up
// again.
bool Menu::checkpoint = false, Menu::career = false, Menu::checkpointNew = false,
     Menu::careerNew = false, Menu::city = false, Menu::airport = false, Menu::breaking = false,
     Menu::lap = false, Menu::race = false, Menu::mountain = false, Menu::lapNew = false,
     Menu::mapdrift = false;

namespace {

using ObjectList = std::vector<kd::Ref<kd::GameObject>>;

kd::SavedStore& store() { return kd::savedStore(); }

// Returns null for a negative index or one past the end, so saved indices can be passed in
// unchecked. The pointer leads into the list itself and must not be kept across a change of the
// list's size.
template <class V>
auto* at(V& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? &list[static_cast<std::size_t>(i)] : nullptr;
}

void setActive(const kd::Ref<kd::GameObject>& o, bool on) {
    if (kd::GameObject* g = o.get()) g->setActive(on);
}

// Takes a pointer so that the result of at() can be passed straight in; a missing slot gives the
// zero position. The depth is dropped because menu moves stay in one plane.
kd::Vec3 anchorOf(const kd::Ref<kd::RectTransform>* r) {
    if (!r || !r->get()) return {};
    kd::Vec3 p = (*r)->gameObject().transform().localPosition();
    return {p.x, p.y, 0};
}

// Colour tables: body paint, window tint, neon glow. Row 21 is "other".
constexpr int kColorRows = 21;
// Rows are red, green, blue and alpha in bytes. Row order is the item index, shared with the names
// in ItemNames.cpp and with saved selections, so inserting a row in the middle would recolour cars
// already saved.
constexpr std::array<int, 4> kBody[kColorRows + 1] = {
    {255, 255, 255, 255}, {50, 50, 50, 255},    {255, 0, 0, 255},     {0, 200, 0, 255},
    {0, 120, 200, 255},   {255, 240, 0, 255},   {0, 160, 140, 255},   {255, 69, 0, 255},
    {255, 20, 147, 255},  {209, 95, 208, 255},  {139, 69, 19, 255},   {130, 30, 170, 255},
    {111, 128, 69, 255},  {28, 15, 69, 255},    {0, 100, 0, 255},     {255, 192, 133, 255},
    {255, 192, 0, 255},   {139, 0, 0, 255},     {139, 105, 20, 255},  {100, 149, 237, 237},
    {47, 79, 79, 255},    {255, 255, 255, 255}};
// Alpha varies by row here, so an item sets how dense the glass looks as well as its hue.
constexpr std::array<int, 4> kWindow[kColorRows + 1] = {
    {255, 255, 255, 50},  {100, 100, 100, 80},  {0, 0, 0, 150},       {255, 255, 130, 50},
    {255, 100, 100, 60},  {90, 75, 255, 60},    {0, 160, 140, 100},   {255, 48, 48, 100},
    {255, 20, 147, 100},  {209, 95, 208, 100},  {139, 69, 19, 100},   {130, 30, 170, 100},
    {111, 128, 69, 100},  {28, 15, 69, 100},    {0, 100, 0, 100},     {255, 192, 133, 100},
    {255, 192, 0, 100},   {139, 0, 0, 100},     {139, 105, 20, 100},  {100, 149, 237, 100},
    {47, 79, 79, 100},    {255, 255, 255, 50}};
// Row 0 is zero throughout for the item without neon. SetCurrentNeonColor() writes it to the
// material but does not switch the mesh off.
constexpr std::array<int, 4> kNeon[kColorRows + 1] = {
    {0, 0, 0, 0},         {255, 255, 255, 50},  {255, 0, 0, 50},      {0, 200, 0, 50},
    {0, 120, 200, 50},    {255, 240, 0, 50},    {0, 160, 140, 50},    {255, 69, 0, 50},
    {255, 20, 147, 50},   {209, 95, 208, 50},   {139, 69, 19, 50},    {130, 30, 170, 50},
    {111, 128, 69, 50},   {28, 15, 69, 50},     {0, 100, 0, 50},      {255, 192, 133, 50},
    {255, 192, 0, 50},    {139, 0, 0, 50},      {139, 105, 20, 50},   {100, 149, 237, 50},
    {47, 79, 79, 50},     {255, 255, 255, 50}};
// Index 20 stays 20, while -1, 21 and 500 all give 21, the extra last row. The tables therefore
// need kColorRows + 1 entries.
int row(int i) { return i >= 0 && i < kColorRows ? i : kColorRows; }

// Camber rolling a wheel pair's wheels opposite ways.
void setCamber(std::vector<kd::Ref<kd::WheelCollider>>& wheels, std::size_t a, std::size_t b, float v) {
    // With v = 5 the first wheel gets -5 degrees about z and the second +5, and the other two
    // angles are set to 0. The wheels are checked separately, so a short list still tilts those it
    // has.
    if (a < wheels.size() && wheels[a]) wheels[a]->transform().setLocalEulerAngles({0, 0, -v});
    if (b < wheels.size() && wheels[b]) wheels[b]->transform().setLocalEulerAngles({0, 0, v});
}

// ================================================================================================
// Tables
// ================================================================================================

/// The mode flags, as scripts name them; a mode button's refused load puts all of them back.
struct ModeFlag {
    const char* name;
    bool* flag;
};
// modeButton() and update() save and restore the flags by position in this table, so
// flagsBeforeLoad_ must not be longer than its 12 rows.
const ModeFlag kModeFlags[12] = {
    {"checkpoint", &Menu::checkpoint}, {"career", &Menu::career},     {"checkpointNew", &Menu::checkpointNew},
    {"careerNew", &Menu::careerNew},   {"city", &Menu::city},         {"airport", &Menu::airport},
    {"breaking", &Menu::breaking},     {"lap", &Menu::lap},           {"race", &Menu::race},
    {"mountain", &Menu::mountain},     {"lapNew", &Menu::lapNew},     {"mapdrift", &Menu::mapdrift}};

/// A button of the mode screen: the flag it sets (or none) and the scene it loads.
struct ModeButton {
    const char* handler;
    bool* flag;
    const char* scene;
};
// Both names are used exactly as spelled: the first is registered as a handler and the last goes
// to requestLoad(). Tidying a spelling such as "level_carreerNew" would change which scene is
// asked for.
const ModeButton kModeButtons[] = {
    {"Free", nullptr, "FreeMap"},
    {"City", &Menu::city, "City"},
    {"Career", &Menu::career, "level_career"},
    {"CareerNew", &Menu::careerNew, "level_carreerNew"},
    {"Parking", nullptr, "level_park"},
    {"Parkfloor", nullptr, "level_parkfloor"},
    {"Lap", &Menu::lap, "level_lap"},
    {"Lapnew", &Menu::lapNew, "level_lapnew"},
    {"Breake", &Menu::breaking, "level_break"},
    {"Ramp", nullptr, "level_ramps"},
    {"Checkpoint", &Menu::checkpoint, "level_cp"},
    {"CheckpointNew", &Menu::checkpointNew, "level_cpNew"},
    {"Drift_Mode", &Menu::mapdrift, "Drift"},
    {"Offroad_Mode", nullptr, "Offroad"},
    {"Mountain_Mode", &Menu::mountain, "Mountain"},
    {"Night_Mode", nullptr, "Night"},
    {"Stunt_Mode", nullptr, "Stunt"},
    {"Race_Mode", &Menu::race, "Race"},
    {"Snow_Mode", nullptr, "Snow"},
    {"Airport_Mode", &Menu::airport, "Airport"},
    {"Seaport_Mode", nullptr, "SeaPort"},
};

/// The four control-scheme options, by the box they stand in.
const char* const kControlOptions[4] = {"SteeringLeft", "SteeringRight", "Ok", "Tilt"};

/// A garage panel: its open and back handlers, the panel object and the platform's turn.
struct GaragePanel {
    const char* open;
    const char* back;
    const char* field;
    // A pointer to member lets one constant table serve whichever Menu the handler is called on.
    kd::Ref<kd::GameObject> Menu::*panel;
    float angle;  ///< degrees the turntable turns to while the panel shows
    void (Menu::*afterBack)() = nullptr;  ///< what the back handler does after the slide
};
// The names do not follow one pattern (DetailOn goes with Detail_onback and Detailon_btn), so each
// is written out. StorePanel_levels() also walks this table, and a panel without a row here would
// not be put away by it.
const GaragePanel kPanels[] = {
    {"Renk", "Renk_back", "Renk_btn", &Menu::Renk_btn, 15},
    {"Jant", "Jant_back", "Jant_btn", &Menu::Jant_btn, 20},
    {"Neon", "Neon_back", "Neon_btn", &Menu::Neon_btn, 10},
    {"Spoyler", "Spoyler_back", "Spoyler_btn", &Menu::Spoyler_btn, 35},
    {"TamponOn", "TamponOn_back", "TamponOn_btn", &Menu::TamponOn_btn, -80},
    {"TamponArka", "TamponArka_back", "TamponArka_btn", &Menu::TamponArka_btn, 80},
    {"TamponYan", "TamponYan_back", "TamponYan_btn", &Menu::TamponYan_btn, -10},
    {"Roof", "Roof_back", "Roof_btn", &Menu::Roof_btn, 10},
    {"Flag", "Flag_back", "Flag_btn", &Menu::Flag_btn, -10},
    {"Guard", "Guard_back", "Guard_btn", &Menu::Guard_btn, 30},
    {"Anten", "Anten_back", "Anten_btn", &Menu::Anten_btn, 30},
    {"Decal", "Decal_back", "Decal_btn", &Menu::Decal_btn, -80},
    {"Hood", "Hood_back", "Hood_btn", &Menu::Hood_btn, -70},
    {"Detail", "Detail_back", "Detail_btn", &Menu::Detail_btn, 90},
    {"DetailOn", "Detail_onback", "Detailon_btn", &Menu::Detailon_btn, -90},
    {"Cover", "Cover_back", "Cover_btn", &Menu::Cover_btn, 20},
    {"CamurlukL", "CamurlukL_back", "CamurlukL_btn", &Menu::CamurlukL_btn, -20},
    {"Egzoz", "Egzoz_back", "Egzoz_btn", &Menu::Egzoz_btn, 90},
    {"Cam", "Cam_back", "Cam_btn", &Menu::Cam_btn, -20},
    {"Suspansiyon", "Suspansiyon_back", "Suspansiyon_btn", &Menu::Suspansiyon_btn, 20},
    {"Camber", "Camber_back", "Camber_btn", &Menu::Camber_btn, -30},
    // Closing the plate editor also checks the plate prize.
    {"Plaka", "Plaka_back", "Plaka_btn", &Menu::Plaka_btn, 100, &Menu::checkPlatePrize},
    {"CamArka", "CamArka_back", "CamArka_btn", &Menu::CamArka_btn, 100},
    {"CamOn", "CamOn_back", "CamOn_btn", &Menu::CamOn_btn, -90},
    {"Driver", "Driver_back", "Driver_btn", &Menu::Driver_btn, -70},
    {"Horn", "Horn_back", "Horn_btn", &Menu::Horn_btn, 0},
    {"Engine", "Engine_back", "Engine_btn", &Menu::Engine_btn, 0},
    {"Far", "Far_back", "Far_btn", &Menu::Far_btn, -60},
    {"Sis", "Sis_back", "Sis_btn", &Menu::Sis_btn, -60},
};

/// A typed text of the garage: its end-edit handler, the field, the text on the car, the saved
/// key and what shows while nothing is saved.
struct TextRow {
    const char* handler;
    kd::Ref<kd::TextField> Menu::*field;
    kd::Ref<kd::TextMesh> Menu::*shown;
    const char* key;
    const char* fallback;
};
// The plate's key and fallback are repeated in checkPlatePrize(); change them together, or the
// prize would be judged on a different text than the car shows.
const TextRow kTexts[] = {
    {"PlakaField", &Menu::plakaField, &Menu::plakaText, "plaka", "KESTRALA"},
    {"CamonField", &Menu::camonField, &Menu::camonText, "camon", ""},
    {"CamarkaField", &Menu::camarkaField, &Menu::camarkaText, "camarka", ""},
};

void showText(Menu& m, const TextRow& r) {
    if (kd::TextMesh* t = (m.*r.shown).get()) t->text = store().getText(r.key, r.fallback);
}

/// A field of Menu reached through a table row's member pointer.
template <class M>
auto memberOf(M Menu::*member) {
    // The member pointer is captured by value, so the accessor stays valid after the loop that
    // made it; the Menu itself is supplied at the time of access.
    return [member](Menu& m) { return &(m.*member); };
}

}  // namespace

// ================================================================================================
// Registration
// ================================================================================================

KD_COMPONENT(Menu) {
    for (const ModeFlag& f : kModeFlags) t.staticField(f.name, f.flag);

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

    // car look (the object lists and selections are the shop rows')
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
    t.field("lastJant", &Menu::lastJant);

    // part shop: per category its click handler, prices, lock icons, selection and object list
    t.field("buyPanel", &Menu::buyPanel);
    t.field("storePanel", &Menu::storePanel);
    t.field("buyItemText", &Menu::buyItemText);
    t.field("buyPriceText", &Menu::buyPriceText);
    t.field("storeNeedText", &Menu::storeNeedText);
    const std::vector<ShopCategory>& shopRows = ShopTable::categories();
    for (std::size_t c = 0; c < shopRows.size(); ++c) {
        const ShopCategory& row = shopRows[c];
        // The category's position c is captured by value because the loop variable moves on. The
        // shop receives it with the item index, so c has to keep meaning the same row of
        // categories().
        t.handler(row.click, [c](Menu& m, int i) { m.shop().click(c, i); });
        t.field(row.priceField, memberOf(row.prices));
        t.field(row.lockField, memberOf(row.locks));
        t.field(row.selectedField, memberOf(row.selected));
        // A category without an object list has a null member pointer here, and applying such a
        // pointer to a Menu would be undefined behaviour.
        if (row.list) t.field(row.listField, memberOf(row.list));
    }
    t.handler("StorePanel_back", &Menu::StorePanel_back);
    t.handler("StorePanel_levels", &Menu::StorePanel_levels);

    // garage panels, text fields, sliders
    t.field("platform", &Menu::platform);
    for (const GaragePanel& p : kPanels) {
        t.field(p.field, memberOf(p.panel));
        // Capturing the row by reference is valid because kPanels has static storage and outlives
        // the handlers.
        t.handler(p.open, [&p](Menu& m) { m.openPanel((m.*p.panel).get(), p.angle); });
        t.handler(p.back, [&p](Menu& m) {
            m.closePanel((m.*p.panel).get());
            // closePanel() only starts the slide, so this step runs at once and not when the panel
            // has arrived.
            if (p.afterBack) (m.*p.afterBack)();
        });
    }
    for (const TextRow& r : kTexts) {
        // For the key "plaka" the registered fields are "plakaField" and "plakaText"; the handler
        // "PlakaField" differs from the first only in its capital.
        t.field(r.key + std::string("Field"), memberOf(r.field));
        t.field(r.key + std::string("Text"), memberOf(r.shown));
        t.handler(r.handler, [&r](Menu& m) {
            // The typed text goes to the store first and the car's text is then read back from
            // there, so the car shows what was saved.
            if (kd::TextField* f = (m.*r.field).get()) store().setText(r.key, f->text());
            showText(m, r);
        });
    }
    t.field("slid_left", &Menu::slid_left);
    t.field("slid_right", &Menu::slid_right);
    t.field("slid_camberFront", &Menu::slid_camberFront);
    t.field("slid_camberRear", &Menu::slid_camberRear);
    t.field("wheelCol", &Menu::wheelCol);

    // navigation and mode buttons
    t.handler("Play", &Menu::Play);
    t.handler("Garage", &Menu::Garage);
    t.handler("Settings", &Menu::Settings);
    t.handler("Settings_back", &Menu::Settings_back);
    t.handler("Modes_back", &Menu::Modes_back);
    t.handler("Garage_back", &Menu::Garage_back);
    t.handler("OriantationQuit", &Menu::OriantationQuit);
    t.handler("NoSelect", &Menu::NoSelect);
    t.handler("Quit", &Menu::Quit);
    // Move() and MoveBack() name this handler as a string in onComplete, so renaming it here alone
    // would leave panels active after they slide out.
    kd::Tween::objectHandler(t, "SetPassive", &Menu::SetPassive);
    for (const ModeButton& b : kModeButtons)
        t.handler(b.handler, [&b](Menu& m) { m.modeButton(b.flag, b.scene); });

    // settings and money
    for (int i = 0; i < 4; ++i) t.handler(kControlOptions[i], [i](Menu& m) { m.selectControl(i); });
    t.handler("Slider_sound", &Menu::Slider_sound);
    t.handler("ManuelGear", &Menu::ManuelGear);
    t.handler("ChangeLanguage", &Menu::ChangeLanguage);
    t.handler("SetLanguage", &Menu::SetLanguage);
    t.handler("UpdateMoneyText", &Menu::UpdateMoneyText);
    t.handler("ActionGiveMoney", &Menu::ActionGiveMoney);
    t.field("MoneyScoreUpdate", &Menu::MoneyScoreUpdate);
    t.field("PlatePrize", &Menu::PlatePrize);

    // car look
    t.handler("ResetJant", &Menu::ResetJant);
    t.handler("SetCurrentColor", &Menu::SetCurrentColor);
    t.handler("SetCurrentWindowColor", &Menu::SetCurrentWindowColor);
    t.handler("SetCurrentNeonColor", &Menu::SetCurrentNeonColor);

    // tuning
    t.handler("RotatePlatform", &Menu::RotatePlatform);
    t.handler("Slider_Left", &Menu::Slider_Left);
    t.handler("Slider_Right", &Menu::Slider_Right);
    t.handler("Slider_CamberFront", &Menu::Slider_CamberFront);
    t.handler("Slider_CamberRear", &Menu::Slider_CamberRear);
}

// ================================================================================================
// Start-up
// ================================================================================================

Menu::Menu() : shop_(std::make_unique<ShopTable>(*this)) { ShopTable::fillPrices(*this); }

void Menu::onCreate() {
    // A predecessor already marked as destroyed does not count, so a menu created while the old
    // one is on its way out takes over.
    if (instance && instance != this && !instance->isDestroyed()) {
        // One menu at a time: the newcomer takes its object away and does nothing more.
        kd::Engine::current().destroy(&gameObject());
        return;
    }
    instance = this;
}

void Menu::onDestroy() {
    // A newcomer turned away in onCreate() is destroyed too, and must not clear the pointer to the
    // menu that stays.
    if (instance == this) instance = nullptr;
}

// A scene torn down with its engine removes objects without onDestroy.
Menu::~Menu() {
    if (instance == this) instance = nullptr;
}

void Menu::start() {
    // Keeps a menu that was turned away from resetting the flags, the selected levels and the
    // volume under the one in use.
    if (instance != this) return;
    kd::SavedStore& s = store();
    // 1. mode flags
    for (const ModeFlag& f : kModeFlags) *f.flag = false;
    // 2. manual gear tick
    if (s.getInt("manuelGear", 0) != 0) setActive(gearTick, true);
    // 3. exhaust smoke, plate and windscreen texts, every selection
    setActive(Duman, s.getInt("egzoz", 0) < 41);
    for (const TextRow& r : kTexts) showText(*this, r);
    // The car-look steps below work from these selection members, so they must be filled first. A
    // category never saved takes its own startDefault.
    for (const ShopCategory& c : ShopTable::categories()) this->*c.selected = s.getInt(c.key, c.startDefault);
    // 4. tuning sliders and volume. The values are set silently (the handlers' corrections
    // would rewrite a stored pair that one handler accepted), then the garage car's wheels are
    // given what the sliders now show, so car and sliders agree from the first frame.
    if (kd::Slider* sl = slid_left.get()) {
        sl->setValueWithoutNotify(s.getFloat("sus_on", 0.15f));
        // Wheels 0 and 1 are the front pair, 2 and 3 the rear, here and in the slider handlers.
        // The value is read back from the slider, so the car follows what the slider really holds.
        SuspensionTravel::set(wheelCol, 0, 1, sl->value());
    }
    if (kd::Slider* sl = slid_right.get()) {
        sl->setValueWithoutNotify(s.getFloat("sus_arka", 0.15f));
        SuspensionTravel::set(wheelCol, 2, 3, sl->value());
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
    // A saved index outside 0 to 46, such as 50, becomes model 0. rimModel() then checks the real
    // list; if the model is missing there, no rim is shown, as ResetJant() has just hidden them.
    if (const ObjectList* j = rimModel(jant_str >= 0 && jant_str <= 46 ? jant_str : 0)) SetJant(*j);
    SetCurrentColor(renk_str);
    SetCurrentWindowColor(camRenk_str);
    SetCurrentNeonColor(neon_str);
    // Each call leaves at most one object of its list visible; a saved index outside the list
    // hides the whole category.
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
    // The selected levels are static as well, so without this reset a level picked earlier in the
    // session would still be selected when the menu returns.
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
    // SetLanguage() also saves its choice, so the system's language decides only while the
    // "language" key is missing; from the next start the saved value is used.
    SetLanguage(turkish ? 1 : 0);
    // 10. balance
    UpdateMoneyText();
    // 11. lock icons of bought items
    shop_->hideBoughtLocks();
}

void Menu::update() {
    if (!watchingLoad_) return;
    kd::Engine& e = kd::Engine::current();
    // While the request is pending nothing is known yet, so the loading screen and the raised flag
    // stay.
    if (e.loadPending()) return;
    watchingLoad_ = false;
    // The counter tells the outcome: if it was 4 at the request, a changed value means that a
    // scene was loaded, while 4 again means that none was.
    if (e.loadCount() != loadCountAtRequest_) return;
    // The loader refused the scene and the menu stays: give the player the menu back as it was.
    setActive(loading, false);
    for (std::size_t i = 0; i < flagsBeforeLoad_.size(); ++i) *kModeFlags[i].flag = flagsBeforeLoad_[i];
}

// ================================================================================================
// Navigation and mode buttons
// ================================================================================================

void Menu::Move(kd::GameObject* left, kd::GameObject* center) {
    MenuSounds::play(MenuSounds::Cue::Open);
    // The incoming panel has to be active before its tween starts, or the slide would not be seen.
    if (center) center->setActive(true);
    // Slot 0 of konum is the left one, 1 the centre and 2 the right. Move() shifts panels towards
    // the left, MoveBack() towards the right.
    kd::Vec3 a0 = anchorOf(at(konum, 0)), a1 = anchorOf(at(konum, 1));
    // The outgoing panel is switched off by SetPassive when its tween ends; doing it here would
    // cut the slide short.
    if (left)
        kd::Tween::moveTo(left, kd::TweenArgs().x(a0.x).y(a0.y).z(0).time(1).isLocal(true)
                                    .ease("easeInOutExpo").onComplete("SetPassive", &gameObject(), left));
    if (center)
        kd::Tween::moveTo(center, kd::TweenArgs().x(a1.x).y(a1.y).z(0).time(1).isLocal(true).ease("easeInOutExpo"));
}

void Menu::MoveBack(kd::GameObject* center, kd::GameObject* right) {
    MenuSounds::play(MenuSounds::Cue::Close);
    if (center) center->setActive(true);
    kd::Vec3 a1 = anchorOf(at(konum, 1)), a2 = anchorOf(at(konum, 2));
    // Hiding the right-hand panel hangs on the centre panel's tween. Both tweens run for 1 second,
    // so the panel has reached its slot by then.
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
// Uses Move() and not MoveBack(): the main menu was sent to the left slot by OriantationQuit(),
// slides back in from there, and the confirmation leaves on that same side.
void Menu::NoSelect() { Move(confirmation.get(), ana_menu.get()); }
void Menu::Quit() { kd::Engine::current().requestQuit(); }

void Menu::modeButton(bool* flag, const char* scene) {
    setActive(loading, true);
    // The snapshot must come before the flag is raised, otherwise a refused load would restore the
    // very flag it should take back.
    for (std::size_t i = 0; i < flagsBeforeLoad_.size(); ++i) flagsBeforeLoad_[i] = *kModeFlags[i].flag;
    if (flag) *flag = true;
    kd::Engine& e = kd::Engine::current();
    e.requestLoad(scene);
    watchingLoad_ = true;
    // update() compares against this number, so it has to be the count from before the requested
    // scene is loaded.
    loadCountAtRequest_ = e.loadCount();
}

// ================================================================================================
// Settings and money
// ================================================================================================

void Menu::slideToBox(int i) {
    kd::GameObject* frame = kutu_.get();
    if (!frame) return;
    // An index without a box, for example from a damaged saved setting, leaves the frame where it
    // is.
    const kd::Ref<kd::RectTransform>* box = at(kutu, i);
    if (!box || !box->get()) return;
    kd::Vec3 p = anchorOf(box);
    kd::Tween::moveTo(frame, kd::TweenArgs().x(p.x).y(p.y).z(0).time(1).isLocal(true));
}

void Menu::selectControl(int i) {
    store().setInt("control", i);
    slideToBox(i);
}

// The volume is taken from the store after saving, so without a slider the stored level, or 0.5,
// is applied.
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

// A missing key reads as 0, which counts as English, so the first toggle then switches to Turkish.
void Menu::ChangeLanguage() { SetLanguage(store().getInt("language", 0) == 0 ? 1 : 0); }

// 1 is Turkish and 0 English; another value changes neither the language in use nor the saved one.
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
    // The member has the same name as its class, so inside Menu the class has to be written with a
    // leading "::". The same holds for PlatePrize.
    if (::MoneyScoreUpdate* m = MoneyScoreUpdate.get()) m->ActionGivenMoney(amount);
}

// Judges the saved plate and not the text field; the field's end-edit handler is what brings a
// typed plate into the store.
void Menu::checkPlatePrize() {
    if (::PlatePrize* p = PlatePrize.get())
        p->ActionGivePrizeIfNecessary(store().getText("plaka", "KESTRALA"));
}

// ================================================================================================
// The car look
// ================================================================================================

std::array<int, 4> Menu::bodyColorRow(int i) { return kBody[row(i)]; }
std::array<int, 4> Menu::windowColorRow(int i) { return kWindow[row(i)]; }
std::array<int, 4> Menu::neonColorRow(int i) { return kNeon[row(i)]; }

// Hides the rims of every model, up to four wheels each. SetJant() and ShowJantOnly() only switch
// rims on, so this has to run before them when the model changes.
void Menu::ResetJant() {
    for (FourJants& model : allJants)
        for (std::size_t w = 0; w < model.jant.size() && w < 4; ++w) setActive(model.jant[w], false);
}

// Also remembers the model in lastJant; ShowJantOnly() shows rims without touching that memory.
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

// Hides everything first, then shows one entry: in a list of 5, index 2 leaves only the third
// object on, while -1 or 5 leaves none.
void Menu::showList(const ObjectList& list, int i) {
    ResetArray(list);
    if (const auto* e = at(list, i)) setActive(*e, true);
}

// The result points into allJants and is valid only while that list keeps its size; null means
// there is no such model.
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
// The glow's colour is written to "_TintColor", unlike paint and glass, which use "_Color".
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
    // Any index but 0 switches the glow mesh on, even one outside the table, which takes the extra
    // last row. Index 0 leaves the mesh as it was.
    if (i != 0) setActive(neonMesh, true);
}

void Menu::applyCover(int i) {
    if (!mat) return;
    // Item 0 means no cover, so the texture is cleared even if the list has an entry 0. An index
    // past the end clears it too.
    const kd::TextureRef* t = i != 0 ? at(cover, i) : nullptr;
    mat->setTexture("_MainTex", t ? *t : nullptr);
}

void Menu::applyMudguard(int i) {
    if (i != 0) {
        // An index without a texture leaves the material's present one in place, and the mudguard
        // object is still shown.
        if (const kd::TextureRef* t = at(TexCamurlukL, i); t && matCamurlukL)
            matCamurlukL->setTexture("_MainTex", *t);
        setActive(ObjCamurlukL, true);
    } else {
        if (matCamurlukL) matCamurlukL->setTexture("_MainTex", nullptr);
        // Item 0 is the car without mudguards, so the object goes as well as the texture.
        setActive(ObjCamurlukL, false);
    }
}

void Menu::applyFlare(bool head, int i) {
    std::vector<kd::FlareRef>* styles = nullptr;
    if (head && flareDaTa) styles = &flareDaTa->flares;
    if (!head && fogDaTa) styles = &fogDaTa->flares;
    if (!styles) return;
    const kd::FlareRef* f = at(*styles, i);
    // An unknown style keeps the flares the lamps already have instead of clearing them.
    if (!f) return;
    // Both branches build an array of two pointers to the same type, so one loop serves the head
    // and the fog pair.
    for (const auto* l : head ? std::array{&flareR, &flareL} : std::array{&fogR, &fogL})
        if (kd::LensFlare* lf = l->get()) lf->flare = *f;
}

void Menu::HandleLocks(const std::string& s, const ObjectList& array) {
    // The key is the prefix followed by the index, so a prefix "x" and entry 3 read "x3".
    // BoughtObject() writes its mark in the same form, and the two must stay alike.
    for (std::size_t i = 0; i < array.size(); ++i)
        if (store().getInt(s + std::to_string(i), 0) != 0 && array[i]) array[i]->setActive(false);
}

void Menu::StorePanel_back() { shop_->closeStorePanel(); }

void Menu::StorePanel_levels() {
    shop_->closeStorePanel();
    // The garage and its panel go back to the right-hand slot, as their own back buttons leave
    // them, so they slide in from there next time.
    const kd::Vec3 right = anchorOf(at(konum, 2));
    auto putAway = [&](kd::GameObject* g) {
        if (!g) return;
        // A slide still running would move the object away again after it has been placed, so it
        // is stopped first.
        kd::Tween::stop(g);
        g->transform().setLocalPosition({right.x, right.y, 0});
        g->setActive(false);
    };
    // All panels are put away without asking which one is open, so the jump works from any of
    // them.
    for (const GaragePanel& p : kPanels) putAway((this->*p.panel).get());
    putAway(garage.get());
    RotatePlatform(0);
    GarageCamera::frameInScene("");
    // The garage is already inactive here. Play() sends the main menu to the left slot and brings
    // the mode screen to the centre.
    Play();
}

// The part shop's last step of a purchase; the flow itself is ShopTable's.
void Menu::BoughtObject(int index, const std::string& s, const std::string& all, const ObjectList& array) {
    // Two records are written: this one marks the item as owned, and the one under `all` below
    // holds the index bought last. Owning an item therefore survives the purchase of another.
    store().setInt(s + std::to_string(index), 1);
    setActive(buyPanel, false);
    if (const auto* e = at(array, index)) setActive(*e, false);
    store().setInt(all, index);
    // No money is taken in this method; the text only shows the balance as it stands now.
    UpdateMoneyText();
}

// ================================================================================================
// Tuning panels, text fields and sliders
// ================================================================================================

void Menu::RotatePlatform(float to) {
    // The angle is absolute, so 0 brings the turntable back to rest from any panel. Its 3 seconds
    // outlast the 1 second slide of the panels.
    if (kd::GameObject* p = platform.get())
        kd::Tween::rotateTo(p, kd::TweenArgs().x(0).y(to).z(0).time(3));
}

void Menu::openPanel(kd::GameObject* panel, float angle) {
    Move(garage.get(), panel);
    RotatePlatform(angle);
    // The camera is given the panel object's own name, so renaming that object in the scene
    // changes what the camera is asked to frame.
    GarageCamera::frameInScene(panel ? panel->name() : std::string());
}

void Menu::closePanel(kd::GameObject* panel) {
    MoveBack(garage.get(), panel);
    RotatePlatform(0);
    GarageCamera::frameInScene("");
}

void Menu::Renk() {
    // Finds its row by name, so the paint panel's object and angle stay in one place and this call
    // does the same as the registered handler.
    for (const GaragePanel& p : kPanels)
        if (std::string_view(p.open) == "Renk") openPanel((this->*p.panel).get(), p.angle);
}

// The corrections keep front and rear travel from drifting too far apart. Each sets the other
// slider without its own handlers firing and runs the other handler once; the values they set
// lie outside the other handler's conditions, so no correction starts a further one.
void Menu::Slider_Left() {
    kd::Slider* l = slid_left.get();
    kd::Slider* r = slid_right.get();
    if (!l) return;
    // The front wheels follow the slider even when the rear slider is missing; only the correction
    // needs both.
    SuspensionTravel::set(wheelCol, 0, 1, l->value());
    if (r)
        if (std::optional<float> rear = SuspensionTravel::rearAfterFront(l->value(), r->value())) {
            // Set silently so that the following call is the single run of the rear handler, which
            // moves the rear wheels and saves their value.
            r->setValueWithoutNotify(*rear);
            Slider_Right();
        }
    // Only the front value is saved here; a corrected rear value was saved by the Slider_Right()
    // call above, so both keys match the sliders.
    store().setFloat("sus_on", l->value());
}

void Menu::Slider_Right() {
    kd::Slider* l = slid_left.get();
    kd::Slider* r = slid_right.get();
    if (!r) return;
    SuspensionTravel::set(wheelCol, 2, 3, r->value());
    if (l)
        if (std::optional<float> front = SuspensionTravel::frontAfterRear(l->value(), r->value())) {
            // The mirror image of the front handler: the front slider gives way when the rear one
            // is moved, and Slider_Left() applies and saves it.
            l->setValueWithoutNotify(*front);
            Slider_Left();
        }
    store().setFloat("sus_arka", r->value());
}

void Menu::Slider_CamberFront() {
    kd::Slider* s = slid_camberFront.get();
    if (!s) return;
    // Camber has no link between front and rear, so each slider moves and saves its own pair
    // alone.
    setCamber(wheelCol, 0, 1, s->value());
    store().setFloat("camber_on", s->value());
}

void Menu::Slider_CamberRear() {
    kd::Slider* s = slid_camberRear.get();
    if (!s) return;
    setCamber(wheelCol, 2, 3, s->value());
    store().setFloat("camber_arka", s->value());
}
