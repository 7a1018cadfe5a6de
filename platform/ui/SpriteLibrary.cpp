/*
 * Draws the interface's icons in code and serves each one as its own texture or as a cell of a
 * shared atlas. Shapes are distance functions that combine into new shapes; a Painter samples them
 * at each pixel and blends the result into a float image. The Library holds the recorded drawings
 * in a list whose order fixes the atlas cells, and runs a drawing when its picture is first
 * requested. Drawings added before the library exists wait in a separate list; later ones cause
 * the atlas to be laid out again.
 */
#include "platform/ui/SpriteLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/core/Math.h"

namespace kd {

namespace sprite {
namespace {
constexpr float kPi = 3.14159265358979f;
float len(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
}  // namespace

// Distance from the centre less the radius: negative inside, 0 on the edge, positive outside. The
// other shapes keep the same sign rule, which is what lets them be combined.
SpriteShape circle(Vec2 c, float r) {
    return [=](Vec2 p) { return len(p - c) - r; };
}
// The radius runs along the middle of the band, so radius 0.3 with thickness 0.1 covers 0.25 to
// 0.35 from the centre.
SpriteShape ring(Vec2 c, float r, float thickness) {
    return [=](Vec2 p) { return std::fabs(len(p - c) - r) - thickness * 0.5f; };
}
// `half` is half of the full outer size. Rounding cuts into the corners and does not make the box
// larger.
SpriteShape box(Vec2 c, Vec2 half, float radius) {
    return [=](Vec2 p) {
        // Folding by absolute value lets one corner stand for all four. q is measured from the
        // inner box that is left once the radius is taken off each side.
        Vec2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
        Vec2 o{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        // The first term counts outside the inner box, the second inside it. At the centre of a
        // box with half size 0.3 and radius 0.1, q is -0.2 on both axes and the result is 0 - 0.2
        // - 0.1 = -0.3.
        return len(o) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}
// A line with round ends; `width` is its full thickness.
SpriteShape segment(Vec2 a, Vec2 b, float width) {
    return [=](Vec2 p) {
        Vec2 pa = p - a, ba = b - a;
        // h is how far along the line the nearest point lies, held to 0..1 so that points past an
        // end measure to that end. The small floor avoids dividing by zero when both ends
        // coincide, which leaves a dot.
        float h = math::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-9f), 0.0f, 1.0f);
        return len(pa - ba * h) - width * 0.5f;
    };
}
// The size of the result is the distance to the nearest edge, and its sign comes from counting how
// many edges a ray towards +x crosses. The winding direction of the points does not matter.
SpriteShape polygon(std::vector<Vec2> v) {
    return [v = std::move(v)](Vec2 p) {
        float d = 1e9f;
        bool inside = false;
        // j trails i and starts at the last point, so the outline closes without repeating the
        // first one. An empty list skips the loop and counts as outside everywhere.
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            Vec2 e = v[j] - v[i], w = p - v[i];
            float h = math::clamp(dot(w, e) / std::max(dot(e, e), 1e-9f), 0.0f, 1.0f);
            d = std::min(d, len(w - e * h));
            // An edge counts only when its ends lie on different sides of the ray's height. This
            // also rules out horizontal edges, so the division below cannot be by zero.
            if ((v[i].y > p.y) != (v[j].y > p.y) &&
                p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                inside = !inside;
        }
        return inside ? -d : d;
    };
}
// The smaller distance wins, so a point inside either shape is inside the union.
SpriteShape unite(SpriteShape a, SpriteShape b) {
    return [=](Vec2 p) { return std::min(a(p), b(p)); };
}
// Negating b swaps its inside and outside; the larger distance then keeps only what lies in a and
// not in b.
SpriteShape subtract(SpriteShape a, SpriteShape b) {
    return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}
SpriteShape intersect(SpriteShape a, SpriteShape b) {
    return [=](Vec2 p) { return std::max(a(p), b(p)); };
}
// Turns the sample point backwards instead of the shape, so the shape itself appears turned by
// `degrees`. As y points down this is clockwise: at 90 degrees the point (0.87, 0.5) reads the
// shape at (0.5, 0.13) about the centre, so the top moves to the right.
SpriteShape rotated(SpriteShape s, Vec2 c, float degrees) {
    float r = -degrees * kPi / 180.0f, cs = std::cos(r), sn = std::sin(r);
    return [=](Vec2 p) {
        Vec2 d = p - c;
        return s(Vec2{c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs});
    };
}
}  // namespace sprite

namespace {

constexpr float kPi = 3.14159265358979f;

// Shapes are written in sprite units: (0, 0) top left, (1, 1) bottom right, y down. A shape is a
// signed distance (negative inside), so edges are anti-aliased from the distance to them.
using Shape = SpriteShape;
using sprite::box;
using sprite::circle;
using sprite::intersect;
using sprite::polygon;
using sprite::ring;
using sprite::rotated;
using sprite::segment;
using sprite::subtract;
using sprite::unite;

/// A star of `points` tips around `c`, outer radius r, inner radius ri.
Shape star(Vec2 c, float r, float ri, int points = 5) {
    // Tips and inner corners alternate, starting with a tip straight up at -90 degrees. Five tips
    // give ten points, 36 degrees apart.
    std::vector<Vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        float a = -kPi / 2 + static_cast<float>(i) * kPi / static_cast<float>(points);
        float rr = (i % 2) ? ri : r;
        v.push_back({c.x + std::cos(a) * rr, c.y + std::sin(a) * rr});
    }
    return polygon(std::move(v));
}
/// Sound waves: arcs right of `c` at the given radii.
Shape waves(Vec2 c, std::initializer_list<float> radii, float width) {
    // Starts from a shape that is far outside everywhere, so the first union yields just the first
    // ring.
    Shape s = [](Vec2) { return 1e9f; };
    for (float r : radii) s = unite(s, ring(c, r, width));
    // The triangle opens to the right by 0.9 up and down for each 1 across, about 42 degrees
    // either way, and cuts the full rings down to arcs.
    return intersect(s, polygon({c, {c.x + 1, c.y - 0.9f}, {c.x + 1, c.y + 0.9f}}));
}

struct Rgba {
    float r, g, b, a;
};
constexpr Rgba kWhite{1, 1, 1, 1};

/// A sprite being drawn: straight alpha, shapes composited over each other.
struct Painter final : SpritePainter {
    TextureRef tex;
    // Rows run from the top, and the image starts as all zeros, which is fully transparent.
    std::vector<float> px;  // r, g, b, a per pixel

    Painter() : px(static_cast<std::size_t>(SpriteLibrary::kSize) * SpriteLibrary::kSize * 4, 0) {}

    // Blends one shape over what is already drawn, so the order of calls decides what ends up on
    // top.
    void fill(const Shape& s, Rgba c) {
        const int n = SpriteLibrary::kSize;
        const float inv = 1.0f / static_cast<float>(n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Samples at the pixel's centre, hence the half.
                float d = s({(static_cast<float>(x) + 0.5f) * inv, (static_cast<float>(y) + 0.5f) * inv});
                // Multiplying by n turns the distance into pixels, giving an edge one pixel wide:
                // half a pixel inside is full coverage, exactly on the edge is 0.5, and half a
                // pixel outside is none.
                float cov = math::clamp01(0.5f - d * static_cast<float>(n));
                if (cov <= 0) continue;
                float sa = c.a * cov;
                float* p = &px[(static_cast<std::size_t>(y) * n + x) * 4];
                float da = p[3];
                // Colours are stored unmultiplied, so the weighted sum has to be divided by the
                // new alpha. Alpha 0.5 over alpha 0.5 gives 0.75, with the new colour weighing 0.5
                // / 0.75, or two thirds.
                float oa = sa + da * (1 - sa);
                // A fully transparent colour over an empty pixel would divide by zero below.
                if (oa <= 0) continue;
                for (int k = 0; k < 3; ++k) {
                    float sc = k == 0 ? c.r : (k == 1 ? c.g : c.b);
                    p[k] = (sc * sa + p[k] * da * (1 - sa)) / oa;
                }
                p[3] = oa;
            }
    }

    // Drawings passed to SpriteLibrary::add see only the SpritePainter interface and arrive here;
    // the built-in ones call the Rgba overload directly.
    void fill(const SpriteShape& s, Color c) override { fill(s, Rgba{c.r, c.g, c.b, c.a}); }

    /// Clears the shape's area back to transparent (holes).
    void cut(const Shape& s) override {
        const int n = SpriteLibrary::kSize;
        const float inv = 1.0f / static_cast<float>(n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float d = s({(static_cast<float>(x) + 0.5f) * inv, (static_cast<float>(y) + 0.5f) * inv});
                float cov = math::clamp01(0.5f - d * static_cast<float>(n));
                // Only alpha is reduced and the colour stays, so a half-covered edge pixel keeps
                // its colour at half its alpha. Later fills can paint into the hole again.
                px[(static_cast<std::size_t>(y) * n + x) * 4 + 3] *= 1 - cov;
            }
    }

    /// The finished texture. Transparent pixels take their neighbours' colour so filtering
    /// does not pull a fringe of another colour into the edges.
    TextureRef finish(const std::string& name) {
        const int n = SpriteLibrary::kSize;
        auto t = std::make_shared<Texture>();
        t->name = name;
        t->width = t->height = n;
        t->rgba.resize(static_cast<std::size_t>(n) * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float* p = &px[(static_cast<std::size_t>(y) * n + x) * 4];
                float r = p[0], g = p[1], b = p[2];
                // Only the colour is replaced here; the alpha written below is still 0. Results go
                // to the texture and not back to px, so colour spreads outwards by a single pixel.
                if (p[3] <= 0.0f) {
                    float sr = 0, sg = 0, sb = 0, w = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            int xx = x + dx, yy = y + dy;
                            if (xx < 0 || yy < 0 || xx >= n || yy >= n) continue;
                            const float* q = &px[(static_cast<std::size_t>(yy) * n + xx) * 4];
                            // Weighting by alpha keeps empty neighbours from contributing their
                            // meaningless colour.
                            sr += q[0] * q[3], sg += q[1] * q[3], sb += q[2] * q[3], w += q[3];
                        }
                    // With no visible neighbour the pixel becomes transparent white.
                    if (w > 0) r = sr / w, g = sg / w, b = sb / w;
                    else r = g = b = 1;
                }
                std::uint8_t* o = &t->rgba[(static_cast<std::size_t>(y) * n + x) * 4];
                o[0] = static_cast<std::uint8_t>(std::lround(math::clamp01(r) * 255));
                o[1] = static_cast<std::uint8_t>(std::lround(math::clamp01(g) * 255));
                o[2] = static_cast<std::uint8_t>(std::lround(math::clamp01(b) * 255));
                o[3] = static_cast<std::uint8_t>(std::lround(math::clamp01(p[3]) * 255));
            }
        t->touch();
        return t;
    }
};

// One named sprite: the recorded drawing, its picture once drawn, and its place in the atlas.
struct Entry {
    std::string name;
    std::function<void(Painter&)> draw;
    TextureRef texture;  ///< null until first asked for
    // The sprite's part of the atlas in 0..1, without the empty border. It is set by layout() even
    // for sprites not drawn yet, and changes when the atlas grows.
    Rect uv;
};

// Appends the built-in drawings. An entry's position in the list is also its atlas cell.
void drawAll(std::vector<Entry>& out) {
    // Recorded now, drawn when first asked for: the drawings capture what they use by value.
    auto add = [&](const char* name, std::function<void(Painter&)> draw) {
        Entry e;
        e.name = name;
        e.draw = std::move(draw);
        out.push_back(std::move(e));
    };
    const Vec2 C{0.5f, 0.5f};
    const Rgba gold{1.0f, 0.78f, 0.16f, 1}, goldDark{0.85f, 0.55f, 0.05f, 1};

    add("rounded", [=](Painter& p) { p.fill(box(C, {0.48f, 0.48f}, 0.2f), kWhite); });
    add("circle", [=](Painter& p) { p.fill(circle(C, 0.48f), kWhite); });
    add("lock", [=](Painter& p) {
        // The box keeps the ring only between y 0.1 and 0.5, leaving an arch whose legs run into
        // the body, which starts at 0.42.
        p.fill(intersect(ring({0.5f, 0.42f}, 0.2f, 0.09f), box({0.5f, 0.3f}, {0.3f, 0.2f})), kWhite);
        p.fill(box({0.5f, 0.66f}, {0.3f, 0.24f}, 0.06f), kWhite);
        p.cut(unite(circle({0.5f, 0.62f}, 0.06f), segment({0.5f, 0.62f}, {0.5f, 0.76f}, 0.05f)));
    });
    add("star", [=](Painter& p) {
        // The larger dark star goes first; the smaller gold one leaves it showing as an outline.
        p.fill(star({0.5f, 0.53f}, 0.47f, 0.2f), goldDark);
        p.fill(star({0.5f, 0.53f}, 0.37f, 0.155f), gold);
    });
    add("star_empty", [=](Painter& p) {
        p.fill(subtract(star({0.5f, 0.53f}, 0.47f, 0.2f), star({0.5f, 0.535f}, 0.33f, 0.135f)),
               kWhite);
    });
    add("coin", [=](Painter& p) {
        p.fill(circle(C, 0.46f), goldDark);
        p.fill(circle(C, 0.38f), gold);
        p.fill(ring(C, 0.3f, 0.035f), goldDark);
        p.fill(star(C, 0.2f, 0.085f), Rgba{1.0f, 0.93f, 0.55f, 1});
    });
    add("arrow_left", [=](Painter& p) {
        p.fill(polygon({{0.08f, 0.5f}, {0.52f, 0.1f}, {0.52f, 0.32f}, {0.9f, 0.32f}, {0.9f, 0.68f},
                        {0.52f, 0.68f}, {0.52f, 0.9f}}),
               kWhite);
    });
    // The left arrow with each x replaced by 1 - x.
    add("arrow_right", [=](Painter& p) {
        p.fill(polygon({{0.92f, 0.5f}, {0.48f, 0.1f}, {0.48f, 0.32f}, {0.1f, 0.32f}, {0.1f, 0.68f},
                        {0.48f, 0.68f}, {0.48f, 0.9f}}),
               kWhite);
    });
    add("arrow_up", [=](Painter& p) {
        p.fill(polygon({{0.5f, 0.08f}, {0.9f, 0.52f}, {0.68f, 0.52f}, {0.68f, 0.9f}, {0.32f, 0.9f},
                        {0.32f, 0.52f}, {0.1f, 0.52f}}),
               kWhite);
    });
    add("arrow_down", [=](Painter& p) {
        p.fill(polygon({{0.5f, 0.92f}, {0.9f, 0.48f}, {0.68f, 0.48f}, {0.68f, 0.1f}, {0.32f, 0.1f},
                        {0.32f, 0.48f}, {0.1f, 0.48f}}),
               kWhite);
    });
    auto gear = [=](Painter& p) {
        Shape g = circle(C, 0.31f);
        // Each tooth spans y 0.03 to 0.23 before turning, and the disc's top is at 0.19, so the
        // teeth overlap the disc and leave no gap.
        for (int i = 0; i < 8; ++i)
            g = unite(g, rotated(box({0.5f, 0.13f}, {0.075f, 0.1f}, 0.02f), C, 45.0f * i));
        p.fill(subtract(g, circle(C, 0.13f)), kWhite);
    };
    add("gear", gear);
    add("settings", gear);
    add("pedal", [=](Painter& p) {
        p.fill(box(C, {0.28f, 0.44f}, 0.1f), kWhite);
        // Five slots at y 0.24, 0.37, 0.5, 0.63 and 0.76. A corner radius equal to the half height
        // gives them round ends.
        for (int i = 0; i < 5; ++i)
            p.cut(box({0.5f, 0.24f + 0.13f * static_cast<float>(i)}, {0.18f, 0.03f}, 0.03f));
    });
    add("brake", [=](Painter& p) {
        p.fill(box(C, {0.42f, 0.3f}, 0.1f), kWhite);
        for (int i = 0; i < 3; ++i)
            p.cut(box({0.5f, 0.35f + 0.15f * static_cast<float>(i)}, {0.3f, 0.035f}, 0.035f));
    });
    add("steering_wheel", [=](Painter& p) {
        const Rgba rim{0.2f, 0.22f, 0.27f, 1}, spoke{0.36f, 0.38f, 0.45f, 1};
        // Painted from back to front: the hub circles come after the spokes and cover the place
        // where they meet.
        p.fill(ring(C, 0.4f, 0.13f), rim);
        p.fill(ring(C, 0.42f, 0.035f), Rgba{0.42f, 0.45f, 0.53f, 1});
        p.fill(segment({0.14f, 0.5f}, {0.86f, 0.5f}, 0.1f), spoke);
        p.fill(segment(C, {0.5f, 0.86f}, 0.11f), spoke);
        p.fill(circle(C, 0.15f), rim);
        p.fill(circle(C, 0.09f), Rgba{0.85f, 0.2f, 0.16f, 1});
        // The straight-ahead mark at the top of the rim.
        p.fill(box({0.5f, 0.1f}, {0.05f, 0.075f}, 0.02f), Rgba{0.93f, 0.16f, 0.12f, 1});
    });
    add("car", [=](Painter& p) {
        Shape body = unite(box({0.5f, 0.6f}, {0.44f, 0.12f}, 0.07f),
                           polygon({{0.24f, 0.5f}, {0.34f, 0.3f}, {0.66f, 0.3f}, {0.8f, 0.5f}}));
        Shape wheels = unite(circle({0.27f, 0.73f}, 0.11f), circle({0.73f, 0.73f}, 0.11f));
        // The arches are cut at radius 0.15 and the wheels filled at 0.11, which leaves a gap of
        // 0.04 around each wheel.
        p.fill(subtract(body, unite(circle({0.27f, 0.73f}, 0.15f), circle({0.73f, 0.73f}, 0.15f))),
               kWhite);
        p.cut(polygon({{0.33f, 0.48f}, {0.39f, 0.35f}, {0.49f, 0.35f}, {0.49f, 0.48f}}));
        p.cut(polygon({{0.53f, 0.48f}, {0.53f, 0.35f}, {0.63f, 0.35f}, {0.72f, 0.48f}}));
        p.fill(wheels, kWhite);
    });
    add("horn", [=](Painter& p) {
        // A trumpet horn: a narrow pipe opening into a wide bell, with sound waves.
        p.fill(unite(box({0.18f, 0.5f}, {0.1f, 0.05f}, 0.03f),
                     polygon({{0.26f, 0.45f}, {0.52f, 0.3f}, {0.58f, 0.2f}, {0.58f, 0.8f},
                              {0.52f, 0.7f}, {0.26f, 0.55f}})),
               kWhite);
        p.fill(waves({0.6f, 0.5f}, {0.13f, 0.25f}, 0.055f), kWhite);
    });
    // Shared by the two speaker sprites, which differ only in what stands to the right: waves or a
    // cross.
    auto speakerBody = [](Painter& p) {
        p.fill(unite(box({0.2f, 0.5f}, {0.09f, 0.12f}, 0.02f),
                     polygon({{0.22f, 0.38f}, {0.48f, 0.16f}, {0.48f, 0.84f}, {0.22f, 0.62f}})),
               kWhite);
    };
    add("speaker", [=](Painter& p) {
        speakerBody(p);
        p.fill(waves({0.5f, 0.5f}, {0.16f, 0.3f}, 0.065f), kWhite);
    });
    add("speaker_off", [=](Painter& p) {
        speakerBody(p);
        p.fill(unite(segment({0.6f, 0.36f}, {0.86f, 0.64f}, 0.07f),
                     segment({0.6f, 0.64f}, {0.86f, 0.36f}, 0.07f)),
               kWhite);
    });
    add("play", [=](Painter& p) {
        p.fill(polygon({{0.3f, 0.16f}, {0.84f, 0.5f}, {0.3f, 0.84f}}), kWhite);
    });
    add("pause", [=](Painter& p) {
        p.fill(unite(box({0.34f, 0.5f}, {0.1f, 0.33f}, 0.03f), box({0.66f, 0.5f}, {0.1f, 0.33f}, 0.03f)),
               kWhite);
    });
    add("close", [=](Painter& p) {
        p.fill(unite(segment({0.22f, 0.22f}, {0.78f, 0.78f}, 0.13f),
                     segment({0.22f, 0.78f}, {0.78f, 0.22f}, 0.13f)),
               kWhite);
    });
    add("check", [=](Painter& p) {
        p.fill(unite(segment({0.18f, 0.52f}, {0.42f, 0.76f}, 0.14f),
                     segment({0.42f, 0.76f}, {0.84f, 0.26f}, 0.14f)),
               kWhite);
    });
    add("plus", [=](Painter& p) {
        p.fill(unite(segment({0.2f, 0.5f}, {0.8f, 0.5f}, 0.15f), segment({0.5f, 0.2f}, {0.5f, 0.8f}, 0.15f)),
               kWhite);
    });
    add("minus", [=](Painter& p) { p.fill(segment({0.2f, 0.5f}, {0.8f, 0.5f}, 0.15f), kWhite); });
    add("camera", [=](Painter& p) {
        p.fill(unite(box({0.5f, 0.57f}, {0.42f, 0.27f}, 0.07f), box({0.5f, 0.28f}, {0.14f, 0.07f}, 0.03f)),
               kWhite);
        // The hole has to be cut before the lens is filled, or it would erase the lens. The radii
        // 0.17 and 0.1 leave a clear ring between them.
        p.cut(circle({0.5f, 0.57f}, 0.17f));
        p.fill(circle({0.5f, 0.57f}, 0.1f), kWhite);
    });
    add("fuel", [=](Painter& p) {
        p.fill(box({0.4f, 0.55f}, {0.22f, 0.35f}, 0.05f), kWhite);
        p.cut(box({0.4f, 0.38f}, {0.13f, 0.1f}, 0.02f));
        p.fill(unite(segment({0.62f, 0.42f}, {0.78f, 0.5f}, 0.06f),
                     unite(segment({0.78f, 0.5f}, {0.78f, 0.78f}, 0.06f),
                           segment({0.78f, 0.3f}, {0.78f, 0.5f}, 0.06f))),
               kWhite);
    });
    add("home", [=](Painter& p) {
        p.fill(polygon({{0.5f, 0.12f}, {0.92f, 0.5f}, {0.8f, 0.5f}, {0.8f, 0.88f}, {0.2f, 0.88f},
                        {0.2f, 0.5f}, {0.08f, 0.5f}}),
               kWhite);
        p.cut(box({0.5f, 0.74f}, {0.09f, 0.15f}, 0.02f));
    });
    add("restart", [=](Painter& p) {
        // The triangle removes the ring's upper right part. The arrow head drawn next starts at
        // that gap, centred on y 0.2, where the middle of the band passes the top.
        Shape arc = subtract(ring(C, 0.3f, 0.11f), polygon({C, {0.5f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.3f}}));
        p.fill(arc, kWhite);
        p.fill(polygon({{0.5f, 0.04f}, {0.72f, 0.2f}, {0.5f, 0.36f}}), kWhite);
    });
    add("trophy", [=](Painter& p) {
        p.fill(polygon({{0.26f, 0.16f}, {0.74f, 0.16f}, {0.7f, 0.4f}, {0.56f, 0.56f}, {0.44f, 0.56f},
                        {0.3f, 0.4f}}),
               gold);
        // Each box keeps mainly the outer side of its ring, so the handles do not show across the
        // cup.
        p.fill(intersect(ring({0.26f, 0.3f}, 0.1f, 0.05f), box({0.2f, 0.3f}, {0.1f, 0.2f})), gold);
        p.fill(intersect(ring({0.74f, 0.3f}, 0.1f, 0.05f), box({0.8f, 0.3f}, {0.1f, 0.2f})), gold);
        p.fill(box({0.5f, 0.66f}, {0.05f, 0.1f}), goldDark);
        p.fill(box({0.5f, 0.82f}, {0.2f, 0.06f}, 0.02f), goldDark);
    });
    add("cart", [=](Painter& p) {
        p.fill(polygon({{0.22f, 0.3f}, {0.86f, 0.3f}, {0.76f, 0.62f}, {0.3f, 0.62f}}), kWhite);
        p.fill(segment({0.08f, 0.2f}, {0.22f, 0.2f}, 0.06f), kWhite);
        p.fill(segment({0.22f, 0.2f}, {0.32f, 0.66f}, 0.06f), kWhite);
        p.fill(unite(circle({0.36f, 0.8f}, 0.07f), circle({0.72f, 0.8f}, 0.07f)), kWhite);
    });
    // A film camera with a play mark on its body: rewarded videos.
    add("video", [=](Painter& p) {
        p.fill(unite(box({0.4f, 0.5f}, {0.3f, 0.22f}, 0.07f),
                     polygon({{0.66f, 0.5f}, {0.92f, 0.3f}, {0.92f, 0.7f}})),
               kWhite);
        p.cut(polygon({{0.32f, 0.38f}, {0.53f, 0.5f}, {0.32f, 0.62f}}));
    });
    // The link buttons' marks, white for a coloured round plate.
    add("facebook", [=](Painter& p) {
        // The box keeps the ring's upper left quarter, a bend from the stem at x 0.55 to the top
        // bar at y 0.23; both are the ring's centre less its radius of 0.17.
        Shape hook = intersect(ring({0.72f, 0.4f}, 0.17f, 0.13f), box({0.6f, 0.27f}, {0.12f, 0.14f}));
        p.fill(unite(unite(segment({0.55f, 0.4f}, {0.55f, 0.9f}, 0.13f), hook),
                     unite(segment({0.71f, 0.23f}, {0.8f, 0.23f}, 0.13f), segment({0.38f, 0.53f}, {0.76f, 0.53f}, 0.12f))),
               kWhite);
    });
    add("instagram", [=](Painter& p) {
        p.fill(subtract(box(C, {0.38f, 0.38f}, 0.13f), box(C, {0.29f, 0.29f}, 0.06f)), kWhite);
        p.fill(ring(C, 0.15f, 0.085f), kWhite);
        p.fill(circle({0.71f, 0.29f}, 0.045f), kWhite);
    });
    add("youtube", [=](Painter& p) {
        p.fill(box(C, {0.42f, 0.3f}, 0.11f), kWhite);
        p.cut(polygon({{0.41f, 0.34f}, {0.65f, 0.5f}, {0.41f, 0.66f}}));
    });
    add("more_games", [=](Painter& p) {
        // Starts as an empty shape and gathers four squares, with i % 2 as the column and i / 2 as
        // the row; i = 3 is centred at 0.69, 0.69.
        Shape grid = [](Vec2) { return 1e9f; };
        for (int i = 0; i < 4; ++i)
            grid = unite(grid, box({0.31f + 0.38f * static_cast<float>(i % 2), 0.31f + 0.38f * static_cast<float>(i / 2)},
                                   {0.15f, 0.15f}, 0.05f));
        p.fill(grid, kWhite);
    });
}

constexpr int kCell = SpriteLibrary::kSize + 8;  // 4 empty pixels around each sprite in the atlas
// The column count is fixed, so the atlas grows only by rows and a sprite keeps its pixel position
// when others are appended.
constexpr int kColumns = 8;

// Owns the entries and the atlas they share. layout() and paint() take no lock themselves: add()
// and drawn() call them with the mutex held, and a std::mutex cannot be locked twice by one
// thread.
struct Library {
    std::vector<Entry> entries;
    TextureRef atlas;
    std::mutex mutex;  // guards drawing on first use

    // Only the layout is made here: each sprite is drawn (into its texture and its cell of the
    // atlas) the first time it is asked for, so a screen pays only for what it shows.
    Library() {
        // The built-in drawings go in first, so they win over a waiting addition of the same name.
        drawAll(entries);
        for (Entry& e : added()) {
            if (!find(e.name)) entries.push_back(std::move(e));
        }
        added().clear();
        atlas = std::make_shared<Texture>();
        atlas->name = "sprite atlas";
        // Its pixels are only a copy of the drawn sprites: the renderer lets them go once they
        // are uploaded (7 MB at 1088 x 1768), and they are painted again for the next change.
        atlas->refill = [this](Texture&) {
            // paint() reads the entries and rewrites the atlas pixels, which drawn() and add()
            // also change under this lock.
            std::lock_guard<std::mutex> lock(mutex);
            paint();
        };
        layout();
    }

    /// Drawings added before the library was first used wait here.
    static std::vector<Entry>& added() {
        // A static inside a function is created on the first call, so additions made during static
        // initialisation find the list ready.
        static std::vector<Entry> list;
        return list;
    }

    /// Sizes the atlas for every entry and puts each drawn sprite back into its cell.
    void layout() {
        // Rounds up to whole rows: 41 entries in 8 columns need (41 + 7) / 8 = 6.
        int rows = (static_cast<int>(entries.size()) + kColumns - 1) / kColumns;
        atlas->width = kColumns * kCell;
        atlas->height = rows * kCell;
        const int n = SpriteLibrary::kSize;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The 4 skips the cell's empty border. With 128-pixel sprites a cell is 136 wide, so
            // entry 9, in column 1 and row 1, starts at 140, 140.
            int x0 = static_cast<int>(i % kColumns) * kCell + 4;
            int y0 = static_cast<int>(i / kColumns) * kCell + 4;
            float w = static_cast<float>(atlas->width), h = static_cast<float>(atlas->height);
            entries[i].uv = {static_cast<float>(x0) / w, static_cast<float>(y0) / h,
                             static_cast<float>(n) / w, static_cast<float>(n) / h};
        }
        // A set `fill` stands for pixels that were let go, and the repaint below brings them all
        // back.
        atlas->fill = nullptr;
        paint();
        atlas->touch();
    }

    /// The atlas's pixels: transparent white with each drawn sprite in its cell.
    void paint() {
        atlas->rgba.assign(static_cast<std::size_t>(atlas->width) * atlas->height * 4, 0);
        // White rather than black under zero alpha, so filtering that reaches into the empty
        // border does not darken a sprite's edge.
        for (std::size_t i = 0; i < atlas->rgba.size(); i += 4)
            atlas->rgba[i] = atlas->rgba[i + 1] = atlas->rgba[i + 2] = 255;
        // Sprites not yet drawn leave their cells blank until drawn() copies them in.
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].texture) copyIntoAtlas(i);
    }

    // Needs entry i to have its texture and the atlas pixels to be at full size. The cell position
    // must be worked out as in layout(), or the uv would point elsewhere.
    void copyIntoAtlas(std::size_t i) {
        const int n = SpriteLibrary::kSize;
        const Entry& e = entries[i];
        int x0 = static_cast<int>(i % kColumns) * kCell + 4;
        int y0 = static_cast<int>(i / kColumns) * kCell + 4;
        // Copies row by row because an atlas row is longer than a sprite row.
        for (int y = 0; y < n; ++y)
            std::copy_n(&e.texture->rgba[static_cast<std::size_t>(y) * n * 4], n * 4,
                        &atlas->rgba[(static_cast<std::size_t>(y0 + y) * atlas->width + x0) * 4]);
    }

    // A plain search in list order that takes no lock, as add() calls it with the mutex already
    // held.
    Entry* find(std::string_view name) {
        for (Entry& e : entries)
            if (e.name == name) return &e;
        return nullptr;
    }

    /// The entry of `name` with its picture drawn, or null for an unknown name.
    Entry* drawn(std::string_view name) {
        Entry* e = find(name);
        if (!e) return nullptr;
        std::lock_guard<std::mutex> lock(mutex);
        // A sprite is drawn once; later requests end here.
        if (e->texture) return e;
        Painter p;
        e->draw(p);
        // The texture is stored before the possible repaint below, so that paint() includes the
        // new sprite.
        e->texture = p.finish(e->name);
        if (atlas->fill) {  // let go after its last upload: painted again, with this sprite
            atlas->fill = nullptr;
            paint();
        }
        // The entry's offset in the list is its cell number.
        copyIntoAtlas(static_cast<std::size_t>(e - entries.data()));
        atlas->touch();
        return e;
    }
};

// Set once the library exists, so a late addition knows to lay the atlas out again.
Library* gLibrary = nullptr;

Library& lib() {
    // Building the library here, on first use, takes in the additions made so far.
    static Library l;  // thread-safe first use
    gLibrary = &l;
    return l;
}

}  // namespace

// Returns false, changing nothing, when the name is found in the list being searched. Before the
// library exists that is the waiting list alone; afterwards it is the full set of entries.
bool SpriteLibrary::add(std::string name, std::function<void(SpritePainter&)> draw) {
    Entry e;
    e.name = std::move(name);
    // This function takes the SpritePainter base, and a Painter can be passed to it because it
    // derives from that.
    e.draw = std::move(draw);
    if (!gLibrary) {
        for (const Entry& w : Library::added())
            if (w.name == e.name) return false;
        Library::added().push_back(std::move(e));
        return true;
    }
    Library& l = *gLibrary;
    // Held through the new layout, so the entry list and the atlas change together.
    std::lock_guard<std::mutex> lock(l.mutex);
    if (l.find(e.name)) return false;
    l.entries.push_back(std::move(e));
    // An extra row makes the atlas taller and so changes the vertical uv of the sprites already
    // there. Rectangles fetched earlier with atlasRect() then have to be fetched again.
    l.layout();
    return true;
}

// Draws the sprite if needed; an unknown name gives null.
TextureRef SpriteLibrary::texture(std::string_view name) {
    const Entry* e = lib().drawn(name);
    return e ? e->texture : nullptr;
}

// The texture object stays the same for the library's life; drawing and layout change its contents
// in place.
const TextureRef& SpriteLibrary::atlas() { return lib().atlas; }

bool SpriteLibrary::atlasRect(std::string_view name, Rect& uv) {
    // Goes through drawn() and not find(), so the cell holds its picture by the time the caller
    // gets the rectangle. For an unknown name `uv` is left as it was.
    const Entry* e = lib().drawn(name);
    if (!e) return false;
    uv = e->uv;
    return true;
}

// Looks only at the names, so asking does not cause a drawing.
bool SpriteLibrary::has(std::string_view name) { return lib().find(name) != nullptr; }

// Names come in atlas cell order, including sprites that have not been drawn.
std::vector<std::string> SpriteLibrary::names() {
    std::vector<std::string> out;
    for (const Entry& e : lib().entries) out.push_back(e.name);
    return out;
}

}  // namespace kd
