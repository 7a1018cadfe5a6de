#include "driving/ControlIcons.h"

#include <functional>

#include "platform/ui/SpriteLibrary.h"

namespace kd {
namespace {

using namespace sprite;
constexpr Color kWhite{1, 1, 1, 1};

/// A chunky arrow pointing left, tip at x = 0.12; `mirror` points it right.
SpriteShape arrow(bool mirror) {
    auto x = [mirror](float v) { return mirror ? 1 - v : v; };
    return polygon({{x(0.12f), 0.5f}, {x(0.48f), 0.18f}, {x(0.48f), 0.36f}, {x(0.86f), 0.36f},
                    {x(0.86f), 0.64f}, {x(0.48f), 0.64f}, {x(0.48f), 0.82f}});
}

SpriteShape triangle(float top, float bottom, float halfWidth) {
    return polygon({{0.5f, top}, {0.5f + halfWidth, bottom}, {0.5f - halfWidth, bottom}});
}

struct Icon {
    const char* name;
    std::function<void(SpritePainter&)> draw;
};

const std::vector<Icon>& icons() {
    static const std::vector<Icon> list = {
        {"indicator_left", [](SpritePainter& p) { p.fill(arrow(false), kWhite); }},
        {"indicator_right", [](SpritePainter& p) { p.fill(arrow(true), kWhite); }},
        {"hazard",
         [](SpritePainter& p) {
             p.fill(subtract(triangle(0.1f, 0.86f, 0.44f), triangle(0.27f, 0.77f, 0.29f)), kWhite);
             p.fill(subtract(triangle(0.38f, 0.7f, 0.19f), triangle(0.47f, 0.66f, 0.11f)), kWhite);
         }},
        {"wiper",
         [](SpritePainter& p) {
             // The windscreen's top edge as an arc, the blade resting on its sweep.
             p.fill(intersect(ring({0.5f, 0.86f}, 0.62f, 0.08f), box({0.5f, 0.4f}, {0.46f, 0.34f})),
                    kWhite);
             p.fill(segment({0.5f, 0.84f}, {0.22f, 0.36f}, 0.08f), kWhite);
             p.fill(circle({0.5f, 0.84f}, 0.07f), kWhite);
         }},
        {"handbrake",
         [](SpritePainter& p) {
             // The brake lamp: a ring in brackets with an exclamation mark.
             p.fill(ring({0.5f, 0.5f}, 0.27f, 0.07f), kWhite);
             for (float side : {-1.0f, 1.0f})
                 p.fill(intersect(ring({0.5f, 0.5f}, 0.4f, 0.06f),
                                  box({0.5f + side * 0.32f, 0.5f}, {0.12f, 0.24f})),
                        kWhite);
             p.fill(segment({0.5f, 0.37f}, {0.5f, 0.53f}, 0.08f), kWhite);
             p.fill(circle({0.5f, 0.63f}, 0.045f), kWhite);
         }},
    };
    return list;
}

}  // namespace

const std::vector<std::string>& controlIconNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Icon& i : icons()) out.emplace_back(i.name);
        return out;
    }();
    return names;
}

void installControlIcons() {
    static const bool installed = [] {
        for (const Icon& i : icons()) SpriteLibrary::add(i.name, i.draw);
        return true;
    }();
    (void)installed;
}

namespace {
// Before main: the controls' template names these from its first frame on.
const bool kInstalled = (installControlIcons(), true);
}  // namespace

}  // namespace kd
