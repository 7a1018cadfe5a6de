/*
 * Supplies the pictures for a category's item buttons and turns a freshly built grid into a
 * working shop page. PartGrid asks items() for the pictures and hands the finished grid to
 * dress(), which sets prices and plate colours, marks each button, and passes the lock icons to
 * the Menu. dress() also remembers the grid, so that refresh() can later find the ones of a
 * category and mark them again. The marks are worked out afresh from prices, unlock flags and the
 * saved selection, so the store must be written before refresh() is called.
 */
#include "garage/ShopGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "garage/Catalogue.h"
#include "garage/Menu.h"
#include "garage/PanelPages.h"
#include "garage/PriceTag.h"
#include "garage/ShopTable.h"
#include "platform/audio/SoundSynth.h"
#include "garage/look/CarParts.h"
#include "platform/render/FlareStyle.h"
#include "platform/render/TextureLibrary.h"
#include "garage/look/Thumbnails.h"
#include "platform/scene/GameObject.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/Utilities.h"

namespace {

// The palette of the item buttons.
constexpr kd::Color kMuted = kd::Color::fromBytes(0xaa, 0xb4, 0xd4);
constexpr kd::Color kWhite{1, 1, 1, 1};
constexpr kd::Color kGreen = kd::Color::fromBytes(0x3f, 0xd1, 0x6b);
constexpr kd::Color kYellow = kd::Color::fromBytes(0xff, 0xd2, 0x3f);
constexpr kd::Color kInk = kd::Color::fromBytes(0x14, 0x1b, 0x33);
constexpr float kPic = 80;  // the picture's box on a button, canvas units

// Rows in each of the Menu's colour tables (body, window, neon).
constexpr int kColourRows = 21;

// The texture name is left empty, which is how brightness() knows to judge the item by its colour
// instead of by pixels.
kd::PartGridItem sprite(const char* name, kd::Color c, float size) {
    return {"", name, c, {size, size}};
}

// Only glass uses the fourth number of a row: it is raised by 90 so that even a tint of 0 shows on
// the plate, and capped, so 200 gives 255 and not 290.
kd::Color rowColour(std::array<int, 4> row, bool glass) {
    return kd::Color::fromBytes(row[0], row[1], row[2], glass ? std::min(255, 90 + row[3]) : 255);
}

// The colour a flare style shines with: its first element's, at full strength.
kd::Color lightColour(const std::string& style) {
    // An unknown style, or one without elements, shines white. Components are clamped before the
    // conversion, so 1.5 becomes 255 and 0.5 becomes 128.
    auto s = kd::FlareStyle::get(style);
    if (!s || s->elements.empty()) return kWhite;
    kd::Color c = s->elements.front().color;
    auto byte = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return kd::Color::fromBytes(byte(c.r), byte(c.g), byte(c.b));
}

kd::PartGridItem picture(const ShopCategory& r, int i) {
    switch (r.picture) {
        case ShopPicture::BodyColour:
            return sprite("circle", rowColour(Menu::bodyColorRow(i), false), kPic * 0.72f);
        case ShopPicture::WindowTint:
            return sprite("circle", rowColour(Menu::windowColorRow(i), true), kPic * 0.72f);
        case ShopPicture::NeonColour:
            if (i == 0) return sprite("close", kMuted, kPic * 0.5f);
            return sprite("circle", rowColour(Menu::neonColorRow(i), false), kPic * 0.72f);
        case ShopPicture::Texture: {
            // A texture that has no name or is not in the library still gets a visible picture:
            // the cross for item 0, a plain rounded square for the others.
            std::string tex = kd::CarParts::textureName(r.key, i);
            if (tex.empty() || !kd::TextureLibrary::has(tex))
                return sprite(i == 0 ? "close" : "rounded", kMuted, kPic * 0.5f);
            return {tex, "", kWhite, {kPic * 1.1f, kPic * 0.7f}};
        }
        case ShopPicture::Mesh: {
            // Nothing fitted (item 0 of the add-on parts): the same cross as a bare wrap.
            if (kd::CarParts::pieces(r.key, i).empty()) return sprite("close", kMuted, kPic * 0.5f);
            // The part exists but its thumbnail may not be in the library; the car icon then
            // stands in for it.
            std::string tex = kd::Thumbnails::name(r.key, i);
            if (!kd::TextureLibrary::has(tex)) return sprite("car", kMuted, kPic * 0.6f);
            return {tex, "", kWhite, {kPic * 1.05f, kPic * 0.8f}};
        }
        case ShopPicture::Horn:
            return sprite("horn", kWhite, kPic * 0.6f);
        case ShopPicture::Engine:
            return sprite("speaker", kWhite, kPic * 0.6f);
        case ShopPicture::HeadLight:
            // The style name is built from the item index, so the "head_" and "fog_" styles that
            // flareCount() counts need to be numbered from 0 without gaps; an index with no style
            // is drawn white.
            return sprite("star", lightColour("head_" + std::to_string(i)), kPic * 0.62f);
        case ShopPicture::FogLight:
            return sprite("star", lightColour("fog_" + std::to_string(i)), kPic * 0.62f);
    }
    return {};
}

// The plates behind the pictures: a dark part, swatch or wrap sits on the light one.
constexpr kd::Color kDarkPlate = kd::Color::fromBytes(0x3a, 0x4a, 0x80);
constexpr kd::Color kLightPlate = kd::Color::fromBytes(0xdf, 0xe6, 0xf5);
constexpr float kDarkBelow = 0.45f;  // brightness under which a picture counts as dark

// The weights add up to 1, so white gives 1, while pure blue gives only 0.07 and counts as dark.
// Alpha is ignored: a window tint is judged as if it were opaque.
float luminance(kd::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// How light a button's picture is, 0..1: a thumbnail's part, a texture's mean, a swatch's colour.
float brightness(const kd::PartGridItem& item) {
    if (item.texture.empty()) return luminance(item.color);
    std::string cat;
    int index = 0;
    // This comes before the pixel mean, so a thumbnail is judged by the value Thumbnails gives for
    // the part and not by averaging the whole image.
    if (kd::Thumbnails::parse(item.texture, cat, index)) return kd::Thumbnails::brightness(cat, index);
    kd::TextureRef t = kd::TextureLibrary::get(item.texture);
    // With no pixel to read the picture counts as bright, which leads to the dark plate.
    if (!t || t->rgba.size() < 4) return 1;
    double sum = 0;
    std::size_t n = 0;
    // Samples roughly a thousand pixels however large the texture is. The step is rounded down to
    // a multiple of 4 so that it lands on a red byte each time: 100 x 100 pixels are 40000 bytes,
    // the step is 36, and 1112 pixels are read.
    const std::size_t stride = std::max<std::size_t>(4, t->rgba.size() / 1024 / 4 * 4);
    for (std::size_t i = 0; i + 3 < t->rgba.size(); i += stride, ++n)
        sum += luminance(kd::Color::fromBytes(t->rgba[i], t->rgba[i + 1], t->rgba[i + 2]));
    return n ? static_cast<float>(sum / static_cast<double>(n)) : 1;
}

int flareCount(const std::string& prefix) {
    int n = 0;
    for (const std::string& s : kd::FlareStyle::builtInNames())
        if (s.rfind(prefix, 0) == 0) ++n;
    return n;
}

// The grids built so far, by category: refresh() finds them here (a closed scene's read empty).
std::vector<kd::Ref<kd::PartGrid>>& builtGrids() {
    static std::vector<kd::Ref<kd::PartGrid>> grids;
    return grids;
}

void setActive(kd::GameObject* o, bool on) {
    if (o) o->setActive(on);
}

// The constructor runs during static initialisation, so the callbacks need no call from the game's
// start-up code.
struct Installer {
    Installer() { ShopGrid::install(); }
} installAtStart;

}  // namespace

// Counts come from the tables that draw or play the items, not from the Catalogue, which is what
// makes a comparison of the two meaningful.
std::map<std::string, int> ShopGrid::itemCounts() {
    std::map<std::string, int> out;
    for (const ShopCategory& r : ShopTable::categories()) {
        switch (r.picture) {
            case ShopPicture::Mesh:
            case ShopPicture::Texture:
                out[r.key] = kd::CarParts::count(r.key);
                break;
            case ShopPicture::BodyColour:
            case ShopPicture::WindowTint:
            case ShopPicture::NeonColour:
                out[r.key] = kColourRows;
                break;
            case ShopPicture::Horn:
                out[r.key] = kd::AudioClips::kHorns;
                break;
            case ShopPicture::Engine:
                out[r.key] = kd::AudioClips::kEngines;
                break;
            case ShopPicture::HeadLight:
                out[r.key] = flareCount("head_");
                break;
            case ShopPicture::FogLight:
                out[r.key] = flareCount("fog_");
                break;
        }
    }
    return out;
}

bool ShopGrid::items(const std::string& key, std::vector<kd::PartGridItem>& out) {
    const ShopCategory* r = ShopTable::find(key);
    if (!r) return false;
    // Both refusals come before clear(), so a caller that gets false finds its list unchanged.
    const int n = Catalogue::game().itemCount(key);
    if (n == 0) return false;
    out.clear();
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out.push_back(picture(*r, i));
    return true;
}

kd::Color ShopGrid::plateColour(const kd::PartGridItem& item) {
    const float b = brightness(item);
    // A pure red swatch has brightness 0.21 and gets the light plate. A negative brightness is not
    // taken as dark and gets the dark one.
    return b >= 0 && b < kDarkBelow ? kLightPlate : kDarkPlate;
}

ShopGrid::State ShopGrid::state(const std::string& key, int i) {
    const ShopCategory* r = ShopTable::find(key);
    if (!r || i < 0) return State::Locked;
    // The same rule as a press: these are selected at once, without the buy question.
    const int price = Catalogue::game().price(r->key, i);
    // Item 0 and free items count as owned without an unlock flag; the others need one under
    // prefix plus index, such as "j_5".
    const bool owned = i == 0 || price == 0 || Utilities::GetLockState(r->prefix + std::to_string(i));
    if (!owned) return State::Locked;
    // With nothing saved the row's startDefault decides, so item 1 of "ton" is then Fitted,
    // provided it is owned.
    return kd::savedStore().getInt(r->key, r->startDefault) == i ? State::Fitted : State::Owned;
}

void ShopGrid::mark(kd::PartGrid& grid) {
    if (!ShopTable::find(grid.source)) return;
    const auto& buttons = grid.buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        kd::GameObject* b = buttons[i].get();
        // An empty slot is skipped but still counted, because the button's position is its item
        // index.
        if (!b) continue;
        const State s = state(grid.source, static_cast<int>(i));
        kd::Transform& t = b->transform();
        setActive(t.find("Lock"), s == State::Locked);
        setActive(t.find("Price"), s == State::Locked);
        setActive(t.find("Mark"), s != State::Locked);
        setActive(t.find("Frame"), s == State::Fitted);
    }
}

void ShopGrid::refresh(const std::string& key) {
    auto& grids = builtGrids();
    // Grids of closed scenes are dropped first, since the loop below dereferences each entry.
    std::erase_if(grids, [](const kd::Ref<kd::PartGrid>& g) { return !g; });
    for (const kd::Ref<kd::PartGrid>& g : grids)
        if (g->source == key) mark(*g);
}

void ShopGrid::dress(kd::PartGrid& grid) {
    const ShopCategory* r = ShopTable::find(grid.source);
    if (!r) return;
    const Catalogue& cat = Catalogue::game();
    std::vector<kd::Ref<kd::GameObject>> locks;
    const auto& buttons = grid.buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        kd::GameObject* b = buttons[i].get();
        if (!b) continue;
        const int price = std::max(0, cat.price(r->key, static_cast<int>(i)));
        if (kd::GameObject* tag = b->transform().find("Price")) {
            if (auto* pt = tag->getComponent<PriceTag>()) pt->price = price;
            if (auto* t = tag->getComponent<kd::Text>()) t->color = price == 0 ? kGreen : kYellow;
        }
        // The plate colour needs the item's picture, so a button beyond the item list keeps the
        // plate it was built with.
        if (kd::GameObject* plate = b->transform().find("Plate"); plate && i < grid.items().size()) {
            const kd::Color c = plateColour(grid.items()[i]);
            if (auto* img = plate->getComponent<kd::Image>()) img->color = c;
            // The lock sits on the plate's corner: dark on the light plate.
            if (kd::GameObject* lock = b->transform().find("Lock"))
                if (auto* img = lock->getComponent<kd::Image>()) img->color = c == kLightPlate ? kInk : kWhite;
        }
        // A button without a Lock child adds an empty entry rather than none, so it does not shift
        // the entries after it; the list is read by item index.
        locks.emplace_back(b->transform().find("Lock"));
    }
    mark(grid);
    builtGrids().emplace_back(&grid);
    // The Menu hides the locks of owned items as at its start.
    if (Menu* m = Menu::instance) {
        // This refers to the Menu's own list for the category. Replacing it, not appending, keeps
        // the locks of an earlier grid out of it.
        ShopObjectList& list = m->*r->locks;
        list = std::move(locks);
        m->HandleLocks(r->prefix, list);
    }
    if (auto* pages = grid.gameObject().getComponent<PanelPages>()) {
        pages->pages = grid.pages();
        pages->show();
    }
}

void ShopGrid::install() {
    kd::PartGrid::setProvider(&ShopGrid::items);
    kd::PartGrid::setBuiltHook(&ShopGrid::dress);
}
