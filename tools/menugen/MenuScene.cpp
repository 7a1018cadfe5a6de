// The menu scene: what a player sees when the game starts.
//
//   Menu        the Menu component (every reference it needs), the two sound previews, pacing
//   Canvas      the main interface layer (= Menu.mainCanvas): camera drag pad, top bar with the
//               balance, slide anchors, the screens (main, modes, settings, quit, garage) and
//               the 29 garage panels
//   Popups      a second canvas above it: the part buy panel, the eleven map buy panels, store
//               panel, promotion panel, no-connection notice, loading screen (later ones on top)
//   Garage3D    the showroom: floor, backdrop, lights, the turntable with the dressed car
//   Main Camera the orbiting garage camera with its background colour cycle
//   Data        flare styles, light colours, horn and engine clips
//   GiftSocial  the link buttons' gifts (always active: a gift's wait outlives a screen change)
//   CrossPromotion  the promotion of another game, loaded when the menu starts
//
// Layout is in reference canvas units (1280 x 720); 3D in metres, the car's axes as CarMeshes.h.

#include "tools/menugen/MenuScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "freeroam/GiftSocial.h"
#include "freeroam/Reward_Free.h"
#include "garage/Menu.h"
#include "platform/render/CarParts.h"
#include "platform/render/FlareStyle.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/render/TextureLibrary.h"
#include "tools/menugen/MenuTables.h"

namespace menugen {

namespace {

// ---- palette: one family of colours for every screen ----------------------------------------
constexpr const char* kInk = "#141b33";        // darkest: text on light plates
// Colours are strings of the form #rrggbb, or #rrggbbaa when they are translucent, which is also
// the form hex() writes. They go into the scene as they stand, with no check here, so a mistyped
// digit passes straight through to the output.
constexpr const char* kBar = "#1f2a4d";        // top bar, sheets
// The last two digits are the alpha: e6 is 230 of 255, about nine tenths opaque, so the car shows
// faintly through a sheet. kDim below ends in 50, which is 80 of 255, so less than a third of the
// scene behind a popup is covered.
constexpr const char* kSheet = "#18203ce6";    // panel sheets over the 3D view
constexpr const char* kPlate = "#2c3a66";      // item and category plates
constexpr const char* kYellow = "#ffd23f";     // accent: balance, prices, frame
constexpr const char* kOrange = "#ff6b35";     // levelled modes, logo band
constexpr const char* kTeal = "#21b8a6";       // free-roam maps
constexpr const char* kGreen = "#3fd16b";      // play, confirm
constexpr const char* kRed = "#ef476f";        // quit, cancel
constexpr const char* kBlue = "#4d7cfe";       // secondary buttons
constexpr const char* kWhite = "#ffffff";
constexpr const char* kMuted = "#aab4d4";
constexpr const char* kDim = "#070a1450";      // behind popups: the car stays in view

// A stretched screen is as wide as the canvas. At the reference width of 1280 one centred on x =
// 1600 begins at 960, well past the right edge at 640. The slot stays out of view as long as the
// canvas is narrower than 1600 units.
constexpr double kSlot = 1600;  // x of the left and right parking slots

// ---- JSON helpers ---------------------------------------------------------------------------

/// A number with at most four decimals, written as an integer when it is one: the file reads
/// the same on every machine.
Json num(double v) {
    // Rounding first is what lets computed values, such as the sines and cosines of the showroom
    // wall, come out short: 0.30000000000000004 becomes 0.3, and a cosine of about 1e-16 becomes
    // 0.
    double r = std::round(v * 10000.0) / 10000.0;
    // Rounding a tiny negative such as -0.00001 gives negative zero, which compares equal to 0.
    // Assigning 0 drops the sign, so the same position isn't written as 0 once and -0 another
    // time.
    if (r == 0) r = 0;  // no "-0"
    // A whole value is stored as an integer, so 38.0 is written as 38 and not 38.0. The limit of
    // 1e12 keeps the conversion to long long well within range; larger values stay floating point.
    if (std::fabs(r - std::round(r)) < 1e-9 && std::fabs(r) < 1e12) return static_cast<long long>(std::llround(r));
    return r;
}
// Pairs and triples pass through num() as well, so anchors, sizes and positions follow the same
// rounding as single numbers.
Json v2(double x, double y) { return Json::array({num(x), num(y)}); }
Json v3(double x, double y, double z) { return Json::array({num(x), num(y), num(z)}); }

// Each channel is cut to its low eight bits and not clamped: 256 would become 00 and -1 would
// become ff. Callers that compute a channel must limit it first, as swatch in picture() and
// lightColour() do. The longest result, #rrggbbaa with its terminator, takes ten of the sixteen
// bytes.
std::string hex(int r, int g, int b, int a = 255) {
    char buf[16];
    // An opaque colour leaves the alpha out, so it reads like the plain constants of the palette.
    if (a == 255)
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r & 255, g & 255, b & 255);
    else
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", r & 255, g & 255, b & 255, a & 255);
    return buf;
}

// A new object holds just its name. The "components" and "children" arrays come into being at the
// first comp() or child(), because push_back on a null value turns it into an array; an object
// without either has no such key, which is why shapeOf() and findChild() test for it.
Json node(const std::string& name) {
    Json j;
    j["name"] = name;
    return j;
}

// The position is the offset from the anchor to the object's pivot, in canvas units with y
// upwards. On something anchored to the top edge, y = -38 therefore means 38 units below that
// edge. Objects in the 3D scene set "position" themselves, since z is fixed at 0 here.
Json& at(Json& o, double x, double y) {
    o["position"] = v3(x, y, 0);
    return o;
}

// The order of these calls is part of the contract. Several builders overwrite a component by its
// index afterwards, with the rect at 0 and the image of a plate at 1. The returned reference
// points into the array, so another comp() on the same object can invalidate it.
Json& comp(Json& o, Json c) {
    o["components"].push_back(std::move(c));
    return o["components"].back();
}

// The child is taken by value. Where a caller passes a named object, the parent gets a copy, and
// later changes to that variable don't reach the scene. Finish an object, its own children
// included, before handing it to child(). Children are drawn in the order they are added.
Json& child(Json& parent, Json c) {
    parent["children"].push_back(std::move(c));
    return parent["children"].back();
}

/// A rectangle of `w` x `h` pinned at anchor (ax, ay) of its parent, placed by its pivot.
Json rect(double w, double h, double ax = 0.5, double ay = 0.5, double px = 0.5, double py = 0.5) {
    // Anchor and pivot are written just when they differ from the centre. Both anchors get the
    // same point, so the size is exactly w by h whatever the parent's size: rect(270, 54, 1, 1) is
    // a 270 by 54 box whose centre is placed relative to the parent's top right corner.
    Json r;
    r["type"] = "RectTransform";
    if (ax != 0.5 || ay != 0.5) {
        r["anchorMin"] = v2(ax, ay);
        r["anchorMax"] = v2(ax, ay);
    }
    r["sizeDelta"] = v2(w, h);
    if (px != 0.5 || py != 0.5) r["pivot"] = v2(px, py);
    return r;
}

/// Fills the parent (inset by `inset` on every side).
Json stretch(double inset = 0) {
    // With the anchors at opposite corners, sizeDelta is no longer a size but the difference from
    // the parent's. An inset of 12 gives -24 in both directions, which leaves 12 units free on
    // each side.
    Json r;
    r["type"] = "RectTransform";
    r["anchorMin"] = v2(0, 0);
    r["anchorMax"] = v2(1, 1);
    r["sizeDelta"] = v2(-2 * inset, -2 * inset);
    return r;
}

// An empty sprite name leaves the key out, for plain rectangles such as bars and sheets. Pass
// raycast = false for decoration, so that the picture doesn't take a touch meant for what lies
// under it; a plate that is itself a button has to keep the default.
Json image(const std::string& color, const std::string& sprite = "rounded", bool raycast = true) {
    Json c;
    c["type"] = "Image";
    c["color"] = color;
    if (!sprite.empty()) c["sprite"] = sprite;
    if (!raycast) c["raycastTarget"] = false;
    return c;
}

// Text takes no touches, so a press on a caption falls to the plate below it. The alignment is
// written just when it isn't 1. Content stays empty for captions that a LocalizedText or PriceTag
// on the same object fills in.
Json text(int size, const std::string& color, int align = 1, const std::string& content = "") {
    Json c;
    c["type"] = "Text";
    c["text"] = content;
    c["fontSize"] = size;
    c["bold"] = true;
    c["color"] = color;
    if (align != 1) c["alignment"] = align;
    c["raycastTarget"] = false;
    return c;
}

Json localized(const std::string& key) {
    Json c;
    c["type"] = "LocalizedText";
    c["key"] = key;
    return c;
}

// The target is the path of an object in the scene and the handler is "Component.Method" on it:
// call("Menu.Play") aims at the component Menu on the object Menu. Both are plain strings, so
// renaming a handler or moving an object compiles without complaint and has to be followed up here
// by hand.
Json call(const std::string& handler, const std::string& target = "Menu") {
    Json b;
    b["target"] = target;
    b["call"] = handler;
    return b;
}

// Bindings must be a JSON array even for one handler. They are listed in the order they should
// run: the map buy panel puts its purchase first and the hiding of the panel second. An empty
// array makes a button that is wired at run time.
Json button(Json bindings) {
    Json c;
    c["type"] = "Button";
    c["onClick"] = std::move(bindings);
    return c;
}

/// A label object: a Text with the current language's text for `key`.
Json label(const std::string& name, const std::string& key, int size, const std::string& color, double w,
           double h, double x = 0, double y = 0, int align = 1) {
    Json o = node(name);
    at(o, x, y);
    comp(o, rect(w, h));
    comp(o, text(size, color, align));
    comp(o, localized(key));
    return o;
}

/// A sprite picture that does not take touches.
Json icon(const std::string& name, const std::string& sprite, const std::string& color, double size, double x = 0,
          double y = 0) {
    Json o = node(name);
    at(o, x, y);
    comp(o, rect(size, size));
    comp(o, image(color, sprite, false));
    return o;
}

/// A raised plate with a handler; `name` "Back" and "Close" are what the escape key presses.
Json plateButton(const std::string& name, const std::string& color, double w, double h, Json bindings) {
    // The rect is component 0, the image 1 and the button 2. backButton(), closeCross() and the
    // anchored buttons of the screens replace entries 0 or 1 by index, so a component put in front
    // of these would make them overwrite the wrong one. No position is set; the caller does that
    // with at().
    Json o = node(name);
    comp(o, rect(w, h));
    comp(o, image(color));
    comp(o, button(std::move(bindings)));
    return o;
}

// ---- the scene being built ------------------------------------------------------------------

struct Builder {
    // Builder holds references to the inputs and the notes, so both must outlive it. Its methods
    // return pieces of the scene and, as a side effect, record in menuFields where the Menu
    // component will find them. A method that binds must therefore have run before menuObject()
    // copies the fields.
    const Inputs& in;
    std::vector<std::string>& notes;
    // A default-constructed Menu is the source for prices and colours, so the generated lists have
    // the lengths and swatches of the game's own class, with no second table to keep in step.
    Menu menu;         // the game's own menu: price lists and colour rows
    Json menuFields;   // every reference of the Menu component, by field name

    Builder(const Inputs& i, std::vector<std::string>& n) : in(i), notes(n) {}

    // The table names a price list by its field name and this turns the name into the vector
    // itself. The reference points into `menu` or to a static empty list, so nothing is copied. A
    // name without a branch here yields the empty list, which means a category with 0 items and no
    // error; a new price list needs its own line.
    const std::vector<int>& prices(const Category& c) const {
        static const std::vector<int> none;
        const std::string n = c.priceList;
        if (n == "rimPrice") return menu.rimPrice;
        if (n == "colorPrice") return menu.colorPrice;
        if (n == "windowPrice") return menu.windowPrice;
        if (n == "exhausetPrice") return menu.exhausetPrice;
        if (n == "spoylerPrice") return menu.spoylerPrice;
        if (n == "tamponYanPrice") return menu.tamponYanPrice;
        if (n == "tamponArkaPrice") return menu.tamponArkaPrice;
        if (n == "tamponOnPrice") return menu.tamponOnPrice;
        if (n == "roofPrice") return menu.roofPrice;
        if (n == "guardPrice") return menu.guardPrice;
        if (n == "antenPrice") return menu.antenPrice;
        if (n == "decalPrice") return menu.decalPrice;
        if (n == "hoodPrice") return menu.hoodPrice;
        if (n == "detailPrice") return menu.detailPrice;
        if (n == "detailonPrice") return menu.detailonPrice;
        if (n == "coverPrice") return menu.coverPrice;
        if (n == "camurlukLPrice") return menu.camurlukLPrice;
        if (n == "neonPrice") return menu.neonPrice;
        if (n == "driverPrice") return menu.driverPrice;
        if (n == "hornPrice") return menu.hornPrice;
        if (n == "enginePrice") return menu.enginePrice;
        if (n == "farPrice") return menu.farPrice;
        if (n == "sisPrice") return menu.sisPrice;
        if (n == "flagPrice") return menu.flagPrice;
        return none;
    }

    /// Items of a category: its price list decides (every scene list must hold that many).
    int items(const Category& c) const {
        // The price list wins when the two counts differ. With 12 prices and 11 parts in CarParts
        // the result is still 12, and the mismatch goes into the notes without stopping the run.
        // The other looks have no meshes or textures to count, so they aren't compared.
        int n = static_cast<int>(prices(c).size());
        if (c.look == Look::Mesh || c.look == Look::Texture) {
            int parts = kd::CarParts::count(c.key);
            if (parts != n)
                notes.push_back(std::string("CarParts counts ") + std::to_string(parts) + " items of \"" + c.key +
                                "\", the price list " + std::to_string(n));
        }
        return n;
    }

    // A second bind() to the same field replaces the first value. The field name has to match the
    // Menu member letter for letter, and the path has to match the names of the nested objects,
    // because both are resolved later from the text alone.
    void bind(const std::string& field, Json value) { menuFields[field] = std::move(value); }
    // The first call for a field creates the array and later ones append to it. The order of the
    // calls therefore becomes the index in the Menu's list: item i must be bound as the i-th call
    // for its field.
    void bindList(const std::string& field, const std::string& path) { menuFields[field].push_back(path); }

    // ---- interface ----

    Json topBar() {
        // The bar hangs from the top edge over the full width. Its anchors span x from 0 to 1, so
        // the width is the parent's plus 0, and with the pivot on the top edge the 76 units reach
        // downwards. Things centred in the bar use y = -38, half of that height.
        Json bar = node("TopBar");
        at(bar, 0, 0);
        Json r;
        r["type"] = "RectTransform";
        r["anchorMin"] = v2(0, 1);
        r["anchorMax"] = v2(1, 1);
        r["sizeDelta"] = v2(0, 76);
        r["pivot"] = v2(0.5, 1);
        comp(bar, r);
        comp(bar, image(kBar, ""));
        // The balance: a pill at the right, left of the settings gear of the main screen.
        Json pill = node("Balance");
        // The pill is 270 wide with its centre 250 from the right edge, so it covers 115 to 385.
        // The settings gear of the main screen covers 18 to 82 and stays clear of it.
        at(pill, -250, -38);
        comp(pill, rect(270, 54, 1, 1));
        comp(pill, image("#0f1630"));
        child(pill, icon("Coin", "coin", kWhite, 42, -106, 0));
        Json money = node("Money");
        at(money, 22, 0);
        comp(money, rect(200, 44));
        comp(money, text(32, kYellow, 2, "17,500"));
        child(pill, money);
        // This path repeats the nesting built above. rewardFree() names the same text, so a
        // renamed node has to change in both places.
        bind("moneyText", "Canvas/TopBar/Balance/Money");
        child(bar, pill);
        // A stripe under the bar in the accent colour.
        Json stripe = node("Stripe");
        // The stripe's pivot is on its top edge, so y = -76 starts it exactly where the bar ends.
        at(stripe, 0, -76);
        Json sr;
        sr["type"] = "RectTransform";
        sr["anchorMin"] = v2(0, 1);
        sr["anchorMax"] = v2(1, 1);
        sr["sizeDelta"] = v2(0, 5);
        sr["pivot"] = v2(0.5, 1);
        comp(stripe, sr);
        comp(stripe, image(kOrange, "", false));
        child(bar, stripe);
        return bar;
    }

    /// A full-screen screen object; the ones not on show start inactive at the right slot.
    static Json screen(const std::string& name, bool shown) {
        // A hidden screen is both inactive and parked to the right. The slot is the same x as the
        // Right anchor in canvas(), so a screen that slides in starts from where it already
        // stands. mainScreen() is the one caller that asks for a shown screen.
        Json s = node(name);
        if (!shown) s["active"] = false;
        at(s, shown ? 0 : kSlot, 0);
        comp(s, stretch());
        return s;
    }

    /// The title of a screen, in the middle of the top bar.
    static Json barTitle(const std::string& key) {
        Json t = label("Title", key, 38, kWhite, 560, 60, 0, -38);
        // label() anchors to the centre of its parent. Replacing component 0 pins the title to the
        // middle of the top edge instead, where its y of -38 falls in the middle of the bar.
        t["components"][0] = rect(560, 60, 0.5, 1);
        return t;
    }

    /// The Back button of a screen, at the left end of the top bar.
    static Json backButton(const std::string& handler) {
        // The handler is given without its "Menu." prefix. The button is pinned to the top left
        // corner: 150 wide and centred at 95, it leaves 20 units free on the left. Each screen has
        // its own handler, since what going back means differs between them.
        Json b = plateButton("Back", kOrange, 150, 56, Json::array({call("Menu." + handler)}));
        at(b, 95, -38);
        b["components"][0] = rect(150, 56, 0, 1);
        child(b, icon("Arrow", "arrow_left", kWhite, 34, -44, 0));
        child(b, label("Label", "back", 24, kWhite, 96, 40, 18, 0));
        return b;
    }

    Json mainScreen() {
        Json s = screen("Main", true);
        // The logo: the game's name over an accent band, top left under the bar.
        Json logo = node("Logo");
        // The pivot is the logo's top left corner, so the position says directly where that corner
        // goes: 40 from the left edge and 110 below the top, which clears the 76 units of the bar
        // and the stripe.
        at(logo, 40, -110);
        comp(logo, rect(560, 190, 0, 1, 0, 1));
        Json band = node("Band");
        at(band, 0, -62);
        comp(band, rect(430, 64, 0.5, 0.5));
        comp(band, image(kOrange, "rounded", false));
        Json drive = node("Drive");
        comp(drive, stretch());
        comp(drive, text(46, kWhite, 1, "D R I V E"));
        child(band, drive);
        Json name = node("Name");
        at(name, 0, 34);
        comp(name, rect(560, 110));
        comp(name, text(92, kYellow, 1, "KESTRALA"));
        child(logo, name);
        child(logo, band);
        child(s, logo);

        // Play: the biggest button, bottom right; Garage beside it.
        Json play = plateButton("Play", kGreen, 360, 124, Json::array({call("Menu.Play")}));
        // Play is pinned to the bottom right corner. With a width of 360 and its centre at -220 it
        // keeps 40 units from the edge. Garage below is pinned to the bottom left: 330 wide and
        // centred at 205, it keeps the same 40 units on its side.
        at(play, -220, 100);
        play["components"][0] = rect(360, 124, 1, 0);
        child(play, icon("Icon", "play", kInk, 60, -120, 0));
        child(play, label("Label", "play", 54, kInk, 240, 80, 40, 0));
        child(s, play);

        Json garage = plateButton("Garage", kYellow, 330, 110, Json::array({call("Menu.Garage")}));
        at(garage, 205, 100);
        garage["components"][0] = rect(330, 110, 0, 0);
        child(garage, icon("Icon", "car", kInk, 58, -108, 0));
        child(garage, label("Label", "garage", 42, kInk, 220, 70, 40, 0));
        child(s, garage);

        // The settings gear closes the top bar on the right.
        Json gear = plateButton("Settings", kBlue, 64, 64, Json::array({call("Menu.Settings")}));
        at(gear, -50, -38);
        gear["components"][0] = rect(64, 64, 1, 1);
        child(gear, icon("Icon", "gear", kWhite, 46));
        child(s, gear);

        // Quit sits at the left end of the bar.
        Json quit = plateButton("Quit", kRed, 150, 56, Json::array({call("Menu.OriantationQuit")}));
        // Same place and size as the Back button of the other screens, so the left end of the bar
        // holds one red or orange button whichever screen is on show.
        at(quit, 95, -38);
        quit["components"][0] = rect(150, 56, 0, 1);
        child(quit, icon("Icon", "close", kWhite, 30, -46, 0));
        child(quit, label("Label", "quit", 24, kWhite, 96, 40, 18, 0));
        child(s, quit);
        child(s, socialRow());
        bind("ana_menu", "Canvas/Main");
        return s;
    }

    /// The link buttons under the bar on the right, each with its gift badge.
    Json socialRow() {
        Json row = node("Social");
        // The row is 440 wide and centred 238 from the right edge, so it covers 18 to 458. Its
        // pivot is on the top edge, which puts that edge at 104 below the top of the screen, under
        // the bar.
        at(row, -238, -104);
        comp(row, rect(440, 150, 1, 1, 0.5, 1));
        child(row, label("Heading", "follow_us", 20, kMuted, 440, 30, 0, 58));
        const auto& links = socialLinks();
        for (std::size_t i = 0; i < links.size(); ++i) {
            const SocialLink& l = links[i];
            Json b = node(l.name);
            // The index is made a double before 2 is taken off, since the unsigned value would
            // wrap around for i = 0. Five links are centred by this: they stand at -176, -88, 0,
            // 88 and 176. Another number of links needs another offset.
            at(b, (static_cast<double>(i) - 2) * 88, -4);
            comp(b, rect(70, 70));
            comp(b, image(l.plate, "circle"));
            // These buttons aim at the GiftSocial object and not at Menu, so both the component
            // and the object path are given. The handler name comes from the link table.
            comp(b, button(Json::array({call(std::string("GiftSocial.") + l.handler, "GiftSocial")})));
            child(b, icon("Icon", l.icon, kWhite, 42));
            Json badge = node("Gift");
            at(badge, 0, -44);
            comp(badge, rect(82, 26));
            comp(badge, image(kYellow, "rounded", false));
            Json amount = node("Amount");
            at(amount, 9, 0);
            comp(amount, rect(62, 24));
            comp(amount, text(16, kInk, 0));
            child(badge, amount);
            child(badge, icon("Coin", "coin", kWhite, 20, -30, 0));
            Json pt;
            pt["type"] = "PriceTag";
            // The amount is read from GiftSocial's own constants, so the badge can't drift from
            // the value the class holds. The tag sits on the badge but writes into the Amount
            // child, which is why it needs the path on the next line.
            pt["price"] = l.mid ? GiftSocial::MidGift : GiftSocial::Gift;
            pt["text"] = std::string("Canvas/Main/Social/") + l.name + "/Gift/Amount";
            comp(badge, pt);
            child(b, badge);
            child(row, b);
        }
        return row;
    }

    /// GiftSocial with the addresses a GiftSocial is made with: they live in the component.
    Json giftSocial() {
        // The object has the same name as its component, and the link buttons in socialRow() aim
        // at that name. The gift tags are listed in the order of the link table.
        Json o = node("GiftSocial");
        Json g;
        g["type"] = "GiftSocial";
        g["NetConnetError"] = "Popups/NetConnetError";
        g["giftTags"] = Json::array();
        for (const SocialLink& l : socialLinks())
            g["giftTags"].push_back(std::string("Canvas/Main/Social/") + l.name + "/Gift");
        // The link texts aren't repeated in this tool. A real GiftSocial is created through the
        // type registry and its default field values are read out by reflection. An unregistered
        // type leaves both pointers null, and then each link ends as a note instead of stopping
        // the run.
        const kd::ComponentType* t = kd::TypeRegistry::instance().find("GiftSocial");
        std::unique_ptr<kd::Component> made = t ? t->create() : nullptr;
        for (const SocialLink& l : socialLinks()) {
            const kd::FieldInfo* f = t ? t->findField(l.address) : nullptr;
            // The order of the tests matters: f is checked before it is followed, and the kind
            // must be Text because the cast below reads the field as a std::string. For a field of
            // another type that cast would be undefined behaviour. A skipped link leaves its key
            // out of the component.
            if (!made || !f || f->type->kind != kd::FieldKind::Text) {
                notes.push_back(std::string("GiftSocial has no text field \"") + l.address + "\": its link is left out");
                continue;
            }
            g[l.address] = *static_cast<const std::string*>(f->address(made.get()));
        }
        comp(o, g);
        return o;
    }

    static Json crossPromotion() {
        Json o = node("CrossPromotion");
        Json c;
        c["type"] = "CrossPromotion";
        c["jsonRawURL"] = "file://promo/promotion.json";
        // These three paths point into the panel that promotionPanel() builds, down to the names
        // Box, Picture, Store and Label. Renaming any of them there has to be repeated here.
        c["Panel_CrossPromotion"] = "Popups/Panel_CrossPromotion";
        c["Image_Background"] = "Popups/Panel_CrossPromotion/Box/Picture";
        c["buttonText"] = "Popups/Panel_CrossPromotion/Box/Store/Label";
        comp(o, c);
        return o;
    }

    /// The lock of a free-roam map's card: it covers the whole card, so a touch anywhere on a
    /// locked map lands on it and opens the map's buy panel instead of the map.
    static Json mapLock(const MapLock& m) {
        // The mode may be null, and then the lock simply carries no name. That doesn't get into a
        // finished scene, since rewardFree() throws for a lock without its card.
        const Mode* mode = findMode(m.card);
        Json lock = node("Lock");
        comp(lock, stretch());
        comp(lock, image("#0b1022e0"));
        // Show is called on the buy panel itself, which works because mapBuyPanel() gives it an
        // Activation component through switchedPanel(). The row's suffix links the lock to its
        // panel, as in "Popups/BuyPanel" + row.
        comp(lock, button(Json::array({call("Activation.Show", std::string("Popups/BuyPanel") + m.row)})));
        child(lock, icon("Icon", "lock", kWhite, 44, 0, 38));
        // The price of 0 isn't shown: a non-empty map name makes priceTag() write the map in its
        // place. The x of 28 makes room for the coin that hangs out to the left of the tag.
        child(lock, priceTag("Price", 0, 24, kYellow, 112, 28, -2, m.row));
        // The map's name again, over the plate: a locked card still says which map it is.
        if (mode) child(lock, label("Name", mode->key, 18, kTeal, 156, 40, 0, -46));
        return lock;
    }

    /// A price in "N0" with a coin left of it: Text + PriceTag on the object, the coin a child.
    static Json priceTag(const std::string& name, int price, int size, const std::string& color, double w,
                         double x = 0, double y = 0, const std::string& map = "") {
        // The height follows the text size, so size 24 gives a box of 33.6 units. The text starts
        // at the left edge of the box, beside the coin, so the gap between them stays the same for
        // short and long amounts.
        Json o = node(name);
        at(o, x, y);
        comp(o, rect(w, size * 1.4));
        comp(o, text(size, color, 0));
        Json pt;
        pt["type"] = "PriceTag";
        // Exactly one of the two keys is written. A fixed amount goes in as "price"; for a map the
        // tag gets the map's name, and the amount isn't stored in the tag at all.
        if (map.empty())
            pt["price"] = price;
        else
            pt["map"] = map;
        comp(o, pt);
        // The coin lies outside the box of the text. For w = 112 and size 24 its centre is at -56
        // - 18 = -74, so a caller that wants text and coin centred together has to move the tag to
        // the right.
        child(o, icon("Coin", "coin", kWhite, size * 1.15, -w / 2 - size * 0.75, 0));
        return o;
    }

    Json modesScreen() {
        Json s = screen("Modes", false);
        child(s, barTitle("modes"));
        child(s, backButton("Modes_back"));
        Json cards = node("Cards");
        // The size is that of a full grid: seven cards of 164 with six gaps of 12 make 1220, and
        // three rows of 150 with two gaps make 474. Changing a card's size or the gap means
        // working these out again.
        at(cards, 0, -8);
        comp(cards, rect(1220, 474));
        const auto& list = modes();
        const double w = 164, h = 150, gap = 12;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Mode& m = list[i];
            // Cards fill rows of seven from the top left. Card 9 gets column 2 and row 1, so x =
            // (2 - 3) * 176 = -176 and y = (1 - 1) * 162 = 0. Rows 0 to 2 stand at 162, 0 and
            // -162; a 22nd card would start a fourth row below the area.
            int col = static_cast<int>(i % 7), row = static_cast<int>(i / 7);
            // The card is named after its handler. rewardFree() builds the path to the card's lock
            // from that name, so the two have to stay the same.
            Json card = plateButton(m.handler, m.freeRoam ? kTeal : kOrange, w, h,
                                    Json::array({call(std::string("Menu.") + m.handler)}));
            at(card, (col - 3) * (w + gap), (1 - row) * (h + gap));
            child(card, icon("Icon", m.icon, kWhite, 64, 0, 24));
            child(card, label("Label", m.key, 18, kWhite, w - 8, 52, 0, -44));
            if (m.freeRoam) {
                // A free-roam map without a row in the lock table stops the generation, since its
                // card would otherwise open without being bought. rewardFree() checks the other
                // direction, that each lock belongs to a free-roam card.
                const MapLock* lock = findMapLock(m.handler);
                if (!lock) throw std::runtime_error(std::string("no lock for the map card \"") + m.handler + "\"");
                child(card, mapLock(*lock));  // last: drawn over the card and hit first
            }
            child(cards, card);
        }
        // The cards are attached after the loop because child() copies: a card added to `cards`
        // after this line would be missing from the screen.
        child(s, cards);

        // The gift: a rewarded video pays Reward_Free's gift into the wallet, as often as liked.
        Json gift = plateButton("Gift", kYellow, 500, 74,
                                Json::array({call("Reward_Free.NetConnetcCheckGift", "Canvas/Modes")}));
        // The button is pinned to the bottom edge. With a height of 74 and its centre at 46 it
        // covers 9 to 83 units above that edge.
        at(gift, 0, 46);
        gift["components"][0] = rect(500, 74, 0.5, 0);
        child(gift, icon("Icon", "video", kInk, 50, -210, 0));
        child(gift, label("Label", "free_coins", 28, kInk, 236, 50, -58, 0));
        // The figure comes from Reward_Free's constant, so a changed gift shows here after the
        // next generation.
        child(gift, priceTag("Amount", Reward_Free::GiftAmount, 30, kInk, 118, 170, 0));
        child(s, gift);

        // Reward_Free sits on the Modes screen itself. That is why the gift button and the buy
        // panels use "Canvas/Modes" as the target of their calls.
        comp(s, rewardFree());
        bind("modes", "Canvas/Modes");
        return s;
    }

    // Finds the lock by the handler name of its card and gives the address of the table entry, or
    // null when there is none. Names are compared by content, as one side is a std::string.
    static const MapLock* findMapLock(const std::string& card) {
        for (const MapLock& m : mapLocks())
            if (card == m.card) return &m;
        return nullptr;
    }

    /// Reward_Free on the mode screen: every lock, buy panel and price of the map table.
    static Json rewardFree() {
        Json r;
        r["type"] = "Reward_Free";
        // Field names are put together from the lock table: the member named by m.lock, then
        // "BuyPanel" and "price" followed by the row. Reward_Free must have members with exactly
        // these names, so a new map needs them there as well as a row in the table.
        for (const MapLock& m : mapLocks()) {
            const Mode* mode = findMode(m.card);
            if (!mode || !mode->freeRoam) throw std::runtime_error(std::string("no map card \"") + m.card + "\"");
            r[m.lock] = std::string("Canvas/Modes/Cards/") + m.card + "/Lock";
        }
        r["NetConnetError"] = "Popups/NetConnetError";
        for (const MapLock& m : mapLocks()) r[std::string("BuyPanel") + m.row] = std::string("Popups/BuyPanel") + m.row;
        r["storePanel"] = "Popups/StorePanel";
        r["mainCanvas"] = "Canvas";
        r["moneyText"] = "Canvas/TopBar/Balance/Money";
        // The prices are written into the component under the same row suffix that the price tags
        // carry in "map".
        for (const MapLock& m : mapLocks()) r[std::string("price") + m.row] = m.price;
        return r;
    }

    Json settingsScreen() {
        // The paths of the bound controls all start from `base`, so they stay right as long as the
        // screen is called Settings and sits directly in Canvas.
        Json s = screen("Settings", false);
        const std::string base = "Canvas/Settings";
        child(s, barTitle("settings"));
        child(s, backButton("Settings_back"));
        Json backing = node("Sheet");
        at(backing, 0, -10);
        comp(backing, rect(1010, 560));
        // The sheet keeps its touches, unlike the decorative images in it. A drag that misses a
        // control stops here and doesn't reach the camera pad, which lies behind everything in the
        // canvas.
        comp(backing, image(kSheet, "rounded"));
        child(s, backing);

        Json heading = label("ControlsLabel", "controls", 28, kMuted, 600, 40, 0, 222);
        child(s, heading);
        // The four control boxes and the frame that slides onto the chosen one (behind them).
        Json controls = node("Controls");
        at(controls, 0, 120);
        comp(controls, rect(940, 170));
        Json frame = node("Frame");
        // The frame starts on the first box, whose x is also -345. It is 218 by 158 around a box
        // of 200 by 140, which leaves a border of 9 units. It is added before the boxes, so they
        // cover its middle.
        at(frame, -345, 0);
        comp(frame, rect(218, 158));
        comp(frame, image(kYellow, "rounded", false));
        child(controls, frame);
        // The two fields differ by one underscore: `kutu_` is the single frame, `kutu` below is
        // the list of the four boxes.
        bind("kutu_", base + "/Controls/Frame");
        struct Box {
            const char* name;
            const char* handler;
            const char* key;
            const char* icon;
        };
        const Box boxes[] = {{"WheelLeft", "SteeringLeft", "steering_left", "steering_wheel"},
                             {"WheelRight", "SteeringRight", "steering_right", "steering_wheel"},
                             {"Buttons", "Ok", "buttons", "arrow_right"},
                             {"Tilt", "Tilt", "tilt", "restart"}};
        for (int i = 0; i < 4; ++i) {
            Json b = plateButton(boxes[i].name, kPlate, 200, 140,
                                 Json::array({call(std::string("Menu.") + boxes[i].handler)}));
            // The boxes stand 230 apart, at -345, -115, 115 and 345. They are bound in the order
            // of the array above, so moving a row there also changes which index of `kutu` it has
            // in the Menu.
            at(b, -345 + i * 230, 0);
            child(b, icon("Icon", boxes[i].icon, kWhite, 62, 0, 22));
            child(b, label("Label", boxes[i].key, 20, kWhite, 190, 40, 0, -46));
            child(controls, b);
            bindList("kutu", base + "/Controls/" + boxes[i].name);
        }
        child(s, controls);

        // Volume.
        Json volume = node("Volume");
        at(volume, 0, -20);
        comp(volume, rect(940, 70));
        comp(volume, image(kPlate, "rounded", false));
        child(volume, icon("Icon", "speaker", kWhite, 44, -420, 0));
        child(volume, label("Label", "sound", 26, kWhite, 220, 44, -270, 0, 0));
        Json slider = node("Slider");
        at(slider, 170, 0);
        comp(slider, rect(520, 40));
        comp(slider, image("#0f1630"));
        Json sl;
        sl["type"] = "Slider";
        // The slider runs from 0 to 1 and reports each change to the Menu. No value is written, so
        // the scene itself doesn't fix a starting volume; the Menu reaches the slider through the
        // field `sound`.
        sl["minValue"] = 0;
        sl["maxValue"] = 1;
        sl["onValueChanged"] = Json::array({call("Menu.Slider_sound")});
        comp(slider, sl);
        child(volume, slider);
        child(s, volume);
        bind("sound", base + "/Volume/Slider");

        // Manual gear: the whole row toggles; the tick shows the choice.
        Json gear = plateButton("ManualGear", kPlate, 940, 70, Json::array({call("Menu.ManuelGear")}));
        at(gear, 0, -110);
        child(gear, icon("Icon", "gear", kWhite, 44, -420, 0));
        child(gear, label("Label", "manual_gear", 26, kWhite, 420, 44, -170, 0, 0));
        Json box = node("Box");
        at(box, 420, 0);
        comp(box, rect(54, 54));
        comp(box, image("#0f1630", "rounded", false));
        Json tick = icon("Tick", "check", kGreen, 46);
        // The tick starts inactive, and the Menu gets a reference to it in `gearTick`. The box
        // around it takes no touches, so a press there counts for the whole row.
        tick["active"] = false;
        child(box, tick);
        child(gear, box);
        child(s, gear);
        bind("gearTick", base + "/ManualGear/Box/Tick");

        // Language: shows the language in use; a press switches it.
        Json lang = plateButton("Language", kPlate, 940, 70, Json::array({call("Menu.ChangeLanguage")}));
        at(lang, 0, -200);
        child(lang, icon("Icon", "home", kWhite, 44, -420, 0));
        child(lang, label("Label", "language", 26, kWhite, 420, 44, -170, 0, 0));
        // The value is an ordinary label: each language's table holds its own name under
        // "language_name", so the shown language follows from the lookup without extra code.
        child(lang, label("Value", "language_name", 26, kYellow, 300, 44, 290, 0, 2));
        child(s, lang);
        bind("settings", base);
        return s;
    }

    Json confirmationScreen() {
        Json s = screen("Confirmation", false);
        Json box = node("Box");
        at(box, 0, -20);
        comp(box, rect(680, 340));
        comp(box, image(kBar, "rounded", false));
        child(box, icon("Icon", "close", kRed, 70, 0, 110));
        child(box, label("Question", "quit_question", 36, kWhite, 620, 80, 0, 30));
        Json yes = plateButton("Yes", kRed, 250, 90, Json::array({call("Menu.Quit")}));
        // The two answers are 250 wide and centred at -145 and 145, which leaves 40 units between
        // them. The whole question is a screen of the main canvas and not a popup, so it waits in
        // the right slot like the others.
        at(yes, -145, -100);
        child(yes, label("Label", "yes", 36, kWhite, 230, 60));
        child(box, yes);
        // "Back": the escape key leaves the question too.
        Json no = plateButton("Back", kGreen, 250, 90, Json::array({call("Menu.NoSelect")}));
        at(no, 145, -100);
        child(no, label("Label", "no", 36, kInk, 230, 60));
        child(box, no);
        child(s, box);
        bind("confirmation", "Canvas/Confirmation");
        return s;
    }

    /// The picture that shows item `i` of a category on its button (or on a category button).
    Json picture(const Category& c, int i, double size) {
        // Each branch below adds one rect and one graphic, and nothing is added after the switch.
        // A new Look value needs a case of its own, or its picture stays without size and image.
        // The y of 14 lifts the picture to leave room for the caption under it.
        Json p = node("Pic");
        at(p, 0, 14);
        auto swatch = [&](std::array<int, 4> row, bool glass) {
            int a = row[3];
            // Glass gets 90 added to its alpha so that even a clear tint can be seen on the plate:
            // 0 becomes 90, and 200 is cut from 290 to 255. Without the cut hex() would wrap 290
            // round to 34 and a dark tint would look almost clear.
            std::string col = glass ? hex(row[0], row[1], row[2], std::min(255, 90 + a)) : hex(row[0], row[1], row[2]);
            comp(p, rect(size * 0.72, size * 0.72));
            comp(p, image(col, "circle", false));
        };
        switch (c.look) {
            case Look::BodyColour: swatch(Menu::bodyColorRow(i), false); break;
            case Look::WindowTint: swatch(Menu::windowColorRow(i), true); break;
            case Look::NeonColour:
                // Neon item 0 stands for no neon, so it shows a cross in place of a colour.
                if (i == 0) {
                    comp(p, rect(size * 0.5, size * 0.5));
                    comp(p, image(kMuted, "close", false));
                } else {
                    swatch(Menu::neonColorRow(i), false);
                }
                break;
            case Look::Texture: {
                // There are three outcomes. A known texture is shown itself; a name without a
                // texture leaves a note and a plain plate; an empty name gives the plate without a
                // note. Item 0 gets a cross on that plate, since it stands for nothing applied.
                std::string tex = kd::CarParts::textureName(c.key, i);
                if (tex.empty() || !kd::TextureLibrary::has(tex)) {
                    if (!tex.empty()) notes.push_back("no texture \"" + tex + "\": its button shows a plain plate");
                    comp(p, rect(size * 0.5, size * 0.5));
                    comp(p, image(kMuted, i == 0 ? "close" : "rounded", false));
                } else {
                    comp(p, rect(size * 1.1, size * 0.7));
                    Json r;
                    r["type"] = "RawImage";
                    r["texture"] = tex;
                    r["raycastTarget"] = false;
                    comp(p, r);
                }
                break;
            }
            case Look::Mesh: {
                // Pictures of meshes are found by name, for example "thumb_" + key + "_3" for item
                // 3. Whether the item has pieces is asked first, so an empty item shows the cross
                // even if a picture of that name exists. A missing picture falls back to the car
                // symbol without a note.
                std::string tex = std::string("thumb_") + c.key + "_" + std::to_string(i);
                if (kd::CarParts::pieces(c.key, i).empty()) {
                    // Nothing fitted (item 0 of the add-on parts): the same cross as a bare wrap.
                    comp(p, rect(size * 0.5, size * 0.5));
                    comp(p, image(kMuted, "close", false));
                } else if (!kd::TextureLibrary::has(tex)) {
                    comp(p, rect(size * 0.6, size * 0.6));
                    comp(p, image(kMuted, "car", false));
                } else {
                    comp(p, rect(size * 1.05, size * 0.8));
                    Json r;
                    r["type"] = "RawImage";
                    r["texture"] = tex;
                    r["raycastTarget"] = false;
                    comp(p, r);
                }
                break;
            }
            case Look::Horn:
                comp(p, rect(size * 0.6, size * 0.6));
                comp(p, image(kWhite, "horn", false));
                break;
            case Look::Engine:
                comp(p, rect(size * 0.6, size * 0.6));
                comp(p, image(kWhite, "speaker", false));
                break;
            case Look::HeadLight:
            case Look::FogLight: {
                // Styles are numbered like the items, so head light 2 is "head_2". The star takes
                // the colour of the flare, and an unknown style shows white.
                std::string style = std::string(c.look == Look::HeadLight ? "head_" : "fog_") + std::to_string(i);
                comp(p, rect(size * 0.62, size * 0.62));
                comp(p, image(lightColour(style), "star", false));
                break;
            }
        }
        return p;
    }

    /// The colour a flare style shines with: its first element's, at full strength.
    static std::string lightColour(const std::string& style) {
        auto s = kd::FlareStyle::get(style);
        if (!s || s->elements.empty()) return kWhite;
        const kd::Color& c = s->elements.front().color;
        // Clamping comes before the scaling because a flare's colour may go beyond 1: 1.2 becomes
        // 255, where hex() would wrap 306 to 50. 0.5 gives 127.5 and is rounded to 128. The
        // colour's own alpha is dropped.
        auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        return hex(byte(c.r), byte(c.g), byte(c.b));
    }

    /// The sheet at the bottom of a panel: its PartGrid makes the pages of up to 12 item buttons
    /// when the panel first opens; the arrows and the page caption show with more than one page.
    Json itemSheet(const Category& c, const std::string& panelPath) {
        // The sheet refers to itself by path, for its page buttons and for the page text, so
        // panelPath must be the place where panel() puts it.
        const std::string base = panelPath + "/Sheet";
        Json sheet = node("Sheet");
        Json r;
        r["type"] = "RectTransform";
        r["anchorMin"] = v2(0, 0);
        r["anchorMax"] = v2(1, 0);
        r["sizeDelta"] = v2(0, 292);
        r["pivot"] = v2(0.5, 0);
        comp(sheet, r);
        comp(sheet, image(kSheet, ""));
        // Prev and Next call the PanelPages component that is added to this same sheet further
        // down, hence the sheet's own path as target.
        Json prev = plateButton("Prev", kBlue, 64, 120, Json::array({call("PanelPages.Prev", base)}));
        at(prev, -555, -22);
        child(prev, icon("Icon", "arrow_left", kWhite, 40));
        child(sheet, prev);
        Json next = plateButton("Next", kBlue, 64, 120, Json::array({call("PanelPages.Next", base)}));
        at(next, 555, -22);
        child(next, icon("Icon", "arrow_right", kWhite, 40));
        child(sheet, next);
        Json pageText = node("PageText");
        at(pageText, 0, 120);
        comp(pageText, rect(200, 36));
        comp(pageText, text(24, kMuted, 1, ""));
        child(sheet, pageText);
        Json pagesComp;
        pagesComp["type"] = "PanelPages";
        pagesComp["pageText"] = base + "/PageText";
        comp(sheet, pagesComp);
        Json grid;
        grid["type"] = "PartGrid";
        grid["source"] = c.key;
        grid["itemTemplate"] = "PartItem";
        // The click handler is a Menu method and gets its prefix here. A preview is stored with
        // its component name, as it belongs to another component on the Menu object, such as the
        // one for horns. It is added second, after the choice itself. A category without one must
        // hold an empty string and not null, because its first character is read.
        Json clicks = Json::array({call(std::string("Menu.") + c.click)});
        if (*c.preview) clicks.push_back(call(c.preview));
        grid["onClick"] = clicks;
        // The first button stands at (-400, 38) and the others follow at steps of 160 to the right
        // and 120 down. Six in a row end at 400, so the row is centred, and a second row is at y =
        // -82, still within the 292 units of the sheet.
        grid["first"] = v3(-400, 38, 0);
        grid["step"] = v3(160, -120, 0);
        grid["pagedOnly"] = Json::array({base + "/Prev", base + "/Next", base + "/PageText"});
        comp(sheet, grid);
        return sheet;
    }

    /// A short sheet for the panels without items.
    static Json smallSheet(double height) {
        // The sheet is fixed to the bottom edge with its pivot there, so a larger height grows
        // upwards and the width follows the canvas.
        Json sheet = node("Sheet");
        Json r;
        r["type"] = "RectTransform";
        r["anchorMin"] = v2(0, 0);
        r["anchorMax"] = v2(1, 0);
        r["sizeDelta"] = v2(0, height);
        r["pivot"] = v2(0.5, 0);
        comp(sheet, r);
        comp(sheet, image(kSheet, ""));
        return sheet;
    }

    Json textSheet(const Panel& p, const std::string& panelPath) {
        Json sheet = smallSheet(200);
        Json field = node("Field");
        at(field, 0, 0);
        comp(field, rect(560, 90));
        // The field's plate keeps its touches, since it is what the player presses to type. The
        // text and the hint lie on it with 12 units of margin, which leaves 536 by 66 for the
        // letters.
        comp(field, image("#f4f6fb"));
        Json tf;
        tf["type"] = "TextField";
        // The plate holds ten letters ("34 KD 2026") at its text size; the windscreen strips twelve.
        tf["characterLimit"] = p.textHandler == std::string("PlakaField") ? 10 : 12;
        tf["onEndEdit"] = Json::array({call(std::string("Menu.") + p.textHandler)});
        comp(field, tf);
        Json t = node("Text");
        comp(t, stretch(12));
        comp(t, text(40, kInk));
        child(field, t);
        Json hint = node("Placeholder");
        comp(hint, stretch(12));
        comp(hint, text(34, "#8a93ad"));
        comp(hint, localized(std::string(p.category) == "plaka" ? "plate_hint" : "text_hint"));
        child(field, hint);
        child(sheet, field);
        child(sheet, label("Hint", "text_apply", 20, kMuted, 700, 30, 0, -70));
        // The name of the Menu field comes from the panel table, so the three text panels share
        // this code and differ by their row there.
        bind(p.textField, panelPath + "/Sheet/Field");
        return sheet;
    }

    Json sliderSheet(const Panel& p, const std::string& panelPath) {
        bool camber = p.kind == PanelKind::Camber;
        Json sheet = smallSheet(220);
        struct Row {
            const char* name;
            const char* key;
            const char* field;
            const char* handler;
        };
        // The names on the screen and in the Menu differ for the suspension: the row shown as
        // Front uses slid_left and Slider_Left, and Rear uses slid_right and Slider_Right. The
        // camber rows have matching names.
        const Row rows[2] = {
            camber ? Row{"Front", "front", "slid_camberFront", "Slider_CamberFront"}
                   : Row{"Front", "front", "slid_left", "Slider_Left"},
            camber ? Row{"Rear", "rear", "slid_camberRear", "Slider_CamberRear"}
                   : Row{"Rear", "rear", "slid_right", "Slider_Right"},
        };
        for (int i = 0; i < 2; ++i) {
            Json row = node(rows[i].name);
            // The rows are 70 high and centred at 45 and -55, so they reach from 80 down to -90
            // and fit the 220 units of the sheet with 30 units between them.
            at(row, 0, i == 0 ? 45 : -55);
            comp(row, rect(900, 70));
            comp(row, image(kPlate, "rounded", false));
            child(row, label("Label", rows[i].key, 26, kWhite, 200, 44, -330, 0, 0));
            Json slider = node("Slider");
            at(slider, 110, 0);
            comp(slider, rect(600, 40));
            comp(slider, image("#0f1630"));
            Json sl;
            sl["type"] = "Slider";
            // The ranges belong to the kind of panel: -10 to 10 for camber and 0.05 to 0.3 for the
            // suspension. These bounds limit what a player can set here, and both sliders of a
            // panel share them.
            sl["minValue"] = num(camber ? -10 : 0.05);
            sl["maxValue"] = num(camber ? 10 : 0.3);
            sl["onValueChanged"] = Json::array({call(std::string("Menu.") + rows[i].handler)});
            comp(slider, sl);
            child(row, slider);
            child(sheet, row);
            bind(rows[i].field, panelPath + "/Sheet/" + rows[i].name + "/Slider");
        }
        return sheet;
    }

    Json panel(const Panel& p) {
        // p.field does three jobs: it is the object's name, the last part of the path and the Menu
        // field that gets the path. canvas() puts the result into the group Panels, which the path
        // takes for granted.
        const std::string path = std::string("Canvas/Panels/") + p.field;
        Json s = screen(p.field, false);
        child(s, barTitle(std::string("cat_") + p.category));
        child(s, backButton(p.back));
        switch (p.kind) {
            case PanelKind::Items: {
                const Category* c = findCategory(p.category);
                // A panel of the Items kind can't be built without its category, so a wrong name
                // in the table stops the run with the name in the message.
                if (!c) throw std::runtime_error(std::string("no category \"") + p.category + "\"");
                child(s, itemSheet(*c, path));
                break;
            }
            case PanelKind::Text: child(s, textSheet(p, path)); break;
            case PanelKind::Suspension:
            case PanelKind::Camber: child(s, sliderSheet(p, path)); break;
        }
        bind(p.field, path);
        return s;
    }

    /// The garage screen: the 29 category buttons in two blocks either side of the car.
    Json garageScreen() {
        Json s = screen("Garage", false);
        child(s, barTitle("garage"));
        child(s, backButton("Garage_back"));
        const auto& list = panels();
        const double w = 112, h = 104, gap = 8;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Panel& p = list[i];
            // The first 15 panels fill the left block, five rows of three, and the rest go to the
            // right. Panel 16 becomes k = 1 on the right, so column 1 in row 0.
            bool left = i < 15;
            int k = static_cast<int>(left ? i : i - 15);
            int col = k % 3, row = k / 3;
            Json b = plateButton(p.open, kPlate, w, h, Json::array({call(std::string("Menu.") + p.open)}));
            // Both blocks read left to right: the right one is pinned to the right edge.
            double x = 16 + w / 2 + (left ? col : 2 - col) * (w + gap);
            // The rows go down by 112 from -174. The fifth is centred at -622 and ends at -674,
            // inside the 720 units of the reference height.
            at(b, left ? x : -x, -174 - row * (h + gap));
            b["components"][0] = rect(w, h, left ? 0 : 1, 1);
            const Category* c = findCategory(p.category);
            Json pic;
            if (c) {
                // The sample isn't item 0, because for several looks that one is the empty choice
                // and would show a cross. The fixed numbers assume that the category has that many
                // items.
                int sample = c->look == Look::BodyColour || c->look == Look::NeonColour ? 2 : (c->look == Look::WindowTint ? 13 : 1);
                pic = picture(*c, sample, 64);
            } else {
                pic = node("Pic");
                at(pic, 0, 14);
                // The text panels show the shape they write on: a plate, a sun strip, a window.
                const std::string k = p.category;
                if (k == "plaka") {
                    comp(pic, rect(74, 28));
                    comp(pic, image("#f4f6fb", "rounded", false));
                } else if (k == "camon") {
                    comp(pic, rect(78, 18));
                    comp(pic, image(kYellow, "rounded", false));
                } else if (k == "camarka") {
                    comp(pic, rect(66, 40));
                    comp(pic, image("#8fc3ffc0", "rounded", false));
                } else {
                    comp(pic, rect(46, 46));
                    comp(pic, image(kWhite, p.icon, false));
                }
            }
            child(b, pic);
            // The caption uses the same key as the title of the panel it opens, "cat_" and the
            // category, so the two can't differ.
            child(b, label("Label", std::string("cat_") + p.category, 15, kWhite, w - 2, 34, 0, -34));
            child(s, b);
        }
        bind("garage", "Canvas/Garage");
        return s;
    }

    Json canvas() {
        Json c = node("Canvas");
        Json cv;
        cv["type"] = "Canvas";
        cv["referenceWidth"] = 1280;
        cv["referenceHeight"] = 720;
        // At 0.5 the scale follows width and height equally, so on a screen that isn't 16:9 the
        // canvas is wider or narrower than 1280 units. That is why edges are reached through
        // anchors and not through fixed positions. popups() has to use the same three values for
        // its measures to agree.
        cv["matchWidthOrHeight"] = num(0.5);
        comp(c, cv);
        // Behind everything: dragging anywhere the interface leaves free turns the camera.
        Json pad = node("Pad");
        // The pad has no image, just the DragArea. It is the first child, so whatever comes later
        // in the canvas and takes touches is hit before it.
        comp(pad, stretch());
        Json drag;
        drag["type"] = "DragArea";
        comp(pad, drag);
        child(c, pad);
        child(c, topBar());
        // Slide anchors: left parking slot, centre, right parking slot.
        Json konum = node("Konum");
        const char* names[3] = {"Left", "Center", "Right"};
        // The three anchors are bound in the order left, centre, right, which gives them the
        // indices 0, 1 and 2 in `konum`. The outer two use the same distance as screen(), so
        // parked screens stand exactly on the right anchor.
        const double xs[3] = {-kSlot, 0, kSlot};
        for (int i = 0; i < 3; ++i) {
            Json a = node(names[i]);
            at(a, xs[i], 0);
            comp(a, stretch());
            child(konum, a);
            bindList("konum", std::string("Canvas/Konum/") + names[i]);
        }
        child(c, konum);
        child(c, mainScreen());
        child(c, modesScreen());
        child(c, garageScreen());
        child(c, settingsScreen());
        Json group = node("Panels");
        // The panels get a group of their own, and panel() writes "Canvas/Panels/" into its paths
        // to match.
        for (const Panel& p : panels()) child(group, panel(p));
        child(c, group);
        child(c, confirmationScreen());
        bind("mainCanvas", "Canvas");
        return c;
    }

    // ---- popups ----

    static Json dimmed(const std::string& name) {
        // The full-screen image keeps its touches, so while a popup is open the screens behind it
        // can't be pressed. Each such popup starts inactive.
        Json o = node(name);
        o["active"] = false;
        comp(o, stretch());
        comp(o, image(kDim, ""));
        return o;
    }

    /// A panel the scene's own wiring opens and closes.
    static Json switchedPanel(const std::string& name) {
        Json o = dimmed(name);
        // The Activation component is what the Show and Hide calls in the button bindings aim at.
        // A panel made by dimmed() alone has none, and is left to a component that holds a
        // reference to it, as the Menu does for its buy and store panels.
        comp(o, Json{{"type", "Activation"}});
        return o;
    }

    /// A round X in the top right corner of a box of `w` x `h`.
    static Json closeCross(double w, double h, Json bindings) {
        Json x = plateButton("Close", kRed, 64, 64, std::move(bindings));
        // Replaces the rounded plate with a circle; index 1 is where plateButton() puts its image.
        x["components"][1] = image(kRed, "circle");
        // The centre lies 30 units inside the corner. On a box of 660 by 410 that is (300, 175),
        // and as the cross is 64 wide it stands out by 2 units.
        at(x, w / 2 - 30, h / 2 - 30);
        child(x, icon("Icon", "close", kWhite, 34));
        return x;
    }

    /// Buying a map: its name and price, BUY (wallet money, for good) and WATCH VIDEO (this run
    /// only); both hide the panel after their handler.
    static Json mapBuyPanel(const MapLock& m) {
        const std::string path = std::string("Popups/BuyPanel") + m.row;
        const Mode* mode = findMode(m.card);
        Json panel = switchedPanel(std::string("BuyPanel") + m.row);
        // The same binding is used three times: as the last step of Buy and of Video, and alone on
        // the cross. It comes second on the two buttons, so Reward_Free is called while the panel
        // is still open.
        Json hide = call("Activation.Hide", path);
        const double w = 660, h = 410;
        Json box = node("Box");
        at(box, 0, -10);
        comp(box, rect(w, h));
        comp(box, image(kBar, "rounded", false));
        Json band = node("Band");
        at(band, 0, 138);
        comp(band, rect(w - 40, 84));
        comp(band, image(kTeal, "rounded", false));
        // A lock without a matching mode gets a lock symbol here and the title "locked" below, so
        // the panel can be built in either case.
        child(band, icon("Icon", mode ? mode->icon : "lock", kWhite, 56, -250, 0));
        child(band, icon("Lock", "lock", kWhite, 40, 250, 0));
        child(box, band);
        child(box, label("Title", mode ? mode->key : "locked", 40, kWhite, 420, 60, 0, 138));

        Json price = node("Price");
        at(price, 0, 44);
        comp(price, rect(300, 62));
        comp(price, image("#0f1630", "rounded", false));
        Json amount = node("Amount");
        at(amount, 26, 0);
        comp(amount, rect(200, 50));
        comp(amount, text(36, kYellow, 0));
        child(price, icon("Coin", "coin", kWhite, 44, -110, 0));
        child(price, amount);
        Json pt;
        pt["type"] = "PriceTag";
        // Here the tag sits on the price plate and writes into the Amount child through its "text"
        // path. In priceTag() it sits on the text object itself and needs no path.
        pt["map"] = m.row;
        pt["text"] = path + "/Box/Price/Amount";
        comp(price, pt);
        child(box, price);

        // Both handlers are put together from a fixed start and the row, so Reward_Free needs a
        // MapBuy and a NetConnetcCheck method for each row of the lock table.
        Json buy = plateButton("Buy", kGreen, 280, 92,
                               Json::array({call(std::string("Reward_Free.MapBuy") + m.row, "Canvas/Modes"), hide}));
        at(buy, -150, -58);
        child(buy, icon("Icon", "cart", kInk, 46, -104, 0));
        child(buy, label("Label", "buy", 30, kInk, 190, 56, 26, 0));
        child(box, buy);
        Json video = plateButton(
            "Video", kBlue, 280, 92,
            Json::array({call(std::string("Reward_Free.NetConnetcCheck") + m.row, "Canvas/Modes"), hide}));
        at(video, 150, -58);
        child(video, icon("Icon", "video", kWhite, 46, -106, 0));
        child(video, label("Label", "watch_video", 23, kWhite, 196, 56, 30, 0));
        child(box, video);
        child(box, label("Note", "video_note", 18, kMuted, 300, 56, 150, -144));
        child(box, label("BuyNote", "buy_note", 18, kMuted, 300, 56, -150, -144));
        child(box, closeCross(w, h, Json::array({hide})));
        child(panel, box);
        return panel;
    }

    /// The no-connection notice of the video and link buttons.
    static Json netConnectError() {
        // The spelling of this name is used in the paths of giftSocial() and rewardFree() and in
        // the Close button below. It has to stay the same in all of them.
        Json panel = switchedPanel("NetConnetError");
        Json box = node("Box");
        comp(box, rect(580, 310));
        comp(box, image(kBar, "rounded", false));
        Json badge = node("Badge");
        at(badge, 0, 88);
        comp(badge, rect(92, 92));
        comp(badge, image(kRed, "circle", false));
        child(badge, icon("Icon", "close", kWhite, 52));
        child(box, badge);
        child(box, label("Message", "no_internet", 34, kWhite, 520, 80, 0, -4));
        Json ok = plateButton("Close", kGreen, 240, 84, Json::array({call("Activation.Hide", "Popups/NetConnetError")}));
        at(ok, 0, -98);
        child(ok, label("Label", "ok", 34, kInk, 220, 56));
        child(box, ok);
        child(panel, box);
        return panel;
    }

    /// The promotion of another game: a 16:9 picture and the store button, whose caption the
    /// promotion document replaces (so it is a plain text, in no language table).
    static Json promotionPanel() {
        Json panel = dimmed("Panel_CrossPromotion");
        const double w = 720, h = 620;
        Json box = node("Box");
        comp(box, rect(w, h));
        comp(box, image(kBar, "rounded", false));
        child(box, label("Title", "more_games", 36, kYellow, 560, 50, 0, 264));
        Json frame = node("Frame");
        at(frame, 0, 40);
        // The frame is 8 units larger than the picture on each side. Both have the same centre, so
        // moving one means moving the other.
        comp(frame, rect(656, 376));
        comp(frame, image("#0f1630", "rounded", false));
        child(box, frame);
        Json picture = node("Picture");
        at(picture, 0, 40);
        comp(picture, rect(640, 360));
        Json raw;
        // No texture is given: CrossPromotion holds a reference to this picture as its
        // Image_Background.
        raw["type"] = "RawImage";
        raw["raycastTarget"] = false;
        comp(picture, raw);
        child(box, picture);
        // The caption is the document's: wide enough for the usual ones on one line ("INSTALL
        // FOR FREE", "ÜCRETSİZ İNDİR") and tall enough for a long one on two.
        Json store = plateButton("Store", kGreen, 500, 92,
                                 Json::array({call("CrossPromotion.OpenPlatformStore", "CrossPromotion")}));
        at(store, 0, -236);
        Json caption = node("Label");
        comp(caption, rect(480, 92));
        comp(caption, text(32, kInk, 1, "PLAY"));
        child(store, caption);
        child(box, store);
        child(box, closeCross(w, h, Json::array({call("CrossPromotion.CloseCrossPromotion", "CrossPromotion")})));
        child(panel, box);
        return panel;
    }

    Json popups() {
        Json c = node("Popups");
        Json cv;
        cv["type"] = "Canvas";
        cv["referenceWidth"] = 1280;
        cv["referenceHeight"] = 720;
        cv["matchWidthOrHeight"] = num(0.5);
        // The sort order puts this canvas above the main one, which sets none. A popup therefore
        // covers the top bar and the screens wherever it stands in the scene's list.
        cv["sortOrder"] = 10;
        comp(c, cv);

        // Buy: what is offered and for how much, in a sheet low on the screen so the car above
        // shows the preview; the Menu wires the two buttons at each offer.
        Json buy = dimmed("BuyPanel");
        Json box = node("Box");
        at(box, 0, 150);
        // The box is pinned to the bottom edge. It is 260 high and centred at 150, so it covers 20
        // to 280 and leaves the car above it free. The store box further down has the same place
        // and size, so one can follow the other without a jump.
        comp(box, rect(900, 260, 0.5, 0));
        comp(box, image(kBar, "rounded", false));
        child(box, icon("Icon", "cart", kYellow, 52, -390, 78));
        child(box, label("Title", "buy_question", 32, kWhite, 460, 46, -120, 78, 0));
        Json item = node("Item");
        at(item, -120, 30);
        comp(item, rect(460, 40));
        comp(item, text(28, kMuted, 0));
        child(box, item);
        Json priceRow = node("Price");
        at(priceRow, 250, 56);
        comp(priceRow, rect(320, 60));
        comp(priceRow, image("#0f1630", "rounded", false));
        child(priceRow, icon("Coin", "coin", kWhite, 44, -124, 0));
        Json amount = node("Amount");
        at(amount, 20, 0);
        comp(amount, rect(240, 50));
        comp(amount, text(36, kYellow));
        child(priceRow, amount);
        child(box, priceRow);
        // Confirm and Cancel start with no handlers in the scene file. The array still has to be
        // there, since button() writes it as it is.
        Json confirm = plateButton("Confirm", kGreen, 300, 84, Json::array());
        at(confirm, -165, -66);
        child(confirm, label("Label", "confirm", 32, kInk, 280, 56));
        child(box, confirm);
        Json cancel = plateButton("Cancel", kRed, 300, 84, Json::array());
        at(cancel, 165, -66);
        child(cancel, label("Label", "cancel", 32, kWhite, 280, 56));
        child(box, cancel);
        child(buy, box);
        child(c, buy);
        bind("buyPanel", "Popups/BuyPanel");
        bind("buyItemText", "Popups/BuyPanel/Box/Item");
        bind("buyPriceText", "Popups/BuyPanel/Box/Price/Amount");

        // The maps' buy panels; the store panel (a buy without the money) and the no-connection
        // notice (a video without the internet) come after them, so they are drawn on top.
        for (const MapLock& m : mapLocks()) child(c, mapBuyPanel(m));

        // Store: not enough money, with the balance; Close returns to the garage.
        Json store = dimmed("StorePanel");
        Json sbox = node("Box");
        at(sbox, 0, 150);
        comp(sbox, rect(900, 260, 0.5, 0));
        comp(sbox, image(kBar, "rounded", false));
        child(sbox, icon("Icon", "coin", kWhite, 56, -390, 78));
        child(sbox, label("Title", "not_enough_money", 34, kWhite, 640, 50, -20, 78));
        Json bal = node("Balance");
        at(bal, 0, 12);
        comp(bal, rect(440, 56));
        comp(bal, image("#0f1630", "rounded", false));
        child(bal, label("Label", "balance", 24, kMuted, 180, 40, -110, 0, 0));
        Json money = node("Amount");
        at(money, 90, 0);
        comp(money, rect(220, 48));
        comp(money, text(32, kYellow, 2));
        Json ml;
        // The label stands on the text object itself and is given no path and no amount. This
        // balance is separate from the one in the top bar, which the Menu reaches through
        // `moneyText`.
        ml["type"] = "MoneyLabel";
        comp(money, ml);
        child(bal, money);
        child(sbox, bal);
        Json close = plateButton("Close", kOrange, 300, 84, Json::array({call("Menu.StorePanel_back")}));
        at(close, 0, -74);
        child(close, label("Label", "close", 32, kWhite, 280, 56));
        child(sbox, close);
        child(store, sbox);
        child(c, store);
        bind("storePanel", "Popups/StorePanel");

        child(c, promotionPanel());
        child(c, netConnectError());

        // Loading: covers everything just before a scene load, with one of nine tips.
        Json loading = node("Loading");
        loading["active"] = false;
        comp(loading, stretch());
        comp(loading, image("#10162b", ""));
        Json name = node("Name");
        at(name, 0, 120);
        comp(name, rect(900, 120));
        comp(name, text(96, kYellow, 1, "KESTRALA"));
        child(loading, name);
        Json band = node("Band");
        at(band, 0, 40);
        comp(band, rect(430, 56));
        comp(band, image(kOrange, "rounded", false));
        Json drive = node("Drive");
        comp(drive, stretch());
        comp(drive, text(40, kWhite, 1, "D R I V E"));
        child(band, drive);
        child(loading, band);
        child(loading, label("Label", "loading", 34, kWhite, 600, 50, 0, -70));
        Json tips = node("Tips");
        at(tips, 0, -200);
        comp(tips, rect(1000, 100));
        Json lm;
        lm["type"] = "LoadingMassages";
        lm["massageText"] = Json::array();
        // k numbers the tips for both their names and their paths, so the list in the component
        // and the objects stay in step. They all start inactive, since they lie on top of each
        // other in the same place.
        int k = 0;
        for (const std::string& key : tipKeys()) {
            Json t = label("Tip" + std::to_string(k), key, 28, kMuted, 1000, 100);
            t["active"] = false;
            child(tips, t);
            lm["massageText"].push_back("Popups/Loading/Tips/Tip" + std::to_string(k));
            ++k;
        }
        child(loading, tips);
        comp(loading, lm);
        child(c, loading);
        bind("loading", "Popups/Loading");
        return c;
    }

    // ---- 3D ----

    /// Mesh names some category item draws with: the car's fixed pieces are the others.
    static std::set<std::string> partMeshes() {
        // Collects each mesh of each item in each category. car() leaves out the pieces of the
        // template whose mesh is in this set; otherwise the part would be drawn twice, once fixed
        // and once as the chosen item. A mesh shared with a fixed piece would take that piece away
        // too.
        std::set<std::string> out;
        for (const std::string& cat : kd::CarParts::categories())
            for (int i = 0; i < kd::CarParts::count(cat); ++i)
                for (const kd::PartPiece& p : kd::CarParts::pieces(cat, i)) out.insert(p.mesh);
        return out;
    }

    static Json meshComponents(Json& o, const std::string& mesh, const std::string& material) {
        // The filter goes to index 0 if the object has no components yet. garage3d() relies on
        // that: it passes an empty shape and then replaces entry 0 with a filter that also has a
        // size.
        Json f;
        f["type"] = "MeshFilter";
        f["shape"] = mesh;
        comp(o, f);
        Json r;
        r["type"] = "MeshRenderer";
        r["material"] = material;
        comp(o, r);
        return o;
    }

    /// An object per item, showing its pieces (on itself when there is one piece at the
    /// object's origin).
    static Json itemObject(const std::string& name, const std::vector<kd::PartPiece>& pieces, bool active) {
        // An item without pieces still gives an object, just an empty one. It has to be there,
        // because the Menu's lists are read by index and a gap would shift the items after it.
        Json o = node(name);
        if (!active) o["active"] = false;
        auto placed = [](const kd::PartPiece& p) {
            return p.position.x != 0 || p.position.y != 0 || p.position.z != 0 || p.euler.x != 0 || p.euler.y != 0 ||
                   p.euler.z != 0;
        };
        // A single piece with an offset is not put on the object itself but on a child. The item
        // object's own position and rotation thus stay free, which car() uses to turn the rims of
        // the left wheels.
        if (pieces.size() == 1 && !placed(pieces[0])) {
            meshComponents(o, pieces[0].mesh, pieces[0].material);
            return o;
        }
        int k = 0;
        for (const kd::PartPiece& p : pieces) {
            Json c = node("piece" + std::to_string(k++));
            if (placed(p)) {
                c["position"] = v3(p.position.x, p.position.y, p.position.z);
                c["euler"] = v3(p.euler.x, p.euler.y, p.euler.z);
            }
            meshComponents(c, p.mesh, p.material);
            child(o, c);
        }
        return o;
    }

    Json readCarShow() {
        // The car's fixed pieces come from a template, and its first object is the car. An
        // unreadable file, broken JSON or a missing key ends the generation with an exception.
        std::ifstream f(in.assetDir + "/templates/Car_show.json");
        if (!f) throw std::runtime_error("cannot read " + in.assetDir + "/templates/Car_show.json");
        Json j = Json::parse(f);
        return j.at("objects").at(0);
    }

    static std::string shapeOf(const Json& o) {
        // Gives the mesh name of the object's first MeshFilter, or an empty string when it has
        // none. Children aren't searched, so a group in the template is kept whole by car().
        if (!o.contains("components")) return {};
        for (const Json& c : o["components"])
            if (c.value("type", "") == "MeshFilter") return c.value("shape", "");
        return {};
    }

    Json car() {
        const std::string carPath = "Garage3D/Platform/Car";
        const std::string bodyPath = carPath + "/Body";
        // The car is put together from two sources: the template for the body pieces and wheel
        // positions, and CarParts for the items that can be changed. Everything is added to `body`
        // first, and `body` goes into the car near the end, because child() copies.
        Json show = readCarShow();
        std::set<std::string> parts = partMeshes();

        Json carObj = node("Car");
        // The height follows from the wheels: 0.73 less 0.3 for the default wheel centre and 0.33
        // for the tyre's radius is 0.1, the top of a turntable that is 0.2 high. Changing one of
        // these numbers lets the car float or sink.
        carObj["position"] = v3(0, 0.73, 0);  // tyres on the turntable's top (0.1 above its centre)
        Json shadow;
        shadow["type"] = "BlobShadow";
        shadow["width"] = num(2.2);
        shadow["length"] = num(4.6);
        shadow["opacity"] = num(0.7);
        comp(carObj, shadow);

        Json body = node("Body");
        std::map<std::string, Json> wheelsFromShow;
        for (const Json& c : show.at("children")) {
            std::string name = c.at("name");
            // This tests for the start of the name. The template's wheels are set aside, and just
            // their positions are used further down; the wheels themselves are built anew with
            // colliders and rims.
            if (name.rfind("Wheel_", 0) == 0) {
                wheelsFromShow[name] = c;
                continue;
            }
            std::string shape = shapeOf(c);
            if (!shape.empty() && parts.count(shape)) continue;  // shown by the item objects below
            child(body, c);
        }
        // The Menu needs both objects. They come from the template, so their absence is found here
        // and not in the running game. The check is also reached if the filter above took one of
        // them away.
        if (!findChild(body, "neonMesh")) throw std::runtime_error("Car_show has no neonMesh");
        if (!findChild(body, "ObjCamurlukL")) throw std::runtime_error("Car_show has no ObjCamurlukL");
        bind("neonMesh", bodyPath + "/neonMesh");
        bind("ObjCamurlukL", bodyPath + "/ObjCamurlukL");

        // The texts: rear plate, the sun strip over the windscreen, the rear window.
        auto textMesh = [&](const std::string& name, double x, double y, double z, double ex, double ey, double size,
                            const std::string& color, const std::string& content) {
            // The helper adds the text to the body and returns its path, so that it can be bound
            // in the same line. The rotation is written just when there is one.
            Json t = node(name);
            t["position"] = v3(x, y, z);
            if (ex != 0 || ey != 0) t["euler"] = v3(ex, ey, 0);
            Json tm;
            tm["type"] = "TextMesh";
            tm["text"] = content;
            tm["characterSize"] = num(size);
            tm["fontSize"] = 48;
            tm["bold"] = true;
            tm["color"] = color;
            tm["doubleSided"] = false;
            comp(t, tm);
            child(body, t);
            return bodyPath + "/" + name;
        };
        // With no rotation a text is read from behind the car, whose rear is at negative z, so the
        // plate needs none. The sun strip is turned by 180 degrees to be read from the front.
        // Texts are drawn from one side, so a wrong turn makes them disappear.
        bind("plakaText", textMesh("PlakaText", 0.02, -0.13, -2.29, 0, 0, 0.13, "#141414", "KESTRALA"));
        bind("camonText", textMesh("CamOnText", 0, 0.86, 0.62, 40, 180, 0.15, "#ffffff", ""));
        bind("camarkaText", textMesh("CamArkaText", 0, 0.7, -1.3, 40, 0, 0.18, "#ffffff", ""));

        // Head and fog lights.
        auto flare = [&](const std::string& name, double x, double y, const std::string& style) {
            Json f = node(name);
            // All four lights share z = 2.2 near the nose, and right is positive x, as with the
            // wheels. The styles end in 0, matching item 0 of the lists.
            f["position"] = v3(x, y, 2.2);
            Json lf;
            lf["type"] = "LensFlare";
            lf["flare"] = style;
            lf["brightness"] = num(0.7);
            lf["fadeDistance"] = 40;
            comp(f, lf);
            child(body, f);
            return bodyPath + "/" + name;
        };
        bind("flareR", flare("flareR", 0.62, 0.05, "head_0"));
        bind("flareL", flare("flareL", -0.62, 0.05, "head_0"));
        bind("fogR", flare("fogR", 0.62, -0.24, "fog_0"));
        bind("fogL", flare("fogL", -0.62, -0.24, "fog_0"));

        // Exhaust smoke: soft grey puffs drifting back from the tail pipe.
        Json duman = node("Duman");
        duman["position"] = v3(0.5, -0.42, -2.3);
        for (int i = 0; i < 3; ++i) {
            Json puff = node("Puff" + std::to_string(i));
            // Each puff is farther back, larger and fainter than the one before. For i = 2 the
            // position is (0.04, 0.1, -0.75), the size 0.6 and the alpha 60, against 0.3 and 120
            // for the first.
            puff["position"] = v3(0.02 * i, 0.05 * i, -0.25 * (i + 1));
            Json sr;
            sr["type"] = "SpriteRenderer";
            sr["sprite"] = "glow";
            sr["color"] = hex(200, 205, 215, 120 - 30 * i);
            sr["width"] = num(0.3 + 0.15 * i);
            sr["height"] = num(0.3 + 0.15 * i);
            comp(puff, sr);
            child(duman, puff);
        }
        child(body, duman);
        bind("Duman", bodyPath + "/Duman");

        // One object per item of every part list on the body; item 0 shows until the Menu
        // dresses the car from the saved game.
        for (const Category& c : categories()) {
            // Rims are left out, as each of the four wheels needs its own set; they are built with
            // the wheels below.
            if (c.look != Look::Mesh || std::string(c.key) == "jant") continue;
            Json group = node(c.list);
            int n = items(c);
            for (int i = 0; i < n; ++i) {
                std::string name = std::string(c.key) + "_" + std::to_string(i);
                // Object, list entry and item share the index i, so the Menu can show item 5 by
                // switching on entry 5 of the list named c.list. That name serves as the group's
                // name and as the Menu field.
                child(group, itemObject(name, kd::CarParts::pieces(c.key, i), i == 0));
                bindList(c.list, bodyPath + "/" + c.list + "/" + name);
            }
            child(body, group);
        }
        // From here on the car has its own copy of the body. Anything added to `body` after this
        // line would be lost.
        child(carObj, body);

        // Wheels: a collider each, a visual that the stance moves, the tyre and every rim.
        const char* wheelNames[4] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
        const double defaults[4][3] = {{-0.78, -0.3, 1.35}, {0.78, -0.3, 1.35}, {-0.78, -0.3, -1.35}, {0.78, -0.3, -1.35}};
        const Category* rims = findCategory("jant");
        int rimCount = items(*rims);
        menuFields["allJants"] = Json::array();
        // One entry per rim is made in advance, because the loop below goes through the wheels on
        // the outside and the rims on the inside. In the end allJants[2].jant holds the objects of
        // rim 2 in the order FL, FR, RL, RR.
        for (int r = 0; r < rimCount; ++r) menuFields["allJants"].push_back({{"jant", Json::array()}});
        Json stanceWheels = Json::array();
        for (int w = 0; w < 4; ++w) {
            const std::string wname = wheelNames[w];
            const std::string wpath = carPath + "/" + wname;
            Json wheel = node(wname);
            // The position in the template has priority. The default is used if the template has
            // no such wheel or gives it no position.
            auto it = wheelsFromShow.find(wname);
            if (it != wheelsFromShow.end() && it->second.contains("position"))
                wheel["position"] = it->second["position"];
            else
                wheel["position"] = v3(defaults[w][0], defaults[w][1], defaults[w][2]);
            Json wc;
            wc["type"] = "WheelCollider";
            wc["radius"] = num(0.33);
            wc["suspensionDistance"] = num(0.15);
            // The collider stays on the wheel object while the visible parts are in the child
            // Visual. Moving or tilting the visual therefore doesn't move the collider.
            wc["visual"] = wpath + "/Visual";
            comp(wheel, wc);
            Json visual = node("Visual");
            Json tyre = node("tyre");
            meshComponents(tyre, "tyre", "tyre");
            child(visual, tyre);
            bool leftSide = w == 0 || w == 2;
            for (int r = 0; r < rimCount; ++r) {
                std::string name = "rim_" + std::to_string(r);
                Json rim = itemObject(name, kd::CarParts::pieces("jant", r), r == 0);
                // Rim meshes face one way, so on the left side they are turned by 180 degrees to
                // show their outer face. The tyre is the same mesh on both sides and isn't turned.
                if (leftSide) rim["euler"] = v3(0, 180, 0);
                child(visual, rim);
                menuFields["allJants"][static_cast<std::size_t>(r)]["jant"].push_back(wpath + "/Visual/" + name);
            }
            child(wheel, visual);
            child(carObj, wheel);
            // The Menu and GarageStance get the wheels in the same order, FL, FR, RL, RR, so an
            // index means the same wheel in both.
            bindList("wheelCol", wpath);
            stanceWheels.push_back(wpath);
        }
        Json stance;
        stance["type"] = "GarageStance";
        stance["wheels"] = stanceWheels;
        stance["body"] = bodyPath;
        comp(carObj, stance);
        return carObj;
    }

    static const Json* findChild(const Json& o, const std::string& name) {
        // Looks at direct children and gives the first one with the name, or null. The address
        // points into `o`, so it holds just as long as that object isn't changed.
        if (!o.contains("children")) return nullptr;
        for (const Json& c : o["children"])
            if (c.value("name", "") == name) return &c;
        return nullptr;
    }

    Json garage3d() {
        Json g = node("Garage3D");
        Json env = node("Environment");
        Json rs;
        rs["type"] = "RenderSettings";
        rs["ambientLight"] = Json::array({num(0.36), num(0.38), num(0.46), 1});
        rs["fog"] = false;
        comp(env, rs);
        child(g, env);

        // Three lights: a warm key from above front, a cool rim from behind, a coloured lamp.
        Json sun = node("Key");
        // The key light has a direction and no position. The other two are placed in the room, and
        // their range of 14 reaches the car near the centre from where they stand.
        sun["euler"] = v3(50, -40, 0);
        Json l1;
        l1["type"] = "Light";
        l1["lightType"] = 0;
        l1["color"] = "#fff2e0";
        l1["intensity"] = num(0.9);
        comp(sun, l1);
        child(g, sun);
        Json rim = node("Rim");
        rim["position"] = v3(4, 4.5, -4);
        Json l2;
        l2["type"] = "Light";
        l2["lightType"] = 1;
        l2["color"] = "#7fb8ff";
        l2["intensity"] = num(1.2);
        l2["range"] = 14;
        comp(rim, l2);
        child(g, rim);
        Json lamp = node("Lamp");
        lamp["position"] = v3(-4, 4, 3);
        Json l3;
        l3["type"] = "Light";
        l3["lightType"] = 1;
        l3["color"] = "#ff9a5c";
        l3["intensity"] = num(1.1);
        l3["range"] = 14;
        comp(lamp, l3);
        child(g, lamp);

        // Floor: one tiled plane; the backdrop a ring of dark wall panels with light bars at
        // their joints, low enough that the camera's colour cycle shows above them.
        Json floor = node("Floor");
        floor["position"] = v3(0, 0, 0);
        meshComponents(floor, "", "garage_floor");  // unlit: the floor fills half the screen
        // The filter made by meshComponents() knows just a shape, so it is replaced by one with a
        // size. 36 metres with 9 repeats makes each tile 4 metres wide; a larger floor needs more
        // repeats to keep that.
        floor["components"][0] = Json{{"type", "MeshFilter"}, {"shape", "plane"}, {"size", v3(36, 0, 36)}, {"tiling", v3(9, 9, 0)}};
        child(g, floor);
        Json backdrop = node("Backdrop");
        const int panelsRound = 16;
        const double radius = 12;
        for (int i = 0; i < panelsRound; ++i) {
            // Sixteen panels stand 22.5 degrees apart. At a radius of 12 each side of such a ring
            // is about 4.77 metres long, so panels of 4.8 close it without gaps. Another number of
            // panels or another radius needs another width.
            double deg = i * 360.0 / panelsRound;
            double a = deg * 3.14159265358979 / 180.0;
            Json p = node("Wall" + std::to_string(i));
            p["position"] = v3(radius * std::sin(a), 1.5, radius * std::cos(a));
            p["euler"] = v3(0, deg, 0);
            meshComponents(p, "", "showroom_wall");
            p["components"][0] = Json{{"type", "MeshFilter"}, {"shape", "box"}, {"size", v3(4.8, 3, 0.3)}};
            child(backdrop, p);
            // Half a step further, at 11.25 degrees for the first, is the joint between two
            // panels. The light bar stands there 0.3 metres farther in, so it isn't hidden in the
            // wall.
            double b = (deg + 180.0 / panelsRound) * 3.14159265358979 / 180.0;
            Json bar = node("Light" + std::to_string(i));
            bar["position"] = v3((radius - 0.3) * std::sin(b), 1.4, (radius - 0.3) * std::cos(b));
            meshComponents(bar, "", "showroom_sign");
            bar["components"][0] = Json{{"type", "MeshFilter"}, {"shape", "box"}, {"size", v3(0.14, 2.6, 0.14)}};
            child(backdrop, bar);
        }
        child(g, backdrop);

        // The turntable and the car on it.
        Json platform = node("Platform");
        // The disc is 0.2 high and placed by its centre, so at 0.1 it stands on the floor. The car
        // is its child, so it turns along when the Menu turns the platform.
        platform["position"] = v3(0, 0.1, 0);
        meshComponents(platform, "", "showroom_turntable");
        platform["components"][0] = Json{{"type", "MeshFilter"}, {"shape", "cylinder"}, {"radius", num(3.2)}, {"height", num(0.2)},
                                         {"segments", 48}};
        Json ring = node("Ring");
        // The ring's radius is 0.1 larger than the disc's, so it shows as a bright edge. It lies
        // below the disc's middle, at 0.02 to 0.08 above the floor.
        ring["position"] = v3(0, -0.05, 0);
        meshComponents(ring, "", "showroom_sign");
        ring["components"][0] = Json{{"type", "MeshFilter"}, {"shape", "cylinder"}, {"radius", num(3.3)}, {"height", num(0.06)},
                                     {"segments", 48}};
        child(platform, ring);
        child(platform, car());
        child(g, platform);
        bind("platform", "Garage3D/Platform");
        return g;
    }

    Json camera() {
        Json c = node("Main Camera");
        c["tag"] = "MainCamera";
        c["position"] = v3(-7.2, 2.1, 1.6);
        c["euler"] = v3(10, 100, 0);
        Json cam;
        cam["type"] = "Camera";
        cam["fieldOfView"] = 42;
        cam["farClipPlane"] = 60;
        cam["backgroundColor"] = "#2b3350";
        comp(c, cam);
        Json listener;
        listener["type"] = "AudioListener";
        comp(c, listener);
        Json orbit;
        orbit["type"] = "GarageCamera";
        orbit["target"] = "Garage3D/Platform/Car";
        orbit["pad"] = "Canvas/Pad";
        orbit["yaw"] = 115;
        orbit["pitch"] = 9;
        // The orbit distance keeps the camera inside the ring of walls, whose radius is 12. The
        // fixed position above is where the object stands in the file; the orbit has its own yaw,
        // pitch and distance.
        orbit["distance"] = num(8.2);
        orbit["height"] = num(-0.15);
        comp(c, orbit);
        Json bg;
        bg["type"] = "CamBackgraund";
        bg["m_Colors"] = Json::array({"#2b3350", "#3a2f55", "#23404f", "#3d3448"});
        bg["speed"] = 4;
        comp(c, bg);
        return c;
    }

    Json data() {
        Json d = node("Data");
        Json heads = Json::array(), fogs = Json::array(), colours = Json::array(), horns = Json::array(),
             engines = Json::array();
        for (int i = 0; i < items(*findCategory("far")); ++i) {
            heads.push_back("head_" + std::to_string(i));
            // One colour is added for each head light style, so entry i of both lists belongs
            // together. The fog styles have no such list.
            colours.push_back(lightColour("head_" + std::to_string(i)));
        }
        for (int i = 0; i < items(*findCategory("sis")); ++i) fogs.push_back("fog_" + std::to_string(i));
        for (int i = 0; i < items(*findCategory("horn")); ++i) horns.push_back("horn_" + std::to_string(i));
        for (int i = 0; i < items(*findCategory("engine")); ++i) engines.push_back("engine_" + std::to_string(i));
        comp(d, Json{{"type", "FlareData"}, {"flares", heads}});
        comp(d, Json{{"type", "FogData"}, {"flares", fogs}});
        comp(d, Json{{"type", "ColorData"}, {"colors", colours}});
        comp(d, Json{{"type", "DataHorn"}, {"horns", horns}});
        comp(d, Json{{"type", "DataEngine"}, {"engines", engines}});
        // Both fields name the same object, since FlareData and FogData sit on it side by side.
        // The horn and engine components use this path too.
        bind("flareDaTa", "Data");
        bind("fogDaTa", "Data");
        return d;
    }

    Json menuObject() {
        Json m = node("Menu");
        Json menuComp;
        menuComp["type"] = "Menu";
        // This copies what the other methods have bound so far; a bind() that comes later doesn't
        // reach the scene.
        for (auto& [k, v] : menuFields.items()) menuComp[k] = v;
        comp(m, menuComp);
        // The preview components refer to "Menu" for their sound source, which is the AudioSource
        // added to this same object two lines below. Horn and engine previews thus share one
        // source.
        comp(m, Json{{"type", "HornMenu"}, {"dataHorn", "Data"}, {"hornSource", "Menu"}});
        comp(m, Json{{"type", "EngineMenu"}, {"dataEngine", "Data"}, {"engineSource", "Menu"}});
        comp(m, Json{{"type", "AudioSource"}, {"playOnAwake", false}, {"spatialBlend", 0}});
        comp(m, Json{{"type", "FramePacing"}, {"idleFps", 30}, {"idleAfter", 2}});
        return m;
    }

    void textures() {
        const char* lists[2] = {"cover", "TexCamurlukL"};
        const char* keys[2] = {"cover", "camurlukL"};
        for (int l = 0; l < 2; ++l) {
            // Entry 0 is the text "null", for the item without a texture. The loop starts at 1 for
            // that reason, and an item with no texture name also gets "null" and isn't skipped, so
            // the index in the list stays the index of the item.
            Json names = Json::array({"null"});
            int n = items(*findCategory(keys[l]));
            for (int i = 1; i < n; ++i) {
                std::string t = kd::CarParts::textureName(keys[l], i);
                names.push_back(t.empty() ? "null" : t);
            }
            bind(lists[l], names);
        }
        // Here the field and the material have the same name, so these four lines aren't paths
        // into the scene like the other bindings.
        bind("mat", "mat");
        bind("mat3", "mat3");
        bind("neon", "neon");
        bind("matCamurlukL", "matCamurlukL");
    }

    Json build() {
        // bindList() just appends, so starting from an empty object keeps a second build() from
        // adding to the lists of the first.
        menuFields = Json::object();
        // The Menu comes first in the finished scene but must be made last, as its references are
        // collected while the other parts are built. So those are built into variables first, and
        // menuObject() is called when the list is put together. GiftSocial and CrossPromotion bind
        // nothing and can follow it.
        Json canvasObj = canvas();
        Json popupsObj = popups();
        Json g3d = garage3d();
        Json cam = camera();
        Json dataObj = data();
        textures();
        Json scene;
        scene["comment"] =
            "Written by kestrala_menugen (tools/menugen): edit the tool and regenerate, not this file.";
        scene["objects"] =
            Json::array({menuObject(), canvasObj, popupsObj, g3d, cam, dataObj, giftSocial(), crossPromotion()});
        return scene;
    }
};

}  // namespace

// Mismatches that still allow a usable scene are appended to `notes`, which isn't cleared first.
// Missing table entries or an unreadable car template throw, and then there is no scene at all.
Json buildMenuScene(const Inputs& in, std::vector<std::string>& notes) {
    Builder b(in, notes);
    return b.build();
}

// One space of indent keeps the file readable in a diff. The last argument leaves non-ASCII
// letters as UTF-8 and doesn't escape them, and the file ends with a line break.
std::string serialize(const Json& scene) { return scene.dump(1, ' ', false) + "\n"; }

}  // namespace menugen
