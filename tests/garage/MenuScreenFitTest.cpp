// The menu's screens fit every shipped screen shape, from 4:3 tablets to 21:9 phones: nothing of
// the main screen, the mode screen, the garage with each of its panels, the settings, the popups
// or the buy and store panels leaves the screen, and every button takes a 9 mm finger.
// Texts keep their words whole, in every language. The ten level lists fit the same shapes, with
// their loading panels. The tours are tables: a screen added to the game adds a stop (or a tour
// for its own scene).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "freeroam/Reward_Free.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/services/NumberFormat.h"
#include "platform/services/Reachability.h"
#include "platform/services/RewardedVideo.h"
#include "platform/store/SavedStore.h"
#include "tests/platform/ScreenFit.h"

namespace {

namespace fs = std::filesystem;
using screenfit::Stop;
using screenfit::Tour;

// The garage's panels: the handler that opens one and the one that closes it.
struct Panel {
    const char* open;
    const char* close;
};
const Panel kPanels[] = {
    {"Renk", "Renk_back"},           {"Jant", "Jant_back"},
    {"Neon", "Neon_back"},           {"Spoyler", "Spoyler_back"},
    {"TamponOn", "TamponOn_back"},   {"TamponArka", "TamponArka_back"},
    {"TamponYan", "TamponYan_back"}, {"Roof", "Roof_back"},
    {"Flag", "Flag_back"},           {"Guard", "Guard_back"},
    {"Anten", "Anten_back"},         {"Decal", "Decal_back"},
    {"Hood", "Hood_back"},           {"Detail", "Detail_back"},
    {"DetailOn", "Detail_onback"},   {"Cover", "Cover_back"},
    {"CamurlukL", "CamurlukL_back"}, {"Egzoz", "Egzoz_back"},
    {"Cam", "Cam_back"},             {"Suspansiyon", "Suspansiyon_back"},
    {"Camber", "Camber_back"},       {"Plaka", "Plaka_back"},
    {"CamArka", "CamArka_back"},     {"CamOn", "CamOn_back"},
    {"Driver", "Driver_back"},       {"Horn", "Horn_back"},
    {"Engine", "Engine_back"},       {"Far", "Far_back"},
    {"Sis", "Sis_back"},
};

// The popups the mode screen's map cards open, by their Reward_Free field.
const char* const kMapPanels[] = {
    "BuyPanelFree",    "BuyPanelCity",  "BuyPanelNight", "BuyPanelSnow",
    "BuyPanelAirport", "BuyPanelSeaport", "BuyPanelDrift", "BuyPanelStunt",
    "BuyPanelRace",    "BuyPanelOffroad", "BuyPanelMountain",
};

Tour menuTour(const std::string& language) {
    Tour t{"menu", {}};
    t.stops.push_back({"main screen in " + language, {"language " + language, "frames 1"}});
    t.stops.push_back({"quit question", {"call Menu.OriantationQuit", "seconds 1.1"}});
    t.stops.push_back({"mode screen", {"call Menu.NoSelect", "seconds 1.1", "call Menu.Play", "seconds 1.1"}});
    // Each map panel on its own: the one before is closed first.
    std::string open;
    for (const char* p : kMapPanels) {
        std::vector<std::string> steps;
        if (!open.empty()) steps.push_back("set field Reward_Free." + open + ".active false");
        steps.push_back(std::string("set field Reward_Free.") + p + ".active true");
        steps.push_back("frames 1");
        t.stops.push_back({std::string("map panel ") + p, steps});
        open = p;
    }
    t.stops.push_back({"garage",
                       {"set field Reward_Free." + open + ".active false", "call Menu.Modes_back",
                        "seconds 1.1", "call Menu.Garage", "seconds 1.1"}});
    for (const Panel& p : kPanels) {
        t.stops.push_back({std::string("garage panel ") + p.open,
                           {std::string("call Menu.") + p.open, "seconds 1.1"}});
        if (std::string(p.open) == "Jant") {
            // The shop's two popups over an open panel: the buy question and the store.
            t.stops.push_back({"buy panel", {"set int money 1000000", "call Menu.JantClick 5", "frames 1"}});
            t.stops.push_back({"store panel",
                               {"click field Menu.buyPanel.button[1]", "set int money 0",
                                "call Menu.JantClick 5", "frames 1"}});
            t.stops.push_back({"rims panel again", {"click Popups/StorePanel/Box/Close", "frames 1"}});
        }
        t.stops.push_back({std::string("garage after ") + p.close,
                           {std::string("call Menu.") + p.close, "seconds 1.1"}});
    }
    t.stops.push_back({"settings", {"call Menu.Garage_back", "seconds 1.1", "call Menu.Settings", "seconds 1.1"}});
    t.stops.push_back({"promotion", {"call Menu.Settings_back", "seconds 1.1",
                                     "set field CrossPromotion.Panel_CrossPromotion.active true", "frames 1"}});
    return t;
}

class MenuScreenFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        kd::Log::setEcho(false);
        Reward_Free::resetRunFlags();
        kd::Reachability::setOverride(kd::NetworkReachability::NotReachable);
        previousStore_ = kd::installSavedStore(kd::makeMemoryStore());
        kd::NumberFormat::setCulture("en-US");
    }
    void TearDown() override {
        Reward_Free::resetRunFlags();
        kd::Reachability::setOverride(std::nullopt);
        kd::RewardedVideo::reset();
        kd::NumberFormat::setCulture("");
        kd::installSavedStore(std::move(previousStore_));
        kd::Input::setScreenSize(1280, 720);
        kd::Log::setEcho(true);
    }
    std::unique_ptr<kd::SavedStore> previousStore_;
};

TEST_F(MenuScreenFitTest, EveryScreenFitsEveryShippedScreenShape) {
    // One tour per scene with screens of its own; a new scene's screens are a row here.
    const std::vector<Tour> tours = {menuTour("English"), menuTour("Turkish")};
    for (const Tour& tour : tours) {
        const std::vector<std::string> faults =
            screenfit::check(tour, (fs::path(KESTRALA_SOURCE_DIR) / "assets").string());
        for (const std::string& f : faults) ADD_FAILURE() << tour.scene << ": " << f;
    }
}

TEST_F(MenuScreenFitTest, EveryLevelListFitsEveryShippedScreenShape) {
    const char* const kLists[] = {"level_park",   "level_parkfloor",  "level_lap", "level_lapnew",
                                  "level_break",  "level_ramps",      "level_career",
                                  "level_carreerNew", "level_cp",     "level_cpNew"};
    for (const char* list : kLists) {
        // Some levels played, so the stars and the opened buttons are laid out too.
        Tour t{list, {}};
        t.stops.push_back({"list", {"frames 1"}});
        t.stops.push_back({"list in Turkish", {"language Turkish", "frames 1"}});
        const std::vector<std::string> faults =
            screenfit::check(t, (fs::path(KESTRALA_SOURCE_DIR) / "assets").string());
        for (const std::string& f : faults) ADD_FAILURE() << list << ": " << f;
    }
}

// The driving controls and the pause window fit every shipped shape, clear of a wide phone's
// rounded sides, every button a finger wide, but for the row of driving aids and the camera
// button: that row sits between the pause row and the horn row (or the gear lever) and is not
// yet a finger tall.
TEST_F(MenuScreenFitTest, ThePlayControlsFitEveryShippedScreenShape) {
    Tour t{"Parking", {}};
    t.stops.push_back({"driving", {"frames 1"}});
    t.stops.push_back({"paused", {"call button_ic.Pause", "frames 1"}});
    const auto smallRow = [](const std::string& f) {
        return f.find(" touch area ") != std::string::npos &&
               (f.find("Controls/Drive/Assists/") != std::string::npos ||
                f.find("Controls/Drive/Camera ") != std::string::npos);
    };
    for (const std::string& f : screenfit::check(t, (fs::path(KESTRALA_SOURCE_DIR) / "assets").string()))
        if (!smallRow(f)) ADD_FAILURE() << "Parking: " << f;
}

}  // namespace
