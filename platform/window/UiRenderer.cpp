#include "platform/window/UiRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/DragArea.h"
#include "platform/core/Engine.h"
#include "platform/ui/Font.h"
#include "platform/scene/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/GlTextures.h"
#include "platform/window/ThumbnailRenderer.h"
#include "platform/window/GlUtil.h"

namespace kd {

namespace {

// ---- look ----------------------------------------------------------------------------------------
// The game's palette for what widgets add on their own (handles, checks, carets).
constexpr Color kInk = Color::fromBytes(27, 36, 64);        // dark navy: text on light plates
constexpr Color kAccent = Color::fromBytes(255, 210, 63);   // yellow: slider fill, focus
constexpr Color kOnGreen = Color::fromBytes(63, 210, 107);  // toggles that are on
constexpr float kPressedShade = 0.78f;   // pressed widgets darken by this
constexpr float kPressedScale = 0.95f;   // and shrink to this about their centre
constexpr float kPlateRadius = 20;       // canvas units: corner radius of "rounded" plates
constexpr float kBevel = 5;              // canvas units: the darker lip under a raised plate

// ---- vertices ------------------------------------------------------------------------------------

enum Mode { kShape = 0, kImage = 1, kGlyph = 2 };

struct Vertex {
    float x, y;            // GUI pixels (y down)
    float u, v;            // GL texture coordinates (v = 0 at the picture's bottom)
    float r, g, b, a;      // straight alpha
    float lx, ly;          // place relative to the shape's centre, pixels, before rotation
    float hw, hh, radius, border;  // the shape: half size, corner radius, ring width (0: filled)
    float mode, fill, fillStart, fillDir;  // fill < 1: radial cut (angles in turns)
};

/// A quad with its shape and texture inputs. Corners are given in GUI pixels; local coordinates
/// come from the unrotated rectangle so shapes stay exact when a matrix turns them.
struct QuadSpec {
    Rect rect;                    // GUI pixels, before `matrix`
    Rect uv{0, 0, 1, 1};          // GL coordinates: x, y of the bottom-left corner, then size
    Color color;
    float radius = 0, border = 0;
    Mode mode = kShape;
    unsigned texture = 0;         // kImage: the GL texture
    float fill = 1, fillStart = 0, fillDir = 1;
    bool noShape = false;         // glyphs: no edge softening
    Rect shape{};                 // when set: the shape's rectangle, of which `rect` is a part
};

// Five programs, so that software GL (which runs every branch of a shader) does only the work
// a quad needs: plain shapes sample no texture, pictures and glyphs sample one, only radial
// fills pay for the angle, and the inside of a plain shape or picture, where its edge is out of
// reach, skips the edge test: one flat colour, or the tinted picture. kOpaque is the flat
// program drawn without blending, for insides of opaque shapes (the same pixels: blending a
// colour of alpha 1 leaves the colour itself).
enum Program {
    kShapes = 0, kTextured = 1, kRadial = 2, kFlat = 3, kPictureInside = 4, kProgramCount = 5, kOpaque = 5
};

/// Quads drawn with one program and texture. Quads may join an earlier batch when nothing drawn
/// in between overlaps them, so a screen of buttons with labels stays a few draw calls.
struct Batch {
    Program program;
    unsigned texture;  // 0 for shapes
    std::vector<Vertex> vertices;
    std::vector<Rect> bounds;  // of each quad, GUI pixels
    Rect all{};                // around every quad
}; 

const char* kVertex = R"(
uniform vec2 uScreen;
in vec2 aPos;
in vec2 aUv;
in vec4 aColor;
in vec2 aLocal;
in vec4 aShape;
in vec4 aExtra;
out vec2 vUv;
flat out vec4 vColor;
out vec2 vLocal;
flat out vec4 vShape;
flat out vec4 vExtra;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    vExtra = aExtra;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragmentHead = R"(
uniform sampler2D uImage;
in vec2 vUv;
flat in vec4 vColor;
in vec2 vLocal;
flat in vec4 vShape;
flat in vec4 vExtra;
out vec4 fragColor;
float roundedBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
}
float shapeCover() {
    float d = roundedBox(vLocal, vShape.xy, vShape.z);
    float cover = clamp(0.5 - d, 0.0, 1.0);
    // A ring: also fade out inside its width.
    return vShape.w > 0.0 ? cover * clamp(0.5 + d + vShape.w, 0.0, 1.0) : cover;
}
vec4 picture() {
    vec4 t = texture(uImage, vUv);
    // Glyphs keep their colour and take the atlas's coverage; pictures tint.
    return vExtra.x > 1.5 ? vec4(vColor.rgb, vColor.a * t.a) : vColor * t;
}
)";

const char* kShapesMain = R"(
void main() {
    float a = vColor.a * shapeCover();
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

const char* kTexturedMain = R"(
void main() {
    vec4 c = picture();
    c.a *= shapeCover();
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

const char* kFlatMain = R"(
void main() {
    fragColor = vColor;
}
)";

// No discard: a pixel of alpha 0 blends to what was there, as a discarded one leaves it.
const char* kPictureInsideMain = R"(
void main() {
    fragColor = picture();
}
)";

const char* kRadialMain = R"(
void main() {
    vec4 c = vExtra.x > 0.5 ? picture() : vColor;
    c.a *= shapeCover();
    // The part of the turn from the start angle, clockwise or not.
    float turn = atan(vLocal.x, -vLocal.y) / 6.28318531;
    float t = fract((turn - vExtra.z) * vExtra.w + 1.0);
    if (t > vExtra.y || c.a <= 0.0) discard;
    fragColor = c;
}
)";


struct GlState {
    unsigned programs[kProgramCount] = {};
    int uScreen[kProgramCount] = {-1, -1, -1, -1, -1}, uImage[kProgramCount] = {-1, -1, -1, -1, -1};
    unsigned vao = 0, vbo = 0, ibo = 0;
    std::size_t indexQuads = 0;  // quads the index buffer covers
    bool failed = false;
};

struct Frame {
    int width = 0, height = 0;
    std::vector<Vertex> vertices;  // every batch's, in drawing order
    std::vector<Batch> batches;
    std::size_t quads = 0;
    std::vector<GlyphQuad> glyphs;  // scratch
    unsigned sprites = 0, glyphTex = 0;
    UiRenderStats stats;
};

GlState& gls() {
    static GlState s;
    return s;
}

Frame& frame() {
    static Frame f;
    return f;
}

Rect toGui(Rect screen, int height) {
    return {screen.x, static_cast<float>(height) - screen.y - screen.height, screen.width,
            screen.height};
}

Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color greyed(Color c) {
    float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    float g = 0.3f + l * 0.55f;
    return {g, g, g, c.a};
}
Rect inset(Rect r, float d) {
    return {r.x + d, r.y + d, std::max(0.0f, r.width - 2 * d), std::max(0.0f, r.height - 2 * d)};
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

/// The batch a quad of `program` and `texture` covering `box` goes into: the latest one of the
/// same kind that nothing drawn after it overlaps, else a new one.
Batch& batchFor(Program program, unsigned texture, const Rect& box) {
    constexpr int kLookBack = 6;
    Frame& f = frame();
    int steps = 0;
    for (std::size_t i = f.batches.size(); i-- > 0 && steps < kLookBack; ++steps) {
        Batch& b = f.batches[i];
        if (b.program == program && b.texture == texture) return b;
        if (!overlaps(b.all, box)) continue;
        bool blocked = false;
        for (const Rect& r : b.bounds)
            if (overlaps(r, box)) {
                blocked = true;
                break;
            }
        if (blocked) break;
    }
    f.batches.push_back(Batch{program, texture, {}, {}, box});
    return f.batches.back();
}

// Software GL pays for every pixel of a shape's edge test; a panel's inside, farther than the
// corner radius and the half-pixel softening from its edge, is covered fully (the test's
// coverage is exactly 1 there), so a plain filled shape is drawn as its inner rectangle in one
// flat colour and four strips round it with the edge test. Below this many pixels across the
// inside, or this many in all (an icon), the split saves less than the four quads it adds cost.
constexpr float kMinFlatInside = 16;
constexpr float kMinFlatInsideArea = 4096;

// Edges in GUI pixels given as coordinates, not sizes, so that parts of one shape meet exactly.
struct Edges {
    float left, top, right, bottom;
    float u0, u1, vTop, vBottom;  // texture coordinates at the edges
};
void pushQuadAs(const QuadSpec& q, const GuiMatrix& m, bool inside, Edges e);

void pushQuad(const QuadSpec& q, const GuiMatrix& m = GuiMatrix::identity()) {
    if (q.rect.width <= 0 || q.rect.height <= 0 || q.color.a <= 0) return;
    const bool plain = (q.mode == kShape || q.mode == kImage) && q.fill >= 1 && q.border <= 0 && q.radius >= 0 &&
                       q.shape.width <= 0 && !q.noShape;
    const float radius = std::max(0.0f, std::min(q.radius, std::min(q.rect.width, q.rect.height) * 0.5f));
    const float in = radius + 0.5f;  // where the edge test's coverage reaches 1
    const float insideW = q.rect.width - 2 * in, insideH = q.rect.height - 2 * in;
    if (!plain || insideW < kMinFlatInside || insideH < kMinFlatInside || insideW * insideH < kMinFlatInsideArea) {
        pushQuadAs(q, m, false, {q.rect.x, q.rect.y, q.rect.xMax(), q.rect.yMax(), q.uv.x, q.uv.x + q.uv.width,
                                 q.uv.y + q.uv.height, q.uv.y});
        return;
    }
    const Rect& r = q.rect;
    const float x0 = r.x, x3 = r.xMax(), y0 = r.y, y3 = r.yMax();
    const float x1 = x0 + in, x2 = x3 - in, y1 = y0 + in, y2 = y3 - in;
    // The picture's coordinates at those lines, along the same straight mapping.
    const float u0 = q.uv.x, u3 = q.uv.x + q.uv.width, v0 = q.uv.y + q.uv.height, v3 = q.uv.y;
    const float u1 = u0 + (u3 - u0) * (in / r.width), u2 = u3 - (u3 - u0) * (in / r.width);
    const float v1 = v0 + (v3 - v0) * (in / r.height), v2 = v3 - (v3 - v0) * (in / r.height);
    QuadSpec part = q;
    part.shape = r;  // the strips keep the whole shape's edge test
    pushQuadAs(part, m, true, {x1, y1, x2, y2, u1, u2, v1, v2});
    const Edges strips[4] = {{x0, y0, x3, y1, u0, u3, v0, v1},
                             {x0, y2, x3, y3, u0, u3, v2, v3},
                             {x0, y1, x1, y2, u0, u1, v1, v2},
                             {x2, y1, x3, y2, u2, u3, v1, v2}};
    for (const Edges& e : strips) pushQuadAs(part, m, false, e);
}

void pushQuadAs(const QuadSpec& q, const GuiMatrix& m, bool inside, Edges e) {
    unsigned tex = q.mode == kImage || q.mode == kGlyph ? q.texture : 0;
    if (q.mode != kShape && tex == 0) return;
    // Glyphs have no edge to soften (their coverage is the atlas's): the picture program alone.
    Program program = q.fill < 1                   ? kRadial
                      : inside || q.noShape        ? (q.mode == kShape ? (q.color.a >= 1 ? kOpaque : kFlat) : kPictureInside)
                      : q.mode == kShape           ? kShapes
                                                   : kTextured;
    const Rect& shape = q.shape.width > 0 ? q.shape : q.rect;
    float hw = shape.width * 0.5f, hh = shape.height * 0.5f;
    float radius = std::min(q.radius, std::min(hw, hh));
    if (q.noShape) hw = hh = 1e6f, radius = 0;
    float cx = shape.x + shape.width * 0.5f, cy = shape.y + shape.height * 0.5f;
    // Corners: top left, top right, bottom right, bottom left (GUI y down). The picture's top is
    // at uv.y + uv.height in GL coordinates.
    const float xs[4] = {e.left, e.right, e.right, e.left};
    const float ys[4] = {e.top, e.top, e.bottom, e.bottom};
    const float us[4] = {e.u0, e.u1, e.u1, e.u0};
    const float vs[4] = {e.vTop, e.vTop, e.vBottom, e.vBottom};
    Vertex v[4];
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m.apply({xs[i], ys[i]});
        v[i] = {p.x, p.y, us[i], vs[i], q.color.r, q.color.g, q.color.b, q.color.a,
                xs[i] - cx, ys[i] - cy, hw, hh, radius, q.border,
                static_cast<float>(q.mode), q.fill, q.fillStart, q.fillDir};
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    Rect box{x0, y0, x1 - x0, y1 - y0};
    Batch& b = batchFor(program, tex, box);
    b.vertices.insert(b.vertices.end(), v, v + 4);
    b.bounds.push_back(box);
    float ax = std::min(b.all.x, box.x), ay = std::min(b.all.y, box.y);
    b.all = {ax, ay, std::max(b.all.xMax(), box.xMax()) - ax, std::max(b.all.yMax(), box.yMax()) - ay};
    ++frame().quads;
}

/// A plate as "rounded" sprites and widgets draw it: a darker lip below, then the face.
void pushPlate(Rect r, Color c, float radius, float bevel) {
    // Only under opaque plates: through a see-through face the strip would show as a band.
    if (bevel > 0.5f && c.a >= 0.99f) {
        // Only its strip below the face shows: draw that part alone (software GL pays per pixel).
        QuadSpec lip;
        lip.shape = {r.x, r.y + bevel, r.width, r.height};
        float strip = std::min(r.height, std::min(radius, std::min(r.width, r.height) * 0.5f) + 1);
        lip.rect = {r.x, r.yMax() - strip, r.width, strip + bevel};
        lip.color = shade(c, 0.62f);
        lip.radius = radius;
        pushQuad(lip);
    }
    QuadSpec face;
    face.rect = r;
    face.color = c;
    face.radius = radius;
    pushQuad(face);
}

/// Text laid out inside `box` (GUI pixels), wrapped to its width and centred in its height.
void pushText(std::string_view text, float px, bool bold, TextAlign align, Rect box, Color color,
              const GuiMatrix& m = GuiMatrix::identity(), float* endX = nullptr) {
    Frame& f = frame();
    Font& font = Font::get(bold);
    Vec2 size = font.layout(text, px, f.glyphs, box.width > 1 ? box.width : 0, align);
    float top = box.y + (box.height - size.y) * 0.5f;
    if (endX) {
        // Where a caret goes: after the last line's last glyph (or at the aligned start).
        float lineW = font.measure(text.substr(text.rfind('\n') == std::string_view::npos
                                                   ? 0 : text.rfind('\n') + 1), px).x;
        float x = box.x;
        if (align == TextAlign::Center) x += (box.width - lineW) * 0.5f;
        else if (align == TextAlign::Right) x += box.width - lineW;
        *endX = x + lineW;
    }
    for (const GlyphQuad& g : f.glyphs) {
        QuadSpec q;
        q.rect = {box.x + g.x0, top + g.y0, g.x1 - g.x0, g.y1 - g.y0};
        q.uv = {g.u0, 1 - g.v1, g.u1 - g.u0, g.v1 - g.v0};
        q.color = color;
        q.mode = kGlyph;
        q.texture = f.glyphTex;
        q.noShape = true;
        pushQuad(q, m);
    }
}

void pushSprite(const std::string& name, Rect r, Color c, Rect cut = {0, 0, 1, 1}) {
    Rect uv;
    if (!SpriteLibrary::atlasRect(name, uv)) return;
    QuadSpec q;
    q.rect = r;
    // `cut` is the part of the sprite shown, 0..1 from its top left.
    q.uv = {uv.x + uv.width * cut.x, 1 - (uv.y + uv.height * (cut.y + cut.height)),
            uv.width * cut.width, uv.height * cut.height};
    q.color = c;
    q.mode = kImage;
    q.texture = frame().sprites;
    pushQuad(q);
}

// ---- widgets -------------------------------------------------------------------------------------

// Which of the drawn component classes a component is, found once per concrete class: the
// draw list holds hundreds of objects, and seven failed dynamic_casts per component of each
// of them every frame cost more than laying out their quads.
enum : std::uint8_t {
    kImageKind = 1, kRawKind = 2, kSliderKind = 4, kToggleKind = 8, kDragKind = 16, kFieldKind = 32,
    kTextKind = 64,
};

std::uint8_t kindsOf(const Component& c) {
    static std::unordered_map<const std::type_info*, std::uint8_t> known;
    static const std::type_info* lastType = nullptr;
    static std::uint8_t lastKinds = 0;
    const std::type_info* t = &typeid(c);
    if (t == lastType) return lastKinds;
    auto it = known.find(t);
    if (it == known.end()) {
        auto* p = const_cast<Component*>(&c);
        std::uint8_t k = (dynamic_cast<Image*>(p) ? kImageKind : 0) | (dynamic_cast<RawImage*>(p) ? kRawKind : 0) |
                         (dynamic_cast<Slider*>(p) ? kSliderKind : 0) | (dynamic_cast<Toggle*>(p) ? kToggleKind : 0) |
                         (dynamic_cast<DragArea*>(p) ? kDragKind : 0) | (dynamic_cast<TextField*>(p) ? kFieldKind : 0) |
                         (dynamic_cast<Text*>(p) ? kTextKind : 0);
        it = known.emplace(t, k).first;
    }
    lastType = t;
    lastKinds = it->second;
    return lastKinds;
}

/// The first live component of each drawn class on an object, as getComponent<T>() finds them.
struct Drawables {
    Image* image = nullptr;
    RawImage* raw = nullptr;
    Slider* slider = nullptr;
    Toggle* toggle = nullptr;
    DragArea* drag = nullptr;
    TextField* field = nullptr;
    Text* text = nullptr;
};

Drawables drawablesOf(const GameObject& g) {
    Drawables d;
    for (const auto& owned : g.components()) {
        Component* c = owned.get();
        if (c->isDestroyed()) continue;
        std::uint8_t k = kindsOf(*c);
        if (!k) continue;
        if ((k & kImageKind) && !d.image) d.image = static_cast<Image*>(c);
        if ((k & kRawKind) && !d.raw) d.raw = static_cast<RawImage*>(c);
        if ((k & kSliderKind) && !d.slider) d.slider = static_cast<Slider*>(c);
        if ((k & kToggleKind) && !d.toggle) d.toggle = static_cast<Toggle*>(c);
        if ((k & kDragKind) && !d.drag) d.drag = static_cast<DragArea*>(c);
        if ((k & kFieldKind) && !d.field) d.field = static_cast<TextField*>(c);
        if ((k & kTextKind) && !d.text) d.text = static_cast<Text*>(c);
    }
    return d;
}

struct ItemState {
    Rect rect;          // GUI pixels, after the pressed shrink
    float scale = 1;    // pixels per canvas unit for this item's own sizes
    bool pressed = false;
    bool disabled = false;
};

ItemState stateOf(const std::vector<UiItem>& list, std::size_t i, int height) {
    const UiItem& it = list[i];
    ItemState s;
    s.rect = toGui(it.rect, height);
    s.scale = it.parent >= 0 ? list[static_cast<std::size_t>(it.parent)].scale.y : it.scale.y;
    Selectable* w = it.widget.get();
    if (!w) return s;
    s.disabled = !w->interactable || !w->enabled();
    // Sliders and drag areas keep their size while held; buttons, toggles and fields give.
    bool gives = (kindsOf(*w) & (kSliderKind | kDragKind)) == 0;
    s.pressed = w->pressed() && gives && !s.disabled;
    if (s.pressed) {
        // Shrink about the widget's own centre, so its label moves with it.
        Rect wr = s.rect;
        for (int p = static_cast<int>(i); p >= 0; p = list[static_cast<std::size_t>(p)].parent)
            if (list[static_cast<std::size_t>(p)].object == &w->gameObject()) {
                wr = toGui(list[static_cast<std::size_t>(p)].rect, height);
                break;
            }
        float cx = wr.x + wr.width * 0.5f, cy = wr.y + wr.height * 0.5f;
        s.rect = {cx + (s.rect.x - cx) * kPressedScale, cy + (s.rect.y - cy) * kPressedScale,
                  s.rect.width * kPressedScale, s.rect.height * kPressedScale};
    }
    return s;
}

Color stateColor(Color c, const ItemState& s) {
    if (s.disabled) return greyed(c);
    if (s.pressed) return shade(c, kPressedShade);
    return c;
}

void drawImage(const Image& img, const ItemState& s) {
    Color c = stateColor(img.color, s);
    Rect r = s.rect;
    float fill = img.fillAmount();
    if (fill <= 0) return;
    FillMethod method = img.method();
    Rect cut{0, 0, 1, 1};  // part of the picture shown, from its top left
    if (fill < 1 && method == FillMethod::Horizontal) {
        float w = r.width * fill;
        if (img.fillOrigin == 1) r.x += r.width - w, cut.x = 1 - fill;
        r.width = w;
        cut.width = fill;
    } else if (fill < 1 && method == FillMethod::Vertical) {
        float h = r.height * fill;
        if (img.fillOrigin == 1) cut.height = fill;  // from the top
        else r.y += r.height - h, cut.y = 1 - fill, cut.height = fill;
        r.height = h;
    }
    bool radial = fill < 1 && method == FillMethod::Radial360;
    const std::string& name = img.sprite;
    bool raised = s.rect.height > 0 && !s.pressed && !radial;
    if (name == "rounded" || name == "circle") {
        float radius = name == "circle" ? 1e6f : kPlateRadius * s.scale;
        if (!radial) {
            pushPlate(r, c, radius, raised && name == "rounded" ? kBevel * s.scale : 0);
            return;
        }
        QuadSpec q;
        q.rect = r;
        q.color = c;
        q.radius = radius;
        q.fill = fill;
        q.fillStart = static_cast<float>(img.fillOrigin) * 0.25f;
        q.fillDir = img.fillClockwise ? 1.0f : -1.0f;
        pushQuad(q);
        return;
    }
    if (!name.empty() && SpriteLibrary::has(name)) {
        if (radial) {
            Rect uv;
            SpriteLibrary::atlasRect(name, uv);
            QuadSpec q;
            q.rect = r;
            q.uv = {uv.x, 1 - uv.y - uv.height, uv.width, uv.height};
            q.color = c;
            q.mode = kImage;
            q.texture = frame().sprites;
            q.radius = 0;
            q.fill = fill;
            q.fillStart = static_cast<float>(img.fillOrigin) * 0.25f;
            q.fillDir = img.fillClockwise ? 1.0f : -1.0f;
            pushQuad(q);
        } else {
            pushSprite(name, r, c, cut);
        }
        return;
    }
    QuadSpec q;  // no sprite (or an unknown one): a plain rectangle
    q.rect = r;
    q.color = c;
    if (radial) {
        q.fill = fill;
        q.fillStart = static_cast<float>(img.fillOrigin) * 0.25f;
        q.fillDir = img.fillClockwise ? 1.0f : -1.0f;
    }
    pushQuad(q);
}

void drawRaw(const RawImage& raw, const ItemState& s) {
    Color c = stateColor(raw.color, s);
    unsigned tex = raw.texture ? ThumbnailRenderer::show(raw.texture) : 0;  // part thumbnails are drawn on first sight
    QuadSpec q;
    q.rect = s.rect;
    q.color = c;
    if (tex) {
        q.mode = kImage;
        q.texture = tex;
        q.uv = raw.uvRect;  // already origin bottom left, as GL's
    }
    pushQuad(q);
}

void drawSlider(const Slider& sl, const ItemState& s) {
    Rect r = s.rect;
    auto dir = static_cast<SliderDirection>(sl.direction);
    bool vertical = dir == SliderDirection::BottomToTop || dir == SliderDirection::TopToBottom;
    float t = sl.normalizedValue();
    float thick = vertical ? r.width : r.height;
    float track = thick * 0.5f;
    Color fillColor = s.disabled ? greyed(kAccent) : kAccent;
    // The filled part of the track, from the minimum's end to the value.
    Rect bar;
    if (!vertical) {
        float x0 = r.x + thick * 0.5f, x1 = r.xMax() - thick * 0.5f;
        float x = dir == SliderDirection::LeftToRight ? x0 + (x1 - x0) * t : x1 - (x1 - x0) * t;
        float cy = r.y + r.height * 0.5f;
        bar = dir == SliderDirection::LeftToRight ? Rect{r.x + thick * 0.25f, cy - track * 0.5f,
                                                          x - r.x - thick * 0.25f, track}
                                                   : Rect{x, cy - track * 0.5f,
                                                          r.xMax() - thick * 0.25f - x, track};
        pushPlate(bar, fillColor, track * 0.5f, 0);
        float d = thick * 1.25f;
        Rect knob{x - d * 0.5f, cy - d * 0.5f, d, d};
        pushPlate({knob.x, knob.y + thick * 0.08f, d, d}, {0, 0, 0, 0.35f}, d, 0);
        QuadSpec k;
        k.rect = knob;
        k.radius = d;
        k.color = s.disabled ? greyed(Color{1, 1, 1, 1}) : (sl.pressed() ? kAccent : Color{1, 1, 1, 1});
        pushQuad(k);
        QuadSpec ring = k;
        ring.color = kInk;
        ring.border = std::max(2.0f, d * 0.1f);
        pushQuad(ring);
    } else {
        float y0 = r.yMax() - thick * 0.5f, y1 = r.y + thick * 0.5f;  // GUI y grows down
        float y = dir == SliderDirection::BottomToTop ? y0 + (y1 - y0) * t : y1 - (y1 - y0) * t;
        float cx = r.x + r.width * 0.5f;
        bar = dir == SliderDirection::BottomToTop
                  ? Rect{cx - track * 0.5f, y, track, r.yMax() - thick * 0.25f - y}
                  : Rect{cx - track * 0.5f, r.y + thick * 0.25f, track, y - r.y - thick * 0.25f};
        pushPlate(bar, fillColor, track * 0.5f, 0);
        float d = thick * 1.25f;
        QuadSpec k;
        k.rect = {cx - d * 0.5f, y - d * 0.5f, d, d};
        k.radius = d;
        k.color = s.disabled ? greyed(Color{1, 1, 1, 1}) : (sl.pressed() ? kAccent : Color{1, 1, 1, 1});
        pushQuad(k);
        QuadSpec ring = k;
        ring.color = kInk;
        ring.border = std::max(2.0f, d * 0.1f);
        pushQuad(ring);
    }
}

void drawToggle(const Toggle& tg, const ItemState& s) {
    if (tg.graphic) return;  // its own picture shows the state
    Rect r = inset(s.rect, std::min(s.rect.width, s.rect.height) * 0.16f);
    if (tg.isOn()) {
        QuadSpec dot;
        dot.rect = r;
        dot.radius = kPlateRadius * s.scale * 0.6f;
        dot.color = s.disabled ? greyed(kOnGreen) : kOnGreen;
        pushQuad(dot);
        pushSprite("check", inset(r, r.width * 0.1f), Color{1, 1, 1, 1});
    } else {
        QuadSpec ring;
        ring.rect = r;
        ring.radius = kPlateRadius * s.scale * 0.6f;
        ring.border = std::max(2.0f, 4 * s.scale);
        ring.color = Color{kInk.r, kInk.g, kInk.b, 0.45f};
        pushQuad(ring);
    }
}

bool caretVisible() {
    Engine* e = Engine::currentOrNull();
    double t = e ? e->clock().unscaledTime : 0;
    return std::fmod(t, 1.0) < 0.5;  // blinks once a second
}

void drawFieldText(const TextField& field, const Text* style, Rect box, float scale,
                   const ItemState& s) {
    float px = style ? static_cast<float>(style->fontSize) * scale : box.height * 0.55f;
    bool bold = style ? style->bold : false;
    auto align = style ? static_cast<TextAlign>(style->alignment) : TextAlign::Left;
    Color c = stateColor(style ? style->color : kInk, s);
    Rect area = style ? box : inset(box, box.height * 0.2f);
    float endX = area.x;
    if (!field.text().empty())
        pushText(field.text(), px, bold, align, area, c, GuiMatrix::identity(), &endX);
    else if (align == TextAlign::Center)
        endX = area.x + area.width * 0.5f;
    else if (align == TextAlign::Right)
        endX = area.xMax();
    if (field.focused() && caretVisible()) {
        float h = Font::get(bold).lineHeight(px);
        QuadSpec caret;
        caret.rect = {endX + 1, area.y + (area.height - h) * 0.5f, std::max(2.0f, px * 0.08f), h};
        caret.color = c;
        pushQuad(caret);
    }
}

void drawItems(int width, int height) {
    const std::vector<UiItem>& list = UiSystem::relayout();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const UiItem& it = list[i];
        GameObject* g = it.object;
        if (!g || !it.handle) continue;
        ItemState s = stateOf(list, i, height);
        if (s.rect.width <= 0 && s.rect.height <= 0) continue;

        auto usable = [](const Component* c) { return c && c->enabled(); };
        const Drawables d = drawablesOf(*g);
        Image* img = d.image;
        if (usable(img)) drawImage(*img, s);
        RawImage* raw = d.raw;
        if (usable(raw)) drawRaw(*raw, s);
        Slider* sl = d.slider;
        if (usable(sl)) drawSlider(*sl, s);
        Toggle* tg = d.toggle;
        if (usable(tg)) drawToggle(*tg, s);
        DragArea* da = d.drag;
        if (usable(da) && da->dragging()) {
            QuadSpec glow;
            glow.rect = s.rect;
            glow.color = {1, 1, 1, 0.06f};
            pushQuad(glow);
        }
        TextField* field = d.field;
        if (usable(field)) {
            // Its text goes into the rect of a Text below it when there is one.
            bool hasText = false;
            for (std::size_t j = i + 1; j < list.size() && list[j].depth > it.depth; ++j)
                if (list[j].object && drawablesOf(*list[j].object).text &&
                    list[j].object->name() != "Placeholder")
                    hasText = true;
            if (!hasText) drawFieldText(*field, nullptr, s.rect, s.scale, s);
        }
        Text* text = d.text;
        if (usable(text)) {
            Selectable* w = it.widget.get();
            auto* owner = w && (kindsOf(*w) & kFieldKind) ? static_cast<TextField*>(w) : nullptr;
            if (owner && owner != field) {
                bool placeholder = g->name() == "Placeholder";
                if (placeholder) {
                    if (owner->text().empty() && !owner->focused())
                        pushText(text->text, static_cast<float>(text->fontSize) * s.scale, text->bold,
                                 static_cast<TextAlign>(text->alignment), s.rect,
                                 stateColor(text->color, s));
                } else {
                    drawFieldText(*owner, text, s.rect, s.scale, s);
                }
            } else if (!text->text.empty()) {
                pushText(text->text, static_cast<float>(text->fontSize) * s.scale, text->bold,
                         static_cast<TextAlign>(text->alignment), s.rect,
                         stateColor(text->color, s));
            }
        }
    }
    (void)width;
}

void drawGuiCommands() {
    for (const GuiCommand& c : Gui::commands()) {
        switch (c.kind) {
            case GuiCommandKind::Texture: {
                QuadSpec q;
                q.rect = c.rect;
                q.color = c.color;
                unsigned tex = c.texture ? ThumbnailRenderer::texture(c.texture) : 0;
                if (tex) {
                    q.mode = kImage;
                    q.texture = tex;
                    q.uv = {c.uv.x, 1 - c.uv.y - c.uv.height, c.uv.width, c.uv.height};
                }
                pushQuad(q, c.matrix);
                break;
            }
            case GuiCommandKind::Box: {
                QuadSpec q;
                q.rect = c.rect;
                q.color = c.color;
                q.radius = c.cornerRadius;
                pushQuad(q, c.matrix);
                break;
            }
            case GuiCommandKind::Label:
                pushText(c.text, c.fontSize, c.bold, c.align, c.rect, c.color, c.matrix);
                break;
        }
    }
}

bool ensureGl() {
    GlState& s = gls();
    if (s.programs[0]) return true;
    if (s.failed) return false;
    const char* mains[kProgramCount] = {kShapesMain, kTexturedMain, kRadialMain, kFlatMain, kPictureInsideMain};
    const char* names[kProgramCount] = {"interface shapes", "interface pictures", "interface fills",
                                        "interface flat insides", "interface picture insides"};
    for (int i = 0; i < kProgramCount; ++i) {
        std::string fragment = std::string(kFragmentHead) + mains[i];
        s.programs[i] = gl::compileProgram(names[i], kVertex, fragment.c_str(),
                                           "aPos,aUv,aColor,aLocal,aShape,aExtra");
        if (!s.programs[i]) {
            for (unsigned& p : s.programs)
                if (p) glDeleteProgram(p), p = 0;
            s.failed = true;
            return false;
        }
        s.uScreen[i] = glGetUniformLocation(s.programs[i], "uScreen");
        s.uImage[i] = glGetUniformLocation(s.programs[i], "uImage");
    }
    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vbo);
    glGenBuffers(1, &s.ibo);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    const GLsizei stride = sizeof(Vertex);
    auto attr = [&](GLuint loc, GLint n, std::size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    attr(0, 2, offsetof(Vertex, x));
    attr(1, 2, offsetof(Vertex, u));
    attr(2, 4, offsetof(Vertex, r));
    attr(3, 2, offsetof(Vertex, lx));
    attr(4, 4, offsetof(Vertex, hw));
    attr(5, 4, offsetof(Vertex, mode));
    glBindVertexArray(0);
    return true;
}

void ensureIndices(std::size_t quads) {
    GlState& s = gls();
    if (quads <= s.indexQuads) return;
    std::size_t n = std::max<std::size_t>(1024, s.indexQuads * 2);
    while (n < quads) n *= 2;
    std::vector<std::uint32_t> idx(n * 6);
    for (std::size_t q = 0; q < n; ++q) {
        auto b = static_cast<std::uint32_t>(q * 4);
        const std::uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy_n(quad, 6, &idx[q * 6]);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                 GL_STATIC_DRAW);
    s.indexQuads = n;
}

}  // namespace

void UiRenderer::render(int width, int height) {
    Frame& f = frame();
    f.vertices.clear();
    f.batches.clear();
    f.quads = 0;
    f.stats = {};
    ThumbnailRenderer::beginFrame();
    if (width <= 0 || height <= 0 || !ensureGl()) return;
    f.width = width;
    f.height = height;

    GlTextureOptions atlasOptions;
    atlasOptions.repeat = false;
    f.sprites = GlTextures::get(SpriteLibrary::atlas(), atlasOptions);
    GlTextureOptions glyphOptions;
    glyphOptions.repeat = false;
    glyphOptions.mipmaps = false;
    const TextureRef& glyphAtlas = Font::get(false).atlas();
    f.glyphTex = GlTextures::get(glyphAtlas, glyphOptions);

    auto build = [&] {
        f.batches.clear();
        f.quads = 0;
        if (Engine::currentOrNull()) drawItems(width, height);
        drawGuiCommands();
    };
    std::uint64_t generation = Font::get(false).layoutGeneration();
    build();
    // The glyph atlas was full and started over: texts laid out before that point the old way.
    if (Font::get(false).layoutGeneration() != generation) build();
    if (f.quads == 0) return;
    // Glyphs and sprites first drawn while laying out go up now, into the same GL textures.
    GlTextures::get(glyphAtlas, glyphOptions);
    GlTextures::get(SpriteLibrary::atlas(), atlasOptions);

    f.vertices.reserve(f.quads * 4);
    for (const Batch& b : f.batches) f.vertices.insert(f.vertices.end(), b.vertices.begin(), b.vertices.end());

    GlState& s = gls();
    glBindVertexArray(s.vao);
    ensureIndices(f.quads);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.vertices.size() * sizeof(Vertex)),
                 f.vertices.data(), GL_STREAM_DRAW);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    glActiveTexture(GL_TEXTURE0);
    int current = -1;
    bool blending = true;
    unsigned bound = 0;
    std::size_t first = 0;
    for (const Batch& b : f.batches) {
        std::size_t quads = b.vertices.size() / 4;
        if (quads == 0) continue;
        const int program = b.program == kOpaque ? kFlat : b.program;
        if (program != current) {
            current = program;
            glUseProgram(s.programs[current]);
            glUniform2f(s.uScreen[current], static_cast<float>(width), static_cast<float>(height));
            glUniform1i(s.uImage[current], 0);
        }
        const bool blend = b.program != kOpaque;
        if (blend != blending) {
            if (blend) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
            blending = blend;
        }
        unsigned tex = b.texture;
        if (tex != bound && b.program != kShapes && program != kFlat) {
            glBindTexture(GL_TEXTURE_2D, tex);
            bound = tex;
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(first * 6 * sizeof(std::uint32_t)));
        first += quads;
        ++f.stats.drawCalls;
    }
    f.stats.quads = f.quads;
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    gl::checkErrors("interface");
}

void UiRenderer::shutdown() {
    GlState& s = gls();
    for (unsigned p : s.programs)
        if (p) glDeleteProgram(p);
    if (s.vbo) glDeleteBuffers(1, &s.vbo);
    if (s.ibo) glDeleteBuffers(1, &s.ibo);
    if (s.vao) glDeleteVertexArrays(1, &s.vao);
    s = GlState{};
}

UiRenderStats UiRenderer::lastStats() { return frame().stats; }

}  // namespace kd
