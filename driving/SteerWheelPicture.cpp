#include "driving/SteerWheelPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "driving/steer.h"
#include "platform/core/Math.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/SpriteLibrary.h"

namespace SteerWheelPicture {
namespace {

using kd::Vec2;

// Shapes in picture units: (0, 0) top left, (1, 1) bottom right, y down; a shape is a signed
// distance, negative inside, so every edge is anti-aliased from its distance.
using Shape = kd::SpriteShape;

constexpr float kPi = 3.14159265358979f;
constexpr Vec2 kCentre{0.5f, 0.5f};

using kd::sprite::circle;
using kd::sprite::polygon;
using kd::sprite::ring;

/// Both shapes; cheaper than the library's for the wheel's many thin rings.
Shape intersect(Shape a, Shape b) {
    return [=](Vec2 p) {
        // Well outside the first shape the second cannot matter.
        const float da = a(p);
        return da > 0.01f ? da : std::max(da, b(p));
    };
}
/// The part of the plane within `halfWidth` degrees of the direction `degrees` (0 is up,
/// clockwise positive), seen from the centre: a wedge, as a signed angular distance scaled to
/// picture units at the rim.
Shape wedge(float degrees, float halfWidth) {
    return [=](Vec2 p) {
        Vec2 d = p - kCentre;
        float a = std::atan2(d.x, -d.y) * 180 / kPi;  // 0 up, clockwise
        float off = std::fabs(std::remainder(a - degrees, 360.0f));
        return (off - halfWidth) * kPi / 180 * 0.42f;
    };
}
/// Dashes round the centre: `halfWidth` degrees of every `period` degrees, starting at the top.
Shape dashes(float period, float halfWidth) {
    return [=](Vec2 p) {
        Vec2 d = p - kCentre;
        float a = std::atan2(d.x, -d.y) * 180 / kPi;
        float off = std::fabs(std::remainder(a, period));
        return (off - halfWidth) * kPi / 180 * 0.42f;
    };
}
/// The box round a point list.
kd::Rect boundsOf(const std::vector<Vec2>& v) {
    float x0 = 1, y0 = 1, x1 = 0, y1 = 0;
    for (Vec2 p : v) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
/// Mirror image of a point list about the vertical centre line.
std::vector<Vec2> mirrored(std::vector<Vec2> v) {
    for (Vec2& p : v) p.x = 1 - p.x;
    return v;
}

struct Rgba {
    float r, g, b, a;
};
using Paint = std::function<Rgba(Vec2)>;

Paint flat(Rgba c) {
    return [=](Vec2) { return c; };
}
/// Lighter towards the top left, as if lit from there: `base` scaled from `dark` to `light`.
Paint lit(Rgba base, float dark, float light) {
    return [=](Vec2 p) {
        float t = std::clamp(0.5f - (p.x - 0.5f) * 0.6f - (p.y - 0.5f) * 0.9f, 0.0f, 1.0f);
        float k = dark + (light - dark) * t;
        return Rgba{base.r * k, base.g * k, base.b * k, base.a};
    };
}

/// A picture being drawn: straight alpha, shapes composited over each other.
struct Painter {
    int n;
    std::vector<float> px;  // r, g, b, a per pixel

    explicit Painter(int size) : n(size), px(static_cast<std::size_t>(size) * size * 4, 0) {}

    /// Paints `s` in `paint`, looking only at pixels inside `bounds` (picture units).
    void fill(const Shape& s, const Paint& paint, kd::Rect bounds = {0, 0, 1, 1}, float alpha = 1) {
        const float inv = 1.0f / static_cast<float>(n);
        const int x0 = std::max(0, static_cast<int>(bounds.x * n) - 2);
        const int y0 = std::max(0, static_cast<int>(bounds.y * n) - 2);
        const int x1 = std::min(n, static_cast<int>(bounds.xMax() * n) + 2);
        const int y1 = std::min(n, static_cast<int>(bounds.yMax() * n) + 2);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Vec2 p{(static_cast<float>(x) + 0.5f) * inv, (static_cast<float>(y) + 0.5f) * inv};
                float cov = std::clamp(0.5f - s(p) * static_cast<float>(n), 0.0f, 1.0f);
                if (cov <= 0) continue;
                Rgba c = paint(p);
                float sa = c.a * cov * alpha;
                float* d = &px[(static_cast<std::size_t>(y) * n + x) * 4];
                float da = d[3];
                float oa = sa + da * (1 - sa);
                if (oa <= 0) continue;
                const float src[3] = {c.r, c.g, c.b};
                for (int k = 0; k < 3; ++k) d[k] = (src[k] * sa + d[k] * da * (1 - sa)) / oa;
                d[3] = oa;
            }
    }

    kd::TextureRef finish() const {
        auto t = std::make_shared<kd::Texture>();
        t->name = steer::kBuiltInPicture;
        t->width = n;
        t->height = n;
        t->rgba.resize(px.size());
        for (std::size_t i = 0; i < px.size(); ++i)
            t->rgba[i] = static_cast<std::uint8_t>(std::lround(std::clamp(px[i], 0.0f, 1.0f) * 255));
        // Transparent pixels keep the rim's colour, so filtering at the edge shows no dark halo.
        for (std::size_t i = 0; i < px.size(); i += 4)
            if (t->rgba[i + 3] == 0) t->rgba[i] = t->rgba[i + 1] = t->rgba[i + 2] = 40;
        t->touch();
        return t;
    }
};

void draw(Painter& p) {
    const Rgba leather{0.16f, 0.16f, 0.18f, 1};
    const Rgba stitch{0.72f, 0.72f, 0.75f, 1};
    const Rgba metal{0.78f, 0.8f, 0.84f, 1};
    const Rgba carbon{0.2f, 0.21f, 0.24f, 1};
    const Rgba red{0.9f, 0.14f, 0.1f, 1};
    const float rimR = 0.405f, rimT = 0.11f;

    // A soft shadow under the whole wheel lifts it off the road behind.
    for (int i = 0; i < 4; ++i)
        p.fill(ring({0.5f, 0.515f}, rimR, rimT + 0.02f * static_cast<float>(i)),
               flat({0, 0, 0, 1}), {0, 0, 1, 1}, 0.09f);

    // The rim: leather, lit from the top left, thicker at the two thumb grips.
    p.fill(ring(kCentre, rimR, rimT), lit(leather, 0.75f, 1.9f));
    for (float side : {-62.0f, 62.0f})
        p.fill(intersect(ring(kCentre, rimR - 0.004f, rimT + 0.035f), wedge(side, 17)),
               lit(leather, 0.9f, 2.2f));
    // A thin highlight along the rim's outer top edge.
    p.fill(intersect(ring(kCentre, rimR + rimT * 0.32f, 0.012f), wedge(-20, 60)),
           flat({1, 1, 1, 1}), {0, 0, 1, 0.6f}, 0.22f);
    // Stitches along both edges of the rim, dashed.
    for (float r : {rimR - rimT * 0.33f, rimR + rimT * 0.33f})
        p.fill(intersect(ring(kCentre, r, 0.006f), dashes(5, 1.4f)), flat(stitch), {0, 0, 1, 1}, 0.8f);

    // The straight-ahead mark at the top of the rim.
    p.fill(intersect(ring(kCentre, rimR, rimT + 0.006f), wedge(0, 4.5f)), flat(red), {0.44f, 0.02f, 0.12f, 0.12f});

    // Three spokes: left, right (slightly below the horizontal) and down.
    const std::vector<Vec2> left{{0.39f, 0.47f}, {0.13f, 0.5f}, {0.125f, 0.59f}, {0.38f, 0.6f}};
    const std::vector<Vec2> down{{0.44f, 0.6f}, {0.56f, 0.6f}, {0.535f, 0.89f}, {0.465f, 0.89f}};
    for (const auto& v : {left, mirrored(left), down}) p.fill(polygon(v), lit(carbon, 0.8f, 1.6f), boundsOf(v));
    // Brushed metal inserts on the spokes.
    const std::vector<Vec2> leftInsert{{0.38f, 0.5f}, {0.16f, 0.525f}, {0.16f, 0.56f}, {0.37f, 0.565f}};
    const std::vector<Vec2> downInsert{{0.475f, 0.63f}, {0.525f, 0.63f}, {0.512f, 0.86f}, {0.488f, 0.86f}};
    for (const auto& v : {leftInsert, mirrored(leftInsert), downInsert})
        p.fill(polygon(v), lit(metal, 0.75f, 1.15f), boundsOf(v));

    // The hub, a bevelled disc, and its badge.
    const Vec2 hub{0.5f, 0.535f};
    p.fill(circle(hub, 0.15f), lit(carbon, 0.6f, 1.3f), {0.3f, 0.33f, 0.4f, 0.4f});
    p.fill(ring(hub, 0.143f, 0.012f), lit(metal, 0.6f, 1.2f), {0.3f, 0.33f, 0.4f, 0.4f});
    p.fill(circle(hub, 0.06f), lit(red, 0.85f, 1.2f), {0.4f, 0.43f, 0.2f, 0.2f});
    p.fill(ring(hub, 0.06f, 0.01f), flat({0.95f, 0.95f, 0.97f, 1}), {0.4f, 0.43f, 0.2f, 0.2f});
}

}  // namespace

kd::TextureRef paint() {
    Painter p(kSize);
    draw(p);
    return p.finish();
}

void install() {
    static const bool installed = [] {
        // Sized now, painted when first drawn: headless runs never pay for the pixels.
        kd::TextureLibrary::registerGenerator(steer::kBuiltInPicture, [] {
            auto t = std::make_shared<kd::Texture>();
            t->width = kSize;
            t->height = kSize;
            t->fill = [](kd::Texture& tex) {
                kd::TextureRef made = paint();
                tex.rgba = std::move(made->rgba);
                tex.touch();
            };
            return t;
        });
        return true;
    }();
    (void)installed;
}

namespace {
// Before main: a scene may draw the wheel from its first frame on.
const bool kInstalled = (install(), true);
}  // namespace

}  // namespace SteerWheelPicture
