/*
 * Keeps the fixed rows the menu scene is built from and hands each table out as a read-only
 * reference. The tables join by text, not by index: a Panel's category holds a Category key, a
 * Category's panel repeats a Panel's field, and a MapLock's card repeats a Mode's handler. Nothing
 * here checks those joins, so a renamed string has to change in every table that uses it. The two
 * find functions scan their table from the top and return a pointer into it, or null.
 */
#include "tools/menugen/MenuTables.h"


namespace menugen {

// Mesh and Texture rows name a list of the car's objects or textures, while the colour, sound,
// engine and light rows leave it empty. Only horn and engine carry a preview handler. Each prefix
// is distinct and has its one underscore at the end, so none is the beginning of another: an
// unlock name starting "to_" does not also match "t_". A new row has to keep that.
const std::vector<Category>& categories() {
    // Built on the first call and kept until the program exits, which is what lets callers hold
    // the reference, or a pointer from findCategory, without copying. The rows are filled by
    // position, so a field added to or moved in Category shifts the meaning of every string here.
    static const std::vector<Category> list = {
        {"jant", "j_", "JantClick", "allJants", "rimLocks", "Jant_btn", "rimPrice", Look::Mesh, ""},
        {"renk", "c_", "ColorClick", "", "colorLocks", "Renk_btn", "colorPrice", Look::BodyColour, ""},
        {"renkCam", "w_", "WindowClick", "", "windowLocks", "Cam_btn", "windowPrice", Look::WindowTint, ""},
        {"egzoz", "e_", "ExhaustClick", "egzoz", "exhaustLocks", "Egzoz_btn", "exhausetPrice", Look::Mesh, ""},
        {"spoyler", "s_", "SpoilerClick", "spoyler", "spoylerLocks", "Spoyler_btn", "spoylerPrice", Look::Mesh, ""},
        {"ton", "to_", "TamponOnClick", "tamponOn", "tOnLocks", "TamponOn_btn", "tamponOnPrice", Look::Mesh, ""},
        {"tarka", "ta_", "TamponArkaClick", "tamponArka", "tArkaLocks", "TamponArka_btn", "tamponArkaPrice", Look::Mesh, ""},
        {"tyan", "ty_", "TamponYanClick", "tamponYan", "tYanLocks", "TamponYan_btn", "tamponYanPrice", Look::Mesh, ""},
        {"roof", "r_", "RoofClick", "roof", "roofLocks", "Roof_btn", "roofPrice", Look::Mesh, ""},
        {"guard", "g_", "GuardClick", "guard", "guardLocks", "Guard_btn", "guardPrice", Look::Mesh, ""},
        {"anten", "t_", "AntenClick", "anten", "antenLocks", "Anten_btn", "antenPrice", Look::Mesh, ""},
        {"decal", "d_", "DecalClick", "decal", "decalLocks", "Decal_btn", "decalPrice", Look::Mesh, ""},
        {"hood", "h_", "HoodClick", "hood", "hoodLocks", "Hood_btn", "hoodPrice", Look::Mesh, ""},
        {"detail", "z_", "DetailClick", "detail", "detailLocks", "Detail_btn", "detailPrice", Look::Mesh, ""},
        {"detailon", "q_", "DetailonClick", "detailon", "detailonLocks", "Detailon_btn", "detailonPrice", Look::Mesh, ""},
        {"cover", "v_", "coverClick", "cover", "coverLocks", "Cover_btn", "coverPrice", Look::Texture, ""},
        {"flag", "fg_", "FlagClick", "flag", "flagLocks", "Flag_btn", "flagPrice", Look::Mesh, ""},
        {"camurlukL", "cL_", "camurlukLClick", "TexCamurlukL", "camurlukLLocks", "CamurlukL_btn", "camurlukLPrice", Look::Texture, ""},
        {"neon", "n_", "NeonClick", "", "neonLocks", "Neon_btn", "neonPrice", Look::NeonColour, ""},
        {"driver", "a_", "DriverClick", "driver", "driverLocks", "Driver_btn", "driverPrice", Look::Mesh, ""},
        {"horn", "o_", "HornClick", "", "hornLocks", "Horn_btn", "hornPrice", Look::Horn, "HornMenu.PlayHorns"},
        {"engine", "es_", "EngineClick", "", "engineLocks", "Engine_btn", "enginePrice", Look::Engine, "EngineMenu.PlayEngines"},
        {"far", "f_", "FarClick", "", "farLocks", "Far_btn", "farPrice", Look::HeadLight, ""},
        {"sis", "sis_", "SisClick", "", "sisLocks", "Sis_btn", "sisPrice", Look::FogLight, ""},
    };
    return list;
}

// Row order differs from categories(): this table starts with renk, that one with jant, so the two
// must be paired by key. Each Items row has a matching Category. The Suspension, Camber and Text
// rows use a word of their own instead, and findCategory returns null for it. Only Text rows fill
// the last two strings.
const std::vector<Panel>& panels() {
    static const std::vector<Panel> list = {
        {"Renk_btn", "Renk", "Renk_back", "renk", PanelKind::Items, "circle", "", ""},
        {"Jant_btn", "Jant", "Jant_back", "jant", PanelKind::Items, "steering_wheel", "", ""},
        {"Neon_btn", "Neon", "Neon_back", "neon", PanelKind::Items, "circle", "", ""},
        {"Spoyler_btn", "Spoyler", "Spoyler_back", "spoyler", PanelKind::Items, "car", "", ""},
        {"TamponOn_btn", "TamponOn", "TamponOn_back", "ton", PanelKind::Items, "car", "", ""},
        {"TamponArka_btn", "TamponArka", "TamponArka_back", "tarka", PanelKind::Items, "car", "", ""},
        {"TamponYan_btn", "TamponYan", "TamponYan_back", "tyan", PanelKind::Items, "car", "", ""},
        {"Roof_btn", "Roof", "Roof_back", "roof", PanelKind::Items, "car", "", ""},
        {"Flag_btn", "Flag", "Flag_back", "flag", PanelKind::Items, "star", "", ""},
        {"Guard_btn", "Guard", "Guard_back", "guard", PanelKind::Items, "car", "", ""},
        {"Anten_btn", "Anten", "Anten_back", "anten", PanelKind::Items, "arrow_up", "", ""},
        {"Decal_btn", "Decal", "Decal_back", "decal", PanelKind::Items, "star", "", ""},
        {"Hood_btn", "Hood", "Hood_back", "hood", PanelKind::Items, "car", "", ""},
        {"Detail_btn", "Detail", "Detail_back", "detail", PanelKind::Items, "plus", "", ""},
        {"Detailon_btn", "DetailOn", "Detail_onback", "detailon", PanelKind::Items, "plus", "", ""},
        {"Cover_btn", "Cover", "Cover_back", "cover", PanelKind::Items, "car", "", ""},
        {"CamurlukL_btn", "CamurlukL", "CamurlukL_back", "camurlukL", PanelKind::Items, "car", "", ""},
        {"Egzoz_btn", "Egzoz", "Egzoz_back", "egzoz", PanelKind::Items, "fuel", "", ""},
        {"Cam_btn", "Cam", "Cam_back", "renkCam", PanelKind::Items, "circle", "", ""},
        {"Suspansiyon_btn", "Suspansiyon", "Suspansiyon_back", "suspansiyon", PanelKind::Suspension, "arrow_up", "", ""},
        {"Camber_btn", "Camber", "Camber_back", "camber", PanelKind::Camber, "arrow_down", "", ""},
        {"Plaka_btn", "Plaka", "Plaka_back", "plaka", PanelKind::Text, "rounded", "plakaField", "PlakaField"},
        {"CamArka_btn", "CamArka", "CamArka_back", "camarka", PanelKind::Text, "rounded", "camarkaField", "CamarkaField"},
        {"CamOn_btn", "CamOn", "CamOn_back", "camon", PanelKind::Text, "rounded", "camonField", "CamonField"},
        {"Driver_btn", "Driver", "Driver_back", "driver", PanelKind::Items, "home", "", ""},
        {"Horn_btn", "Horn", "Horn_back", "horn", PanelKind::Items, "horn", "", ""},
        {"Engine_btn", "Engine", "Engine_back", "engine", PanelKind::Items, "speaker", "", ""},
        {"Far_btn", "Far", "Far_back", "far", PanelKind::Items, "star", "", ""},
        {"Sis_btn", "Sis", "Sis_back", "sis", PanelKind::Items, "star", "", ""},
    };
    return list;
}

// The ten levelled modes come first, then the eleven free-roam maps. Each free-roam handler also
// appears as a card in mapLocks(), in the same order, so a map added here needs a row there to
// have a price.
const std::vector<Mode>& modes() {
    static const std::vector<Mode> list = {
        {"Parking", "mode_parking", "car", false},
        {"Parkfloor", "mode_parkfloor", "home", false},
        {"Ramp", "mode_ramp", "arrow_up", false},
        {"Lap", "mode_lap", "restart", false},
        {"Lapnew", "mode_lapnew", "restart", false},
        {"Breake", "mode_break", "star", false},
        {"Career", "mode_career", "trophy", false},
        {"CareerNew", "mode_careernew", "trophy", false},
        {"Checkpoint", "mode_checkpoint", "check", false},
        {"CheckpointNew", "mode_checkpointnew", "check", false},
        {"Free", "map_free", "steering_wheel", true},
        {"City", "map_city", "home", true},
        {"Night_Mode", "map_night", "star_empty", true},
        {"Snow_Mode", "map_snow", "plus", true},
        {"Airport_Mode", "map_airport", "arrow_right", true},
        {"Seaport_Mode", "map_seaport", "arrow_down", true},
        {"Drift_Mode", "map_drift", "restart", true},
        {"Stunt_Mode", "map_stunt", "arrow_up", true},
        {"Race_Mode", "map_race", "trophy", true},
        {"Offroad_Mode", "map_offroad", "pedal", true},
        {"Mountain_Mode", "map_mountain", "arrow_up", true},
    };
    return list;
}

// The card and row words differ for the maps whose handler ends in _Mode: card "Night_Mode" finds
// the mode button, while row "Night" gives MapBuyNight, BuyPanelNight and priceNight. As a check
// on the prices, buying Free leaves 17,500 - 15,000 = 2,500, well short of City's 20,000.
const std::vector<MapLock>& mapLocks() {
    // The starting balance (17,500) buys the first map only; each card costs more than the last.
    static const std::vector<MapLock> list = {
        {"Free", "Free", "Lock_free", 15000},
        {"City", "City", "Lock_city", 20000},
        {"Night_Mode", "Night", "Lock_night", 25000},
        {"Snow_Mode", "Snow", "Lock_snow", 30000},
        {"Airport_Mode", "Airport", "Lock_airport", 35000},
        {"Seaport_Mode", "Seaport", "Lock_seaport", 40000},
        {"Drift_Mode", "Drift", "Lock_drift", 45000},
        {"Stunt_Mode", "Stunt", "Lock_stunt", 50000},
        {"Race_Mode", "Race", "Lock_race", 55000},
        {"Offroad_Mode", "Offroad", "Lock_offroad", 60000},
        {"Mountain_Mode", "Mountain", "Lock_mountain", 70000},
    };
    return list;
}

// Rows are matched to giftTags by position, so reordering them would pair a link with another
// link's tag. The object name and handler are separate because they can differ in case, as with
// "Instagram" and "instagram". Only More has mid set.
const std::vector<SocialLink>& socialLinks() {
    static const std::vector<SocialLink> list = {
        {"Facebook", "Facebook", "face", "facebook", "#3b5bdb", false},
        {"Instagram", "instagram", "insta", "instagram", "#d6336c", false},
        {"Youtube", "Youtube", "tube", "youtube", "#e03131", false},
        {"Rate", "Rate", "rate", "star", "#2c3a66", false},
        {"More", "More", "more", "more_games", "#21b8a6", true},
    };
    return list;
}

std::vector<std::string> tipKeys() {
    std::vector<std::string> out;
    // Numbering starts at zero, so the keys run from "tip_0" to "tip_8". Another tip needs this
    // bound raised as well as its string.
    for (int i = 0; i < 9; ++i) out.push_back("tip_" + std::to_string(i));
    return out;
}

// Matches the whole handler, case included: "Night_Mode" returns the row labelled map_night,
// "Night" returns null. A MapLock's card can be passed straight in.
const Mode* findMode(const std::string& handler) {
    // The loop variable must stay a reference. With a copy, &m would point at a local that is gone
    // once the function returns.
    for (const Mode& m : modes())
        if (handler == m.handler) return &m;
    return nullptr;
}

// Comparing through std::string compares the characters; two plain char pointers would compare
// addresses.
const Category* findCategory(const std::string& key) {
    for (const Category& c : categories())
        if (key == c.key) return &c;
    // Reached for an unknown key and also for valid panels without items, such as "camber" or
    // "plaka", so test the result before using it.
    return nullptr;
}

}  // namespace menugen
