/*
 * Computes the patterns for body wraps, mud flaps, flags and three surface finishes from formulas,
 * with no image files. Registration ties a name such as "cover_7" to a small generator; the
 * generator turns its 1-based index into a pattern and colours, and hands paint() a function that
 * gives the colour at one point. Covers and mud flaps take both pattern and colours from the
 * zero-based index by remainder and division, and partTextureName() repeats that arithmetic to
 * describe the same design in words. The order of the enums, name lists and colour tables is
 * therefore shared state: moving an entry in one of them changes or mislabels existing designs.
 */
#include "garage/look/PartTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Math.h"
#include "platform/render/TextureLibrary.h"

namespace kd {

namespace {

struct Rgb {
    float r, g, b;
};

// The clamp keeps the result between the two colours even when t falls outside 0..1.
Rgb mix(Rgb a, Rgb b, float t) {
    t = math::clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

/// A texture of w x h pixels whose colour at (u, v) in 0..1 (v down) comes from `pixel`. The
/// pixels are painted when the picture is first drawn: the menu names every wrap and flap, and
/// painting them all at load would hold up the menu's start.
TextureRef paint(int w, int h, std::function<Rgb(float u, float v)> pixel) {
    // The function is moved into the closure because painting happens after this call has
    // returned.
    return Texture::painted(w, h, [pixel = std::move(pixel)](float u, float v) {
        const Rgb c = pixel(u, v);
        return Vec3{c.r, c.g, c.b};
    });
}

// Rounds down rather than towards zero, so negative input still lands in the period: fract(-0.25)
// is 0.75. The waves, the mesh and the burnt finish can all pass negative values. For a tiny
// negative x, rounding can give exactly 1.
float fract(float x) {
    return x - std::floor(x);
}

// Repeatable pseudo-random value in 0..1 for a grid point. The arithmetic is unsigned so that
// overflow wraps, which would be undefined for signed ints. The same point and seed give the same
// value, so a design looks alike each time it is painted.
float hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

/// Value noise that repeats every `period` cells (so the texture tiles).
float tileNoise(float u, float v, int period, int seed) {
    const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
    // Grid points wrap round at the period, and adding it once more before the second remainder
    // handles negative ones. With period 4, the right neighbour of cell 3 is point 4, which
    // becomes point 0, so the tile's right edge meets its left.
    auto at = [&](int i, int j) {
        return hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    // Smoothstep weights: the slope is zero at the grid points, which hides the creases that plain
    // linear blending leaves between cells. For example 0.25 becomes 0.0625 * 2.5 = 0.156.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    return math::lerp(math::lerp(at(xi, yi), at(xi + 1, yi), sx),
                      math::lerp(at(xi, yi + 1), at(xi + 1, yi + 1), sx), sy);
}

// Three layers of noise, each twice as fine as the one before and with its own seed. The weights
// add up to 1, so the sum stays in 0..1 and the thresholds in wrapInk() can rely on that range.
float fbm(float u, float v, int seed) {
    return 0.5f * tileNoise(u, v, 4, seed) + 0.3f * tileNoise(u, v, 8, seed + 1) +
           0.2f * tileNoise(u, v, 16, seed + 2);
}

float step(float edge, float x) {
    return x >= edge ? 1.0f : 0.0f;
}

// ---- covers ---------------------------------------------------------------------------------

enum class Wrap {
    Camo,
    Carbon,
    Checker,
    Flames,
    Tiger,
    Zebra,
    Dots,
    Hexagons,
    Gradient,
    Tartan,
    Splatter,
    Stripes,
    Digital,
    Diagonal,
    Waves,
    Stars,
    Scales,
    Chevrons
};
// Must equal the number of Wrap enumerators, since k % kWraps is cast straight to Wrap. The names
// below have to follow the enumerators' order.
constexpr int kWraps = 18;
const std::array<const char*, kWraps> kWrapNames = {
    "Camouflage",   "Carbon weave",     "Checker",  "Flames", "Tiger",    "Zebra",
    "Polka dots",   "Hexagons",         "Gradient", "Tartan", "Splatter", "Racing stripes",
    "Digital camo", "Diagonal stripes", "Waves",    "Stars",  "Scales",   "Chevrons"};

// Ink colours of the second and third rounds (the first is a neutral grey).
const std::array<Rgb, 18> kInks = {{{0.85f, 0.25f, 0.15f},
                                    {0.2f, 0.45f, 0.9f},
                                    {0.95f, 0.7f, 0.1f},
                                    {0.25f, 0.7f, 0.3f},
                                    {0.6f, 0.25f, 0.8f},
                                    {0.1f, 0.65f, 0.7f},
                                    {0.95f, 0.45f, 0.1f},
                                    {0.8f, 0.2f, 0.5f},
                                    {0.35f, 0.35f, 0.35f},
                                    {0.55f, 0.3f, 0.15f},
                                    {0.15f, 0.3f, 0.6f},
                                    {0.9f, 0.15f, 0.2f},
                                    {0.4f, 0.55f, 0.2f},
                                    {0.2f, 0.2f, 0.25f},
                                    {0.1f, 0.5f, 0.85f},
                                    {0.9f, 0.8f, 0.2f},
                                    {0.3f, 0.6f, 0.5f},
                                    {0.75f, 0.35f, 0.6f}}};
// Parallel to kInks: both are indexed with inkOf(k), so they must be reordered together.
const std::array<const char*, 18> kInkNames = {
    "red",   "blue", "gold",    "green", "purple", "teal", "orange", "pink", "grey",
    "brown", "navy", "scarlet", "olive", "black",  "sky",  "yellow", "jade", "rose"};

/// Amount of ink at (u, v) for a wrap: 0 the light ground, 1 the ink, 0.5 a middle tone.
float wrapInk(Wrap w, float u, float v, int seed) {
    // Repeat counts are whole numbers, and staggered or alternating rows come in even numbers, so
    // that opposite edges of the tile match. A count such as 7.5 would show a seam wherever the
    // wrap repeats.
    switch (w) {
        case Wrap::Camo: {
            const float n = fbm(u, v, seed);
            // Two thresholds cut the smooth noise into three flat levels, like patches of
            // camouflage.
            return n > 0.6f ? 1.0f : n > 0.47f ? 0.5f : 0.0f;
        }
        case Wrap::Carbon: {
            const float cu = fract(u * 16), cv = fract(v * 16);
            // Neighbouring cells alternate between threads that bulge along u and threads that
            // bulge along v, which gives the over-and-under look.
            const int cell = (static_cast<int>(u * 16) + static_cast<int>(v * 16)) % 2;
            const float weave = cell ? std::sin(cu * kPi) : std::sin(cv * kPi);
            return 0.2f + 0.4f * weave;
        }
        case Wrap::Checker:
            return static_cast<float>((static_cast<int>(u * 8) + static_cast<int>(v * 8)) % 2);
        case Wrap::Flames: {
            // Height of the flame tips, between about 0.19 and 0.77 of the tile. The two sines
            // have 3 and 7 whole waves across u, so the outline joins up at the sides.
            const float h = 0.42f + 0.14f * std::sin(2 * kPi * 3 * u) +
                            0.09f * std::sin(2 * kPi * 7 * u + 1.3f) + 0.12f * fbm(u, v, seed);
            const float up = 1 - v;  // height above the tile's bottom
            // The thin strip at the top is inked because it touches the solid bottom of the tile
            // above when the wrap repeats; without it a line of ground would show there.
            if (v < 0.05f || up < h * 0.55f) return 1.0f;
            return up < h ? 0.5f : 0.0f;
        }
        case Wrap::Tiger: {
            // The phase runs along u, so the stripes run along v; the inner sine bends them and
            // the noise roughens them by up to 3 radians.
            const float s = std::sin(2 * kPi * (u * 5 + 0.35f * std::sin(2 * kPi * v * 2)) +
                                     3 * fbm(u, v, seed));
            // A threshold above zero makes the stripes narrower than the gaps, at about 31% of a
            // sine's period. The zebra below cuts at zero, for bands and gaps of about equal
            // width.
            return s > 0.55f ? 1.0f : 0.0f;
        }
        case Wrap::Zebra: {
            const float s = std::sin(2 * kPi * (v * 6 + 0.25f * std::sin(2 * kPi * u * 3)) +
                                     2 * fbm(u, v, seed));
            return s > 0.0f ? 1.0f : 0.0f;
        }
        case Wrap::Dots: {
            const float cu =
                fract(u * 8 + 0.5f * static_cast<float>(static_cast<int>(v * 8) % 2)) - 0.5f;
            const float cv = fract(v * 8) - 0.5f;
            // 0.09 is the squared radius, so a dot reaches 0.3 of a cell from its centre and stays
            // clear of its neighbours.
            return cu * cu + cv * cv < 0.09f ? 1.0f : 0.0f;
        }
        case Wrap::Hexagons: {
            // Distance to the nearest centre of a hexagonal lattice, drawn as outlines.
            const float sx = u * 8, sy = v * 8;
            // Larger than any distance met below, so the first centre tested always replaces it.
            float best = 9, second = 9;
            const int j0 = static_cast<int>(std::floor(sy)), i0 = static_cast<int>(std::floor(sx));
            for (int j = j0 - 1; j <= j0 + 2; ++j)
                for (int i = i0 - 1; i <= i0 + 2; ++i) {
                    // Odd rows are shifted by half a cell. The double remainder matters for row
                    // -1, reached when the point is in row 0: -1 % 2 is -1 in C++, and adding 2
                    // makes it odd again.
                    const float cx = static_cast<float>(i) + ((j % 2 + 2) % 2 ? 0.5f : 0.0f);
                    const float cy = static_cast<float>(j);
                    const float d = std::hypot(sx - cx, sy - cy);
                    if (d < best) {
                        // The old nearest centre becomes the second nearest, so it has to be saved
                        // before best is overwritten.
                        second = best;
                        best = d;
                    } else if (d < second) {
                        second = d;
                    }
                }
            // Ink lies where the two nearest centres are almost equally far, that is along the
            // border between two cells. Halfway between centres 0 and 1 the difference is 0; at
            // 0.4 it is 0.6 - 0.4 = 0.2, already ground.
            return second - best < 0.1f ? 1.0f : 0.0f;
        }
        case Wrap::Gradient:
            // Rises from 0 at the top to 1 in the middle and falls back to 0, so the repeat has no
            // hard edge.
            return 1 - std::fabs(2 * v - 1);
        case Wrap::Tartan: {
            const float a = step(0.5f, fract(u * 4)) * 0.5f + step(0.85f, fract(u * 8)) * 0.5f;
            const float b = step(0.5f, fract(v * 4)) * 0.5f + step(0.85f, fract(v * 8)) * 0.5f;
            // Crossing bands add up: one band gives 0.3, two crossing give 0.6, and where the thin
            // lines join in on both axes the 1.2 is cut to 1.
            return std::min(1.0f, (a + b) * 0.6f);
        }
        case Wrap::Splatter: {
            const float n = tileNoise(u, v, 16, seed) * 0.6f + tileNoise(u, v, 32, seed + 5) * 0.4f;
            return n > 0.68f ? 1.0f : 0.0f;
        }
        case Wrap::Stripes: {
            // Two broad bands, 0.31..0.45 and 0.55..0.69, with a thin line between them at the
            // centre. They depend on u alone and so run the full length of v.
            const float x = fract(u);
            return (std::fabs(x - 0.38f) < 0.07f || std::fabs(x - 0.62f) < 0.07f) ? 1.0f
                   : std::fabs(x - 0.5f) < 0.015f                                 ? 0.5f
                                                                                  : 0.0f;
        }
        case Wrap::Digital: {
            // Coordinates are snapped to a 32 x 32 grid before the noise is read, so each block
            // gets one value and keeps square edges.
            const float n = tileNoise(std::floor(u * 32) / 32, std::floor(v * 32) / 32, 8, seed);
            return n > 0.6f ? 1.0f : n > 0.45f ? 0.5f : 0.0f;
        }
        case Wrap::Diagonal:
            return step(0.5f, fract((u + v) * 6));
        case Wrap::Waves:
            return step(0.5f, fract(v * 5 + 0.12f * std::sin(2 * kPi * u * 3)));
        case Wrap::Stars: {
            const float cu = fract(u * 4) - 0.5f, cv = fract(v * 4) - 0.5f;
            const float r = std::hypot(cu, cv), a = std::atan2(cv, cu);
            // The radius limit swings five times round the circle between 0.36 and 1 times 0.32,
            // which draws five points. The quarter-turn phase puts one of them straight up, as v
            // grows downwards.
            const float edge = 0.32f * (0.68f + 0.32f * std::cos(5 * a + kPi * 0.5f));
            return r < edge ? 1.0f : 0.0f;
        }
        case Wrap::Scales: {
            const float row = std::floor(v * 8);
            const float cu = fract(u * 8 + (static_cast<int>(row) % 2 ? 0.5f : 0.0f)) - 0.5f;
            const float cv = fract(v * 8);
            // Measured from the middle of the cell's top edge, so each scale is a half disc
            // hanging from its row, with a rim between 0.42 and 0.5.
            const float r = std::hypot(cu, cv);
            return r < 0.5f && r > 0.42f ? 1.0f : r < 0.42f ? 0.25f : 0.0f;
        }
        case Wrap::Chevrons:
            // The added term goes from 1 to 0 and back to 1 across each column, so the bands bend
            // into a V and meet again at the column edges.
            return step(0.5f, fract(v * 6 + std::fabs(fract(u * 4) - 0.5f) * 2));
    }
    return 0;
}

// Within one round of 18 the inks all differ, and the extra 7 per round gives the same pattern
// another ink next time. Camouflage at k = 18 gets (18 + 5 + 7) % 18 = 12, olive; at k = 36 it
// gets 55 % 18 = 1, blue.
int inkOf(int k) {
    return (k + 5 + 7 * (k / kWraps)) % 18;
}

// Expects an index from 1 up: 0 would give k = -1 and read outside the tables. With 53 covers the
// third round stops one short, so there is no tinted version of the last pattern.
TextureRef makeCover(int index) {
    const int k = index - 1;
    const Wrap w = static_cast<Wrap>(k % kWraps);
    const int round = k / kWraps;
    // Only the third round has a tinted ground, 18% of an ink over white. That ink is the one just
    // before inkOf(k) in the table, so ground and ink never share a hue entry: k = 36 sets blue on
    // a hint of red.
    const Rgb ground = round == 2 ? mix({1, 1, 1}, kInks[static_cast<std::size_t>(k % 18)], 0.18f)
                                  : Rgb{0.97f, 0.97f, 0.97f};
    const Rgb ink = round == 0 ? Rgb{0.3f, 0.3f, 0.32f} : kInks[static_cast<std::size_t>(inkOf(k))];
    const Rgb mid = mix(ground, ink, 0.5f);
    // Everything is captured by value, since these locals are gone when the pixels are painted.
    // The index doubles as the noise seed, so the camouflage of different rounds has different
    // patches as well as colours.
    return paint(128, 128, [=](float u, float v) {
        const float t = wrapInk(w, u, v, index);
        return t >= 0.99f ? ink : mix(ground, t > 0.49f && t < 0.51f ? mid : ink, t);
    });
}

// ---- mud flaps ------------------------------------------------------------------------------

enum class Flap { Logo, Stripes, Checker, Hazard, Frame, Chevrons, Star, Split, Dots };
// Must match the number of Flap enumerators, and the names below their order, for the same reason
// as kWraps.
constexpr int kFlaps = 9;
const std::array<const char*, kFlaps> kFlapNames = {
    "logo", "stripes", "checker", "hazard", "framed", "chevrons", "star", "split", "dots"};
// Shared with the flags, so a change here recolours both. The names below follow the same order.
const std::array<Rgb, 8> kFlapColours = {{{0.9f, 0.1f, 0.1f},
                                          {0.1f, 0.35f, 0.9f},
                                          {1.0f, 0.8f, 0.05f},
                                          {0.1f, 0.7f, 0.25f},
                                          {0.95f, 0.95f, 0.95f},
                                          {1.0f, 0.45f, 0.05f},
                                          {0.6f, 0.2f, 0.8f},
                                          {0.1f, 0.1f, 0.1f}}};
const std::array<const char*, 8> kFlapColourNames = {"red",   "blue",   "yellow", "green",
                                                     "white", "orange", "purple", "black"};

// Ground and ink colour of design k: every (design, ground, ink) triple differs.
int flapGround(int k) {
    return (k + k / kFlaps) % 8;
}
// The step from ground to ink is 1 to 7, never a multiple of 8, so the two always differ. It grows
// with each round of nine, which keeps a repeated design distinct: k = 0 is red with blue, k = 9
// is yellow (10 % 8 = 2) with white (2 + 2 = 4).
int flapInk(int k) {
    return (flapGround(k) + 1 + (k / kFlaps) % 7) % 8;
}

TextureRef makeMudflap(int index) {
    const int k = index - 1;
    const Flap f = static_cast<Flap>(k % kFlaps);
    const Rgb a = kFlapColours[static_cast<std::size_t>(flapGround(k))];
    const Rgb b = kFlapColours[static_cast<std::size_t>(flapInk(k))];
    return paint(64, 64, [=](float u, float v) {
        // The centre is at v = 0.45, the middle of the 0..0.9 that the hem leaves visible, so the
        // ring and the star look centred.
        const float cu = u - 0.5f, cv = v - 0.45f;
        const float r = std::hypot(cu, cv);
        bool ink = false;
        switch (f) {
            case Flap::Logo:
                ink = r < 0.25f && r > 0.16f;
                break;
            case Flap::Stripes:
                ink = fract(v * 5) < 0.4f;
                break;
            case Flap::Checker:
                ink = (static_cast<int>(u * 4) + static_cast<int>(v * 4)) % 2;
                break;
            case Flap::Hazard:
                ink = fract((u + v) * 4) < 0.5f;
                break;
            case Flap::Frame:
                ink = u < 0.12f || u > 0.88f || v < 0.1f || v > 0.9f;
                break;
            case Flap::Chevrons:
                // A single V pointing down: the offset is 0 on the centre line and 1 at both
                // sides.
                ink = fract(v * 3 + std::fabs(cu) * 2) < 0.45f;
                break;
            case Flap::Star: {
                const float ang = std::atan2(cv, cu);
                ink = r < 0.3f * (0.68f + 0.32f * std::cos(5 * ang + kPi * 0.5f));
                break;
            }
            case Flap::Split:
                ink = u > 0.5f;
                break;
            case Flap::Dots:
                ink = std::hypot(fract(u * 3) - 0.5f, fract(v * 3) - 0.5f) < 0.28f;
                break;
        }
        // A dark lower hem on every flap.
        if (v > 0.9f) return Rgb{0.08f, 0.08f, 0.08f};
        // The hem is tested before this, after the design is worked out, so it covers the lowest
        // tenth whatever the pattern.
        return ink ? b : a;
    });
}

// ---- flags ----------------------------------------------------------------------------------

TextureRef makeFlag(int index) {
    // The colours are 0, 4 and 2 places along a table of eight, so the three always differ. Flag 1
    // has k = 0 and gets red, white and yellow bands.
    const int k = index - 1;
    const Rgb c1 = kFlapColours[static_cast<std::size_t>(k % 8)];
    const Rgb c2 = kFlapColours[static_cast<std::size_t>((k + 4) % 8)];
    const Rgb c3 = kFlapColours[static_cast<std::size_t>((k + 2) % 8)];
    return paint(128, 64, [=](float u, float v) {
        switch (k % 13) {
            case 0:
                return u < 0.33f ? c1 : u < 0.66f ? c2 : c3;  // vertical bands
            case 1:
                return v < 0.33f ? c1 : v < 0.66f ? c2 : c3;  // horizontal bands
            case 2:                                           // cross
                return (std::fabs(u - 0.35f) < 0.08f || std::fabs(v - 0.5f) < 0.12f) ? c2 : c1;
            case 3:
                return (static_cast<int>(u * 8) + static_cast<int>(v * 4)) % 2
                           ? Rgb{0.05f, 0.05f, 0.05f}
                           : Rgb{1, 1, 1};
            case 4:
                return u + v * 0.5f < 0.75f ? c1 : c2;  // diagonal split
            case 5:
                // The cloth is twice as wide as it is high, so u is doubled to measure both axes
                // in heights; otherwise the disc would be an ellipse. The star and the ring do the
                // same.
                return std::hypot((u - 0.5f) * 2, v - 0.5f) < 0.3f ? c2 : c1;  // disc
            case 6: {                                                          // star
                const float cu = (u - 0.5f) * 2, cv = v - 0.5f;
                const float a = std::atan2(cv, cu);
                return std::hypot(cu, cv) < 0.32f * (0.68f + 0.32f * std::cos(5 * a + kPi * 0.5f))
                           ? c3
                           : c1;
            }
            case 7:
                return std::fabs(v - 0.3f) < 0.08f || std::fabs(v - 0.7f) < 0.08f ? c2 : c1;
            case 8:  // saltire
                return std::fabs(v - u * 0.5f - 0.0f) < 0.1f ||
                               std::fabs(v - (1 - u * 0.5f) + 0.0f) < 0.1f
                           ? c2
                           : c1;
            case 9:
                // A triangle based on the left edge with its tip where 0.9u = 0.5, at about u =
                // 0.56; the rest is split into an upper and a lower half.
                return v > u * 0.9f && v < 1 - u * 0.9f ? c3 : (v < 0.5f ? c1 : c2);  // hoist
            case 10:
                return (u < 0.5f) == (v < 0.5f) ? c1 : c2;  // quartered
            case 11:
                // Six and a half periods make 13 stripes, so the flag both starts and ends with
                // c1.
                return fract(v * 6.5f) < 0.5f ? c1 : Rgb{1, 1, 1};  // many stripes
            default: {                                              // ring on a band
                const float r = std::hypot((u - 0.3f) * 2, v - 0.5f);
                // The ring's outer edge reaches down to 0.5 + 0.3 = 0.8, exactly where the lower
                // band begins.
                return r < 0.3f && r > 0.2f ? c2 : (v > 0.8f ? c3 : c1);
            }
        }
    });
}

// ---- finishes -------------------------------------------------------------------------------

TextureRef makeCarbon() {
    // Reuses the wrap's weave, whose 0.2..0.6 becomes a dark grey of 0.18..0.34 with slightly more
    // blue. The weave ignores the seed.
    return paint(64, 64, [](float u, float v) {
        const float t = wrapInk(Wrap::Carbon, u, v, 0);
        const float g = 0.1f + 0.4f * t;
        return Rgb{g, g, g * 1.08f};
    });
}

TextureRef makeBurnt() {
    // Heat colours of titanium along the pipe: straw, bronze, purple, blue.
    static const std::array<Rgb, 5> band = {{{0.8f, 0.8f, 0.82f},
                                             {0.9f, 0.75f, 0.4f},
                                             {0.7f, 0.4f, 0.55f},
                                             {0.35f, 0.35f, 0.85f},
                                             {0.5f, 0.7f, 0.9f}}};
    // The table is static, so the closure can use it without a capture and it still exists when
    // the pixels are painted.
    return paint(64, 64, [](float u, float v) {
        const float t = fract(v + 0.05f * std::sin(2 * kPi * u)) * 4;
        // Picks the pair of colours to blend: 0.6 along the pipe gives t = 2.4, so 40% of the way
        // from entry 2 to entry 3. The limit of 3 keeps i + 1 inside the table if fract() rounds
        // up to 1.
        const int i = std::min(3, static_cast<int>(t));
        return mix(band[static_cast<std::size_t>(i)], band[static_cast<std::size_t>(i + 1)],
                   t - static_cast<float>(i));
    });
}

TextureRef makeMesh() {
    return paint(64, 64, [](float u, float v) {
        // Two sets of slanted lines leaning opposite ways; a wire takes 18% of each period and the
        // gaps between are dark diamonds.
        const float a = fract(u * 8 + v * 4), b = fract(u * 8 - v * 4);
        const bool wire = a < 0.18f || b < 0.18f;
        return wire ? Rgb{0.55f, 0.55f, 0.58f} : Rgb{0.04f, 0.04f, 0.05f};
    });
}

}  // namespace

// Must follow makeCover() and makeMudflap() step by step, or a label will describe another
// picture. Cover 23 has k = 22: pattern 4 in round 1 with ink 34 % 18 = 16, so "Tiger, jade";
// cover 41 is "Tiger, teal on tint".
std::string partTextureName(const std::string& category, int index) {
    if (category == "cover" && index >= 1 && index <= kCoverTextures) {
        const int k = index - 1;
        const std::string base = kWrapNames[static_cast<std::size_t>(k % kWraps)];
        // First-round covers use the neutral grey, not inkOf(k), so their name mentions no ink.
        if (k / kWraps == 0) return base;
        return base + ", " + kInkNames[static_cast<std::size_t>(inkOf(k))] +
               (k / kWraps == 2 ? " on tint" : "");
    }
    if (category == "camurlukL" && index >= 1 && index <= kMudflapTextures) {
        const int k = index - 1;
        return std::string("Mud flaps: ") +
               kFlapColourNames[static_cast<std::size_t>(flapGround(k))] + " " +
               kFlapNames[static_cast<std::size_t>(k % kFlaps)] + " in " +
               kFlapColourNames[static_cast<std::size_t>(flapInk(k))];
    }
    // Flags and finishes end up here too, as does an index of 0 or past the last design.
    return {};
}

// Only stores generators; nothing is painted here. Names count from 1, as the make functions
// expect, and each closure copies i because it runs after the loop has ended. Mud flap pictures
// are registered as "mudflap_", while partTextureName() knows them by the category "camurlukL".
void registerPartTextures() {
    for (int i = 1; i <= kCoverTextures; ++i)
        TextureLibrary::registerGenerator("cover_" + std::to_string(i),
                                          [i] { return makeCover(i); });
    for (int i = 1; i <= kMudflapTextures; ++i)
        TextureLibrary::registerGenerator("mudflap_" + std::to_string(i),
                                          [i] { return makeMudflap(i); });
    for (int i = 1; i <= kFlagTextures; ++i)
        TextureLibrary::registerGenerator("flag_" + std::to_string(i), [i] { return makeFlag(i); });
    TextureLibrary::registerGenerator("part_carbon", [] { return makeCarbon(); });
    TextureLibrary::registerGenerator("part_burnt", [] { return makeBurnt(); });
    TextureLibrary::registerGenerator("part_mesh", [] { return makeMesh(); });
}

}  // namespace kd
