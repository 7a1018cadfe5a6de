/*
 * Builds a shop scene as text, loads it, and lets tests press handlers and read back what the car
 * shows. The table from cats() drives both the scene's lists and the later lookups, so both sides
 * use the same names and counts. The constructor puts the store, culture, locale, textures,
 * materials and prices in place, which must happen before the load because the text refers to the
 * textures and materials by name. A test then calls startMenu, acts through call or press, and
 * checks shown, moneyText or the store. The destructor puts the earlier store back and clears the
 * culture and locale provider.
 */
#pragma once
// A small menu scene built in code for the Menu's tests: every list as long as its price list,
// lock icons, panels, sliders, text fields and a garage car with four wheels. It is written as
// scene data and goes through the scene loader, so the Menu's registered names are used as a
// scene would use them.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "garage/Catalogue.h"
#include "garage/FlareData.h"
#include "garage/FogData.h"
#include "garage/Menu.h"
#include "platform/ui/Button.h"
#include "platform/services/Localization.h"
#include "platform/services/NumberFormat.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Slider.h"
#include "platform/services/SystemLocale.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "platform/core/Texture.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TextureLibrary.h"
#include "tests/platform/EngineFixture.h"

namespace menutest {

/// One shop category as the scene wires it.
struct Cat {
    // Looked up in the type registry as text, so it must match the registered spelling, including
    // the small first letter of coverClick.
    const char* handler;  // "JantClick"
    const char* key;      // selection key
    const char* prefix;   // unlock prefix
    const char* locks;    // lock-icon field
    // Left empty for jant, which shows through allJants, for the categories shown by a colour,
    // texture or flare, and for horn and engine.
    const char* list;     // object-list field, or "" for categories shown otherwise
    // Sets the length of the lock list and of the object list where there is one. For cover and
    // camurlukL the 54 is the empty item 0 plus 53 textures.
    int count;            // items
};

// The table is built on the first call and lives until the program ends, so references handed out
// by cat() stay valid.
inline const std::vector<Cat>& cats() {
    static const std::vector<Cat> c = {
        {"JantClick", "jant", "j_", "rimLocks", "", 47},
        {"ColorClick", "renk", "c_", "colorLocks", "", 21},
        {"WindowClick", "renkCam", "w_", "windowLocks", "", 21},
        {"ExhaustClick", "egzoz", "e_", "exhaustLocks", "egzoz", 47},
        {"SpoilerClick", "spoyler", "s_", "spoylerLocks", "spoyler", 32},
        {"TamponOnClick", "ton", "to_", "tOnLocks", "tamponOn", 12},
        {"TamponArkaClick", "tarka", "ta_", "tArkaLocks", "tamponArka", 15},
        {"TamponYanClick", "tyan", "ty_", "tYanLocks", "tamponYan", 10},
        {"RoofClick", "roof", "r_", "roofLocks", "roof", 13},
        {"GuardClick", "guard", "g_", "guardLocks", "guard", 22},
        {"AntenClick", "anten", "t_", "antenLocks", "anten", 13},
        {"DecalClick", "decal", "d_", "decalLocks", "decal", 22},
        {"HoodClick", "hood", "h_", "hoodLocks", "hood", 22},
        {"DetailClick", "detail", "z_", "detailLocks", "detail", 61},
        {"DetailonClick", "detailon", "q_", "detailonLocks", "detailon", 61},
        {"coverClick", "cover", "v_", "coverLocks", "", 54},
        {"FlagClick", "flag", "fg_", "flagLocks", "flag", 14},
        {"camurlukLClick", "camurlukL", "cL_", "camurlukLLocks", "", 54},
        {"NeonClick", "neon", "n_", "neonLocks", "", 21},
        {"DriverClick", "driver", "a_", "driverLocks", "driver", 12},
        {"HornClick", "horn", "o_", "hornLocks", "", 15},
        {"EngineClick", "engine", "es_", "engineLocks", "", 19},
        {"FarClick", "far", "f_", "farLocks", "", 12},
        {"SisClick", "sis", "sis_", "sisLocks", "", 12},
    };
    return c;
}

// Finds a row by its handler. An unknown name marks the test as failed and gives back the first
// row, so the caller still has a valid reference, but later checks then run against JantClick.
inline const Cat& cat(const std::string& handler) {
    for (const Cat& c : cats())
        if (handler == c.handler) return c;
    ADD_FAILURE() << "no category " << handler;
    return cats()[0];
}

// Each name serves as a Menu field, as an object's name and as its path under Canvas, so an entry
// must be spelled exactly like the registered field. The panels start inactive.
inline const char* const kPanels[] = {
    "Renk_btn",   "Jant_btn",   "Neon_btn",      "Spoyler_btn",     "TamponOn_btn", "TamponArka_btn",
    "TamponYan_btn", "Roof_btn", "Flag_btn",     "Guard_btn",       "Anten_btn",    "Decal_btn",
    "Hood_btn",   "Detail_btn", "Detailon_btn",  "Cover_btn",       "CamurlukL_btn", "Egzoz_btn",
    "Cam_btn",    "Suspansiyon_btn", "Camber_btn", "Plaka_btn",     "CamArka_btn",  "CamOn_btn",
    "Driver_btn", "Horn_btn",   "Engine_btn",    "Far_btn",         "Sis_btn"};

// Base for the Menu's tests. It owns the store it replaced but not the Menu, which belongs to the
// loaded scene.
class MenuFixture : public kd::test::EngineFixture {
protected:
    MenuFixture() {
        previousStore_ = kd::installSavedStore(kd::makeMemoryStore());
        // Culture and locale are fixed so that text built from them does not depend on the
        // machine's settings.
        kd::NumberFormat::setCulture("en-US");
        kd::SystemLocale::setProvider([] { return std::string("en-US"); });
        // Starts at 1 because item 0 of both lists has no texture. The textures within a list
        // share one colour, so shown() tells them apart by reference, not by their pixels.
        for (int i = 1; i < 54; ++i) {
            kd::TextureLibrary::add("mt_cover_" + std::to_string(i), kd::Texture::solid(2, 2, 200, 0, 0, 255));
            kd::TextureLibrary::add("mt_mud_" + std::to_string(i), kd::Texture::solid(2, 2, 0, 200, 0, 255));
        }
        // These are the names the scene text gives for mat, mat3, neon and matCamurlukL, so they
        // have to exist before the scene loads.
        kd::MaterialLibrary::define("mt_mat", kd::ShaderKind::Opaque);
        kd::MaterialLibrary::define("mt_mat3", kd::ShaderKind::Transparent);
        kd::MaterialLibrary::define("mt_neon", kd::ShaderKind::Additive);
        kd::MaterialLibrary::define("mt_mud", kd::ShaderKind::Opaque);
        // With no main texture, shown() reports item 0 for cover, read from mt_mat, and for
        // camurlukL, read from mt_mud, so each test starts from a known state.
        for (const char* m : {"mt_mat", "mt_mat3", "mt_mud"}) kd::MaterialLibrary::get(m)->setTexture("_MainTex", nullptr);
        // The pointer is static and so shared between tests; cleared here, it cannot refer to an
        // earlier test's Menu when this one starts.
        Menu::instance = nullptr;
        // The shop sells at the shipped book's prices; the fixture's assets folder has none.
        kd::Result<void> book = Catalogue::loadGame((std::filesystem::path(KESTRALA_SOURCE_DIR) / "assets").string());
        // ASSERT_TRUE would not compile in a constructor, as it returns from the function. A
        // failed load is recorded with its error and the test body still runs.
        EXPECT_TRUE(book) << book.error();
    }
    ~MenuFixture() override {
        kd::SystemLocale::setProvider({});
        kd::NumberFormat::setCulture("");
        // The call hands back the memory store, which is destroyed at once together with the
        // values the test saved.
        kd::installSavedStore(std::move(previousStore_));
    }

    // Writes a JSON array of numbered names: names("fog_", 3) gives ["fog_0", "fog_1", "fog_2"],
    // and a count of 0 gives []. A prefix that is a path must bring its own final slash. Nothing
    // is escaped, so the prefix may not contain quotes or backslashes.
    static std::string names(const std::string& prefix, int n) {
        std::ostringstream o;
        o << "[";
        for (int i = 0; i < n; ++i) o << (i ? ", " : "") << "\"" << prefix << i << "\"";
        o << "]";
        return o.str();
    }
    // Each object is written with a comma in front, so the result can only follow an existing
    // element. That is why the callers open their children arrays with an object named "_".
    static std::string objects(const std::string& prefix, int n, bool active) {
        std::ostringstream o;
        for (int i = 0; i < n; ++i)
            o << ", {\"name\": \"" << prefix << i << "\"" << (active ? "" : ", \"active\": false") << "}";
        return o.str();
    }

    /// The scene's text. `extraRoot` adds objects at the end (a second Menu).
    static std::string sceneJson(const std::string& extraRoot = "") {
        // Collects the Menu's fields while the loops below also fill the streams for the objects,
        // so that the paths written here and the objects they name stay in step.
        std::ostringstream menu;
        // The keys must be registered Menu fields; the values are object paths or library names.
        // The text ends without a comma because every later piece brings its own.
        menu << R"({"type": "Menu", "mainCanvas": "Canvas", "ana_menu": "Canvas/Main", "modes": "Canvas/Modes",
            "garage": "Canvas/Garage", "settings": "Canvas/Settings", "loading": "Popups/Loading",
            "confirmation": "Canvas/Confirm", "konum": ["Anchors/A0", "Anchors/A1", "Anchors/A2"],
            "kutu": ["Canvas/Box0", "Canvas/Box1", "Canvas/Box2", "Canvas/Box3"], "kutu_": "Canvas/Frame",
            "gearTick": "Canvas/GearTick", "sound": "Canvas/Sound", "moneyText": "Canvas/Money",
            "buyPanel": "Popups/BuyPanel", "storePanel": "Popups/StorePanel",
            "buyItemText": "Popups/BuyPanel/Item", "buyPriceText": "Popups/BuyPanel/Price",
            "platform": "Garage3D/Platform", "Duman": "Garage3D/Platform/Car/Duman",
            "ObjCamurlukL": "Garage3D/Platform/Car/Mud", "neonMesh": "Garage3D/Platform/Car/Neon",
            "mat": "mt_mat", "mat3": "mt_mat3", "neon": "mt_neon", "matCamurlukL": "mt_mud",
            "flareDaTa": "Data", "fogDaTa": "Data",
            "flareR": "Garage3D/Platform/Car/FlareR", "flareL": "Garage3D/Platform/Car/FlareL",
            "fogR": "Garage3D/Platform/Car/FogR", "fogL": "Garage3D/Platform/Car/FogL",
            "plakaField": "Canvas/PlateField", "camonField": "Canvas/CamOnField", "camarkaField": "Canvas/CamArkaField",
            "plakaText": "Garage3D/Platform/Car/Plate", "camonText": "Garage3D/Platform/Car/CamOnText",
            "camarkaText": "Garage3D/Platform/Car/CamArkaText",
            "slid_left": "Canvas/SusFront", "slid_right": "Canvas/SusRear",
            "slid_camberFront": "Canvas/CamberFront", "slid_camberRear": "Canvas/CamberRear",
            "wheelCol": ["Garage3D/Platform/Car/W0", "Garage3D/Platform/Car/W1", "Garage3D/Platform/Car/W2", "Garage3D/Platform/Car/W3"])";
        // The "null" entry holds the place of item 0, which has no texture. With the 53 names
        // after it the list has the 54 entries that cats() gives.
        menu << R"(, "cover": ["null")";
        for (int i = 1; i < 54; ++i) menu << ", \"mt_cover_" << i << "\"";
        menu << R"(], "TexCamurlukL": ["null")";
        for (int i = 1; i < 54; ++i) menu << ", \"mt_mud_" << i << "\"";
        menu << "]";
        menu << R"(, "allJants": [)";
        // Each model is an object with its own jant list of four paths, one per wheel: model 12
        // ends with R12_3. The loop that writes the Rims objects must use the same 47 and 4, or
        // paths here would name objects that do not exist.
        for (int m = 0; m < 47; ++m) {
            menu << (m ? ", " : "") << R"({"jant": [)";
            for (int w = 0; w < 4; ++w)
                menu << (w ? ", " : "") << "\"Garage3D/Platform/Car/Rims/R" << m << "_" << w << "\"";
            menu << "]}";
        }
        menu << "]";
        std::ostringstream lists, locks, rims;
        for (const Cat& c : cats()) {
            // Rows without a list field skip this part but still get their lock icons below.
            if (*c.list) {
                // The items are named by their bare index, so the third spoyler is
                // Garage3D/Platform/Car/spoyler/2.
                menu << ", \"" << c.list << "\": " << names("Garage3D/Platform/Car/" + std::string(c.list) + "/", c.count);
                // Items start inactive, so shown() gives -1 for the category until something
                // switches one on.
                lists << ", {\"name\": \"" << c.list << "\", \"children\": [{\"name\": \"_\"}"
                      << objects("", c.count, false) << "]}";
            }
            menu << ", \"" << c.locks << "\": " << names("Canvas/Locks/" + std::string(c.locks) + "/", c.count);
            // The icons start active, the opposite of the items, so an icon found hidden was
            // hidden after the load.
            locks << ", {\"name\": \"" << c.locks << "\", \"children\": [{\"name\": \"_\"}" << objects("", c.count, true)
                  << "]}";
        }
        // objects() adds the wheel number, so the prefix R12_ gives R12_0 to R12_3, the names used
        // in allJants above.
        for (int m = 0; m < 47; ++m) {
            std::string prefix = "R";
            prefix += std::to_string(m);
            prefix += '_';
            rims << objects(prefix, 4, false);
        }
        std::ostringstream panels;
        for (const char* p : kPanels) {
            // The same loop writes the field and its object, so a name added to kPanels needs no
            // other change in the scene.
            menu << ", \"" << p << "\": \"Canvas/" << p << "\"";
            panels << ", {\"name\": \"" << p << "\", \"active\": false}";
        }
        // Closes the Menu component, so no field can be added to this stream after it.
        menu << "}";

        std::ostringstream s;
        // The collected pieces go in where an element already stands before them: locks and rims
        // after a "_" child, panels after Locks, lists after Rims. extraRoot follows the last root
        // object, so unless it is empty it has to begin with a comma. The Data object's lists of
        // 12, 12, 15 and 19 entries match the counts of far, sis, horn and engine in cats().
        s << R"({"objects": [
          {"name": "Menu", "components": [)" << menu.str() << R"(,
              {"type": "HornMenu", "dataHorn": "Data"}, {"type": "EngineMenu", "dataEngine": "Data"},
              {"type": "AudioSource", "playOnAwake": false}]},
          {"name": "Data", "components": [
              {"type": "FlareData", "flares": )" << names("head_", 12) << R"(},
              {"type": "FogData", "flares": )" << names("fog_", 12) << R"(},
              {"type": "DataHorn", "horns": )" << names("horn_", 15) << R"(},
              {"type": "DataEngine", "engines": )" << names("engine_", 19) << R"(}]},
          {"name": "Anchors", "children": [
              {"name": "A0", "position": [-1280, 10, 0], "components": [{"type": "RectTransform"}]},
              {"name": "A1", "position": [0, 10, 0], "components": [{"type": "RectTransform"}]},
              {"name": "A2", "position": [1280, 10, 0], "components": [{"type": "RectTransform"}]}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "Main", "position": [0, 10, 0]},
              {"name": "Modes", "active": false, "position": [1280, 10, 0]},
              {"name": "Garage", "active": false, "position": [1280, 10, 0]},
              {"name": "Settings", "active": false, "position": [1280, 10, 0]},
              {"name": "Confirm", "active": false, "position": [1280, 10, 0]},
              {"name": "Money", "components": [{"type": "Text"}]},
              {"name": "Box0", "position": [-300, 50, 0], "components": [{"type": "RectTransform"}]},
              {"name": "Box1", "position": [-100, 50, 0], "components": [{"type": "RectTransform"}]},
              {"name": "Box2", "position": [100, 50, 0], "components": [{"type": "RectTransform"}]},
              {"name": "Box3", "position": [300, 50, 0], "components": [{"type": "RectTransform"}]},
              {"name": "Frame", "position": [0, 0, 5]},
              {"name": "GearTick", "active": false},
              {"name": "Sound", "components": [{"type": "Slider", "onValueChanged": [{"target": "Menu", "call": "Menu.Slider_sound"}]}]},
              {"name": "SusFront", "components": [{"type": "Slider", "maxValue": 0.3, "onValueChanged": [{"target": "Menu", "call": "Menu.Slider_Left"}]}]},
              {"name": "SusRear", "components": [{"type": "Slider", "maxValue": 0.3, "onValueChanged": [{"target": "Menu", "call": "Menu.Slider_Right"}]}]},
              {"name": "CamberFront", "components": [{"type": "Slider", "minValue": -10, "maxValue": 10, "onValueChanged": [{"target": "Menu", "call": "Menu.Slider_CamberFront"}]}]},
              {"name": "CamberRear", "components": [{"type": "Slider", "minValue": -10, "maxValue": 10, "onValueChanged": [{"target": "Menu", "call": "Menu.Slider_CamberRear"}]}]},
              {"name": "PlateField", "components": [{"type": "TextField", "onEndEdit": [{"target": "Menu", "call": "Menu.PlakaField"}]}]},
              {"name": "CamOnField", "components": [{"type": "TextField", "onEndEdit": [{"target": "Menu", "call": "Menu.CamonField"}]}]},
              {"name": "CamArkaField", "components": [{"type": "TextField", "onEndEdit": [{"target": "Menu", "call": "Menu.CamarkaField"}]}]},
              {"name": "Locks", "children": [{"name": "_"})" << locks.str() << R"(]})" << panels.str() << R"(]},
          {"name": "Popups", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
              {"name": "BuyPanel", "active": false, "children": [
                  {"name": "Yes", "components": [{"type": "Button"}]},
                  {"name": "No", "components": [{"type": "Button"}]},
                  {"name": "Item", "components": [{"type": "Text"}]},
                  {"name": "Price", "components": [{"type": "Text"}]}]},
              {"name": "StorePanel", "active": false, "children": [
                  {"name": "Close", "components": [{"type": "Button", "onClick": [{"target": "Menu", "call": "Menu.StorePanel_back"}]}]}]},
              {"name": "Loading", "active": false}]},
          {"name": "Garage3D", "children": [
              {"name": "Platform", "children": [
                  {"name": "Car", "children": [
                      {"name": "Duman", "active": false},
                      {"name": "Mud"},
                      {"name": "Neon", "active": false},
                      {"name": "FlareR", "components": [{"type": "LensFlare"}]},
                      {"name": "FlareL", "components": [{"type": "LensFlare"}]},
                      {"name": "FogR", "components": [{"type": "LensFlare"}]},
                      {"name": "FogL", "components": [{"type": "LensFlare"}]},
                      {"name": "Plate", "components": [{"type": "TextMesh"}]},
                      {"name": "CamOnText", "components": [{"type": "TextMesh"}]},
                      {"name": "CamArkaText", "components": [{"type": "TextMesh"}]},
                      {"name": "W0", "position": [-0.8, 0.3, 1.3], "components": [{"type": "WheelCollider", "suspensionDistance": 0.3}]},
                      {"name": "W1", "position": [0.8, 0.3, 1.3], "components": [{"type": "WheelCollider", "suspensionDistance": 0.3}]},
                      {"name": "W2", "position": [-0.8, 0.3, -1.3], "components": [{"type": "WheelCollider", "suspensionDistance": 0.3}]},
                      {"name": "W3", "position": [0.8, 0.3, -1.3], "components": [{"type": "WheelCollider", "suspensionDistance": 0.3}]},
                      {"name": "Rims", "children": [{"name": "_"})" << rims.str() << R"(]})" << lists.str() << R"(]}]}]})"
          << extraRoot << R"(
        ]})";
        return s.str();
    }

    /// Loads the fixture scene and runs its first frame (the Menu's start).
    void startMenu(const std::string& extraRoot = "") {
        kd::Result<void> r;
        addScene("menu", sceneJson(extraRoot));
        r = engine().loadNow("menu");
        // ASSERT_TRUE leaves only this function. After a failed load menu_ has not been set, and a
        // caller that goes on must not use menu().
        ASSERT_TRUE(r) << r.error();
        step();
        // Looked up after the step, so it is a Menu that is still in the scene once the first
        // frame has run. The pointer is good only while that scene is loaded.
        menu_ = scene().findObjectOfType<Menu>(true);
        ASSERT_NE(menu_, nullptr);
    }

    // Needs a successful startMenu first; menu_ is null until then.
    Menu& menu() { return *menu_; }
    kd::SavedStore& store() { return kd::savedStore(); }

    /// Calls a registered handler by name, as a widget binding does.
    void call(const std::string& handler, kd::HandlerArg arg = {}) {
        // The name is resolved while the test runs, so a handler that is renamed or not registered
        // fails here with its name instead of failing to compile.
        const kd::HandlerInfo* h = kd::TypeRegistry::instance().find("Menu")->findHandler(handler);
        ASSERT_NE(h, nullptr) << handler;
        h->call(menu(), arg);
    }
    // Presses item i of a category: press("JantClick", 5) passes 5 as the handler's argument.
    void press(const std::string& handler, int i) { call(handler, kd::HandlerArg(i)); }

    /// The object list a field names.
    std::vector<kd::Ref<kd::GameObject>>& listField(const std::string& name) {
        // The registry gives the field's address inside this Menu, and the cast below does not
        // check its type, so name must belong to a list of object references. The result refers to
        // the Menu's own list, not a copy, so later changes are seen through it.
        const kd::FieldInfo* f = kd::TypeRegistry::instance().find("Menu")->findField(name);
        EXPECT_NE(f, nullptr) << name;
        return *static_cast<std::vector<kd::Ref<kd::GameObject>>*>(f->address(&menu()));
    }
    const std::vector<int>& prices(const Cat& c) {
        // Price fields do not follow from the selection keys: jant uses rimPrice and egzoz uses
        // exhausetPrice. The spelling must match the registered field. at() throws for a key that
        // is absent, so a new row in cats() needs an entry here before its prices can be read.
        static const std::map<std::string, std::string> byKey = {
            {"jant", "rimPrice"}, {"renk", "colorPrice"}, {"renkCam", "windowPrice"}, {"egzoz", "exhausetPrice"},
            {"spoyler", "spoylerPrice"}, {"ton", "tamponOnPrice"}, {"tarka", "tamponArkaPrice"},
            {"tyan", "tamponYanPrice"}, {"roof", "roofPrice"}, {"guard", "guardPrice"}, {"anten", "antenPrice"},
            {"decal", "decalPrice"}, {"hood", "hoodPrice"}, {"detail", "detailPrice"}, {"detailon", "detailonPrice"},
            {"cover", "coverPrice"}, {"flag", "flagPrice"}, {"camurlukL", "camurlukLPrice"}, {"neon", "neonPrice"},
            {"driver", "driverPrice"}, {"horn", "hornPrice"}, {"engine", "enginePrice"}, {"far", "farPrice"},
            {"sis", "sisPrice"}};
        const kd::FieldInfo* f = kd::TypeRegistry::instance().find("Menu")->findField(byKey.at(c.key));
        // Unchecked cast, as in listField: each field named in the map must be a list of int.
        return *static_cast<std::vector<int>*>(f->address(&menu()));
    }

    // Turns a material's colour back into an item index by comparing it with the 21 rows of a Menu
    // colour table. The match is exact, so the colour must have come from the same byte values. If
    // two rows are equal the lower index is returned; -1 means no row matches.
    static int matchRow(kd::Color got, std::array<int, 4> (*row)(int)) {
        for (int i = 0; i < 21; ++i) {
            auto r = row(i);
            if (got == kd::Color::fromBytes(r[0], r[1], r[2], r[3])) return i;
        }
        return -1;
    }

    /// The item the garage car shows for a category: -1 for none, -2 for more than one, -3 for a
    /// category that shows nothing on the car.
    int shown(const Cat& c) {
        // Categories with an object list are read from that list; the others are told apart by key
        // and read from the rims, a material or the lamps.
        const std::string key = c.key;
        if (*c.list) {
            // The first active item sets found to its index and a further one turns it into -2,
            // which then stays: items 3, 7 and 9 active give 3, then -2, then -2.
            int found = -1;
            auto& l = listField(c.list);
            for (std::size_t i = 0; i < l.size(); ++i)
                if (l[i]->activeSelf()) found = found == -1 ? static_cast<int>(i) : -2;
            return found;
        }
        if (key == "jant") {
            int found = -1;
            for (std::size_t m = 0; m < menu().allJants.size(); ++m) {
                // Counts the rims of this model that are on. Four make it the shown model and none
                // leaves it out, while one to three mean the wheels disagree, which gives -2 at
                // once.
                int on = 0;
                for (auto& w : menu().allJants[m].jant) on += w->activeSelf() ? 1 : 0;
                if (on == 4) found = found == -1 ? static_cast<int>(m) : -2;
                if (on != 0 && on != 4) return -2;
            }
            return found;
        }
        // The three colour categories differ in material and row table, and neon also in the
        // property, _TintColor instead of _Color.
        if (key == "renk") return matchRow(menu().mat->getColor("_Color"), &Menu::bodyColorRow);
        if (key == "renkCam") return matchRow(menu().mat3->getColor("_Color"), &Menu::windowColorRow);
        if (key == "neon") return matchRow(menu().neon->getColor("_TintColor"), &Menu::neonColorRow);
        // Both categories show as the main texture of a material. No texture is item 0, so the
        // search starts at 1; a texture that is not in the list gives -1.
        if (key == "cover" || key == "camurlukL") {
            auto& m = key == "cover" ? menu().mat : menu().matCamurlukL;
            auto& texs = key == "cover" ? menu().cover : menu().TexCamurlukL;
            kd::TextureRef t = m->getTexture("_MainTex");
            if (!t) return 0;
            for (std::size_t i = 1; i < texs.size(); ++i)
                if (texs[i] == t) return static_cast<int>(i);
            return -1;
        }
        if (key == "far" || key == "sis") {
            // far and sis are read alike, each from its own data component and its own right and
            // left lamp.
            auto& styles = key == "far" ? menu().flareDaTa->flares : menu().fogDaTa->flares;
            kd::FlareRef a = (key == "far" ? menu().flareR : menu().fogR)->flare;
            kd::FlareRef b = (key == "far" ? menu().flareL : menu().fogL)->flare;
            // The two sides must carry the same flare; a mismatch is reported like two items shown
            // at once.
            if (a != b) return -2;
            for (std::size_t i = 0; i < styles.size(); ++i)
                if (styles[i] == a) return static_cast<int>(i);
            return -1;
        }
        // Reached by horn and engine, the rows with neither an object list nor a branch above.
        return -3;
    }

    kd::GameObject* obj(const std::string& path) { return at(path); }
    // Uses the state in the hierarchy, so an object whose own flag is on still counts as hidden
    // under an inactive parent. A wrong path records a failure and gives false.
    bool active(const std::string& path) {
        kd::GameObject* g = at(path);
        EXPECT_NE(g, nullptr) << path;
        return g && g->activeInHierarchy();
    }
    // Yes is authored before No, so 0 is Yes and 1 is No. The argument true finds them while the
    // panel is hidden, and at() throws for an index past the last button.
    kd::Button* buyButton(int i) {
        return menu().buyPanel->getComponentsInChildren<kd::Button>(true).at(static_cast<std::size_t>(i));
    }
    std::string moneyText() { return menu().moneyText->text; }

private:
    // Keeps the store that was installed before the test alive while the memory store is in use.
    std::unique_ptr<kd::SavedStore> previousStore_;
    Menu* menu_ = nullptr;
};

}  // namespace menutest
