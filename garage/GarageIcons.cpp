#include "garage/GarageIcons.h"

#include <cmath>
#include <functional>

#include "platform/ui/SpriteLibrary.h"

namespace kd {
namespace {

using namespace sprite;
using Draw = std::function<void(SpritePainter&)>;
constexpr Color kWhite{1, 1, 1, 1};
constexpr float kPi = 3.14159265f;

struct Icon {
    const char* name;
    Draw draw;
};

SpriteShape nothing() {
    return [](Vec2) { return 1e9f; };
}

// ---- shared pieces (sprite units: (0, 0) top left, y down) ----

/// A rim seen face on: tyre ring, `spokes` spokes and the hub.
SpriteShape rim(Vec2 c, float r, int spokes, float spokeWidth) {
    SpriteShape s = unite(ring(c, r, r * 0.22f), circle(c, r * 0.18f));
    for (int i = 0; i < spokes; ++i) {
        const float a = static_cast<float>(i) * 2 * kPi / static_cast<float>(spokes) - kPi / 2;
        s = unite(s, segment(c, {c.x + std::cos(a) * r * 0.85f, c.y + std::sin(a) * r * 0.85f}, spokeWidth));
    }
    return s;
}

/// The car from the side, facing right, wheel arches cut out.
SpriteShape carSide(float top) {
    SpriteShape body = polygon({{0.08f, 0.66f}, {0.1f, 0.52f}, {0.28f, 0.48f}, {0.38f, top},
                                {0.66f, top}, {0.78f, 0.48f}, {0.92f, 0.52f}, {0.92f, 0.66f}});
    return subtract(body, unite(circle({0.28f, 0.68f}, 0.1f), circle({0.74f, 0.68f}, 0.1f)));
}
SpriteShape carWheels() { return unite(circle({0.28f, 0.68f}, 0.075f), circle({0.74f, 0.68f}, 0.075f)); }

/// Sound waves right of `c`.
SpriteShape waves(Vec2 c, std::initializer_list<float> radii, float width) {
    SpriteShape s = nothing();
    for (float r : radii) s = unite(s, ring(c, r, width));
    return intersect(s, polygon({c, {c.x + 1, c.y - 0.9f}, {c.x + 1, c.y + 0.9f}}));
}

/// Parallel rays from x0 to x1 at the given heights, dropping by `slope` over their length.
SpriteShape rays(float x0, float x1, std::initializer_list<float> ys, float slope, float width) {
    SpriteShape s = nothing();
    for (float y : ys) s = unite(s, segment({x0, y}, {x1, y + slope}, width));
    return s;
}

/// A windscreen seen from the front: wide at the bottom.
SpriteShape screen(float top, float bottom) {
    return polygon({{0.26f, top}, {0.74f, top}, {0.88f, bottom}, {0.12f, bottom}});
}

/// A four-pointed sparkle.
SpriteShape sparkle(Vec2 c, float r) {
    const float k = r * 0.28f;
    return polygon({{c.x, c.y - r}, {c.x + k, c.y - k}, {c.x + r, c.y}, {c.x + k, c.y + k},
                    {c.x, c.y + r}, {c.x - k, c.y + k}, {c.x - r, c.y}, {c.x - k, c.y - k}});
}

/// A headlamp's lens: a D facing left.
SpriteShape lamp(Vec2 c, float r) { return unite(intersect(circle(c, r), box({c.x + r, c.y}, {r, r})), box({c.x + r * 0.5f, c.y}, {r * 0.5f, r})); }

// ---- the group icons, in the garage's group order ----

const std::vector<Icon>& groups() {
    static const std::vector<Icon> list = {
        {"group_wheels", [](SpritePainter& p) { p.fill(rim({0.5f, 0.5f}, 0.4f, 5, 0.09f), kWhite); }},
        {"group_body",
         [](SpritePainter& p) {
             p.fill(carSide(0.3f), kWhite);
             p.fill(carWheels(), kWhite);
             p.cut(polygon({{0.42f, 0.36f}, {0.62f, 0.36f}, {0.7f, 0.47f}, {0.36f, 0.47f}}));
         }},
        {"group_paint",
         [](SpritePainter& p) {
             // A roller: the drum, its arm and the handle.
             p.fill(box({0.46f, 0.24f}, {0.34f, 0.11f}, 0.06f), kWhite);
             p.fill(segment({0.8f, 0.24f}, {0.88f, 0.24f}, 0.06f), kWhite);
             p.fill(segment({0.88f, 0.24f}, {0.88f, 0.46f}, 0.06f), kWhite);
             p.fill(segment({0.88f, 0.46f}, {0.5f, 0.52f}, 0.06f), kWhite);
             p.fill(segment({0.5f, 0.52f}, {0.5f, 0.62f}, 0.06f), kWhite);
             p.fill(box({0.5f, 0.77f}, {0.07f, 0.16f}, 0.04f), kWhite);
         }},
        {"group_lights",
         [](SpritePainter& p) {
             p.fill(lamp({0.62f, 0.5f}, 0.26f), kWhite);
             p.fill(rays(0.1f, 0.32f, {0.28f, 0.5f, 0.72f}, 0, 0.07f), kWhite);
         }},
        {"group_extras",
         [](SpritePainter& p) {
             p.fill(sparkle({0.42f, 0.56f}, 0.34f), kWhite);
             p.fill(sparkle({0.78f, 0.22f}, 0.14f), kWhite);
             p.fill(circle({0.8f, 0.78f}, 0.07f), kWhite);
         }},
        {"group_sound",
         [](SpritePainter& p) {
             p.fill(polygon({{0.1f, 0.38f}, {0.26f, 0.38f}, {0.48f, 0.18f}, {0.48f, 0.82f}, {0.26f, 0.62f},
                             {0.1f, 0.62f}}),
                    kWhite);
             p.fill(waves({0.48f, 0.5f}, {0.17f, 0.3f, 0.43f}, 0.055f), kWhite);
         }},
    };
    return list;
}

// ---- the category icons, one per garage panel (named after its open handler) ----

const std::vector<Icon>& categories() {
    static const std::vector<Icon> list = {
        {"icon_renk",
         [](SpritePainter& p) {
             // A drop of paint.
             p.fill(unite(circle({0.5f, 0.62f}, 0.26f), polygon({{0.5f, 0.08f}, {0.74f, 0.52f}, {0.26f, 0.52f}})),
                    kWhite);
             p.cut(circle({0.41f, 0.64f}, 0.07f));
         }},
        {"icon_jant", [](SpritePainter& p) { p.fill(rim({0.5f, 0.5f}, 0.42f, 10, 0.035f), kWhite); }},
        {"icon_neon",
         [](SpritePainter& p) {
             // The car's floor and the glow under it.
             p.fill(box({0.5f, 0.3f}, {0.4f, 0.08f}, 0.04f), kWhite);
             for (float x : {0.2f, 0.4f, 0.6f, 0.8f}) p.fill(segment({x, 0.5f}, {x, 0.86f}, 0.06f), kWhite);
         }},
        {"icon_spoyler",
         [](SpritePainter& p) {
             p.fill(polygon({{0.08f, 0.22f}, {0.92f, 0.22f}, {0.86f, 0.36f}, {0.14f, 0.36f}}), kWhite);
             p.fill(segment({0.32f, 0.36f}, {0.36f, 0.72f}, 0.08f), kWhite);
             p.fill(segment({0.68f, 0.36f}, {0.64f, 0.72f}, 0.08f), kWhite);
             p.fill(box({0.5f, 0.8f}, {0.38f, 0.06f}, 0.03f), kWhite);
         }},
        {"icon_tamponon",
         [](SpritePainter& p) {
             // The car's front: lamps above the grille.
             p.fill(box({0.5f, 0.5f}, {0.42f, 0.26f}, 0.1f), kWhite);
             p.cut(circle({0.25f, 0.42f}, 0.08f));
             p.cut(circle({0.75f, 0.42f}, 0.08f));
             p.cut(box({0.5f, 0.6f}, {0.18f, 0.07f}, 0.03f));
         }},
        {"icon_tamponarka",
         [](SpritePainter& p) {
             // The car's rear: tail lamp bars and the plate.
             p.fill(box({0.5f, 0.5f}, {0.42f, 0.24f}, 0.06f), kWhite);
             p.cut(box({0.24f, 0.4f}, {0.12f, 0.05f}));
             p.cut(box({0.76f, 0.4f}, {0.12f, 0.05f}));
             p.cut(box({0.5f, 0.6f}, {0.12f, 0.06f}));
         }},
        {"icon_tamponyan",
         [](SpritePainter& p) {
             p.fill(carSide(0.32f), kWhite);
             p.cut(box({0.52f, 0.6f}, {0.14f, 0.05f}));
             p.fill(box({0.5f, 0.86f}, {0.42f, 0.05f}, 0.02f), kWhite);
         }},
        {"icon_roof",
         [](SpritePainter& p) {
             // A roof with a rack on it.
             p.fill(polygon({{0.14f, 0.78f}, {0.3f, 0.46f}, {0.7f, 0.46f}, {0.86f, 0.78f}}), kWhite);
             p.fill(box({0.5f, 0.24f}, {0.36f, 0.04f}), kWhite);
             for (float x : {0.22f, 0.5f, 0.78f}) p.fill(segment({x, 0.24f}, {x, 0.46f}, 0.06f), kWhite);
         }},
        {"icon_flag",
         [](SpritePainter& p) {
             p.fill(segment({0.24f, 0.1f}, {0.24f, 0.9f}, 0.07f), kWhite);
             p.fill(polygon({{0.28f, 0.12f}, {0.84f, 0.2f}, {0.7f, 0.32f}, {0.84f, 0.46f}, {0.28f, 0.5f}}), kWhite);
         }},
        {"icon_guard",
         [](SpritePainter& p) {
             // A bull bar: a hoop with uprights.
             p.fill(ring({0.5f, 0.72f}, 0.38f, 0.07f), kWhite);
             p.cut(box({0.5f, 0.95f}, {0.5f, 0.17f}));
             for (float x : {0.36f, 0.5f, 0.64f}) p.fill(segment({x, 0.4f}, {x, 0.78f}, 0.06f), kWhite);
             p.fill(box({0.5f, 0.78f}, {0.42f, 0.04f}), kWhite);
         }},
        {"icon_anten",
         [](SpritePainter& p) {
             p.fill(segment({0.36f, 0.86f}, {0.36f, 0.22f}, 0.06f), kWhite);
             p.fill(circle({0.36f, 0.18f}, 0.07f), kWhite);
             p.fill(box({0.36f, 0.86f}, {0.16f, 0.05f}), kWhite);
             p.fill(waves({0.36f, 0.18f}, {0.17f, 0.3f}, 0.05f), kWhite);
         }},
        {"icon_decal",
         [](SpritePainter& p) {
             // A lightning bolt.
             p.fill(polygon({{0.58f, 0.06f}, {0.22f, 0.56f}, {0.46f, 0.56f}, {0.38f, 0.94f}, {0.8f, 0.4f},
                             {0.54f, 0.4f}}),
                    kWhite);
         }},
        {"icon_hood",
         [](SpritePainter& p) {
             // The bonnet from above with its scoop.
             p.fill(polygon({{0.2f, 0.16f}, {0.8f, 0.16f}, {0.9f, 0.86f}, {0.1f, 0.86f}}), kWhite);
             p.cut(polygon({{0.38f, 0.36f}, {0.62f, 0.36f}, {0.66f, 0.56f}, {0.34f, 0.56f}}));
         }},
        {"icon_detail",
         [](SpritePainter& p) {
             // Stripes running back: three slanted bars.
             for (float x : {0.22f, 0.46f, 0.7f})
                 p.fill(polygon({{x, 0.2f}, {x + 0.14f, 0.2f}, {x + 0.06f, 0.8f}, {x - 0.08f, 0.8f}}), kWhite);
         }},
        {"icon_detailon",
         [](SpritePainter& p) {
             // Chevrons pointing forward.
             for (float x : {0.22f, 0.5f}) {
                 p.fill(segment({x, 0.24f}, {x + 0.24f, 0.5f}, 0.1f), kWhite);
                 p.fill(segment({x + 0.24f, 0.5f}, {x, 0.76f}, 0.1f), kWhite);
             }
         }},
        {"icon_cover",
         [](SpritePainter& p) {
             // A wrap: a chequered sheet.
             SpriteShape squares = nothing();
             for (int y = 0; y < 4; ++y)
                 for (int x = 0; x < 4; ++x)
                     if ((x + y) % 2 == 0)
                         squares = unite(squares, box({0.2f + 0.2f * static_cast<float>(x), 0.2f + 0.2f * static_cast<float>(y)},
                                                      {0.1f, 0.1f}));
             p.fill(squares, kWhite);
             p.fill(subtract(box({0.5f, 0.5f}, {0.42f, 0.42f}, 0.06f), box({0.5f, 0.5f}, {0.37f, 0.37f})), kWhite);
         }},
        {"icon_camurlukl",
         [](SpritePainter& p) {
             // A mud flap behind a wheel.
             p.fill(ring({0.36f, 0.42f}, 0.26f, 0.08f), kWhite);
             p.fill(polygon({{0.68f, 0.2f}, {0.84f, 0.2f}, {0.86f, 0.88f}, {0.66f, 0.82f}}), kWhite);
         }},
        {"icon_egzoz",
         [](SpritePainter& p) {
             // A tail pipe and its smoke.
             p.fill(box({0.56f, 0.64f}, {0.3f, 0.09f}, 0.04f), kWhite);
             p.fill(ring({0.24f, 0.64f}, 0.13f, 0.06f), kWhite);
             p.fill(circle({0.16f, 0.34f}, 0.09f), kWhite);
             p.fill(circle({0.32f, 0.22f}, 0.065f), kWhite);
             p.fill(circle({0.46f, 0.14f}, 0.045f), kWhite);
         }},
        {"icon_cam",
         [](SpritePainter& p) {
             // A tinted windscreen with its glare.
             p.fill(screen(0.24f, 0.76f), kWhite);
             p.cut(segment({0.36f, 0.66f}, {0.56f, 0.34f}, 0.06f));
             p.cut(segment({0.52f, 0.66f}, {0.64f, 0.46f}, 0.04f));
         }},
        {"icon_suspansiyon",
         [](SpritePainter& p) {
             // A coil spring between two plates.
             p.fill(box({0.5f, 0.12f}, {0.26f, 0.05f}), kWhite);
             p.fill(box({0.5f, 0.88f}, {0.26f, 0.05f}), kWhite);
             for (int i = 0; i < 5; ++i) {
                 const float y = 0.18f + 0.128f * static_cast<float>(i);
                 p.fill(segment({0.3f, y}, {0.7f, y + 0.064f}, 0.06f), kWhite);
                 p.fill(segment({0.7f, y + 0.064f}, {0.3f, y + 0.128f}, 0.06f), kWhite);
             }
         }},
        {"icon_camber",
         [](SpritePainter& p) {
             // Two tyres seen from behind, leaning in at the top, on the ground line.
             p.fill(rotated(box({0.28f, 0.5f}, {0.09f, 0.28f}, 0.04f), {0.28f, 0.5f}, 12), kWhite);
             p.fill(rotated(box({0.72f, 0.5f}, {0.09f, 0.28f}, 0.04f), {0.72f, 0.5f}, -12), kWhite);
             p.fill(segment({0.34f, 0.5f}, {0.66f, 0.5f}, 0.05f), kWhite);
             p.fill(box({0.5f, 0.88f}, {0.44f, 0.03f}), kWhite);
         }},
        {"icon_plaka",
         [](SpritePainter& p) {
             // A number plate.
             p.fill(subtract(box({0.5f, 0.5f}, {0.42f, 0.2f}, 0.05f), box({0.5f, 0.5f}, {0.36f, 0.14f}, 0.02f)), kWhite);
             for (float x : {0.26f, 0.42f, 0.58f, 0.74f}) p.fill(box({x, 0.5f}, {0.045f, 0.08f}), kWhite);
         }},
        {"icon_camarka",
         [](SpritePainter& p) {
             // The rear window with lettering across it.
             p.fill(subtract(screen(0.26f, 0.74f), screen(0.32f, 0.68f)), kWhite);
             p.fill(box({0.5f, 0.44f}, {0.24f, 0.035f}), kWhite);
             p.fill(box({0.5f, 0.56f}, {0.3f, 0.035f}), kWhite);
         }},
        {"icon_camon",
         [](SpritePainter& p) {
             // The windscreen with its sun strip of text at the top.
             p.fill(subtract(screen(0.18f, 0.82f), screen(0.24f, 0.76f)), kWhite);
             p.fill(box({0.5f, 0.3f}, {0.26f, 0.07f}), kWhite);
             p.cut(box({0.38f, 0.3f}, {0.03f, 0.035f}));
             p.cut(box({0.5f, 0.3f}, {0.03f, 0.035f}));
             p.cut(box({0.62f, 0.3f}, {0.03f, 0.035f}));
         }},
        {"icon_driver",
         [](SpritePainter& p) {
             // A driver in a helmet behind the wheel.
             p.fill(circle({0.5f, 0.3f}, 0.18f), kWhite);
             p.cut(box({0.56f, 0.3f}, {0.1f, 0.05f}, 0.03f));
             p.fill(intersect(circle({0.5f, 0.92f}, 0.4f), box({0.5f, 0.74f}, {0.5f, 0.22f})), kWhite);
         }},
        {"icon_horn",
         [](SpritePainter& p) {
             // A trumpet horn and its blast.
             p.fill(polygon({{0.1f, 0.44f}, {0.34f, 0.44f}, {0.6f, 0.22f}, {0.6f, 0.78f}, {0.34f, 0.56f},
                             {0.1f, 0.56f}}),
                    kWhite);
             p.fill(rays(0.7f, 0.9f, {0.5f}, 0, 0.06f), kWhite);
             p.fill(segment({0.7f, 0.32f}, {0.86f, 0.2f}, 0.06f), kWhite);
             p.fill(segment({0.7f, 0.68f}, {0.86f, 0.8f}, 0.06f), kWhite);
         }},
        {"icon_engine",
         [](SpritePainter& p) {
             // An engine block with its cylinders and the fan.
             p.fill(box({0.46f, 0.6f}, {0.3f, 0.2f}, 0.04f), kWhite);
             for (float x : {0.28f, 0.46f, 0.64f}) p.fill(box({x, 0.3f}, {0.06f, 0.1f}, 0.02f), kWhite);
             p.cut(ring({0.46f, 0.6f}, 0.11f, 0.04f));
             p.fill(box({0.84f, 0.6f}, {0.06f, 0.12f}), kWhite);
         }},
        {"icon_far",
         [](SpritePainter& p) {
             // A headlamp and its beam straight ahead.
             p.fill(lamp({0.6f, 0.5f}, 0.24f), kWhite);
             p.fill(rays(0.1f, 0.3f, {0.3f, 0.43f, 0.57f, 0.7f}, 0, 0.05f), kWhite);
         }},
        {"icon_sis",
         [](SpritePainter& p) {
             // A round fog lamp with its beam dipped, crossed by a wavy line of fog.
             p.fill(ring({0.64f, 0.42f}, 0.2f, 0.07f), kWhite);
             p.fill(circle({0.64f, 0.42f}, 0.08f), kWhite);
             p.fill(rays(0.1f, 0.36f, {0.24f, 0.38f, 0.52f}, 0.14f, 0.05f), kWhite);
             p.fill(segment({0.14f, 0.84f}, {0.32f, 0.76f}, 0.05f), kWhite);
             p.fill(segment({0.32f, 0.76f}, {0.5f, 0.84f}, 0.05f), kWhite);
             p.fill(segment({0.5f, 0.84f}, {0.68f, 0.76f}, 0.05f), kWhite);
             p.fill(segment({0.68f, 0.76f}, {0.86f, 0.84f}, 0.05f), kWhite);
         }},
    };
    return list;
}

std::vector<std::string> namesOf(const std::vector<Icon>& icons) {
    std::vector<std::string> out;
    for (const Icon& i : icons) out.emplace_back(i.name);
    return out;
}

}  // namespace

const std::vector<std::string>& garageGroupIconNames() {
    static const std::vector<std::string> names = namesOf(groups());
    return names;
}

const std::vector<std::string>& garageCategoryIconNames() {
    static const std::vector<std::string> names = namesOf(categories());
    return names;
}

void installGarageIcons() {
    static const bool installed = [] {
        for (const Icon& i : groups()) SpriteLibrary::add(i.name, i.draw);
        for (const Icon& i : categories()) SpriteLibrary::add(i.name, i.draw);
        // The fitted item's frame: a rounded outline as wide as the sprite.
        SpriteLibrary::add("item_frame", [](SpritePainter& p) {
            p.fill(subtract(box({0.5f, 0.5f}, {0.49f, 0.49f}, 0.16f), box({0.5f, 0.5f}, {0.43f, 0.43f}, 0.12f)), kWhite);
        });
        return true;
    }();
    (void)installed;
}

namespace {
// Before main: the garage's panels and item buttons name these from their first frame on.
const bool kInstalled = (installGarageIcons(), true);
}  // namespace

}  // namespace kd
