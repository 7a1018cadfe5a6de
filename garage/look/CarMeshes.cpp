#include "garage/look/CarMeshes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshLibrary.h"
#include "garage/look/PartShapes.h"

namespace kd {

namespace {

// Layout of the saloon, metres in the car's axes.
constexpr float kHalfWidth = 0.9f;   // lower body
constexpr float kCabinHalf = 0.80f;  // glasshouse at its base
constexpr float kCabinBase = 0.34f;  // where the glasshouse meets the body
constexpr float kRoofY = 0.945f;
constexpr float kWheelX = 0.78f, kWheelY = -0.3f, kWheelZ = 1.35f;
constexpr float kArchRadius = 0.385f;

float smoothstep(float e0, float e1, float x) {
    const float t = math::clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

MeshRef at(const MeshRef& m, Vec3 pos, Vec3 euler = {}, Vec3 scale = {1, 1, 1}) {
    return MeshBuilder::transformed(*m, pos, Quat::euler(euler), scale);
}

/// A box of cross-section `w` x `h` running from `a` to `b`.
MeshRef beam(Vec3 a, Vec3 b, float w, float h, float round = 0) {
    const Vec3 d = b - a;
    const float len = d.length();
    MeshRef m =
        round > 0 ? MeshBuilder::roundedBox({w, h, len}, round, 2) : MeshBuilder::box({w, h, len});
    const Vec3 upHint = std::fabs(d.normalized().y) > 0.95f ? Vec3::forward() : Vec3::up();
    return MeshBuilder::transformed(*m, (a + b) * 0.5f, Quat::lookRotation(d, upHint));
}

/// Scales x of every vertex by f(y, z), keeping normals perpendicular to the bent surface.
template <class F>
void pinchX(Mesh& m, F f) {
    const float e = 1e-3f;
    for (Vertex& v : m.vertices) {
        const Vec3 p = v.position;
        const float s = f(p.y, p.z);
        const float sy = (f(p.y + e, p.z) - f(p.y - e, p.z)) / (2 * e);
        const float sz = (f(p.y, p.z + e) - f(p.y, p.z - e)) / (2 * e);
        const Vec3 n = v.normal;
        v.position.x = p.x * s;
        v.normal = Vec3{n.x / s, n.y - p.x * sy / s * n.x, n.z - p.x * sz / s * n.x}.normalized();
    }
}

/// Adds a semicircular arch over a wheel to a profile running along +z at the sill.
void arch(std::vector<Vec2>& p, float zc, float yc, float r, int steps) {
    for (int i = 0; i <= steps; ++i) {
        const float t = kPi - kPi * static_cast<float>(i) / static_cast<float>(steps);
        p.push_back({zc + r * std::cos(t), yc + r * std::sin(t)});
    }
}

std::vector<Vec2> bodyProfile() {
    // Side view (z forward, y up): nose, bonnet, deck under the glasshouse, boot, tail, then the
    // sills forward with both wheel arches. The bonnet falls to a low nose and the boot stands
    // high: a wedge.
    std::vector<Vec2> p = {{2.10f, -0.26f},  {2.16f, -0.05f}, {2.15f, 0.07f},   {2.11f, 0.15f},
                           {2.02f, 0.21f},   {1.82f, 0.265f}, {1.45f, 0.315f},  {1.15f, 0.345f},
                           {0.0f, 0.37f},    {-1.30f, 0.38f}, {-1.62f, 0.385f}, {-1.90f, 0.377f},
                           {-2.05f, 0.345f}, {-2.12f, 0.28f}, {-2.15f, 0.14f},  {-2.14f, 0.0f},
                           {-2.09f, -0.26f}, {-1.90f, -0.30f}};
    arch(p, -kWheelZ, -0.28f, kArchRadius, 12);
    p.push_back({-0.8f, -0.335f});
    p.push_back({0.8f, -0.335f});
    arch(p, kWheelZ, -0.28f, kArchRadius, 12);
    p.push_back({1.9f, -0.30f});
    return p;
}

std::vector<Vec2> cabinProfile() {
    return {{1.15f, kCabinBase}, {0.72f, 0.63f},   {0.32f, 0.89f},
            {0.15f, 0.94f},      {-0.15f, 0.955f}, {-0.55f, 0.945f},
            {-0.80f, 0.905f},    {-1.15f, 0.66f},  {-1.56f, 0.36f}};
}

/// Moves a part built around x = 0 onto one side of the glasshouse (sign -1 left, +1 right),
/// following its inward lean.
void onCabinSide(Mesh& m, float sign, float out) {
    for (Vertex& v : m.vertices) {
        v.position.x = sign * (CarMeshes::cabinHalfWidth(v.position.y) + out) + v.position.x;
        if (std::fabs(v.normal.x) > 0.5f)
            v.normal = Vec3{v.normal.x, 0.25f * std::fabs(v.normal.x), 0}.normalized();
    }
}

MeshRef named(MeshRef m, const std::string& name) {
    m->name = name;
    return m;
}

}  // namespace

float CarMeshes::bodyHalfWidth(float y, float z) {
    const float nose = z > 0 ? 0.13f : 0.09f;
    const float plan = 1 - nose * smoothstep(1.4f, 2.1f, std::fabs(z));
    const float shoulder =
        1 - 0.05f * smoothstep(0.05f, 0.36f, y) - 0.03f * smoothstep(-0.12f, -0.32f, y);
    return kHalfWidth * plan * shoulder;
}

float CarMeshes::cabinHalfWidth(float y) {
    return kCabinHalf - 0.15f * math::clamp01((y - kCabinBase) / (kRoofY - kCabinBase));
}

// ---- tables ---------------------------------------------------------------------------------

const std::vector<RimStyle>& CarMeshes::rimStyles() {
    // kind: 0 spokes, 1 disc with vents, 2 turbine (spokes = vanes), 3 lattice (crossed spokes).
    static const std::vector<RimStyle> t = {
        // spokes, width, dish, hub, split, twist, lip, kind, beadlock
        {5, 0.045f, 0.020f, 0.060f, false, 0},
        {5, 0.030f, 0.030f, 0.055f, true, 0},
        {6, 0.050f, 0.040f, 0.065f, false, 0},
        {0, 0.000f, 0.030f, 0.070f, false, 0},
        {7, 0.035f, 0.025f, 0.055f, false, 25},
        {12, 0.018f, 0.015f, 0.050f, false, 0},
        {4, 0.070f, 0.035f, 0.075f, false, 0},
        {8, 0.022f, 0.030f, 0.050f, true, -15},
        {10, 0.020f, 0.045f, 0.055f, false, 0, 0.035f, 0, false},    // 8 deep-lip ten
        {5, 0.060f, 0.012f, 0.070f, false, 0, 0.000f, 0, true},      // 9 beadlock fives
        {12, 0.000f, 0.030f, 0.060f, false, 0, 0.000f, 2, false},    // 10 turbine
        {16, 0.012f, 0.020f, 0.050f, false, 35, 0.000f, 3, false},   // 11 lattice
        {6, 0.030f, 0.055f, 0.050f, true, 0, 0.040f, 0, false},      // 12 deep split six
        {3, 0.085f, 0.030f, 0.080f, false, 0, 0.000f, 0, false},     // 13 three-spoke
        {9, 0.030f, 0.025f, 0.060f, false, -30, 0.000f, 0, false},   // 14 swirl nine
        {0, 0.000f, 0.010f, 0.075f, false, 0, 0.000f, 1, true},      // 15 beadlock disc
        {20, 0.010f, 0.020f, 0.045f, false, 0, 0.020f, 0, false},    // 16 needle twenty
        {5, 0.035f, 0.045f, 0.060f, true, 20, 0.000f, 0, false},     // 17 twisted split five
        {12, 0.015f, 0.030f, 0.050f, false, 45, 0.000f, 3, false},   // 18 tight lattice
        {4, 0.050f, 0.060f, 0.060f, true, 0, 0.045f, 0, false},      // 19 deep split four
        {8, 0.040f, 0.020f, 0.070f, false, 0, 0.000f, 0, true},      // 20 beadlock eights
        {20, 0.000f, 0.045f, 0.080f, false, 0, 0.000f, 2, false},    // 21 deep turbine
        {6, 0.060f, 0.015f, 0.090f, false, 0, 0.000f, 0, false},     // 22 fat six, big hub
        {14, 0.016f, 0.040f, 0.050f, false, 0, 0.050f, 0, false},    // 23 dished fourteen
        {7, 0.025f, 0.030f, 0.055f, true, -25, 0.000f, 0, false},    // 24 split swirl seven
        {0, 0.000f, 0.050f, 0.060f, false, 0, 0.030f, 1, false},     // 25 deep dish disc
        {10, 0.030f, 0.015f, 0.065f, false, 15, 0.000f, 0, true},    // 26 beadlock swirl
        {24, 0.008f, 0.025f, 0.045f, false, 30, 0.000f, 3, false},   // 27 fine mesh
        {5, 0.070f, 0.050f, 0.065f, false, 0, 0.000f, 0, false},     // 28 dished five
        {8, 0.000f, 0.020f, 0.070f, false, 0, 0.000f, 2, true},      // 29 beadlock turbine
        {6, 0.025f, 0.035f, 0.055f, true, 40, 0.020f, 0, false},     // 30 hooked split six
        {4, 0.040f, 0.020f, 0.100f, false, 0, 0.000f, 0, false},     // 31 big-hub four
        {18, 0.014f, 0.050f, 0.055f, false, -20, 0.040f, 0, false},  // 32 deep needle swirl
        {10, 0.018f, 0.020f, 0.050f, true, 0, 0.000f, 3, false},     // 33 split lattice
        {3, 0.050f, 0.040f, 0.065f, true, 30, 0.000f, 0, false},     // 34 twisted tri
        {6, 0.045f, 0.025f, 0.060f, false, -45, 0.000f, 0, true},    // 35 beadlock blades
        {0, 0.000f, 0.020f, 0.050f, false, 0, 0.040f, 1, true},      // 36 deep beadlock disc
        {9, 0.035f, 0.060f, 0.060f, false, 0, 0.030f, 0, false},     // 37 deep nine
        {16, 0.000f, 0.015f, 0.065f, false, 0, 0.020f, 2, false},    // 38 flat turbine, lip
        {5, 0.025f, 0.020f, 0.050f, true, 50, 0.000f, 0, false},     // 39 star swirl
        {12, 0.030f, 0.040f, 0.075f, false, 0, 0.000f, 0, false},    // 40 twelve broad
        {8, 0.016f, 0.035f, 0.050f, false, 60, 0.030f, 3, false},    // 41 deep lattice
        {7, 0.050f, 0.015f, 0.080f, false, 0, 0.000f, 0, true},      // 42 beadlock seven
        {4, 0.030f, 0.045f, 0.055f, true, -35, 0.000f, 0, false},    // 43 split swirl four
        {30, 0.007f, 0.030f, 0.050f, false, 0, 0.015f, 0, false},    // 44 wire thirty
        {6, 0.000f, 0.040f, 0.055f, false, 0, 0.000f, 2, false},     // 45 six-vane turbine
        {11, 0.028f, 0.050f, 0.065f, false, 10, 0.035f, 0, true},    // 46 deep beadlock eleven
    };
    return t;
}

const std::vector<BumperStyle>& CarMeshes::frontBumperStyles() {
    static const std::vector<BumperStyle> t = {
        // height, depth, lip, fins, intake, slats, round, mesh
        {0.30f, 0.22f, 0.00f, 0, 0.00f},                   // stock
        {0.30f, 0.23f, 0.00f, 0, 0.00f, 3, 0.08f, false},  // stock, slatted lower grille
        {0.32f, 0.24f, 0.08f, 0, 0.00f},                   // lip
        {0.34f, 0.26f, 0.12f, 5, 0.10f},                   // finned splitter
        {0.36f, 0.28f, 0.16f, 0, 0.12f, 0, 0.05f, true},   // meshed, big intakes
        {0.30f, 0.30f, 0.05f, 3, 0.00f, 2, 0.12f, false},  // round and chunky
        {0.38f, 0.26f, 0.20f, 7, 0.14f, 0, 0.04f, true},   // race splitter
        {0.28f, 0.20f, 0.00f, 0, 0.08f, 4, 0.10f, false},  // slim
        {0.34f, 0.32f, 0.10f, 0, 0.00f, 0, 0.06f, true},   // deep rally
        {0.32f, 0.24f, 0.14f, 9, 0.00f, 0, 0.07f, false},  // nine fins
        {0.36f, 0.25f, 0.06f, 0, 0.14f, 3, 0.09f, true},   // wide intakes
        {0.40f, 0.30f, 0.24f, 4, 0.10f, 2, 0.03f, true},   // time attack
    };
    return t;
}

const std::vector<BumperStyle>& CarMeshes::rearBumperStyles() {
    static const std::vector<BumperStyle> t = {
        // height, depth, lip (diffuser), fins, intake (vents), slats, round, mesh
        {0.30f, 0.22f, 0.00f, 0, 0.00f},                    // stock
        {0.32f, 0.22f, 0.06f, 4, 0.00f},                    // small diffuser
        {0.34f, 0.25f, 0.10f, 7, 0.08f},                    // diffuser and vents
        {0.30f, 0.24f, 0.00f, 0, 0.06f, 3, 0.10f, false},   // slatted
        {0.36f, 0.26f, 0.14f, 9, 0.00f, 0, 0.05f, false},   // big diffuser
        {0.28f, 0.20f, 0.00f, 0, 0.00f, 2, 0.12f, false},   // slim round
        {0.34f, 0.28f, 0.08f, 0, 0.10f, 0, 0.06f, true},    // meshed
        {0.38f, 0.24f, 0.18f, 5, 0.12f, 0, 0.04f, true},    // race
        {0.32f, 0.30f, 0.04f, 3, 0.00f, 4, 0.08f, false},   // deep slatted
        {0.30f, 0.22f, 0.12f, 11, 0.00f, 0, 0.07f, false},  // eleven fins
        {0.36f, 0.27f, 0.00f, 0, 0.13f, 2, 0.10f, true},    // vents and mesh
        {0.40f, 0.28f, 0.22f, 6, 0.08f, 0, 0.03f, false},   // track diffuser
        {0.33f, 0.23f, 0.09f, 0, 0.00f, 5, 0.09f, false},   // five slats
        {0.35f, 0.30f, 0.15f, 8, 0.10f, 0, 0.06f, true},    // full race
        {0.31f, 0.25f, 0.00f, 3, 0.09f, 3, 0.11f, false},   // rounded vents
    };
    return t;
}

const std::vector<SpoilerStyle>& CarMeshes::spoilerStyles() {
    static const std::vector<SpoilerStyle> t = {
        // height, chord, width, angle, end plates, decks, duck tail, swan neck, post x
        {0.00f, 0.10f, 1.40f, 0, false},                           // 0 stock lid lip
        {0.12f, 0.18f, 1.45f, 8, false},                           // 1 low wing
        {0.28f, 0.24f, 1.60f, 12, true},                           // 2 GT wing
        {0.00f, 0.22f, 1.60f, 0, false},                           // 3 big lip
        {0.00f, 0.30f, 1.40f, 0, false, 1, true},                  // 4 duck tail
        {0.08f, 0.14f, 1.30f, 4, false},                           // 5 small wing
        {0.35f, 0.26f, 1.70f, 14, true, 2},                        // 6 double deck
        {0.00f, 0.40f, 1.42f, 0, false, 1, true},                  // 7 tall duck tail
        {0.40f, 0.28f, 1.72f, 10, true, 1, false, true, 0.35f},    // 8 swan neck
        {0.18f, 0.20f, 1.50f, 6, true},                            // 9 mid wing, plates
        {0.00f, 0.16f, 1.20f, 0, false},                           // 10 short lip
        {0.22f, 0.22f, 1.65f, 16, true, 2},                        // 11 steep double
        {0.00f, 0.26f, 1.45f, 0, false, 1, true},                  // 12 wide duck tail
        {0.30f, 0.30f, 1.75f, 8, true, 1, false, false, 0.60f},    // 13 wide posts
        {0.14f, 0.16f, 1.55f, 10, false, 2},                       // 14 low double
        {0.45f, 0.30f, 1.74f, 12, true, 1, false, true, 0.30f},    // 15 tall swan neck
        {0.05f, 0.12f, 1.45f, 2, false},                           // 16 blade
        {0.25f, 0.18f, 1.40f, 18, false, 1, false, false, 0.30f},  // 17 narrow steep
        {0.00f, 0.34f, 1.38f, 0, false, 1, true},                  // 18 duck tail
        {0.38f, 0.32f, 1.78f, 9, true, 2, false, false, 0.55f},    // 19 big double
        {0.10f, 0.24f, 1.60f, 6, true},                            // 20 low plated
        {0.20f, 0.26f, 1.70f, 12, true, 1, false, true, 0.40f},    // 21 low swan neck
        {0.00f, 0.14f, 1.55f, 0, false},                           // 22 slim lip
        {0.32f, 0.20f, 1.62f, 15, false, 2},                       // 23 double, no plates
        {0.00f, 0.22f, 1.30f, 0, false, 1, true},                  // 24 small duck tail
        {0.42f, 0.34f, 1.80f, 11, true, 1, false, false, 0.50f},   // 25 tall GT
        {0.16f, 0.14f, 1.35f, 5, true},                            // 26 short plated
        {0.28f, 0.24f, 1.68f, 20, true, 2, false, true, 0.35f},    // 27 swan double
        {0.00f, 0.45f, 1.44f, 0, false, 1, true},                  // 28 huge duck tail
        {0.22f, 0.30f, 1.72f, 7, false, 1, false, false, 0.62f},   // 29 broad chord
        {0.12f, 0.20f, 1.50f, 12, true, 2},                        // 30 low steep double
        {0.46f, 0.36f, 1.80f, 13, true, 2, false, true, 0.38f},    // 31 the lot
    };
    return t;
}

// ---- body -----------------------------------------------------------------------------------

MeshRef CarMeshes::body() {
    MeshRef shell = MeshBuilder::extrude(bodyProfile(), 2 * kHalfWidth, MeshAxis::X, 0.08f, 35, 4);
    pinchX(*shell, [](float y, float z) { return bodyHalfWidth(y, z) / kHalfWidth; });
    // The floor pan between the wheels closes the arches from the inside.
    MeshRef pan = at(MeshBuilder::box({2 * (kWheelX - 0.16f), 0.42f, 3.9f}), {0, -0.08f, 0});
    return named(MeshBuilder::merge({shell, pan}), "saloon_body");
}

MeshRef CarMeshes::glass() {
    MeshRef g = MeshBuilder::extrude(cabinProfile(), 2 * kCabinHalf, MeshAxis::X, 0.03f, 20, 3);
    pinchX(*g, [](float y, float) { return cabinHalfWidth(y) / kCabinHalf; });
    return named(g, "saloon_glass");
}

MeshRef CarMeshes::cabin() {
    std::vector<MeshRef> parts;
    // Roof panel: a thin shell over the top of the glasshouse.
    const std::vector<Vec2> roofLine = {
        {0.30f, 0.895f}, {0.15f, 0.942f}, {-0.15f, 0.957f}, {-0.55f, 0.947f}, {-0.78f, 0.91f}};
    std::vector<Vec2> roof;
    for (Vec2 v : roofLine) roof.push_back({v.x, v.y + 0.012f});
    for (auto it = roofLine.rbegin(); it != roofLine.rend(); ++it)
        roof.push_back({it->x, it->y - 0.03f});
    const float roofHalf = cabinHalfWidth(0.94f) + 0.012f;
    MeshRef panel = MeshBuilder::extrude(roof, 2 * roofHalf, MeshAxis::X, 0.01f, 30);
    pinchX(*panel, [&](float y, float) { return (cabinHalfWidth(y) + 0.012f) / roofHalf; });
    parts.push_back(panel);
    // Pillars: slim A pillars along the windscreen, a B pillar, and broad C pillars that follow
    // the rear screen down to the boot.
    auto side = [](float y) { return cabinHalfWidth(y) + 0.008f; };
    for (float s : {-1.0f, 1.0f}) {
        auto pt = [&](float y, float z) { return Vec3{s * side(y), y, z}; };
        parts.push_back(beam(pt(0.36f, 1.12f), pt(0.9f, 0.30f), 0.05f, 0.06f));       // A
        parts.push_back(beam(pt(0.36f, -0.25f), pt(0.945f, -0.25f), 0.05f, 0.08f));   // B
        parts.push_back(beam(pt(0.935f, 0.30f), pt(0.935f, -0.70f), 0.04f, 0.035f));  // roof rail
        parts.push_back(beam(pt(0.365f, 1.12f), pt(0.38f, -1.50f), 0.05f, 0.035f));   // belt line
        MeshRef c = MeshBuilder::extrude({{-0.62f, 0.94f},
                                          {-0.80f, 0.905f},
                                          {-1.15f, 0.66f},
                                          {-1.56f, 0.38f},
                                          {-1.02f, 0.37f},
                                          {-0.80f, 0.62f},
                                          {-0.64f, 0.90f}},
                                         0.03f, MeshAxis::X);
        onCabinSide(*c, s, 0.0f);
        parts.push_back(c);
        // Door mirror on a short arm.
        const Vec3 m = {s * (side(0.45f) + 0.1f), 0.47f, 0.95f};
        parts.push_back(beam(pt(0.44f, 0.98f), m, 0.03f, 0.03f));
        parts.push_back(at(MeshBuilder::roundedBox({0.16f, 0.1f, 0.07f}, 0.025f, 2),
                           m + Vec3{s * 0.05f, 0.0f, 0}));
    }
    return named(MeshBuilder::merge(parts), "saloon_cabin");
}

MeshRef CarMeshes::interior() {
    // Only what rises above the window sills (y 0.37) shows: the body below is solid.
    std::vector<MeshRef> parts;
    const float cushion = 0.25f;
    auto seat = [&](float x, float z, float width, float back) {
        parts.push_back(
            at(MeshBuilder::roundedBox({width, 0.12f, 0.48f}, 0.04f, 2), {x, cushion, z}));
        parts.push_back(at(MeshBuilder::roundedBox({width, back, 0.11f}, 0.04f, 2),
                           {x, cushion + 0.04f + back * 0.5f, z - 0.26f}, {-12, 0, 0}));
    };
    for (float x : {-0.38f, 0.38f}) {
        seat(x, -0.02f, 0.46f, 0.52f);
        parts.push_back(at(MeshBuilder::roundedBox({0.24f, 0.12f, 0.09f}, 0.03f, 2),
                           {x, 0.86f, -0.40f}, {-12, 0, 0}));
    }
    seat(0, -0.78f, 1.30f, 0.30f);
    // Dashboard and the steering wheel in front of the driver's seat (left).
    parts.push_back(at(MeshBuilder::roundedBox({1.5f, 0.16f, 0.34f}, 0.05f, 2), {0, 0.42f, 0.76f}));
    std::vector<Vec2> ring;
    for (int i = 0; i <= 12; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / 12;
        ring.push_back({0.16f + 0.018f * std::cos(t), 0.018f * std::sin(t)});
    }
    MeshRef wheel = MeshBuilder::lathe(ring, 20, 60, MeshAxis::Z);
    parts.push_back(at(wheel, {-0.38f, 0.56f, 0.46f}, {-25, 0, 0}));
    parts.push_back(beam({-0.38f, 0.46f, 0.62f}, {-0.38f, 0.55f, 0.48f}, 0.04f, 0.04f));
    return named(MeshBuilder::merge(parts), "saloon_interior");
}

MeshRef CarMeshes::driver(int index) {
    std::vector<MeshRef> parts;
    const float x = -0.38f;
    parts.push_back(at(MeshBuilder::roundedBox({0.38f, 0.44f, 0.22f}, 0.08f, 3), {x, 0.50f, -0.17f},
                       {-10, 0, 0}));
    parts.push_back(at(MeshBuilder::cylinder(0.045f, 0.1f, 10), {x, 0.74f, -0.15f}));
    const float head = index == 1 ? 0.12f : 0.1f;  // 1 wears a helmet
    parts.push_back(at(MeshBuilder::sphere(head, 16, 10), {x, 0.82f, -0.14f}));
    if (index == 2) {  // a cap with a brim
        parts.push_back(at(MeshBuilder::cylinder(0.105f, 0.05f, 16), {x, 0.875f, -0.14f}));
        parts.push_back(at(MeshBuilder::cylinder(0.08f, 0.012f, 16), {x, 0.86f, -0.04f}));
    }
    for (float s : {-1.0f, 1.0f}) {  // arms to the wheel
        const Vec3 shoulder{x + s * 0.2f, 0.64f, -0.15f};
        const Vec3 elbow{x + s * 0.2f, 0.47f, 0.12f};
        const Vec3 hand{x + s * 0.14f, 0.57f, 0.42f};
        parts.push_back(beam(shoulder, elbow, 0.09f, 0.09f, 0.03f));
        parts.push_back(beam(elbow, hand, 0.08f, 0.08f, 0.03f));
    }
    return named(MeshBuilder::merge(parts), "driver_" + std::to_string(index));
}

MeshRef CarMeshes::frontLamps() {
    std::vector<MeshRef> parts;
    for (float s : {-1.0f, 1.0f}) {
        // Slim lamps lying on the falling nose, swept back at their outer ends.
        parts.push_back(at(MeshBuilder::roundedBox({0.42f, 0.06f, 0.16f}, 0.025f, 2),
                           {s * 0.55f, 0.172f, 2.07f}, {34, s * 16, 0}));
        parts.push_back(at(MeshBuilder::roundedBox({0.12f, 0.05f, 0.06f}, 0.02f, 2),
                           {s * 0.66f, -0.2f, 2.25f}));  // fog lamp
    }
    return named(MeshBuilder::merge(parts), "lamp_front");
}

MeshRef CarMeshes::rearLamps() {
    std::vector<MeshRef> parts;
    for (float s : {-1.0f, 1.0f})
        parts.push_back(at(MeshBuilder::roundedBox({0.46f, 0.08f, 0.08f}, 0.03f, 2),
                           {s * 0.55f, 0.235f, -2.135f}, {0, s * -12, 0}));
    parts.push_back(at(MeshBuilder::box({0.66f, 0.025f, 0.05f}), {0, 0.26f, -2.14f}));  // light bar
    return named(MeshBuilder::merge(parts), "lamp_rear");
}

MeshRef CarMeshes::grille() {
    std::vector<MeshRef> parts;
    parts.push_back(at(MeshBuilder::roundedBox({0.72f, 0.11f, 0.05f}, 0.03f, 2), {0, 0.06f, 2.16f},
                       {-15, 0, 0}));
    parts.push_back(
        at(MeshBuilder::roundedBox({0.95f, 0.08f, 0.03f}, 0.02f, 2), {0, -0.215f, 2.262f}));
    // Dark sills between the arches make the body sit lower.
    for (float s : {-1.0f, 1.0f})
        parts.push_back(at(MeshBuilder::roundedBox({0.04f, 0.09f, 1.84f}, 0.015f, 1),
                           {s * (bodyHalfWidth(-0.29f, 0) + 0.008f), -0.29f, 0}));
    return named(MeshBuilder::merge(parts), "saloon_grille");
}

MeshRef CarMeshes::trim() {
    std::vector<MeshRef> parts;
    for (float s : {-1.0f, 1.0f})
        for (float z : {0.3f, -0.6f})  // door handles
            parts.push_back(at(MeshBuilder::roundedBox({0.03f, 0.03f, 0.14f}, 0.012f, 1),
                               {s * (bodyHalfWidth(0.24f, z) + 0.005f), 0.24f, z}));
    // A frame around the grille.
    parts.push_back(at(MeshBuilder::roundedBox({0.78f, 0.015f, 0.02f}, 0.006f, 1),
                       {0, 0.125f, 2.155f}, {-15, 0, 0}));
    parts.push_back(at(MeshBuilder::roundedBox({0.78f, 0.015f, 0.02f}, 0.006f, 1),
                       {0, -0.005f, 2.175f}, {-15, 0, 0}));
    return named(MeshBuilder::merge(parts), "saloon_trim");
}

MeshRef CarMeshes::plate() {
    return named(MeshBuilder::box({0.52f, 0.12f, 0.012f}), "plate");
}

MeshRef CarMeshes::neonGlow() {
    return named(at(MeshBuilder::plane({2.1f, 4.5f}), {0, -0.56f, 0}), "neon_glow");
}

MeshRef CarMeshes::mudguard() {
    std::vector<MeshRef> parts;
    for (float s : {-1.0f, 1.0f})
        for (float z : {kWheelZ, -kWheelZ})
            parts.push_back(at(MeshBuilder::box({0.2f, 0.16f, 0.012f}),
                               {s * kWheelX, kWheelY - 0.14f, z - kArchRadius - 0.02f}));
    return named(MeshBuilder::merge(parts), "mudguard");
}

// ---- wheels ---------------------------------------------------------------------------------

MeshRef CarMeshes::tyre() {
    const std::vector<Vec2> p = {{0.205f, -0.09f}, {0.29f, -0.1f},   {0.315f, -0.095f},
                                 {0.328f, -0.08f}, {0.33f, -0.05f},  {0.33f, 0.05f},
                                 {0.328f, 0.08f},  {0.315f, 0.095f}, {0.29f, 0.1f},
                                 {0.205f, 0.09f},  {0.205f, -0.09f}};
    // A dark disc across the middle hides the inside of the wheel behind the spokes.
    const std::vector<Vec2> disc = {{0, -0.01f}, {0.206f, -0.01f}, {0.206f, 0.01f}, {0, 0.01f}};
    return named(MeshBuilder::merge({MeshBuilder::lathe(p, 32, 50, MeshAxis::X),
                                     MeshBuilder::lathe(disc, 24, 30, MeshAxis::X)}),
                 "tyre");
}

MeshRef CarMeshes::rim(const RimStyle& st) {
    std::vector<MeshRef> parts;
    const float face = 0.075f;  // the outer lip's plane along the axle (+x outwards)
    // Barrel with a lip.
    const std::vector<Vec2> barrel = {
        {0.19f, -0.085f},        {0.212f, -0.085f},       {0.212f, face - 0.01f}, {0.224f, face},
        {0.215f, face + 0.012f}, {0.196f, face + 0.006f}, {0.19f, -0.085f}};
    parts.push_back(MeshBuilder::lathe(barrel, 32, 30, MeshAxis::X));
    // A deep lip: a flat stepped ring, the centre sunk behind it.
    const float rOut = 0.2f - st.lip;
    if (st.lip > 0) {
        const std::vector<Vec2> ring = {{rOut - 0.008f, face - 0.012f},
                                        {0.197f, face - 0.012f},
                                        {0.197f, face + 0.004f},
                                        {rOut, face + 0.002f},
                                        {rOut - 0.008f, face - 0.012f}};
        parts.push_back(MeshBuilder::lathe(ring, 32, 20, MeshAxis::X));
    }
    const float rimFace = st.lip > 0 ? face - 0.01f : face;
    // Hub cap.
    const float hubX = face - st.dish;
    const std::vector<Vec2> hub = {{0, hubX + 0.03f},
                                   {st.hubRadius * 0.6f, hubX + 0.028f},
                                   {st.hubRadius, hubX + 0.015f},
                                   {st.hubRadius, hubX - 0.02f},
                                   {0, hubX - 0.02f}};
    parts.push_back(MeshBuilder::lathe(hub, 16, 40, MeshAxis::X));
    if (st.beadlock) {  // a ring bolted round the lip
        const std::vector<Vec2> ring = {{0.188f, face + 0.004f},
                                        {0.214f, face + 0.004f},
                                        {0.214f, face + 0.014f},
                                        {0.188f, face + 0.014f},
                                        {0.188f, face + 0.004f}};
        parts.push_back(MeshBuilder::lathe(ring, 32, 20, MeshAxis::X));
        for (int i = 0; i < 16; ++i) {
            const float t = 2 * kPi * static_cast<float>(i) / 16;
            parts.push_back(at(MeshBuilder::cylinder(0.006f, 0.008f, 6, true, MeshAxis::X),
                               {face + 0.017f, 0.201f * std::cos(t), 0.201f * std::sin(t)}));
        }
    }
    const bool disc = st.kind == 1 || st.kind == 2 || (st.kind == 0 && st.spokes <= 0);
    if (disc) {  // a dished disc
        const std::vector<Vec2> d = {
            {0, hubX}, {rOut, rimFace}, {rOut, rimFace - 0.02f}, {0, hubX - 0.02f}};
        parts.push_back(MeshBuilder::lathe(d, 32, 30, MeshAxis::X));
        if (st.kind == 2) {  // turbine vanes standing on the disc, leaning round it
            const int vanes = st.spokes > 0 ? st.spokes : 12;
            for (int i = 0; i < vanes; ++i) {
                const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(vanes);
                const float r = (st.hubRadius + rOut) * 0.5f;
                const float x = hubX + (rimFace - hubX) * (r / rOut) + 0.006f;
                MeshRef vane = MeshBuilder::box({0.012f, rOut - st.hubRadius - 0.01f, 0.03f});
                parts.push_back(
                    MeshBuilder::transformed(*vane, {x, r * std::cos(t), r * std::sin(t)},
                                             Quat::angleAxis(-t * kRad2Deg + 90, Vec3::right()) *
                                                 Quat::angleAxis(35, Vec3::up())));
            }
        } else {  // round vents in the disc
            for (int i = 0; i < 8; ++i) {
                const float t = 2 * kPi * static_cast<float>(i) / 8;
                const float r = 0.13f * rOut / 0.2f;
                const float x = hubX + (rimFace - hubX) * 0.62f + 0.004f;
                parts.push_back(at(MeshBuilder::cylinder(0.022f, 0.01f, 10, true, MeshAxis::X),
                                   {x, r * std::cos(t), r * std::sin(t)}));
            }
        }
    } else {
        // Lattice rims cross a second set of spokes turned the other way.
        const std::vector<float> twists =
            st.kind == 3 ? std::vector<float>{st.twist, -st.twist} : std::vector<float>{st.twist};
        for (float tw : twists) {
            const float twist = tw * kDeg2Rad;
            for (int i = 0; i < st.spokes; ++i) {
                const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(st.spokes);
                const float spread = st.split ? 0.09f : 0;
                for (float sgn : st.split ? std::vector<float>{-1, 1} : std::vector<float>{0}) {
                    const float t0 = t + sgn * spread * 0.4f, t1 = t + twist + sgn * spread;
                    const float r0 = st.hubRadius * 0.8f, r1 = rOut;
                    const Vec3 a{hubX, r0 * std::cos(t0), r0 * std::sin(t0)};
                    const Vec3 b{rimFace - 0.004f, r1 * std::cos(t1), r1 * std::sin(t1)};
                    const Vec3 d = b - a;
                    const Vec3 radial =
                        Vec3{0, std::cos((t0 + t1) * 0.5f), std::sin((t0 + t1) * 0.5f)};
                    // The spoke's broad side faces outwards along the axle.
                    const Vec3 up = Vec3::cross(d, Vec3::cross(Vec3::right(), radial)).normalized();
                    MeshRef sp = MeshBuilder::box({st.spokeWidth, 0.022f, d.length()});
                    parts.push_back(
                        MeshBuilder::transformed(*sp, (a + b) * 0.5f, Quat::lookRotation(d, up)));
                }
            }
        }
    }
    return MeshBuilder::merge(parts);
}

// ---- body kit -------------------------------------------------------------------------------

namespace {

// Every bumper is a bar from y 0 down to -height whose outer face stays just behind the
// licence plates (centred at y -0.13, 0.12 tall, back face at z +-2.262): a deeper bumper grows
// into the body's nose, never over the plate. Trim in the lower opening keeps below the plate.
constexpr float kBumperFace = 2.255f;
constexpr float kPlateBottom = -0.19f;
constexpr float kBelowPlate = kPlateBottom - 0.012f;

MeshRef bumper(const BumperStyle& st, float dir) {
    std::vector<MeshRef> parts;
    const float zc = dir * (kBumperFace - st.depth * 0.5f);
    MeshRef bar = MeshBuilder::roundedBox({1.84f, st.height, st.depth}, st.round, 4);
    // Wrap the ends back towards the body.
    pinchX(*bar, [&](float, float z) {
        return 1 - 0.1f * smoothstep(-st.depth * 0.5f, st.depth * 0.5f, z);
    });
    parts.push_back(at(bar, {0, -st.height * 0.5f, zc}, {0, dir > 0 ? 0.0f : 180.0f, 0}));
    const float front = dir * kBumperFace;
    if (st.lip > 0)  // splitter (front) or diffuser plate (rear), just under the bar
        parts.push_back(
            at(MeshBuilder::roundedBox({1.7f, 0.025f, st.lip + 0.1f}, 0.01f, 1),
               {0, -st.height - 0.0125f, front + dir * (st.lip * 0.5f - 0.05f)}));
    return MeshBuilder::merge(parts);
}

}  // namespace

MeshRef CarMeshes::bumperTrim(const BumperStyle& st, float dir) {
    std::vector<MeshRef> parts;
    const float front = dir * kBumperFace;
    const float bottom = -st.height;
    // The lower opening: from a little above the bar's bottom to just under the plate.
    const float low = bottom + 0.02f, high = std::max(kBelowPlate, low + 0.04f);
    const float opening = high - low;
    for (int i = 0; i < st.fins; ++i) {
        const float x =
            -0.45f +
            0.9f * (st.fins == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(st.fins - 1));
        const float h = std::min(st.height * 0.45f, opening);
        parts.push_back(at(MeshBuilder::box({0.018f, h, 0.06f}), {x, low + h * 0.5f, front + dir * 0.01f}));
    }
    if (st.intake > 0)
        for (float s : {-1.0f, 1.0f})
            parts.push_back(at(MeshBuilder::roundedBox({0.3f, st.intake, 0.05f}, 0.015f, 2),
                               {s * 0.62f, -st.height * 0.55f, front + dir * 0.012f},
                               {0, s * dir * 12, 0}));
    for (int i = 0; i < st.slats; ++i) {  // bars across the lower opening
        const float step = std::min(0.035f, (opening - 0.03f) / static_cast<float>(std::max(1, st.slats)));
        const float y = low + 0.015f + step * (static_cast<float>(i) + 0.5f);
        parts.push_back(at(MeshBuilder::roundedBox({0.78f, 0.018f, 0.03f}, 0.006f, 1),
                           {0, y, front + dir * 0.008f}));
    }
    if (st.mesh) {  // a dark panel with a lattice of bars
        const float h = std::min(0.1f, opening);
        const float y = low + h * 0.5f;
        parts.push_back(at(MeshBuilder::box({0.86f, h, 0.02f}), {0, y, front + dir * 0.004f}));
        for (int i = 0; i < 9; ++i)
            parts.push_back(at(MeshBuilder::box({0.012f, h, 0.012f}),
                               {-0.4f + 0.1f * static_cast<float>(i), y, front + dir * 0.016f},
                               {0, 0, 25}));
    }
    if (parts.empty()) return MeshBuilder::empty();
    return MeshBuilder::merge(parts);
}

MeshRef CarMeshes::frontBumper(const BumperStyle& st) {
    return bumper(st, 1);
}
MeshRef CarMeshes::rearBumper(const BumperStyle& st) {
    return bumper(st, -1);
}

MeshRef CarMeshes::spoiler(const SpoilerStyle& st) {
    std::vector<MeshRef> parts;
    const float deckY = 0.355f, z = -1.86f;
    if (st.duckTail) {           // a tail moulded into the lid, rising to a sharp trailing edge
        std::vector<Vec2> prof;  // (z, y) side view, following the boot lid
        const float z0 = -1.50f, z1 = -2.10f;
        for (int i = 0; i <= 8; ++i) {
            const float zz = math::lerp(z1, z0, static_cast<float>(i) / 8);
            prof.push_back({zz, partshape::deckY(zz) - 0.012f});
        }
        for (int i = 8; i >= 0; --i) {
            const float u = static_cast<float>(i) / 8;  // 0 at the tail
            const float zz = math::lerp(z1 - 0.03f, z0, u);
            const float rise = st.chord * 0.32f * (1 - u) * (1 - u);
            prof.push_back({zz, partshape::deckY(std::max(zz, z1)) + 0.004f + rise});
        }
        MeshRef tail =
            MeshBuilder::extrude(prof, std::min(st.width, 1.45f), MeshAxis::X, 0.01f, 35);
        parts.push_back(tail);
        return MeshBuilder::merge(parts);
    }
    if (st.height <= 0) {  // a lip on the boot lid, rising to the rear
        const float h = 0.035f + st.chord * 0.25f;
        parts.push_back(at(MeshBuilder::wedge({st.width, h, st.chord}),
                           {0, deckY - 0.01f, z - 0.05f}, {0, 180, 0}));
        return MeshBuilder::merge(parts);
    }
    // A wing: an airfoil along x on two posts.
    auto airfoil = [](float c) {
        const float t = c * 0.14f;
        std::vector<Vec2> foil;  // (z, y), leading edge forward (+z)
        for (int i = 0; i <= 8; ++i) {
            const float u = static_cast<float>(i) / 8;
            foil.push_back({c * 0.5f - c * u, t * (1 - u) * std::sqrt(u) * 2.2f});
        }
        for (int i = 7; i >= 1; --i) {
            const float u = static_cast<float>(i) / 8;
            foil.push_back({c * 0.5f - c * u, -t * 0.35f * (1 - u) * std::sqrt(u) * 2.2f});
        }
        return foil;
    };
    const float c = st.chord;
    MeshRef wing = MeshBuilder::extrude(airfoil(c), st.width, MeshAxis::X, 0.004f, 40);
    const float wingY = deckY + st.height;
    parts.push_back(at(wing, {0, wingY, z}, {st.angle, 0, 0}));
    if (st.decks > 1) {  // a smaller flap above the trailing edge
        MeshRef flap =
            MeshBuilder::extrude(airfoil(c * 0.55f), st.width * 0.97f, MeshAxis::X, 0.003f, 40);
        parts.push_back(
            at(flap, {0, wingY + 0.045f + c * 0.12f, z - c * 0.45f}, {st.angle + 14, 0, 0}));
    }
    const float plateH = st.decks > 1 ? 0.2f : 0.12f;
    for (float s : {-1.0f, 1.0f}) {
        const float px = s * st.postX;
        if (st.swanNeck) {  // curved uprights that hold the wing from above
            std::vector<MeshRef> neck;
            partshape::polyTube(neck,
                                {{px, deckY - 0.01f, z + 0.12f},
                                 {px, wingY + 0.02f, z + 0.10f},
                                 {px, wingY + 0.07f, z + 0.01f},
                                 {px, wingY + 0.02f, z - 0.04f}},
                                0.012f, 8);
            for (const MeshRef& m : neck) parts.push_back(m);
        } else {
            parts.push_back(
                beam({px, deckY - 0.01f, z + 0.02f}, {px, wingY, z - 0.01f}, 0.025f, 0.08f));
        }
        if (st.endPlates)
            parts.push_back(at(MeshBuilder::roundedBox({0.012f, plateH, c * 1.2f}, 0.005f, 1),
                               {s * st.width * 0.5f, wingY - 0.01f + (plateH - 0.12f) * 0.5f, z}));
    }
    return MeshBuilder::merge(parts);
}

// ---- registration ---------------------------------------------------------------------------

void CarMeshes::registerAll() {
    MeshLibrary::add("saloon_body", &CarMeshes::body);
    MeshLibrary::add("saloon_cabin", &CarMeshes::cabin);
    MeshLibrary::add("saloon_glass", &CarMeshes::glass);
    MeshLibrary::add("saloon_interior", &CarMeshes::interior);
    MeshLibrary::add("lamp_front", &CarMeshes::frontLamps);
    MeshLibrary::add("lamp_rear", &CarMeshes::rearLamps);
    MeshLibrary::add("saloon_grille", &CarMeshes::grille);
    MeshLibrary::add("saloon_trim", &CarMeshes::trim);
    MeshLibrary::add("plate", &CarMeshes::plate);
    MeshLibrary::add("neon_glow", &CarMeshes::neonGlow);
    MeshLibrary::add("mudguard", &CarMeshes::mudguard);
    MeshLibrary::add("tyre", &CarMeshes::tyre);
    for (int i = 0; i < 3; ++i)
        MeshLibrary::add("driver_" + std::to_string(i), [i] { return driver(i); });
    const auto& rims = rimStyles();
    for (std::size_t i = 0; i < rims.size(); ++i)
        MeshLibrary::add("rim_" + std::to_string(i), [st = rims[i]] { return rim(st); });
    const auto& fronts = frontBumperStyles();
    for (std::size_t i = 0; i < fronts.size(); ++i) {
        MeshLibrary::add("bumper_front_" + std::to_string(i),
                         [st = fronts[i]] { return frontBumper(st); });
        if (fronts[i].fins > 0 || fronts[i].intake > 0 || fronts[i].slats > 0 || fronts[i].mesh)
            MeshLibrary::add("bumper_front_" + std::to_string(i) + "_trim",
                             [st = fronts[i]] { return bumperTrim(st, 1); });
    }
    const auto& rears = rearBumperStyles();
    for (std::size_t i = 0; i < rears.size(); ++i) {
        MeshLibrary::add("bumper_rear_" + std::to_string(i),
                         [st = rears[i]] { return rearBumper(st); });
        if (rears[i].fins > 0 || rears[i].intake > 0 || rears[i].slats > 0 || rears[i].mesh)
            MeshLibrary::add("bumper_rear_" + std::to_string(i) + "_trim",
                             [st = rears[i]] { return bumperTrim(st, -1); });
    }
    const auto& spoilers = spoilerStyles();
    for (std::size_t i = 0; i < spoilers.size(); ++i)
        MeshLibrary::add("spoiler_" + std::to_string(i),
                         [st = spoilers[i]] { return spoiler(st); });
    registerParts();
}

}  // namespace kd
