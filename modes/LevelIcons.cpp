#include "modes/LevelIcons.h"

#include <cmath>
#include <functional>

#include "platform/ui/SpriteLibrary.h"

namespace {

using kd::Color;
using kd::SpritePainter;
using kd::SpriteShape;
using kd::Vec2;
using namespace kd::sprite;

// The pictures are laid out on a strip 3 units wide and 1 high, then squeezed into the square
// sprite, so they look right when shown three times as wide as high.
constexpr float kAspect = 3;

SpriteShape onStrip(SpriteShape s) {
    return [s = std::move(s)](Vec2 p) { return s({p.x * kAspect, p.y}); };
}

/// A five-pointed star, one point up, `r` from the centre to a point.
SpriteShape star(Vec2 c, float r) {
    std::vector<Vec2> points;
    for (int k = 0; k < 10; ++k) {
        const float a = static_cast<float>(k) * 3.14159265f / 5;
        const float d = (k % 2 == 0) ? r : r * 0.48f;
        points.push_back({c.x + d * std::sin(a), c.y - d * std::cos(a)});
    }
    return polygon(std::move(points));
}

constexpr Color kOutline = Color::fromBytes(0x0f, 0x16, 0x30);
constexpr Color kLit = Color::fromBytes(0xff, 0xd2, 0x3f);
constexpr Color kUnlit = Color::fromBytes(0x2c, 0x3a, 0x66);
constexpr Color kDone = Color::fromBytes(0x3f, 0xd1, 0x6b);
constexpr Color kWhite{1, 1, 1, 1};

/// Three stars, the middle one raised and larger; the first `lit` of them gold.
void drawStars(SpritePainter& p, int lit) {
    const Vec2 centres[3] = {{0.52f, 0.56f}, {1.5f, 0.48f}, {2.48f, 0.56f}};
    const float radii[3] = {0.42f, 0.48f, 0.42f};
    for (int k = 0; k < 3; ++k) {
        p.fill(onStrip(star(centres[k], radii[k])), kOutline);
        p.fill(onStrip(star(centres[k], radii[k] - 0.1f)), k < lit ? kLit : kUnlit);
    }
}

struct Icon {
    const char* name;
    std::function<void(SpritePainter&)> draw;
};

const std::vector<Icon>& icons() {
    static const std::vector<Icon> list = {
        {"stars_0", [](SpritePainter& p) { drawStars(p, 0); }},
        {"stars_1", [](SpritePainter& p) { drawStars(p, 1); }},
        {"stars_2", [](SpritePainter& p) { drawStars(p, 2); }},
        {"stars_3", [](SpritePainter& p) { drawStars(p, 3); }},
        {"level_todo",
         [](SpritePainter& p) {
             p.fill(onStrip(circle({1.5f, 0.5f}, 0.44f)), kOutline);
             p.fill(onStrip(ring({1.5f, 0.5f}, 0.3f, 0.08f)), kUnlit);
         }},
        {"level_done",
         [](SpritePainter& p) {
             p.fill(onStrip(circle({1.5f, 0.5f}, 0.46f)), kOutline);
             p.fill(onStrip(circle({1.5f, 0.5f}, 0.38f)), kDone);
             p.fill(onStrip(unite(segment({1.3f, 0.52f}, {1.45f, 0.67f}, 0.1f),
                                  segment({1.45f, 0.67f}, {1.72f, 0.34f}, 0.1f))),
                    kWhite);
         }},
    };
    return list;
}

}  // namespace

const std::vector<std::string>& levelIconNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Icon& i : icons()) out.emplace_back(i.name);
        return out;
    }();
    return names;
}

void installLevelIcons() {
    static const bool installed = [] {
        for (const Icon& i : icons()) kd::SpriteLibrary::add(i.name, i.draw);
        return true;
    }();
    (void)installed;
}

namespace {
// Before main: the list scenes name these from their first frame on.
const bool kInstalled = (installLevelIcons(), true);
}  // namespace
