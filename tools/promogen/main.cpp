// kestrala_promogen: paints the picture of the sample promotion the menu ships with, a 640 x 360
// poster of the studio's rally game, and writes it as a PNG file.
//
//   kestrala_promogen DIR           writes DIR/kestrala_rally.png
//   kestrala_promogen --check DIR   exits 0 when DIR/kestrala_rally.png is what it would write,
//                                   1 when it differs or is missing, 2 on a bad command line
//
// Everything is drawn by code on a canvas three times the size, then averaged down, so edges are
// smooth. The title uses the engine's font (DejaVu Sans Bold). The output only depends on this
// file and the font, so the check holds on every machine with the same font package.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/services/ImageCodec.h"
#include "platform/core/Log.h"
#include "platform/core/Texture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 640;  // pixels of the poster
constexpr int kHeight = 360;
constexpr int kScale = 3;  // canvas pixels per poster pixel, each way
constexpr const char* kFileName = "kestrala_rally.png";

struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb hex(std::uint32_t v) {
    return {static_cast<float>((v >> 16) & 255) / 255.f, static_cast<float>((v >> 8) & 255) / 255.f,
            static_cast<float>(v & 255) / 255.f};
}

Rgb mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

/// The supersampled canvas. Coordinates of the drawing functions are poster pixels (origin top
/// left, y down); each canvas pixel is tested at its own centre.
class Canvas {
public:
    static constexpr int W = kWidth * kScale;
    static constexpr int H = kHeight * kScale;

    Canvas() : px_(static_cast<std::size_t>(W) * H) {}

    /// Calls `paint(x, y, colour&)` for every canvas pixel, x and y in poster pixels.
    template <class F>
    void each(F paint) {
        for (int j = 0; j < H; ++j)
            for (int i = 0; i < W; ++i)
                paint((static_cast<float>(i) + 0.5f) / kScale,
                      (static_cast<float>(j) + 0.5f) / kScale,
                      px_[static_cast<std::size_t>(j) * W + i]);
    }

    /// Blends `c` over every pixel where `inside(x, y)` holds, with `alpha`, within the box.
    template <class F>
    void fill(float x0, float y0, float x1, float y1, Rgb c, float alpha, F inside) {
        const int i0 = std::max(0, static_cast<int>(std::floor(x0 * kScale)));
        const int i1 = std::min(W, static_cast<int>(std::ceil(x1 * kScale)));
        const int j0 = std::max(0, static_cast<int>(std::floor(y0 * kScale)));
        const int j1 = std::min(H, static_cast<int>(std::ceil(y1 * kScale)));
        for (int j = j0; j < j1; ++j)
            for (int i = i0; i < i1; ++i) {
                const float x = (static_cast<float>(i) + 0.5f) / kScale;
                const float y = (static_cast<float>(j) + 0.5f) / kScale;
                if (inside(x, y)) blend(i, j, c, alpha);
            }
    }

    void rect(float x0, float y0, float x1, float y1, Rgb c, float alpha = 1) {
        fill(x0, y0, x1, y1, c, alpha, [](float, float) { return true; });
    }
    void circle(float cx, float cy, float r, Rgb c, float alpha = 1) {
        fill(cx - r, cy - r, cx + r, cy + r, c, alpha,
             [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
    }
    /// A rectangle with rounded corners of radius `r`.
    void roundRect(float x0, float y0, float x1, float y1, float r, Rgb c, float alpha = 1) {
        fill(x0, y0, x1, y1, c, alpha, [=](float x, float y) {
            const float qx = std::max({x0 + r - x, 0.f, x - (x1 - r)});
            const float qy = std::max({y0 + r - y, 0.f, y - (y1 - r)});
            return qx * qx + qy * qy <= r * r;
        });
    }
    /// A convex polygon, corners in order (either turn).
    void polygon(const std::vector<std::pair<float, float>>& pts, Rgb c, float alpha = 1) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto [x, y] : pts) {
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
        fill(x0, y0, x1, y1, c, alpha, [&pts](float x, float y) {
            int sign = 0;
            for (std::size_t k = 0; k < pts.size(); ++k) {
                auto [ax, ay] = pts[k];
                auto [bx, by] = pts[(k + 1) % pts.size()];
                const float cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
                const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
                if (s == 0) continue;
                if (sign == 0) sign = s;
                if (s != sign) return false;
            }
            return true;
        });
    }

    /// Draws `text` in the engine's font, `px` poster pixels high, centred on `cx`, top at `top`.
    bool text(const std::string& text, bool bold, float px, float cx, float top, Rgb c,
              float alpha = 1) {
        kd::Font& font = kd::Font::get(bold);
        if (!font.loaded()) return false;
        std::vector<kd::GlyphQuad> quads;
        const kd::Vec2 size = font.layout(text, px * kScale, quads);
        const kd::TextureRef& atlas = font.atlas();
        atlas->ensurePixels();
        const float ox = cx * kScale - size.x / 2, oy = top * kScale;
        for (const kd::GlyphQuad& q : quads) {
            const int i0 = std::max(0, static_cast<int>(std::floor(ox + q.x0)));
            const int i1 = std::min(W, static_cast<int>(std::ceil(ox + q.x1)));
            const int j0 = std::max(0, static_cast<int>(std::floor(oy + q.y0)));
            const int j1 = std::min(H, static_cast<int>(std::ceil(oy + q.y1)));
            for (int j = j0; j < j1; ++j)
                for (int i = i0; i < i1; ++i) {
                    const float fx = (static_cast<float>(i) + 0.5f - ox - q.x0) / (q.x1 - q.x0);
                    const float fy = (static_cast<float>(j) + 0.5f - oy - q.y0) / (q.y1 - q.y0);
                    if (fx < 0 || fx > 1 || fy < 0 || fy > 1) continue;
                    const float cover =
                        coverage(*atlas, q.u0 + (q.u1 - q.u0) * fx, q.v0 + (q.v1 - q.v0) * fy);
                    if (cover > 0) blend(i, j, c, alpha * cover);
                }
        }
        return true;
    }

    /// The poster: each pixel the mean of its kScale x kScale canvas pixels.
    kd::TextureRef downsample() const {
        auto t = std::make_shared<kd::Texture>();
        t->name = kFileName;
        t->width = kWidth;
        t->height = kHeight;
        t->rgba.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                Rgb sum;
                for (int j = 0; j < kScale; ++j)
                    for (int i = 0; i < kScale; ++i) {
                        const Rgb& p =
                            px_[static_cast<std::size_t>(y * kScale + j) * W + (x * kScale + i)];
                        sum.r += p.r;
                        sum.g += p.g;
                        sum.b += p.b;
                    }
                const float n = kScale * kScale;
                std::uint8_t* out = &t->rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
                out[0] = toByte(sum.r / n);
                out[1] = toByte(sum.g / n);
                out[2] = toByte(sum.b / n);
                out[3] = 255;
            }
        return t;
    }

private:
    void blend(int i, int j, Rgb c, float alpha) {
        Rgb& p = px_[static_cast<std::size_t>(j) * W + i];
        p = mix(p, c, alpha);
    }
    static std::uint8_t toByte(float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    }
    /// The atlas' coverage (alpha) at texture coordinates u, v (v = 0 at the top), bilinear.
    static float coverage(const kd::Texture& atlas, float u, float v) {
        const float x = u * static_cast<float>(atlas.width) - 0.5f;
        const float y = v * static_cast<float>(atlas.height) - 0.5f;
        const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
        const float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
        auto at = [&atlas](int px, int py) -> float {
            if (px < 0 || py < 0 || px >= atlas.width || py >= atlas.height) return 0;
            return atlas.rgba[(static_cast<std::size_t>(py) * atlas.width + px) * 4 + 3] / 255.f;
        };
        const float top = at(xi, yi) * (1 - fx) + at(xi + 1, yi) * fx;
        const float bottom = at(xi, yi + 1) * (1 - fx) + at(xi + 1, yi + 1) * fx;
        return top * (1 - fy) + bottom * fy;
    }

    std::vector<Rgb> px_;
};

constexpr float kPi = 3.14159265f;

void paintLandscape(Canvas& c) {
    const Rgb skyTop = hex(0x173a6e), skyLow = hex(0xf6a95c), sun = hex(0xffe08a);
    const Rgb farHill = hex(0x6a5a8c), farHillLow = hex(0x8a6f96);
    const Rgb hill = hex(0x3f8a3c), hillLow = hex(0x2b6330);
    const Rgb field = hex(0x7aa53f), fieldLow = hex(0x5d8a30);
    const float sunX = 478, sunY = 150;

    c.each([&](float x, float y, Rgb& p) {
        // Sky with the low sun's glow.
        p = mix(skyTop, skyLow, smooth(20, 215, y));
        const float d = std::sqrt((x - sunX) * (x - sunX) + (y - sunY) * (y - sunY));
        p = mix(p, sun, 0.55f * (1 - smooth(30, 150, d)));
        if (d < 34) p = mix(p, sun, 1 - smooth(32, 34, d));

        // Far mountains, then the green hills, then the fields before the road.
        const float far = 178 + 24 * std::sin(x * 0.012f + 1.1f) +
                          11 * std::sin(x * 0.041f + 0.3f) + 5 * std::sin(x * 0.13f);
        if (y > far) p = mix(farHill, farHillLow, smooth(far, 240, y));
        const float near = 214 + 16 * std::sin(x * 0.008f + 2.0f) + 7 * std::sin(x * 0.029f + 0.5f);
        if (y > near) p = mix(hill, hillLow, smooth(near, 270, y));
        const float meadow = 262 + 4 * std::sin(x * 0.02f);
        if (y > meadow) p = mix(field, fieldLow, smooth(meadow, 300, y));
    });

    // Pines along the hills: a trunk and three stacked triangles each.
    for (int k = 0; k < 14; ++k) {
        const float x =
            18 + static_cast<float>(k) * 47 + 9 * std::sin(static_cast<float>(k) * 2.3f);
        const float base =
            224 + 16 * std::sin(x * 0.008f + 2.0f) + 7 * std::sin(x * 0.029f + 0.5f) + 10;
        const float h = 26 + 8 * std::sin(static_cast<float>(k) * 1.7f);
        const Rgb green =
            mix(hex(0x1f4d2a), hex(0x2c6a35), 0.5f + 0.5f * std::sin(static_cast<float>(k)));
        c.rect(x - 1.5f, base - 4, x + 1.5f, base + 3, hex(0x4a3222));
        for (int t = 0; t < 3; ++t) {
            const float top = base - h + static_cast<float>(t) * h * 0.22f;
            const float w = h * (0.22f + 0.08f * static_cast<float>(t));
            c.polygon({{x, top}, {x + w, top + h * 0.45f}, {x - w, top + h * 0.45f}}, green);
        }
    }

    // The dirt road across the picture, with its ruts and stones at the edges.
    const Rgb dirt = hex(0xc48a52), dirtDark = hex(0x9a6a3c);
    c.fill(0, 286, kWidth, kHeight, dirt, 1, [](float x, float y) {
        return y > 292 + 3 * std::sin(x * 0.05f) && y < 350 + 2 * std::sin(x * 0.07f + 1);
    });
    c.fill(0, 300, kWidth, 345, dirtDark, 0.55f, [](float x, float y) {
        const float r1 = 318 + 1.5f * std::sin(x * 0.03f),
                    r2 = 334 + 1.5f * std::sin(x * 0.025f + 2);
        return std::fabs(y - r1) < 2.2f || std::fabs(y - r2) < 2.2f;
    });
    for (int k = 0; k < 40; ++k) {
        const float x = static_cast<float>(k) * 16.3f + 5 * std::sin(static_cast<float>(k) * 3.1f);
        const float y = (k % 2 ? 294.f : 348.f) + 2 * std::sin(static_cast<float>(k));
        c.circle(x, y, 2.2f + static_cast<float>(k % 3) * 0.6f, hex(0x8c7a66));
    }
    // The grass strip in front of the road.
    c.fill(0, 344, kWidth, kHeight, hex(0x4f7a2a), 1,
           [](float x, float y) { return y > 350 + 2 * std::sin(x * 0.07f + 1); });
}

void paintCar(Canvas& c) {
    const Rgb body = hex(0xd8262e), bodyDark = hex(0x9e1a21), stripe = hex(0xf5f1e8);
    const Rgb glass = hex(0x23324d), glassLight = hex(0x6f86a8), black = hex(0x151515);
    const Rgb rim = hex(0xc9ccd1), rimDark = hex(0x7d8288), dust = hex(0xe2c39a);
    const float rearWheel = 222, frontWheel = 396, wheelY = 318, tyreR = 29;

    // Dust thrown up behind the car, and the speed lines.
    for (int k = 0; k < 9; ++k) {
        const float t = static_cast<float>(k);
        c.circle(rearWheel - 40 - t * 15, wheelY + 2 - t * 3.5f - 6 * std::sin(t * 1.9f),
                 14 + t * 2.6f, dust, 0.42f - t * 0.035f);
    }
    for (int k = 0; k < 4; ++k) {
        const float y = 246 + static_cast<float>(k) * 15;
        c.roundRect(60 - static_cast<float>(k) * 18, y, 140 - static_cast<float>(k) * 8, y + 2.5f,
                    1.2f, hex(0xffffff), 0.5f);
    }

    // The shadow, the body, the cabin and its windows.
    c.fill(170, 336, 460, 352, hex(0x5a3d22), 0.45f, [](float x, float y) {
        const float dx = (x - 312) / 148, dy = (y - 344) / 7;
        return dx * dx + dy * dy <= 1;
    });
    c.roundRect(168, 270, 458, 326, 14, body);
    c.polygon({{442, 272}, {470, 292}, {470, 318}, {444, 326}}, body);   // the nose
    c.polygon({{246, 272}, {276, 228}, {372, 228}, {414, 272}}, body);   // the cabin
    c.rect(168, 312, 470, 326, bodyDark);                                // the sill
    c.polygon({{258, 268}, {282, 236}, {318, 236}, {318, 268}}, glass);  // rear window
    c.polygon({{326, 268}, {326, 236}, {366, 236}, {398, 268}}, glass);  // front window
    c.polygon({{290, 240}, {300, 240}, {284, 264}, {274, 264}}, glassLight, 0.7f);
    c.polygon({{340, 240}, {348, 240}, {334, 264}, {326, 264}}, glassLight, 0.6f);
    c.rect(160, 250, 200, 258, bodyDark);  // the wing
    c.rect(176, 258, 182, 272, bodyDark);
    c.rect(168, 284, 470, 292, stripe);  // the stripe
    c.rect(168, 294, 470, 297, hex(0x1b2f6b));
    c.circle(312, 303, 12, stripe);                // the number
    c.rect(462, 280, 472, 290, hex(0xffe27a));     // headlight
    c.rect(166, 280, 172, 290, hex(0xff5040));     // tail light
    c.roundRect(398, 256, 412, 264, 2, bodyDark);  // mirror

    // Wheels: tyre, rim, spokes and hub.
    for (float wx : {rearWheel, frontWheel}) {
        c.circle(wx, wheelY, tyreR + 4, bodyDark);  // the arch
        c.circle(wx, wheelY, tyreR, black);
        c.circle(wx, wheelY, tyreR * 0.62f, rim);
        for (int s = 0; s < 5; ++s) {
            const float a = static_cast<float>(s) * 2 * kPi / 5 + 0.3f;
            const float ex = wx + std::cos(a) * tyreR * 0.58f,
                        ey = wheelY + std::sin(a) * tyreR * 0.58f;
            const float nx = -std::sin(a) * 2.2f, ny = std::cos(a) * 2.2f;
            c.polygon({{wx + nx, wheelY + ny},
                       {ex + nx, ey + ny},
                       {ex - nx, ey - ny},
                       {wx - nx, wheelY - ny}},
                      rimDark);
        }
        c.circle(wx, wheelY, tyreR * 0.16f, rimDark);
    }
}

bool paintTitle(Canvas& c) {
    const Rgb shadow = hex(0x10172a), white = hex(0xffffff), gold = hex(0xffc83d);
    c.roundRect(150, 98, 490, 103, 2.5f, gold);
    bool ok = c.text("KESTRALA RALLY", true, 54, 322, 30, shadow, 0.75f);
    ok = ok && c.text("KESTRALA RALLY", true, 54, 320, 27, white);
    ok = ok && c.text("OFF-ROAD RACING", true, 19, 321, 111, shadow, 0.6f);
    ok = ok && c.text("OFF-ROAD RACING", true, 19, 320, 110, gold);
    ok = ok && c.text("7", true, 19, 312, 292, hex(0x1b2f6b));  // the car's number
    return ok;
}

int usage() {
    std::cerr << "usage: kestrala_promogen DIR | kestrala_promogen --check DIR\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check")
            check = true;
        else if (dir.empty() && !a.empty() && a[0] != '-')
            dir = a;
        else
            return usage();
    }
    if (dir.empty()) return usage();

    kd::Log::setEcho(false);
    Canvas canvas;
    paintLandscape(canvas);
    paintCar(canvas);
    if (!paintTitle(canvas)) {
        std::cerr << "kestrala_promogen: the font is missing (install fonts-dejavu-core)\n";
        return 2;
    }
    kd::Result<std::string> png = kd::ImageCodec::encodePng(*canvas.downsample());
    if (!png) {
        std::cerr << "kestrala_promogen: " << png.error() << "\n";
        return 2;
    }

    const fs::path file = fs::path(dir) / kFileName;
    if (check) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        if (!in || s.str() != png.value()) {
            std::cerr << file.string() << " is not current: run kestrala_promogen " << dir << "\n";
            return 1;
        }
        return 0;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << png.value();
    out.close();
    if (!out) {
        std::cerr << "kestrala_promogen: cannot write " << file.string() << "\n";
        return 2;
    }
    std::cout << "wrote " << file.string() << " (" << kWidth << " x " << kHeight << ")\n";
    return 0;
}
