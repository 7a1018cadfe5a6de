#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SafeArea.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/script/ScriptRunner.h"
#include "platform/ui/Selectable.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {
namespace {

// Local units to screen pixels: offset + scale * p, per axis.
struct Map {
    Vec2 offset{};
    Vec2 scale{1, 1};
    Vec2 apply(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
    Rect apply(const Rect& r) const {
        Rect o{offset.x + scale.x * r.x, offset.y + scale.y * r.y, scale.x * r.width,
               scale.y * r.height};
        // A mirrored (negative) scale still gives a rectangle with its corner at the bottom left.
        if (o.width < 0) o.x += o.width, o.width = -o.width;
        if (o.height < 0) o.y += o.height, o.height = -o.height;
        return o;
    }
};

// One object's rectangle in its parent's units, and the map its children use.
void placeChild(const GameObject& g, const RectLayout& l, const Rect& parentLocal,
                const Map& parentMap, Rect& local, Map& map) {
    local = l.place(parentLocal);
    Vec3 s = g.transform().localScale();
    Vec2 pivot{local.x + l.pivot.x * local.width, local.y + l.pivot.y * local.height};
    // Scaling about the pivot: map(p) = parentMap(pivot + s * (p - pivot)).
    map.scale = {parentMap.scale.x * s.x, parentMap.scale.y * s.y};
    Vec2 at = parentMap.apply(pivot);
    map.offset = {at.x - map.scale.x * pivot.x, at.y - map.scale.y * pivot.y};
}

// What the layout needs to know of a component, found once per registered type: the draw list
// is built from thousands of objects, and a failed dynamic_cast per component and question
// costs more than the layout itself.
enum : uint8_t { kIsRect = 1, kIsWidget = 2, kIsGraphic = 4, kIsSafe = 8 };
uint8_t roleOf(Component& c) {
    static std::vector<std::pair<const ComponentType*, uint8_t>> known;
    const ComponentType* t = c.type();
    if (t)
        for (auto& [type, role] : known)
            if (type == t) return role;
    uint8_t role = (dynamic_cast<RectTransform*>(&c) ? kIsRect : 0) |
                   (dynamic_cast<Selectable*>(&c) ? kIsWidget : 0) |
                   (dynamic_cast<Graphic*>(&c) ? kIsGraphic : 0) |
                   (dynamic_cast<SafeArea*>(&c) ? kIsSafe : 0);
    if (t) known.emplace_back(t, role);
    return role;
}

// The interface parts of one object, in one pass over its components.
struct Parts {
    RectTransform* rect = nullptr;
    Selectable* widget = nullptr;
    SafeArea* safe = nullptr;
    bool anyGraphic = false, raycast = false;
};
Parts partsOf(const GameObject& g) {
    Parts p;
    for (auto& owned : g.components()) {
        Component& c = *owned;
        if (c.isDestroyed()) continue;
        uint8_t role = roleOf(c);
        if ((role & kIsRect) && !p.rect) p.rect = static_cast<RectTransform*>(&c);
        if ((role & kIsWidget) && !p.widget) p.widget = static_cast<Selectable*>(&c);
        if ((role & kIsSafe) && !p.safe && c.enabled()) p.safe = static_cast<SafeArea*>(&c);
        if ((role & kIsGraphic) && c.enabled()) {
            p.anyGraphic = true;
            p.raycast = p.raycast || static_cast<Graphic&>(c).raycastTarget;
        }
    }
    return p;
}

RectLayout layoutFrom(const GameObject& g, const Parts& p) {
    if (p.rect) return p.rect->layout();
    Vec3 at = g.transform().localPosition();
    return RectLayout::fill({at.x, at.y});
}

void placeChild(const GameObject& g, const Rect& parentLocal, const Map& parentMap, Rect& local,
                Map& map) {
    placeChild(g, RectTransform::layoutOf(g), parentLocal, parentMap, local, map);
}

// The parent's rectangle as a SafeArea object sees it: less its inset at each side.
Rect safePart(const Rect& parent, const SafeArea* safe, const Canvas* canvas, int width,
              int height) {
    if (!safe || !canvas) return parent;
    const float inset = safe->insetOn(*canvas, width, height);
    return {parent.x + inset, parent.y, std::max(0.0f, parent.width - 2 * inset), parent.height};
}

Canvas* liveCanvas(const GameObject& g) {
    Canvas* c = g.getComponent<Canvas>();
    return c && c->enabled() ? c : nullptr;
}

void describe(const Parts& p, UiItem& item, const Ref<Selectable>& inherited) {
    item.widget = p.widget ? Ref<Selectable>(p.widget) : inherited;
    // A widget without any picture still takes touches on its rectangle.
    item.catchesTouches = p.raycast || (p.widget && !p.anyGraphic);
}

struct Builder {
    std::vector<UiItem>& out;
    Canvas* canvas = nullptr;
    int width = 0, height = 0;  ///< the screen, pixels

    void visit(GameObject& g, int parent, const Rect& parentLocal, const Map& parentMap,
               int depth) {
        if (!g.activeInHierarchy() || g.isDestroyed()) return;
        UiItem item;
        item.object = &g;
        item.handle = &g;
        item.canvas = canvas;
        item.parent = parent;
        item.depth = depth;
        Parts parts = partsOf(g);
        Rect local;
        Map map;
        placeChild(g, layoutFrom(g, parts),
                   safePart(parentLocal, parts.safe, canvas, width, height), parentMap, local, map);
        // The object's own map: its scale applies to itself as well as its children.
        item.rect = map.apply(local);
        item.scale = map.scale;
        describe(parts, item,
                 parent >= 0 ? out[static_cast<std::size_t>(parent)].widget : Ref<Selectable>());
        int index = static_cast<int>(out.size());
        out.push_back(item);
        for (GameObject* c : g.transform().children()) visit(*c, index, local, map, depth + 1);
    }

    void visitCanvas(GameObject& g, Canvas& c, int w, int h) {
        canvas = &c;
        width = w;
        height = h;
        float s = c.scaleFactor(width, height);
        Map map;
        map.scale = {s, s};
        Rect local = c.rect(width, height);
        UiItem item;
        item.object = &g;
        item.handle = &g;
        item.canvas = &c;
        item.rect = map.apply(local);
        item.scale = map.scale;
        describe(partsOf(g), item, Ref<Selectable>());
        int index = static_cast<int>(out.size());
        out.push_back(item);
        for (GameObject* child : g.transform().children()) visit(*child, index, local, map, 1);
    }
};

// Finds the root canvases under `g` (active objects only), in hierarchy order.
void findCanvases(GameObject& g, std::vector<std::pair<GameObject*, Canvas*>>& found) {
    if (!g.activeInHierarchy() || g.isDestroyed()) return;
    if (Canvas* c = liveCanvas(g)) {
        found.emplace_back(&g, c);
        return;  // canvases below it are parts of it
    }
    for (GameObject* child : g.transform().children()) findCanvases(*child, found);
}

struct Cache {
    std::vector<UiItem> items;
    std::vector<Ref<GameObject>> canvases;
    const Engine* engine = nullptr;
    uint64_t frame = 0, loads = 0;
    int width = 0, height = 0;
    bool valid = false;
};

Cache& cache() {
    static Cache c;
    return c;
}

bool current(const Cache& c, Engine& e) {
    if (!c.valid || c.engine != &e || c.frame != e.clock().frameCount || c.loads != e.loadCount() ||
        c.width != Input::screenWidth() || c.height != Input::screenHeight())
        return false;
    // A new engine at the address of an old one has none of the old objects.
    for (const Ref<GameObject>& r : c.canvases)
        if (!r) return false;
    return true;
}

std::string formatNumber(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(std::round(v * 100) / 100));
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

}  // namespace

void UiSystem::build(const Scene& scene, int width, int height, std::vector<UiItem>& out) {
    out.clear();
    std::vector<std::pair<GameObject*, Canvas*>> canvases;
    for (GameObject* root : scene.roots()) findCanvases(*root, canvases);
    // Higher sort orders draw later; equal orders keep hierarchy order.
    std::stable_sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) {
        return a.second->sortOrder < b.second->sortOrder;
    });
    Builder b{out};
    for (auto& [object, canvas] : canvases) b.visitCanvas(*object, *canvas, width, height);
}

const std::vector<UiItem>& UiSystem::drawList() {
    Cache& c = cache();
    Engine* e = Engine::currentOrNull();
    if (!e) {
        c.items.clear();
        c.valid = false;
        return c.items;
    }
    if (!current(c, *e)) relayout();
    return c.items;
}

const std::vector<UiItem>& UiSystem::relayout() {
    Cache& c = cache();
    c.valid = false;
    c.items.clear();
    c.canvases.clear();
    Engine* e = Engine::currentOrNull();
    if (!e) return c.items;
    c.width = Input::screenWidth();
    c.height = Input::screenHeight();
    build(e->scene(), c.width, c.height, c.items);
    for (const UiItem& it : c.items)
        if (it.parent < 0) c.canvases.emplace_back(it.object);
    c.engine = e;
    c.frame = e->clock().frameCount;
    c.loads = e->loadCount();
    c.valid = true;
    return c.items;
}

void UiSystem::invalidate() {
    cache().valid = false;
}

Selectable* UiSystem::pick(Vec2 pixels) {
    const std::vector<UiItem>& items = drawList();
    for (std::size_t i = items.size(); i-- > 0;) {
        const UiItem& it = items[i];
        if (!it.catchesTouches || !it.rect.contains(pixels)) continue;
        // A handler of an earlier touch this frame may have hidden it; outside a frame it may be
        // gone altogether.
        GameObject* o = it.handle.get();
        if (!o || !o->activeInHierarchy()) continue;
        Selectable* w = it.widget.get();
        if (w && w->interactable && w->isActiveAndEnabled()) return w;
        return nullptr;  // a picture with no usable widget swallows the touch
    }
    return nullptr;
}

bool UiSystem::screenRect(const GameObject& g, Rect& out) {
    // The chain from the root canvas (the topmost object with a canvas) down to g.
    std::vector<const GameObject*> chain;
    const GameObject* root = nullptr;
    Canvas* canvas = nullptr;
    for (const GameObject* o = &g; o; o = o->transform().parent()) {
        chain.push_back(o);
        if (Canvas* c = liveCanvas(*o)) {
            root = o;
            canvas = c;
        }
    }
    if (!root) return false;
    while (chain.back() != root) chain.pop_back();
    int w = Input::screenWidth(), h = Input::screenHeight();
    float s = canvas->scaleFactor(w, h);
    Map map;
    map.scale = {s, s};
    Rect local = canvas->rect(w, h);
    Rect rect = map.apply(local);
    chain.pop_back();  // the canvas fills the screen
    while (!chain.empty()) {
        const GameObject* o = chain.back();
        chain.pop_back();
        Rect childLocal;
        Map childMap;
        const SafeArea* safe = o->getComponent<SafeArea>();
        if (safe && !safe->enabled()) safe = nullptr;
        placeChild(*o, safePart(local, safe, canvas, w, h), map, childLocal, childMap);
        rect = childMap.apply(childLocal);
        local = childLocal;
        map = childMap;
    }
    out = rect;
    return true;
}

namespace {
// `.rect`: a widget's screen rectangle in pixels, "x y width height", for scripts.
[[maybe_unused]] const bool kRectSuffix = [] {
    ScriptSuffix sx;
    sx.kind = ScriptValue::Kind::Text;
    sx.get = [](const SuffixTarget& t) -> Result<ScriptValue> {
        Rect r;
        if (!UiSystem::screenRect(*t.object, r))
            return fail(t.object->path() + " is not under a canvas");
        return ScriptValue::ofText(formatNumber(r.x) + " " + formatNumber(r.y) + " " +
                                   formatNumber(r.width) + " " + formatNumber(r.height));
    };
    ScriptRunner::addSuffix("rect", std::move(sx));
    return true;
}();
}  // namespace

}  // namespace kd
