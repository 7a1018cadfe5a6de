// The catalogue's tables for side details and front details (a few shapes in several
// finishes and sizes), flags and the drivers' figures.
#include <array>
#include <cmath>
#include <string>

#include "garage/look/CarMeshes.h"
#include "garage/look/PartCatalog.h"
#include "garage/look/PartShapes.h"

namespace kd {

using namespace partshape;
using partcatalog::PieceDef;

namespace {

std::string num(int i) {
    return std::to_string(i);
}

// A shape number outside the switch leaves the list empty, and this then gives an empty mesh
// instead of merging nothing.
MeshRef mergeOrEmpty(const std::vector<MeshRef>& parts) {
    return parts.empty() ? MeshBuilder::empty() : MeshBuilder::merge(parts);
}

// Items 1..60 of both detail families: shape = (i - 1) % 10 and finish = (i - 1) / 10, so
// neighbours always differ in shape and each shape comes in six finishes and sizes.
constexpr int kShapes = 10;
// Indexed by the finish number, in step with the material and name tables. Item 45 gives (44 % 10,
// 44 / 10) = shape 4 in finish 4: gold door handle covers at scale 1.35.
constexpr std::array<float, 6> kVariantScale = {1.0f, 1.2f, 0.85f, 1.1f, 1.35f, 0.92f};

// ---- side details ---------------------------------------------------------------------------

const std::array<const char*, kShapes> kDetailShapes = {
    "mirror covers", "wing vents",   "wheel-arch flares", "window visors", "door handle covers",
    "side badges",   "door strakes", "racing fuel cap",   "side scoops",   "quarter louvres"};
// The order must match kFinishNames, because the name of an item is looked up with the same index
// as its material.
const std::array<const char*, 6> kDetailFinish = {"chrome",   "part_carbon", "part_black",
                                                  "part_red", "part_gold",   "part_white"};
const std::array<const char*, 6> kFinishNames = {"Chrome", "Carbon", "Black",
                                                 "Red",    "Gold",   "White"};

/// The material of a side detail: flares of the first finish follow the paint.
const char* detailMaterial(int shape, int variant) {
    // This is item 3 alone: (3 - 1) % 10 = 2 and (3 - 1) / 10 = 0. detailName tests for "mat" to
    // call it "Body-colour" instead of "Chrome".
    if (shape == 2 && variant == 0) return "mat";
    return kDetailFinish[static_cast<std::size_t>(variant)];
}

// Builds both sides of the car in one mesh. Each x position is multiplied by s, and so is each
// turn about y or z, so the left side comes out as the mirror image of the right.
MeshRef detailMesh(int shape, float sc) {
    std::vector<MeshRef> p;
    for (float s : {-1.0f, 1.0f}) {
        switch (shape) {
            case 0: {  // a shell over the front of each door mirror
                const float mx = CarMeshes::cabinHalfWidth(0.45f) + 0.008f + 0.15f;
                // Only the width scales, and it stops at 1.1 times, so the 1.2 and 1.35 sizes both
                // come out 0.187 wide and still fit the mirror.
                p.push_back(at(
                    MeshBuilder::roundedBox({0.17f * std::min(sc, 1.1f), 0.11f, 0.045f}, 0.02f, 2),
                    {s * mx, 0.47f, 0.99f}));
                break;
            }
            case 1: {  // slats behind the front wheel
                // The cast cuts the fraction off: scale 1.0 gives 2 + 2 = 4 slats, 0.85 gives 2 +
                // 1 = 3, and 1.35 gives 2 + int(2.7) = 4.
                const int slats = 2 + static_cast<int>(sc * 2);
                for (int k = 0; k < slats; ++k) {
                    const float z = 0.9f - 0.05f * static_cast<float>(k);
                    const float y = 0.09f;
                    p.push_back(at(MeshBuilder::box({0.02f, 0.13f * sc, 0.018f}),
                                   {s * (sideX(y, z) + 0.006f), y, z}, {0, 0, 0}));
                }
                break;
            }
            case 2: {  // bands round the wheel arches
                const float w = 0.045f * sc, d = 0.07f * sc;
                for (float zc : {kWheelZ, -kWheelZ}) {
                    // A closed outline of (z, y) points: the outer arc runs from the front of the
                    // arch over the top to the rear, and the inner arc comes back the other way.
                    // Running both arcs in the same direction would make the outline cross itself.
                    std::vector<Vec2> prof;
                    for (int k = 0; k <= 12; ++k) {
                        const float a = kPi * static_cast<float>(k) / 12;
                        prof.push_back({zc + (kArchRadius + w) * std::cos(a),
                                        kArchY + (kArchRadius + w) * std::sin(a)});
                    }
                    for (int k = 12; k >= 0; --k) {
                        const float a = kPi * static_cast<float>(k) / 12;
                        prof.push_back({zc + (kArchRadius - 0.005f) * std::cos(a),
                                        kArchY + (kArchRadius - 0.005f) * std::sin(a)});
                    }
                    MeshRef flare = MeshBuilder::extrude(prof, d, MeshAxis::X, 0.008f, 40);
                    // Half the depth is added so that a deeper band grows outwards, while 0.03
                    // sinks it into the body. At scale 1 the depth is 0.07, which puts the band's
                    // origin 5 mm outside the body side.
                    p.push_back(at(flare, {s * (sideX(-0.1f, zc) + d * 0.5f - 0.03f), 0, 0}));
                }
                break;
            }
            case 3: {  // a rain visor over the door windows, leaning out
                // The width is taken at the visor's own height, because the cabin's half width
                // depends on y; moving the visor up or down keeps it on the glass.
                const float y = 0.875f, x = CarMeshes::cabinHalfWidth(y) + 0.025f;
                MeshRef v = MeshBuilder::roundedBox({0.06f * sc, 0.008f, 1.0f}, 0.003f, 1);
                p.push_back(at(v, {s * x, y, -0.22f}, {0, 0, s * -35}));
                break;
            }
            case 4:  // covers over the door handles
                for (float z : {0.3f, -0.6f})
                    p.push_back(
                        at(MeshBuilder::roundedBox({0.02f, 0.045f * sc, 0.18f * sc}, 0.008f, 1),
                           {s * (sideX(0.24f, z) + 0.012f), 0.24f, z}));
                break;
            // Two layers: the plate's outer face lies 0.004 + 0.006 = 0.010 outside the body, and
            // the bar's at 0.012 + 0.005 = 0.017, so the bar stands 7 mm proud and is not buried
            // in the plate.
            case 5: {  // a badge behind the front wheel
                const float z = 0.72f, y = 0.2f;
                p.push_back(at(MeshBuilder::roundedBox({0.012f, 0.05f * sc, 0.16f * sc}, 0.005f, 1),
                               {s * (sideX(y, z) + 0.004f), y, z}));
                p.push_back(at(MeshBuilder::box({0.01f, 0.012f, 0.12f * sc}),
                               {s * (sideX(y, z) + 0.012f), y, z}));
                break;
            }
            case 6:  // ribs along the front doors
                for (int k = 0; k < 3; ++k) {
                    // The ribs sit at y = -0.04, 0.01 and 0.06. sideX is asked again for each one,
                    // as the body's width changes with height.
                    const float y = -0.04f + 0.05f * static_cast<float>(k);
                    p.push_back(at(MeshBuilder::roundedBox({0.016f, 0.014f, 0.6f * sc}, 0.005f, 1),
                                   {s * (sideX(y, 0.4f) + 0.006f), y, 0.4f}));
                }
                break;
            case 7:  // a racing filler cap on the right rear quarter
                // The left pass of the loop adds nothing, so this is the one side detail that is
                // not mirrored.
                if (s > 0) {
                    const float z = -1.12f, y = 0.22f, x = sideX(y, z);
                    p.push_back(at(MeshBuilder::cylinder(0.05f * sc, 0.012f, 18, true, MeshAxis::X),
                                   {x + 0.004f, y, z}));
                    // Six bolts, 60 degrees apart. Their circle and the cap both scale, but the
                    // bolts keep a 6 mm radius; even at scale 0.85 their centres lie 8.5 mm
                    // outside the cap's edge, so they stay clear of it.
                    for (int k = 0; k < 6; ++k) {
                        const float a = 2 * kPi * static_cast<float>(k) / 6;
                        p.push_back(at(MeshBuilder::cylinder(0.006f, 0.01f, 6, true, MeshAxis::X),
                                       {x + 0.012f, y + 0.06f * sc * std::sin(a),
                                        z + 0.06f * sc * std::cos(a)}));
                    }
                }
                break;
            case 8: {  // scoops ahead of the rear wheels, standing out at their mouths
                const float z = -0.72f, y = 0.02f;
                p.push_back(at(MeshBuilder::roundedBox({0.04f, 0.16f * sc, 0.3f}, 0.01f, 1),
                               {s * (sideX(y, z) + 0.012f), y, z}, {0, s * 7, 0}));
                break;
            }
            case 9: {  // slats over the rear door window
                for (int k = 0; k < 5; ++k) {
                    const float y = 0.48f + 0.075f * static_cast<float>(k);
                    // zc is the rear end of the slat, following a window edge of two straight
                    // lines that meet at y = 0.62, z = -0.80. The lowest slat, y = 0.48, is 0.44
                    // of the way along the lower line, so zc is about -0.92.
                    const float zc = y > 0.62f ? math::lerp(-0.80f, -0.64f, (y - 0.62f) / 0.28f)
                                               : math::lerp(-1.02f, -0.80f, (y - 0.37f) / 0.25f);
                    const float x = s * (CarMeshes::cabinHalfWidth(y) + 0.02f);
                    // The slat spans from zc to a fixed front end at z = -0.28, so its length is
                    // the difference and its centre the mean. The lowest one is about 0.64 long,
                    // the top one, at y = 0.78, about 0.43.
                    p.push_back(at(MeshBuilder::box({0.012f * sc, 0.035f, -0.28f - zc}),
                                   {x, y, (-0.28f + zc) * 0.5f}, {0, 0, s * -25}));
                }
                break;
            }
            default:
                break;
        }
    }
    return mergeOrEmpty(p);
}

// ---- front details --------------------------------------------------------------------------

const std::array<const char*, kShapes> kFrontShapes = {
    "canards",       "grille badge", "lamp brows", "tow hook",      "lip winglets",
    "fog-lamp pods", "grille bars",  "lamp tape",  "air-dam fangs", "bug deflector"};
// Indexed like kVariantScale and kFrontFinishNames, so the three tables have to keep the same
// order.
const std::array<const char*, 6> kFrontFinish = {"part_black", "chrome",      "part_carbon",
                                                 "part_red",   "part_yellow", "part_blue"};
const std::array<const char*, 6> kFrontFinishNames = {"Black", "Chrome", "Carbon",
                                                      "Red",   "Yellow", "Blue"};

/// A point in a headlamp's own axes, moved onto the car.
Vec3 onLamp(float s, Vec3 local) {
    // The lamp's tilt and its outward turn, mirrored by s. The lamp brows and the lamp tape in
    // frontMesh write out the same angles for their own rotation, so a change here has to be made
    // there too, or those parts leave the lens.
    const Quat q = Quat::euler(34, s * 16, 0);
    return Vec3{s * 0.55f, 0.172f, 2.07f} + q * local;
}

MeshRef frontMesh(int shape, float sc) {
    std::vector<MeshRef> p;
    switch (shape) {
        case 0:
            // Four small plates, two heights on each side, with the turn and the roll mirrored by
            // s.
            for (float s : {-1.0f, 1.0f})
                for (float y : {-0.21f, -0.1f})
                    p.push_back(at(MeshBuilder::box({0.15f * sc, 0.01f, 0.08f}),
                                   {s * 0.84f, y, 2.19f}, {0, s * 35, s * -10}));
            break;
        case 1: {  // a shield badge on the grille
            // w and h are half sizes, so the shield is 0.10 wide and 0.12 high at scale 1. The
            // outline runs from the top left across to the right and round the point at the
            // bottom.
            const float w = 0.05f * sc, h = 0.06f * sc;
            const std::vector<Vec2> shield = {
                {-w, h}, {w, h}, {w, 0}, {w * 0.5f, -h * 0.7f}, {0, -h}, {-w * 0.5f, -h * 0.7f},
                {-w, 0}};
            p.push_back(at(MeshBuilder::extrude(shield, 0.015f, MeshAxis::Z, 0.003f),
                           {0, 0.065f, 2.19f}, {-15, 0, 0}));
            break;
        }
        case 2:
            for (float s : {-1.0f, 1.0f})
                p.push_back(MeshBuilder::transformed(
                    *MeshBuilder::roundedBox({0.44f, 0.012f, 0.07f * sc}, 0.004f, 1),
                    onLamp(s, {0, 0.034f, -0.045f}), Quat::euler(34, s * 16, 0)));
            break;
        case 3: {  // a tow loop on a bracket, low on the right
            const Vec3 c{0.45f, -0.22f, 2.3f};
            // The section of the loop: a circle of radius 0.008 whose centre is 0.035 * sc from
            // the axis, its last point repeating the first to close it. Turned about x it makes a
            // ring with a hole of radius 0.027 at scale 1.
            std::vector<Vec2> ring;
            for (int k = 0; k <= 10; ++k) {
                const float a = 2 * kPi * static_cast<float>(k) / 10;
                ring.push_back({0.035f * sc + 0.008f * std::cos(a), 0.008f * std::sin(a)});
            }
            p.push_back(
                at(MeshBuilder::lathe(ring, 16, 60, MeshAxis::X), c + Vec3{0, 0, 0.03f * sc}));
            // The bracket is placed with the same scale as the loop, below and behind it, so the
            // two still meet when the hook grows or shrinks.
            p.push_back(
                at(MeshBuilder::box({0.02f, 0.03f, 0.08f}), c + Vec3{0, -0.035f * sc, -0.02f}));
            break;
        }
        case 4:
            for (float s : {-1.0f, 1.0f})
                p.push_back(at(MeshBuilder::roundedBox({0.012f, 0.08f * sc, 0.18f}, 0.004f, 1),
                               {s * 0.8f, -0.29f, 2.22f}));
            break;
        case 5:  // the pods (lenses are their own piece)
            // fogLenses repeats the x and y of these pods and sits at their front face, z = 2.31 +
            // 0.07 / 2 = 2.345. Moving the pods means moving the lenses.
            for (float s : {-1.0f, 1.0f})
                p.push_back(at(MeshBuilder::cylinder(0.05f * sc, 0.07f, 16, true, MeshAxis::Z),
                               {s * 0.42f, -0.2f, 2.31f}));
            break;
        case 6:
            // Each bar is 3 cm higher and 8 mm further back than the one below. That is the slope
            // of the 15 degree tilt (0.03 * tan 15 is about 0.008), so the three bars lie in one
            // leaning plane.
            for (int k = 0; k < 3; ++k)
                p.push_back(at(MeshBuilder::roundedBox({0.7f * std::min(sc, 1.05f), 0.012f, 0.012f},
                                                       0.004f, 1),
                               {0, 0.035f + 0.03f * static_cast<float>(k),
                                2.2f - 0.008f * static_cast<float>(k)},
                               {-15, 0, 0}));
            break;
        case 7:
            // Two strips cross on each lamp. The turn of 18 degrees is the right-hand factor, so
            // it is applied first, about the lamp's own up axis, and the lamp's tilt follows. In
            // the other order the strips would turn about the car's vertical and cut through the
            // lens.
            for (float s : {-1.0f, 1.0f})
                for (float a : {-18.0f, 18.0f})
                    p.push_back(MeshBuilder::transformed(
                        *MeshBuilder::box({0.42f, 0.004f, 0.016f * sc}), onLamp(s, {0, 0.031f, 0}),
                        Quat::euler(34, s * 16, 0) * Quat::angleAxis(a, Vec3::up())));
            break;
        case 8:
            for (float x : {-0.3f, 0.0f, 0.3f})
                p.push_back(at(MeshBuilder::box({0.012f, 0.06f * sc, 0.16f}), {x, -0.33f, 2.2f}));
            break;
        case 9:
            // Only the width scales, and it stops at 1.2. Scale 1.1 already asks for 1.21, so the
            // 1.1, 1.2 and 1.35 variants have the same shape and differ only in material.
            p.push_back(
                at(MeshBuilder::roundedBox({std::min(1.1f * sc, 1.2f), 0.05f, 0.012f}, 0.005f, 1),
                   {0, deckY(1.96f) + 0.03f, 1.96f}, {-30, 0, 0}));
            break;
        default:
            break;
    }
    return mergeOrEmpty(p);
}

MeshRef fogLenses(float sc) {
    std::vector<MeshRef> p;
    for (float s : {-1.0f, 1.0f})
        p.push_back(at(MeshBuilder::cylinder(0.042f * sc, 0.01f, 16, true, MeshAxis::Z),
                       {s * 0.42f, -0.2f, 2.345f}));
    return MeshBuilder::merge(p);
}

// ---- flags ----------------------------------------------------------------------------------

struct FlagStyle {
    int mount;     // 0 clipped to the rear door window, 1 a whip on the boot
    int shape;     // 0 rectangle, 1 pennant, 2 long streamer
    bool both;     // one on each side
    float pole;    // pole height, metres
    float length;  // cloth, metres
    float height;
    // Used for the pole alone; the cloth takes its material from the item number in flagPieces.
    const char* pole_material;
};

// Row 0 only fills the place of the bare item, so that a row's index equals its item number;
// flagPieces never builds from it.
const std::array<FlagStyle, 14> kFlags = {{
    {0, 0, false, 0, 0, 0, ""},
    {0, 0, false, 0.35f, 0.30f, 0.20f, "part_black"},
    {0, 0, true, 0.35f, 0.30f, 0.20f, "part_black"},
    {1, 1, false, 1.10f, 0.45f, 0.25f, "part_black"},
    {0, 1, false, 0.40f, 0.36f, 0.18f, "chrome"},
    {0, 0, false, 0.45f, 0.40f, 0.26f, "part_white"},
    {1, 0, false, 1.20f, 0.36f, 0.24f, "part_orange"},
    {0, 2, true, 0.40f, 0.45f, 0.12f, "part_black"},
    {0, 0, false, 0.30f, 0.26f, 0.17f, "chrome"},
    {1, 1, true, 0.95f, 0.40f, 0.22f, "part_black"},
    {0, 1, true, 0.38f, 0.34f, 0.2f, "part_white"},
    {1, 2, false, 1.30f, 0.55f, 0.14f, "part_steel"},
    {0, 0, true, 0.42f, 0.34f, 0.22f, "chrome"},
    {1, 0, false, 1.05f, 0.42f, 0.28f, "part_black"},
}};

// One name for each row of kFlags, in the same order. flagName checks its index against the size
// of kFlags, so a row added there needs a name here as well.
const char* kFlagNames[] = {"None",
                            "Window flag",
                            "Pair of window flags",
                            "Boot pennant",
                            "Chrome pennant",
                            "Large window flag",
                            "Orange whip flag",
                            "Twin streamers",
                            "Small window flag",
                            "Twin boot pennants",
                            "Twin window pennants",
                            "Tall streamer",
                            "Twin chrome flags",
                            "Boot whip flag"};

// Gives the foot of each pole. The pole and the cloth both start from this list, which keeps them
// together. A single flag goes on the right, s = 1.
std::vector<Vec3> flagBases(const FlagStyle& f) {
    std::vector<Vec3> out;
    for (float s : f.both ? std::vector<float>{1, -1} : std::vector<float>{1}) {
        // Window flags stand 3.5 cm outside the glass. The whips take their height from the boot
        // lid and start 5 mm below its surface, so that no gap shows under them.
        if (f.mount == 0)
            out.push_back({s * (CarMeshes::cabinHalfWidth(0.86f) + 0.035f), 0.86f, -0.42f});
        else
            out.push_back({s * 0.62f, deckY(-1.95f) - 0.005f, -1.95f});
    }
    return out;
}

MeshRef flagPole(const FlagStyle& f) {
    std::vector<MeshRef> p;
    for (Vec3 b : flagBases(f)) {
        p.push_back(tube(b, b + Vec3{0, f.pole, 0}, f.mount == 0 ? 0.007f : 0.005f, 6));
        p.push_back(at(MeshBuilder::sphere(0.012f, 8, 4), b + Vec3{0, f.pole, 0}));
        // The clip or the round foot hides where the pole meets the car; the mount decides which
        // one is used.
        if (f.mount == 0)  // the clip on the window
            p.push_back(at(MeshBuilder::box({0.03f, 0.05f, 0.04f}), b + Vec3{0, 0.02f, 0}));
        else
            p.push_back(at(MeshBuilder::cylinder(0.02f, 0.02f, 10), b + Vec3{0, 0.01f, 0}));
    }
    return MeshBuilder::merge(p);
}

MeshRef flagCloth(const FlagStyle& f) {
    std::vector<MeshRef> p;
    for (Vec3 b : flagBases(f)) {
        // The cloth's upper corner, a little below the ball on the pole's tip and just behind the
        // pole.
        const Vec3 top = b + Vec3{0, f.pole - 0.015f, -0.008f};
        // The side of the car the flag is on. It sends the ripple outwards on both sides and gives
        // the sheet its facing direction.
        const float sx = b.x >= 0 ? 1.0f : -1.0f;
        p.push_back(sheet(
            12, 4,
            [=](float u, float v) {
                // Blowing back along -z; the pennant and streamer taper to the fly end.
                const float taper = f.shape == 0 ? 0.0f : f.shape == 1 ? 0.92f : 0.6f;
                // Top and bottom edges close in equally, leaving height * (1 - u * taper). The
                // boot pennant of height 0.25 ends at 0.25 * 0.08 = 0.02, while a streamer keeps
                // 40 percent and a rectangle all of it.
                const float yTop = top.y - u * f.height * 0.5f * taper;
                const float yBot = top.y - f.height + u * f.height * 0.5f * taper;
                // The factor u makes the ripple zero at the pole, so the cloth stays attached, and
                // lets it grow to the full 0.025 at the free end, where sin(2.5 * pi) is 1.
                const float wave = 0.025f * std::sin(u * kPi * 2.5f) * u;
                return Vec3{top.x + sx * wave, math::lerp(yTop, yBot, v), top.z - u * f.length};
            },
            0.004f, Vec3{sx, 0, 0}));
    }
    return MeshBuilder::merge(p);
}

// ---- drivers --------------------------------------------------------------------------------

enum class Top { FullHelmet, OpenHelmet, Cap, ShortHair, LongHair, Beanie, Afro };

struct DriverStyle {
    const char* name;
    const char* suit;
    const char* skin;
    Top top;
    const char* topMaterial;
    // Scales the torso's width and the shoulder joints, and a small part of the elbow's offset.
    // Head, legs and hands keep the same size and place for every driver.
    float build;  // shoulders' width factor
};

// Row 0 is a real figure, unlike row 0 of the flags, so a car always has a driver to show for item
// 0.
const std::array<DriverStyle, 12> kDrivers = {{
    {"Racer in white helmet", "driver", "part_skin_2", Top::FullHelmet, "part_white", 1.0f},
    {"Blue suit and red cap", "part_suit_blue", "part_skin_1", Top::Cap, "part_red", 0.95f},
    {"Black suit, dark hair", "part_suit_black", "part_skin_3", Top::ShortHair, "part_hair_black",
     1.05f},
    {"Red suit, open helmet", "part_suit_red", "part_skin_2", Top::OpenHelmet, "part_yellow", 1.0f},
    {"Green suit, blond ponytail", "part_suit_green", "part_skin_4", Top::LongHair,
     "part_hair_blond", 0.9f},
    {"White suit and beanie", "part_suit_white", "part_skin_3", Top::Beanie, "part_blue", 1.0f},
    {"Purple suit, red helmet", "part_suit_purple", "part_skin_1", Top::FullHelmet, "part_red",
     1.05f},
    {"Yellow suit and black cap", "part_suit_yellow", "part_skin_4", Top::Cap, "part_black", 1.1f},
    {"Teal suit, big hair", "part_suit_teal", "part_skin_2", Top::Afro, "part_hair_black", 0.95f},
    {"Pink suit, red ponytail", "part_suit_pink", "part_skin_3", Top::LongHair, "part_hair_red",
     0.9f},
    {"Blue suit, gold helmet", "part_suit_blue", "part_skin_4", Top::FullHelmet, "part_gold", 1.0f},
    {"Black suit and white cap", "part_suit_black", "part_skin_1", Top::Cap, "part_white", 1.05f},
}};

constexpr float kSeatX = -0.38f;
const Vec3 kHead{kSeatX, 0.82f, -0.14f};
// The steering wheel (CarMeshes::interior): centre and rim radius. The hands hold it at a
// quarter to three, where the rim crosses the wheel's tilt axis.
const Vec3 kWheelCentre{kSeatX, 0.56f, 0.46f};
constexpr float kWheelRim = 0.16f;

// A round limb from `a` to `b`: `profile` gives (fraction of the way, radius in metres), both
// ends closing on the axis; `flat` squeezes the section across its depth (a torso is wider than
// deep: x is across the car, y towards its nose for an upright limb).
MeshRef limb(Vec3 a, Vec3 b, const std::vector<Vec2>& profile, int sides = 12, Vec2 flat = {1, 1}) {
    // The ends must differ: the direction is normalized below, which has no meaning for a length
    // of zero.
    const Vec3 d = b - a;
    const float len = d.length();
    std::vector<Vec2> p{{0, 0}};
    // Swaps the pair, as the lathe takes the radius first and the distance along the axis second,
    // and turns the fraction into metres.
    for (Vec2 q : profile) p.push_back({q.y, q.x * len});
    p.push_back({0, len});
    MeshRef m = MeshBuilder::lathe(p, sides, 50, MeshAxis::Z);
    // An up hint nearly parallel to the limb would leave its roll undefined, so steep limbs use
    // forward instead. The torso, almost vertical, takes that branch; the upper arm, with a
    // direction y of about -0.52, keeps up.
    const Vec3 upHint = std::fabs(d.normalized().y) > 0.7f ? Vec3::forward() : Vec3::up();
    // The scale along z stays 1, so flattening the section does not change the limb's length.
    return MeshBuilder::transformed(*m, a, Quat::lookRotation(d, upHint), {flat.x, flat.y, 1});
}

// Where a figure's joints are (s: -1 left, +1 right).
Vec3 driverShoulderAt(const DriverStyle& d, float s) { return {kSeatX + s * 0.185f * d.build, 0.655f, -0.15f}; }
Vec3 driverElbow(const DriverStyle& d, float s) { return {kSeatX + s * (0.215f + 0.03f * d.build), 0.50f, 0.10f}; }
// Independent of the build, so every driver reaches the same wheel. The right hand comes to x =
// -0.38 + 0.16 = -0.22, y = 0.56, z = 0.45.
Vec3 driverHandAt(float s) { return kWheelCentre + Vec3{s * kWheelRim, 0.0f, -0.01f}; }
// The wrist is worked out from the hand, 6 cm back towards the driver, so the sleeve ends at the
// palm wherever the wheel is put.
Vec3 driverWrist(float s) { return driverHandAt(s) + Vec3{-s * 0.012f, 0.005f, -0.06f}; }

// One arm to the wheel (s: -1 left, +1 right), shifted by -origin: a round shoulder, the upper
// arm and the forearm in the suit's sleeve, bent a little at the elbow.
MeshRef driverArm(const DriverStyle& d, float s, Vec3 origin) {
    // All three joints are shifted by the same origin. The left arm passes zero and stays in the
    // car's axes; the right arm passes its shoulder, which then lies at the mesh's origin.
    const Vec3 shoulder = driverShoulderAt(d, s) - origin;
    const Vec3 elbow = driverElbow(d, s) - origin;
    const Vec3 wrist = driverWrist(s) - origin;
    // The balls at the shoulder and elbow are slightly thicker than the limb ends that meet there
    // (0.046 against 0.045 and 0.042 at the elbow), which covers the gap at the bend.
    return MeshBuilder::merge({
        at(MeshBuilder::sphere(0.062f, 10, 6), shoulder),
        limb(shoulder, elbow, {{0.0f, 0.05f}, {0.15f, 0.058f}, {0.6f, 0.052f}, {1.0f, 0.045f}}, 10),
        at(MeshBuilder::sphere(0.046f, 8, 5), elbow),
        limb(elbow, wrist, {{0.0f, 0.042f}, {0.35f, 0.045f}, {0.85f, 0.036f}, {1.0f, 0.04f}}, 10),
    });
}

// A hand round the rim: the palm and the fingers closed over it, and a thumb.
MeshRef driverHandMesh(float s, Vec3 origin) {
    // Must get the same origin as the arm it belongs to, or the hand comes away from the sleeve.
    const Vec3 h = driverHandAt(s) - origin;
    return MeshBuilder::merge({
        at(MeshBuilder::roundedBox({0.05f, 0.085f, 0.075f}, 0.022f, 1), h + Vec3{0, 0, -0.012f}),
        at(MeshBuilder::roundedBox({0.042f, 0.075f, 0.03f}, 0.012f, 1), h + Vec3{0, 0, 0.028f}),
        at(MeshBuilder::sphere(0.016f, 8, 5), h + Vec3{-s * 0.018f, 0.035f, 0.015f}),
    });
}

// The suit: a torso broad at the shoulders and narrower at the waist, on hips and thighs that
// run forward along the seat, and the left arm (the right one is its own piece).
MeshRef driverBody(const DriverStyle& d) {
    std::vector<MeshRef> p;
    const float x = kSeatX;
    const Vec3 hip{x, 0.32f, -0.14f}, neck{x, 0.745f, -0.155f};
    // The flattening makes the torso build times as wide and 0.62 times as deep. Its widest
    // radius, 0.178 at 78 percent of the height, gives about 0.36 across and 0.22 front to back
    // for build 1.
    p.push_back(limb(hip, neck,
                     {{0.0f, 0.15f}, {0.12f, 0.155f}, {0.33f, 0.128f}, {0.55f, 0.15f}, {0.78f, 0.178f},
                      {0.9f, 0.17f}, {0.97f, 0.11f}, {1.0f, 0.055f}},
                     14, {d.build, 0.62f}));
    for (float s : {-1.0f, 1.0f}) {
        const Vec3 seat{x + s * 0.085f, 0.36f, -0.08f}, knee{x + s * 0.11f, 0.44f, 0.36f};
        p.push_back(limb(seat, knee, {{0.0f, 0.075f}, {0.5f, 0.07f}, {1.0f, 0.055f}}, 8));
        // Rounds off the open knee; 0.056 is just over the thigh's end radius of 0.055.
        p.push_back(at(MeshBuilder::sphere(0.056f, 8, 5), knee));
    }
    p.push_back(driverArm(d, -1, {}));
    return MeshBuilder::merge(p);
}

// The right arm and hand turn about the shoulder for the gear-change gesture: their pieces are
// built around it and placed there.
Vec3 driverShoulder(const DriverStyle& d) { return driverShoulderAt(d, 1); }

// The origin subtracted here is the position driverPieces gives the piece, so at rest the two
// cancel and the arm meets the torso. For build 1 that point is (-0.195, 0.655, -0.15).
MeshRef driverRightArm(const DriverStyle& d) { return driverArm(d, 1, driverShoulder(d)); }

// Built around the shoulder and not the wrist, so that one rotation given to both pieces keeps the
// hand on the end of the sleeve.
MeshRef driverRightHand(const DriverStyle& d) { return driverHandMesh(1, driverShoulder(d)); }

// Skin: the neck, a head a little taller than wide with its jaw, nose and ears, and the left hand.
MeshRef driverSkin(const DriverStyle&) {
    // The style is not read: each driver has the same head, and only the skin's material differs.
    std::vector<MeshRef> p;
    // Starts at y = 0.70, below the torso's top at 0.745, and ends inside the head, so neither
    // joint shows a gap.
    p.push_back(limb({kSeatX, 0.70f, -0.16f}, kHead + Vec3{0, -0.04f, -0.01f},
                     {{0.0f, 0.05f}, {0.5f, 0.042f}, {1.0f, 0.045f}}, 10));
    p.push_back(at(MeshBuilder::sphere(0.1f, 16, 10), kHead + Vec3{0, 0.005f, 0}, {}, {0.9f, 1.04f, 0.98f}));
    p.push_back(at(MeshBuilder::sphere(0.07f, 10, 6), kHead + Vec3{0, -0.045f, 0.03f}, {}, {1.0f, 0.9f, 1.0f}));
    p.push_back(at(MeshBuilder::sphere(0.018f, 8, 5), kHead + Vec3{0, -0.005f, 0.1f}, {}, {0.8f, 1.2f, 1.0f}));
    for (float s : {-1.0f, 1.0f})
        p.push_back(at(MeshBuilder::sphere(0.022f, 8, 5), kHead + Vec3{s * 0.088f, -0.005f, -0.005f}, {},
                       {0.5f, 1.0f, 0.8f}));
    // Only the left hand, placed in the car's axes. The right hand is a piece of its own because
    // it moves.
    p.push_back(driverHandMesh(-1, {}));
    return MeshBuilder::merge(p);
}

MeshRef driverTop(const DriverStyle& d) {
    std::vector<MeshRef> p;
    const Vec3 h = kHead;
    // Each style is a shell round the head sphere of radius 0.1. All of the cases add at least one
    // mesh, which is why the plain merge is enough at the end; a new value of Top needs a case
    // that does the same.
    switch (d.top) {
        case Top::FullHelmet:
            // Large enough to swallow the whole face: it reaches 0.125 ahead of the head's centre,
            // and the nose ends at 0.118.
            p.push_back(at(MeshBuilder::sphere(0.125f, 18, 10), h + Vec3{0, 0.01f, 0}));
            break;
        case Top::OpenHelmet:
            // Moved up and back so that the face stays free: its front ends at 0.122 - 0.03 =
            // 0.092, behind the front of the head at 0.098.
            p.push_back(at(MeshBuilder::sphere(0.122f, 18, 10), h + Vec3{0, 0.035f, -0.03f}, {},
                           {1, 0.85f, 1}));
            break;
        case Top::Cap:
            p.push_back(at(MeshBuilder::sphere(0.106f, 16, 10), h + Vec3{0, 0.03f, -0.005f}, {},
                           {1, 0.8f, 1.02f}));
            // The peak is a full disc centred near the front of the cap, so its rear half
            // disappears inside and the front half sticks out.
            p.push_back(at(MeshBuilder::cylinder(0.08f, 0.012f, 16), h + Vec3{0, 0.045f, 0.1f}, {-8, 0, 0}));
            break;
        case Top::ShortHair:
        case Top::LongHair:
            p.push_back(at(MeshBuilder::sphere(0.106f, 16, 10), h + Vec3{0, 0.026f, -0.012f}, {},
                           {1, 0.85f, 1}));
            // The long style is the short one with a ponytail hung behind the head.
            if (d.top == Top::LongHair)
                p.push_back(at(MeshBuilder::roundedBox({0.06f, 0.2f, 0.05f}, 0.02f, 2),
                               h + Vec3{0, -0.06f, -0.11f}, {15, 0, 0}));
            break;
        case Top::Beanie:
            p.push_back(at(MeshBuilder::sphere(0.108f, 16, 10), h + Vec3{0, 0.03f, -0.005f}, {},
                           {1, 0.9f, 1}));
            p.push_back(at(MeshBuilder::sphere(0.03f, 10, 6), h + Vec3{0, 0.135f, -0.005f}));
            break;
        case Top::Afro:
            p.push_back(at(MeshBuilder::sphere(0.14f, 18, 10), h + Vec3{0, 0.035f, -0.03f}));
            break;
    }
    return MeshBuilder::merge(p);
}

MeshRef driverVisor() {
    // Its front face is about 0.112 + 0.015 = 0.127 ahead of the head's centre, only just outside
    // the full helmet's 0.125. A larger helmet would hide it.
    return at(MeshBuilder::roundedBox({0.17f, 0.06f, 0.03f}, 0.012f, 2),
              kHead + Vec3{0, 0.005f, 0.112f}, {-8, 0, 0});
}

}  // namespace

namespace partcatalog {

std::vector<PieceDef> detailPieces(int i) {
    if (i <= 0 || i > 6 * kShapes) return {};
    // Item 37 gives 36 % 10 = 6 and 36 / 10 = 3: red door strakes at scale 1.1.
    const int shape = (i - 1) % kShapes, v = (i - 1) / kShapes;
    const float sc = kVariantScale[static_cast<std::size_t>(v)];
    // The builder captures by value, because it is kept in the PieceDef and may run after this
    // function has returned.
    return {{"detail_" + num(i), detailMaterial(shape, v),
             [shape, sc] { return detailMesh(shape, sc); }}};
}

std::string detailName(int i) {
    if (i < 0 || i > 6 * kShapes) return {};
    if (i == 0) return "None";
    const int shape = (i - 1) % kShapes, v = (i - 1) / kShapes;
    // Compared as a std::string, since == on two char pointers would compare addresses and not the
    // text.
    const std::string finish = std::string(detailMaterial(shape, v)) == "mat"
                                   ? "Body-colour"
                                   : kFinishNames[static_cast<std::size_t>(v)];
    std::string n = finish + " " + kDetailShapes[static_cast<std::size_t>(shape)];
    // Only clear differences are named: 1.2 and 1.35 count as large and 0.85 as small, while 1.1
    // and 0.92 get no suffix. Item 13 becomes "Carbon wheel-arch flares, large".
    if (kVariantScale[static_cast<std::size_t>(v)] > 1.15f) n += ", large";
    if (kVariantScale[static_cast<std::size_t>(v)] < 0.9f) n += ", small";
    return n;
}

std::vector<PieceDef> frontDetailPieces(int i) {
    if (i <= 0 || i > 6 * kShapes) return {};
    const int shape = (i - 1) % kShapes, v = (i - 1) / kShapes;
    const float sc = kVariantScale[static_cast<std::size_t>(v)];
    std::vector<PieceDef> out{{"front_detail_" + num(i), kFrontFinish[static_cast<std::size_t>(v)],
                                [shape, sc] { return frontMesh(shape, sc); }}};
    // Items 6, 16, 26 and so on up to 56 get a second piece for the lenses, with amber in every
    // other finish. Item 16, the chrome pods, has v = 1 and so amber lenses.
    if (shape == 5)
        out.push_back({"front_detail_" + num(i) + "_lens", v % 2 ? "part_amber" : "lamp_front",
                       [sc] { return fogLenses(sc); }});
    return out;
}

std::string frontDetailName(int i) {
    if (i < 0 || i > 6 * kShapes) return {};
    if (i == 0) return "None";
    const int shape = (i - 1) % kShapes, v = (i - 1) / kShapes;
    std::string n = std::string(kFrontFinishNames[static_cast<std::size_t>(v)]) + " " +
                    kFrontShapes[static_cast<std::size_t>(shape)];
    if (kVariantScale[static_cast<std::size_t>(v)] > 1.15f) n += ", large";
    if (kVariantScale[static_cast<std::size_t>(v)] < 0.9f) n += ", small";
    return n;
}

std::vector<PieceDef> flagPieces(int i) {
    if (i <= 0 || i >= static_cast<int>(kFlags.size())) return {};
    const FlagStyle f = kFlags[static_cast<std::size_t>(i)];
    // Pole and cloth are separate pieces because each piece carries one material, and the cloth's
    // differs for each item.
    return {{"flag_" + num(i), f.pole_material, [f] { return flagPole(f); }},
            {"flag_" + num(i) + "_cloth", "part_flag_" + num(i), [f] { return flagCloth(f); }}};
}

std::string flagName(int i) {
    if (i < 0 || i >= static_cast<int>(kFlags.size())) return {};
    return kFlagNames[i];
}

std::vector<PieceDef> driverPieces(int i) {
    // Index 0 passes, as the stock driver is a full figure.
    if (i < 0 || i >= static_cast<int>(kDrivers.size())) return {};
    const DriverStyle d = kDrivers[static_cast<std::size_t>(i)];
    std::vector<PieceDef> out{
        {"driver_body_" + num(i), d.suit, [d] { return driverBody(d); }},
        {"driver_skin_" + num(i), d.skin, [d] { return driverSkin(d); }},
        {"driver_top_" + num(i), d.topMaterial, [d] { return driverTop(d); }}};
    // An open helmet gets no visor. The visor is added before the arm and hand, so those two are
    // the last pieces whether there is one or not; new pieces belong above them too.
    if (d.top == Top::FullHelmet)
        out.push_back({"driver_visor_" + num(i), "part_visor", [] { return driverVisor(); }});
    // Last: the right arm and hand, pivoting at the shoulder (DriverAnimation moves them).
    out.push_back({"driver_arm_" + num(i), d.suit, [d] { return driverRightArm(d); }, driverShoulder(d)});
    // Shares the arm's pivot, so turning both pieces by the same angle moves them as one.
    out.push_back({"driver_hand_" + num(i), d.skin, [d] { return driverRightHand(d); }, driverShoulder(d)});
    return out;
}

std::string driverName(int i) {
    if (i < 0 || i >= static_cast<int>(kDrivers.size())) return {};
    return kDrivers[static_cast<std::size_t>(i)].name;
}

}  // namespace partcatalog
}  // namespace kd
