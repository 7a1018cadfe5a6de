/*
 * Reduces the visible scene to two hashes and draws a frame when they, or the events of the frame,
 * call for it. The loop hashes the scene after its frame, puts the results in a FrameActivity and
 * hands it to shouldDraw, which compares them with the values it remembers. The hashes contain
 * object addresses, so they mean something only within one run. shouldDraw changes its own state
 * on each call, so it is to be asked once per frame.
 */
#include "platform/window/RedrawGate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kd {

bool RedrawGate::shouldDraw(const FrameActivity& a) {
    const bool due = a.now - lastDrawn_ >= a.minInterval;
    // Input, a scene change and the first call ignore the interval; a changed signature waits for
    // it. With minInterval 0.5 and a last draw at 10.0, a change at 10.2 is held, still differs
    // from last_ at 10.5 and is drawn then. If the scene goes back to its old state before that,
    // nothing is drawn for it.
    bool draw = !drawnAny_ || a.input || a.sceneChanged || (a.signature != last_ && due);
    // A change held back by the interval stays pending: `last_` keeps the state last drawn.
    if (draw || a.minInterval <= 0) last_ = a.signature;
    if (draw) {
        // Each real change restarts the countdown: with settleFrames 2, the two quiet frames after
        // it are drawn as well.
        settle_ = settleFrames;
    } else if (settle_ > 0) {
        --settle_;
        draw = true;
    } else if (a.ambient != lastAmbient_ && a.now - lastDrawn_ >= std::max(ambientSeconds, a.minInterval)) {
        draw = true;
    }
    drawnAny_ = true;
    if (draw) {
        // Any drawn frame shows the current background, so it also settles the ambient change and
        // restarts its waiting time.
        lastAmbient_ = a.ambient;
        lastDrawn_ = a.now;
    }
    return draw;
}

namespace {

// FNV-1a over bytes: fast, and good enough to tell one frame's state from the next.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes of the value, so it suits plain numbers, enums and pointers. A type
    // with padding or with contents held elsewhere needs its own overload, as strings have.
    template <class T>
    void add(const T& v) { bytes(&v, sizeof v); }
    void add(const std::string& s) {
        // The length goes first so that neighbouring strings cannot run together: "ab" then "c"
        // gives other bytes than "a" then "bc".
        add(s.size());
        bytes(s.data(), s.size());
    }
    void add(Vec3 v) { add(v.x), add(v.y), add(v.z); }
    void add(Vec2 v) { add(v.x), add(v.y); }
    void add(Color c) { add(c.r), add(c.g), add(c.b), add(c.a); }
    void add(const Rect& r) { add(r.x), add(r.y), add(r.width), add(r.height); }
};

void addMaterial(Hasher& h, const MaterialRef& m) {
    h.add(m.get());
    if (!m) return;
    h.add(m->mainColor());
    h.add(m->emission());
}

void addComponent(Hasher& h, const Component& c) {
    h.add(&c);
    h.add(c.enabled());
    // What a disabled component holds is left out, so changing it causes no redraw until it is
    // enabled.
    if (!c.enabled()) return;
    // Kept apart from the chain below, so a Graphic adds its colour and still reaches the branch
    // for its own type.
    if (auto* g = dynamic_cast<const Graphic*>(&c)) h.add(g->color);
    if (auto* t = dynamic_cast<const Text*>(&c)) {
        h.add(t->text), h.add(t->fontSize), h.add(t->alignment), h.add(t->bold);
    } else if (auto* i = dynamic_cast<const Image*>(&c)) {
        h.add(i->sprite), h.add(i->fillAmount()), h.add(i->fillMethod), h.add(i->fillOrigin);
    } else if (auto* r = dynamic_cast<const RawImage*>(&c)) {
        h.add(r->texture.get()), h.add(r->uvRect);
    } else if (auto* rt = dynamic_cast<const RectTransform*>(&c)) {
        h.add(rt->anchorMin), h.add(rt->anchorMax), h.add(rt->sizeDelta), h.add(rt->pivot);
    } else if (auto* mr = dynamic_cast<const MeshRenderer*>(&c)) {
        h.add(mr->drawnMesh().get());
        for (const MaterialRef& m : mr->drawnMaterials()) addMaterial(h, m);
    } else if (auto* tm = dynamic_cast<const TextMesh*>(&c)) {
        h.add(tm->text), h.add(tm->color), h.add(tm->fontSize), h.add(tm->characterSize);
    } else if (auto* cam = dynamic_cast<const Camera*>(&c)) {
        h.add(cam->fieldOfView);  // the background is ambient: ambientSignature
    } else if (auto* l = dynamic_cast<const Light*>(&c)) {
        h.add(l->color), h.add(l->intensity);
    } else if (auto* f = dynamic_cast<const LensFlare*>(&c)) {
        h.add(f->color), h.add(f->brightness);
    }
}

void addObject(Hasher& h, const GameObject& g) {
    h.add(&g);
    h.add(g.activeSelf());
    // Stops the whole branch: descendants of an inactive object add nothing, whatever their own
    // state.
    if (!g.activeSelf() || g.isDestroyed()) return;
    const Transform& t = g.transform();
    h.add(t.localPosition());
    Quat q = t.localRotation();
    h.add(q.x), h.add(q.y), h.add(q.z), h.add(q.w);
    h.add(t.localScale());
    for (const auto& c : g.components())
        if (c && !c->isDestroyed()) addComponent(h, *c);
    // Children are hashed in order, so reordering siblings changes the result too.
    for (const GameObject* child : t.children()) addObject(h, *child);
}

}  // namespace

uint64_t RedrawGate::ambientSignature(const Scene& scene) {
    Hasher h;
    for (const Component* c : scene.components())
        if (auto* cam = dynamic_cast<const Camera*>(c); cam && !cam->isDestroyed() && cam->isActiveAndEnabled()) {
            const Color b = cam->backgroundColor;
            // Rounding to bytes hides drift too small to show: 0.501 and 0.503 both become 128,
            // while 0.51 becomes 130. Alpha is left out.
            for (float v : {b.r, b.g, b.b}) h.add(static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
        }
    return h.h;
}

uint64_t RedrawGate::signature(const Scene& scene) {
    Hasher h;
    for (const GameObject* root : scene.roots()) addObject(h, *root);
    // Immediate-mode commands belong to no scene object, so they are added separately, in recorded
    // order.
    for (const GuiCommand& c : Gui::commands()) {
        h.add(static_cast<int>(c.kind)), h.add(c.rect), h.add(c.color), h.add(c.texture.get());
        h.add(c.matrix.a), h.add(c.matrix.b), h.add(c.matrix.c), h.add(c.matrix.d);
        h.add(c.matrix.tx), h.add(c.matrix.ty), h.add(c.uv), h.add(c.text);
    }
    return h.h;
}

}  // namespace kd
