#pragma once
// Whether a scene's screens fit every screen shape the game ships on. A tour loads a scene and
// plays its stops one after the other; each stop is a few script lines (open a screen, open a
// panel, wait for the slide) and is then laid out at every size of `shippedScreens()`. A stop
// fails where
//   - something drawn (a Graphic with a visible colour) or a widget sticks out of the screen;
//   - on a screen wider than the canvas's reference shape, a widget comes within `kSafeSide`
//     canvas units of the left or right edge (a phone's rounded corners and camera cut-out);
//   - a text has a word wider than its box (the line would break inside the word);
//   - a button a finger can press has a touch area (its own rectangle and the pictures that pass
//     touches to it, inside the screen) narrower than a 9 mm target on a 6-inch phone of that
//     size: 9 / 152.4 of the screen's diagonal in pixels.
// A new scene's screens join by adding a tour: see tests/garage/MenuScreenFitTest.cpp.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/headless/HeadlessLoop.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/script/ScriptRunner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace screenfit {

struct ScreenSize {
    const char* what;
    int width, height;
};

/// The screens the interface must fit, from 4:3 tablets to 21:9 phones.
inline const std::vector<ScreenSize>& shippedScreens() {
    static const std::vector<ScreenSize> s = {
        {"16:9 reference", 1280, 720},   {"19.5:9 small phone", 1560, 720},
        {"19.5:9 phone", 2340, 1080},    {"20:9 phone", 2400, 1080},
        {"4:3 tablet", 2048, 1536},      {"4:3 small tablet", 1024, 768},
    };
    return s;
}

/// A 9 mm target on a 6-inch (152.4 mm) diagonal, in pixels of a `width` x `height` screen.
inline float minTouchPixels(int width, int height) {
    return std::hypot(static_cast<float>(width), static_cast<float>(height)) * 9.0f / 152.4f;
}

/// Canvas units kept clear at each side of a wide screen (never more than half the width beyond
/// the reference): the menu's SafeArea inset.
constexpr float kSafeSide = 60;

struct Stop {
    std::string name;                ///< what the player sees ("garage, rims panel")
    std::vector<std::string> steps;  ///< script lines that lead there from the previous stop
};

struct Tour {
    std::string scene;
    std::vector<Stop> stops;
};

inline std::string pathOf(const kd::GameObject& g) {
    std::string p = g.name();
    for (const kd::GameObject* o = g.transform().parent(); o; o = o->transform().parent())
        p = o->name() + "/" + p;
    return p;
}

inline std::string describe(const kd::Rect& r) {
    std::ostringstream s;
    s << r.x << " " << r.y << " " << r.width << " " << r.height;
    return s.str();
}

/// Whether an object shows anything: an enabled Graphic with some colour.
inline bool draws(const kd::GameObject& g) {
    for (const auto& c : g.components()) {
        auto* gr = dynamic_cast<const kd::Graphic*>(c.get());
        if (gr && gr->enabled() && gr->color.a > 0.01f) return true;
    }
    return false;
}

/// The first word of a shown text that is wider than its box, or empty.
inline std::string wordTooWide(const kd::Text& t, const kd::Rect& box, float pixelsPerUnit) {
    if (!t.enabled() || t.color.a <= 0.01f || t.text.empty() || box.width <= 0) return {};
    kd::Font& font = kd::Font::get(t.bold);
    if (!font.loaded()) return {};
    const float px = static_cast<float>(t.fontSize) * pixelsPerUnit;
    std::size_t i = 0;
    while (i < t.text.size()) {
        std::size_t j = t.text.find_first_of(" \n", i);
        if (j == std::string::npos) j = t.text.size();
        const std::string word = t.text.substr(i, j - i);
        if (!word.empty() && font.measure(word, px).x > box.width + 1.0f) return word;
        i = j + 1;
    }
    return {};
}

inline bool intersect(const kd::Rect& a, const kd::Rect& b, kd::Rect& out) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    if (x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

/// What does not fit on the current scene at one size, one line per fault.
inline std::vector<std::string> problemsAt(const kd::Scene& scene, const ScreenSize& size) {
    std::vector<std::string> out;
    std::vector<kd::UiItem> items;
    kd::UiSystem::build(scene, size.width, size.height, items);
    const kd::Rect screen{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
    constexpr float kSlack = 0.5f;  // pixels: rounding of the layout
    // Touch areas per button: the union of its items that catch touches, cut to the screen.
    struct Area {
        const kd::Selectable* widget;
        kd::Rect rect;
        const kd::GameObject* object;
    };
    std::vector<Area> areas;
    for (const kd::UiItem& it : items) {
        if (!it.object || it.depth == 0) continue;
        const bool ownWidget = it.widget.get() && &it.widget.get()->gameObject() == it.object;
        if (draws(*it.object) || ownWidget) {
            const kd::Rect& r = it.rect;
            if (r.width > 0 && r.height > 0 &&
                (r.x < -kSlack || r.y < -kSlack || r.xMax() > screen.width + kSlack ||
                 r.yMax() > screen.height + kSlack))
                out.push_back(pathOf(*it.object) + " at " + describe(r) + " leaves the screen");
        }
        if (ownWidget && it.canvas) {
            const float s = it.canvas->scaleFactor(size.width, size.height);
            const float extra = size.width / s - it.canvas->referenceWidth;
            const float margin = extra > 0 ? std::min(kSafeSide, extra * 0.5f) * s : 0;
            const kd::Rect& r = it.rect;
            // A widget as wide as the safe part (the garage's drag pad) reaches it anyway.
            const bool wide = r.width >= screen.width - 2 * margin;
            if (margin > 0 && r.width > 0 && !wide &&
                (r.x < margin - kSlack || r.xMax() > screen.width - margin + kSlack))
                out.push_back(pathOf(*it.object) + " at " + describe(r) +
                              " is within the unsafe side strips");
        }
        if (const auto* text = it.object->getComponent<kd::Text>())
            if (std::string word = wordTooWide(*text, it.rect, it.scale.x); !word.empty())
                out.push_back(pathOf(*it.object) + " breaks the word \"" + word + "\"");
        const kd::Selectable* w = it.widget.get();
        if (!w || !it.catchesTouches || !w->interactable || !w->isActiveAndEnabled()) continue;
        if (!dynamic_cast<const kd::Button*>(w)) continue;
        kd::Rect on;
        if (!intersect(it.rect, screen, on)) continue;
        auto a = std::find_if(areas.begin(), areas.end(), [&](const Area& x) { return x.widget == w; });
        if (a == areas.end()) {
            areas.push_back({w, on, &w->gameObject()});
        } else {
            const float x0 = std::min(a->rect.x, on.x), y0 = std::min(a->rect.y, on.y);
            const float x1 = std::max(a->rect.xMax(), on.xMax());
            const float y1 = std::max(a->rect.yMax(), on.yMax());
            a->rect = {x0, y0, x1 - x0, y1 - y0};
        }
    }
    const float touch = minTouchPixels(size.width, size.height);
    for (const Area& a : areas)
        if (std::min(a.rect.width, a.rect.height) + kSlack < touch)
            out.push_back(pathOf(*a.object) + " touch area " + describe(a.rect) + " is under " +
                          std::to_string(static_cast<int>(std::ceil(touch))) + " px");
    return out;
}

/// Plays the tour and returns every fault, each line naming the stop and the screen size.
/// The caller sets up the saved store and the services as the scene needs them.
inline std::vector<std::string> check(const Tour& tour, const std::string& assetDir) {
    std::vector<std::string> faults;
    kd::Input::setScreenSize(1280, 720);
    kd::Engine engine;
    engine.setAssetDir(assetDir);
    if (kd::Result<void> r = engine.loadNow(tour.scene); !r) return {r.error()};
    kd::HeadlessLoop loop(engine);
    loop.runFrame(1.0 / 60);
    std::ostringstream out, err;
    kd::ScriptRunner runner(engine, loop, out, err);
    for (const Stop& stop : tour.stops) {
        std::string script;
        for (const std::string& s : stop.steps) script += s + "\n";
        if (int status = runner.run(script, tour.scene + ": " + stop.name); status != 0) {
            faults.push_back(stop.name + ": the steps failed: " + err.str());
            return faults;
        }
        for (const ScreenSize& size : shippedScreens())
            for (const std::string& p : problemsAt(engine.scene(), size))
                faults.push_back(stop.name + " (" + std::to_string(size.width) + "x" +
                                 std::to_string(size.height) + "): " + p);
    }
    return faults;
}

}  // namespace screenfit
