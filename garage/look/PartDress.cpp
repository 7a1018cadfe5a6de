// The catalogue's tables for guards, antennas, decals and hoods.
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

// An empty parts list yields the builder's empty mesh, so the shape builders below can run a
// switch case that adds nothing (a None kind, or a hood kind without trim) and still return a mesh
// without calling merge on nothing.
MeshRef mergeOrEmpty(const std::vector<MeshRef>& parts) {
    return parts.empty() ? MeshBuilder::empty() : MeshBuilder::merge(parts);
}

/// Degrees the bonnet or boot tilts at `z` (positive: it falls towards +z).
float deckPitch(float z) {
    // The slope is a central difference over 0.04 of z, negated so that a falling deck gives a
    // positive angle. If deckY drops by 0.004 between z - 0.02 and z + 0.02, the result is
    // atan2(0.004, 0.04), about 5.7 degrees.
    const float e = 0.02f;
    return std::atan2(-(deckY(z + e) - deckY(z - e)), 2 * e) * kRad2Deg;
}

/// A shape standing on the deck at (x, z), tilted with it; `lift` above its surface.
MeshRef onDeck(const MeshRef& m, float x, float z, float lift, Vec3 scale = {1, 1, 1}) {
    // The lift is added straight up in y, not along the tilted surface's normal. Height and tilt
    // depend on z alone, so two parts at the same z and different x stand equally high.
    return at(m, {x, deckY(z) + lift, z}, {deckPitch(z), 0, 0}, scale);
}

// ---- guards ---------------------------------------------------------------------------------

enum class Guard { None, Nudge, Bull, Skid, Grille, Wrap, LampBar };

// Not every kind reads every field: the skid plate takes its shape from width alone, and bars
// matters just to the kinds that share the hoop case in guardFrame. The material covers the frame,
// while lamp bodies and lenses get their own materials in guardPieces.
struct GuardStyle {
    Guard kind;
    float width;   // half the width between the uprights, metres
    float height;  // top bar's height above the bumper's centre, metres
    float radius;  // tube radius, metres
    int bars;      // upright bars between (grille guards)
    int lamps;     // round lamps on top
    const char* material;
};

// A row's position is the number that guardPieces and guardName take, and it is also written into
// the piece ids, so inserting or reordering rows renumbers the guards after them. Row 0 must stay
// the empty guard, because both functions treat index 0 specially.
const std::array<GuardStyle, 22> kGuards = {{
    {Guard::None, 0, 0, 0, 0, 0, ""},
    {Guard::Nudge, 0.35f, 0.20f, 0.022f, 0, 0, "chrome"},
    {Guard::Bull, 0.45f, 0.30f, 0.030f, 1, 0, "part_black"},
    {Guard::Skid, 0.60f, 0.00f, 0.000f, 0, 0, "part_steel"},
    {Guard::Grille, 0.45f, 0.35f, 0.028f, 4, 0, "chrome"},
    {Guard::Wrap, 0.50f, 0.32f, 0.030f, 0, 0, "part_black"},
    {Guard::LampBar, 0.60f, 0.10f, 0.025f, 0, 2, "part_black"},
    {Guard::Nudge, 0.25f, 0.24f, 0.030f, 0, 0, "part_black"},
    {Guard::Bull, 0.50f, 0.40f, 0.035f, 1, 2, "chrome"},
    {Guard::Skid, 0.45f, 0.00f, 0.000f, 0, 0, "part_red"},
    {Guard::Grille, 0.50f, 0.30f, 0.025f, 6, 0, "part_black"},
    {Guard::Wrap, 0.55f, 0.40f, 0.035f, 0, 4, "chrome"},
    {Guard::LampBar, 0.50f, 0.12f, 0.025f, 0, 4, "chrome"},
    {Guard::Bull, 0.40f, 0.25f, 0.025f, 2, 0, "part_red"},
    {Guard::Nudge, 0.45f, 0.18f, 0.025f, 0, 2, "part_steel"},
    {Guard::Skid, 0.72f, 0.00f, 0.000f, 0, 0, "part_black"},
    {Guard::Grille, 0.40f, 0.42f, 0.030f, 3, 0, "part_white"},
    {Guard::Wrap, 0.45f, 0.28f, 0.028f, 0, 0, "part_yellow"},
    {Guard::Bull, 0.55f, 0.35f, 0.040f, 1, 4, "part_black"},
    {Guard::LampBar, 0.70f, 0.14f, 0.030f, 0, 3, "part_gold"},
    {Guard::Nudge, 0.30f, 0.22f, 0.035f, 0, 0, "part_orange"},
    {Guard::Grille, 0.55f, 0.45f, 0.035f, 8, 2, "part_black"},
}};

// The heights in the table count from kBumperMid: a nudge bar with height 0.20 has its top tube at
// y = -0.15 + 0.20 = 0.05. kGuardZ is the plane the guards' front tubes stand in.
constexpr float kGuardZ = 2.40f, kGuardBase = -0.30f, kBumperMid = -0.15f;

/// Where the lamps of a guard sit (centres of their lenses' backs).
std::vector<Vec3> guardLampSpots(const GuardStyle& g) {
    // The frame's posts, the lamp bodies and the lenses all take their places from this list,
    // which keeps the three meshes aligned although they are built separately. With no lamps the
    // list is empty and each of those loops adds nothing.
    std::vector<Vec3> out;
    const float y = kBumperMid + g.height + g.radius + 0.05f;
    for (int k = 0; k < g.lamps; ++k) {
        // Lamps spread evenly over 80 percent of the half width to each side. Four lamps at width
        // 0.55 land at -0.44, -0.147, 0.147 and 0.44. One lamp is centred as a separate case,
        // since dividing by lamps - 1 would then divide by zero.
        const float x = g.lamps == 1 ? 0
                                     : -g.width * 0.8f + 1.6f * g.width * static_cast<float>(k) /
                                                             static_cast<float>(g.lamps - 1);
        out.push_back({x, y, kGuardZ + 0.01f});
    }
    return out;
}

// Builds the tubes or plates of one kind and then, whatever the kind, a thin post from the top
// bar's height to just under each lamp spot. Those posts start at top, so a kind that carries
// lamps needs a tube at that height for them to stand on.
MeshRef guardFrame(const GuardStyle& g) {
    std::vector<MeshRef> p;
    const float w = g.width, r = g.radius, top = kBumperMid + g.height, z = kGuardZ;
    switch (g.kind) {
        // The path goes up one side, across and down the other, with a cut corner of 0.04 in
        // height and 0.3 of the half width at each shoulder. The feet sit 0.12 further back than
        // the top, so this bar leans, unlike the upright hoop below.
        case Guard::Nudge:
            polyTube(p,
                     {{-w, kGuardBase, z - 0.12f},
                      {-w, top - 0.04f, z},
                      {-w * 0.7f, top, z},
                      {w * 0.7f, top, z},
                      {w, top - 0.04f, z},
                      {w, kGuardBase, z - 0.12f}},
                     r);
            p.push_back(tube({-w, kBumperMid - 0.05f, z - 0.04f},
                             {w, kBumperMid - 0.05f, z - 0.04f}, r * 0.8f));
            break;
        // These three share the hoop, the cross tube, the inner bars and the mounting arms. They
        // differ by the bars count from the table and by the side tubes that the wrap kind adds at
        // the end of the case.
        case Guard::Bull:
        case Guard::Grille:
        case Guard::Wrap:
            // Two uprights with a hoop over the top.
            polyTube(p,
                     {{-w, kGuardBase - 0.02f, z},
                      {-w, top - 0.05f, z},
                      {-w * 0.85f, top, z},
                      {w * 0.85f, top, z},
                      {w, top - 0.05f, z},
                      {w, kGuardBase - 0.02f, z}},
                     r);
            p.push_back(tube({-w, kBumperMid - 0.06f, z}, {w, kBumperMid - 0.06f, z}, r * 0.9f));
            for (int k = 0; k < g.bars; ++k) {
                // Bars spread over 70 percent of the half width to each side, which keeps them
                // inside the hoop's straight top (85 percent). Four bars at width 0.45 stand at
                // -0.315, -0.105, 0.105 and 0.315. One bar goes in the middle, avoiding a division
                // by zero.
                const float x = g.bars == 1 ? 0
                                            : -w * 0.7f + 1.4f * w * static_cast<float>(k) /
                                                              static_cast<float>(g.bars - 1);
                p.push_back(tube({x, kBumperMid - 0.06f, z}, {x, top, z}, r * 0.6f, 8));
            }
            for (float s : {-1.0f, 1.0f})  // mounting arms back into the bumper
                p.push_back(tube({s * w, kBumperMid - 0.12f, z}, {s * w, kBumperMid - 0.12f, 2.2f},
                                 r * 0.8f, 8));
            // Side tubes start at the hoop's shoulder, which moves with the guard's width, but end
            // at fixed x values of 0.8 and 0.86. Guards of different widths therefore wrap round
            // to the same two points on the car.
            if (g.kind == Guard::Wrap)
                for (float s : {-1.0f, 1.0f})
                    polyTube(p,
                             {{s * w, top - 0.05f, z},
                              {s * 0.8f, top - 0.08f, 2.28f},
                              {s * 0.86f, kBumperMid - 0.02f, 2.12f}},
                             r * 0.85f);
            break;
        case Guard::Skid: {  // a plate under the nose, turned up at the front, with bolt heads
            // The plate is 2 * width wide. A positive tilt falls towards +z, as in deckPitch, so
            // -12 degrees raises the front edge. The side rails and bolt heads use the same angle
            // to stay flush with it.
            p.push_back(at(MeshBuilder::roundedBox({2 * w, 0.016f, 0.55f}, 0.006f, 1),
                           {0, -0.345f, 2.02f}, {-12, 0, 0}));
            for (float s : {-1.0f, 1.0f})
                p.push_back(at(MeshBuilder::box({0.016f, 0.06f, 0.5f}), {s * w, -0.325f, 2.02f},
                               {-12, 0, 0}));
            // Five bolts spread over 80 percent of the half width: for width 0.60 they sit at
            // -0.48, -0.24, 0, 0.24 and 0.48.
            for (int k = 0; k < 5; ++k) {
                const float x = -w * 0.8f + 1.6f * w * static_cast<float>(k) / 4;
                p.push_back(
                    at(MeshBuilder::cylinder(0.012f, 0.012f, 8), {x, -0.33f, 2.2f}, {-12, 0, 0}));
            }
            break;
        }
        case Guard::LampBar:
            // The bar hangs on two brackets that drop from its ends to y = -0.20 and then turn
            // back to z = 2.2, the same depth the hoop guards' mounting arms reach.
            p.push_back(tube({-w, top, z}, {w, top, z}, r));
            for (float s : {-1.0f, 1.0f})
                polyTube(p,
                         {{s * w, top, z},
                          {s * w, kBumperMid - 0.05f, z},
                          {s * w, kBumperMid - 0.05f, 2.2f}},
                         r * 0.8f, 8);
            break;
        case Guard::None:
            break;
    }
    // Posts under the lamps.
    for (Vec3 l : guardLampSpots(g))
        p.push_back(tube({l.x, top, z}, {l.x, l.y - 0.03f, z}, 0.01f, 6));
    return mergeOrEmpty(p);
}

// The lamps are kept out of guardFrame because a piece carries a single material, and the bodies
// stay black whatever finish the frame has.
MeshRef guardLampBodies(const GuardStyle& g) {
    std::vector<MeshRef> p;
    for (Vec3 l : guardLampSpots(g))
        p.push_back(at(MeshBuilder::cylinder(0.055f, 0.07f, 16, true, MeshAxis::Z), l));
    return mergeOrEmpty(p);
}

// Lenses sit at the same spots as the bodies, moved forward by 0.036, just over half the body's
// 0.07 depth, so they show at its front. Their 0.047 radius against the body's 0.055 leaves a
// narrow rim.
MeshRef guardLenses(const GuardStyle& g) {
    std::vector<MeshRef> p;
    for (Vec3 l : guardLampSpots(g))
        p.push_back(at(MeshBuilder::cylinder(0.047f, 0.01f, 16, true, MeshAxis::Z),
                       l + Vec3{0, 0, 0.036f}));
    return mergeOrEmpty(p);
}

std::string guardTitle(const GuardStyle& g) {
    const std::string m = g.material;
    // Orange is the fallback, not a tested case: a guard given a material missing from this chain
    // would be titled "Orange". A new finish in kGuards needs its own branch here.
    const std::string finish = m == "chrome"        ? "Chrome "
                               : m == "part_black"  ? "Black "
                               : m == "part_steel"  ? "Steel "
                               : m == "part_red"    ? "Red "
                               : m == "part_white"  ? "White "
                               : m == "part_yellow" ? "Yellow "
                               : m == "part_gold"   ? "Gold "
                                                    : "Orange ";
    // Indexed by the Guard value itself, so the strings must follow the order of that enum.
    static const char* kinds[] = {"",           "nudge bar",    "bull bar",
                                  "skid plate", "grille guard", "wrap-round bull bar",
                                  "lamp bar"};
    // Titles are put together from the row instead of being stored. Row 8, a chrome bull guard
    // with two lamps, becomes "Chrome bull bar with 2 lamps".
    std::string n = finish + kinds[static_cast<int>(g.kind)];
    if (g.lamps > 0) n += " with " + num(g.lamps) + " lamps";
    return n;
}

// ---- antennas -------------------------------------------------------------------------------

enum class Aerial { Stub, Whip, Shark, Cb, Twin, Bent, Ball };

// The tip string does two jobs: it names the material, and when it is empty antennaPieces makes no
// tip piece at all. It must be "" and not null, since its first character is read.
struct AntennaStyle {
    Aerial kind;
    float height;  // metres
    int spot;      // 0 roof rear, 1 boot right, 2 front wing right, 3 roof front
    const char* material;
    const char* tip;  // material of a tip ball or spring ("" for none)
};

// Rows pair by position with kAntennaNames further down, so a row added, removed or moved here
// needs the same change there. Unlike the other tables, row 0 is a real part and not an empty
// choice.
const std::array<AntennaStyle, 13> kAntennas = {{
    {Aerial::Stub, 0.07f, 0, "part_black", ""},
    {Aerial::Shark, 0.07f, 0, "part_black", ""},
    {Aerial::Whip, 0.70f, 0, "chrome", ""},
    {Aerial::Cb, 0.80f, 1, "part_black", "part_red"},
    {Aerial::Twin, 0.50f, 1, "chrome", ""},
    {Aerial::Shark, 0.11f, 0, "mat", ""},
    {Aerial::Bent, 0.85f, 3, "part_black", ""},
    {Aerial::Ball, 0.60f, 2, "chrome", "part_orange"},
    {Aerial::Stub, 0.16f, 3, "chrome", ""},
    {Aerial::Cb, 0.60f, 0, "chrome", "part_yellow"},
    {Aerial::Shark, 0.09f, 0, "part_carbon", ""},
    {Aerial::Twin, 0.80f, 0, "part_black", "part_red"},
    {Aerial::Ball, 0.95f, 1, "part_orange", "part_green"},
}};

/// The base of the antenna and the direction "up" there.
Vec3 antennaBase(int spot, float side) {
    // The side factor mirrors x for paired masts: spot 1 gives x = 0.62 or -0.62. Each base is
    // sunk 0.005 below the surface so that the foot leaves no gap where the body curves away.
    switch (spot) {
        case 1:
            return {side * 0.62f, deckY(-1.85f) - 0.005f, -1.85f};
        case 2:
            return {side * 0.68f, deckY(1.55f) - 0.005f, 1.55f};
        case 3:
            return {side * 0.3f, roofTopY(0.2f) - 0.005f, 0.2f};
        // Spot 0 and unknown spots land here on the centre line. Side has no effect, since it is
        // multiplied by zero.
        default:
            return {side * 0.0f, roofTopY(-0.62f) - 0.005f, -0.62f};
    }
}

std::vector<Vec3> antennaBases(const AntennaStyle& a) {
    if (a.kind == Aerial::Twin) {
        // A pair on the rear roof needs its own positions, because antennaBase would return the
        // same centre point for both sides and the masts would coincide.
        if (a.spot == 0)
            return {{0.55f, roofTopY(-0.6f) - 0.005f, -0.6f},
                    {-0.55f, roofTopY(-0.6f) - 0.005f, -0.6f}};
        return {antennaBase(a.spot, 1), antennaBase(a.spot, -1)};
    }
    return {antennaBase(a.spot, 1)};
}

/// Top of the mast (where a tip ball sits).
Vec3 antennaTop(const AntennaStyle& a, Vec3 base) {
    // This point must equal the end of the curve drawn for Bent in antennaMast, or a tip would
    // float beside the mast. For height 0.85 it is 0.68 up and 0.4675 back from the base.
    if (a.kind == Aerial::Bent) return base + Vec3{0, a.height * 0.8f, -a.height * 0.55f};
    return base + Vec3{0, a.height, -a.height * 0.12f};
}

MeshRef antennaMast(const AntennaStyle& a) {
    std::vector<MeshRef> p;
    for (Vec3 b : antennaBases(a)) {
        switch (a.kind) {
            case Aerial::Stub:
                // The stub leans back by 0.3 of its height, whereas antennaTop assumes 0.12. The
                // stub rows have no tip; a ball placed by antennaTop would not meet the end of
                // this mast.
                p.push_back(at(MeshBuilder::cylinder(0.018f, 0.02f, 10), b + Vec3{0, 0.01f, 0}));
                p.push_back(tube(b, b + Vec3{0, a.height, -a.height * 0.3f}, 0.008f, 8));
                break;
            case Aerial::Shark: {
                // The fin's proportions follow from its height alone: it is 2.4 times as long as
                // high, so a height of 0.11 gives a length of 0.264. The peak lies near one end of
                // the foot, which gives the swept outline.
                const float h = a.height, l = h * 2.4f;
                std::vector<Vec2> prof = {
                    {l * 0.5f, 0}, {-l * 0.5f, 0}, {-l * 0.45f, h}, {-l * 0.2f, h * 0.95f}};
                p.push_back(
                    at(MeshBuilder::extrude(prof, 0.05f, MeshAxis::X, 0.01f, 40), {b.x, b.y, b.z}));
                break;
            }
            case Aerial::Cb:
                p.push_back(at(MeshBuilder::cylinder(0.03f, 0.02f, 12), b + Vec3{0, 0.01f, 0}));
                // The mast starts 0.1 above the base because the coil made by antennaTip fills the
                // space below it. A Cb row without a tip material would leave that stretch empty.
                p.push_back(tube(b + Vec3{0, 0.1f, 0}, antennaTop(a, b), 0.005f, 6));
                break;
            case Aerial::Whip:
            case Aerial::Twin:
            case Aerial::Ball:
                p.push_back(at(MeshBuilder::cylinder(0.02f, 0.025f, 10), b + Vec3{0, 0.012f, 0}));
                p.push_back(tube(b, antennaTop(a, b), 0.005f, 6));
                break;
            case Aerial::Bent: {
                std::vector<Vec3> pts;
                // Six points trace a quarter of an ellipse. Near t = 0 the cosine barely changes,
                // so the whip leaves the roof almost upright; at t = 1 it has levelled out at 0.8
                // of the height up and 0.55 back, where antennaTop expects it.
                for (int k = 0; k <= 5; ++k) {
                    const float t = static_cast<float>(k) / 5;
                    pts.push_back(b + Vec3{0, a.height * 0.8f * std::sin(t * kPi * 0.5f),
                                           -a.height * 0.55f * (1 - std::cos(t * kPi * 0.5f))});
                }
                p.push_back(at(MeshBuilder::cylinder(0.02f, 0.025f, 10), b + Vec3{0, 0.012f, 0}));
                polyTube(p, pts, 0.006f, 6);
                break;
            }
        }
    }
    return mergeOrEmpty(p);
}

MeshRef antennaTip(const AntennaStyle& a) {
    std::vector<MeshRef> p;
    for (Vec3 b : antennaBases(a)) {
        // Despite the name, the tip piece of this kind is at the foot. Six discs 0.01 thick at a
        // pitch of 0.013 go from 0.03 to 0.095 above the base, with gaps that read as windings,
        // just under the mast's start at 0.1. Other kinds get a ball at the top, larger for Ball.
        if (a.kind == Aerial::Cb)  // a loaded spring coil at the foot
            for (int k = 0; k < 6; ++k)
                p.push_back(at(MeshBuilder::cylinder(0.016f, 0.01f, 10),
                               b + Vec3{0, 0.03f + 0.013f * static_cast<float>(k), 0}));
        else
            p.push_back(at(MeshBuilder::sphere(a.kind == Aerial::Ball ? 0.035f : 0.018f, 12, 6),
                           antennaTop(a, b)));
    }
    return mergeOrEmpty(p);
}

// antennaName checks its index against the size of kAntennas, not of this list, so the list must
// have at least as many entries as that table.
const char* kAntennaNames[] = {"Stock stub",       "Black shark fin",     "Chrome whip",
                               "CB aerial",        "Twin boot whips",     "Body-colour shark fin",
                               "Swept whip",       "Wing whip with ball", "Tall chrome stub",
                               "Chrome CB aerial", "Carbon shark fin",    "Twin roof whips",
                               "Tall flag whip"};

// ---- decals ---------------------------------------------------------------------------------

/// Seven-segment digit on the right flank (`sign` -1: the left), centred at (z, y), `h` tall.
void flankDigit(std::vector<MeshRef>& p, float sign, int digit, float zc, float yc, float h) {
    // One entry per digit; each set bit switches on the stroke tested for it further down. The
    // digit is reduced modulo 10, so a caller with a two-digit number must split it first, and a
    // negative digit would index outside the table.
    static const int kSegs[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    // Width and stroke scale with the height: h = 0.2 gives a digit 0.11 wide with strokes 0.028
    // thick.
    const float w = h * 0.55f, t = h * 0.14f;
    const int bits = kSegs[digit % 10];
    // z runs to the viewer's right on the right flank, to the left on the left one.
    auto seg = [&](float z0, float z1, float y0, float y1) {
        // Multiplying by sign mirrors the digit so that it reads correctly from either side.
        // Mirroring also swaps the ends, which min and max put back in rising order: around zc =
        // 0.1 with sign -1, the span 0.027 to 0.055 becomes 0.073 and 0.045 and is passed as 0.045
        // to 0.073.
        const float a = zc + sign * z0, b = zc + sign * z1;
        p.push_back(flankStrip(
            sign, std::min(a, b), std::max(a, b), [=](float) { return yc + y0; },
            [=](float) { return yc + y1; }, 0.004f, 1));
    };
    // Strokes are placed from the digit's centre. The four uprights meet at mid-height, and the
    // middle bar straddles that line by half a stroke each way.
    const float hw = w * 0.5f, hh = h * 0.5f;
    if (bits & 0x01) seg(-hw, hw, hh - t, hh);           // a
    if (bits & 0x02) seg(hw - t, hw, 0, hh);             // b
    if (bits & 0x04) seg(hw - t, hw, -hh, 0);            // c
    if (bits & 0x08) seg(-hw, hw, -hh, -hh + t);         // d
    if (bits & 0x10) seg(-hw, -hw + t, -hh, 0);          // e
    if (bits & 0x20) seg(-hw, -hw + t, 0, hh);           // f
    if (bits & 0x40) seg(-hw, hw, -t * 0.5f, t * 0.5f);  // g
}

/// A disc on the flank.
MeshRef flankDisc(float sign, float zc, float yc, float r, float lift = 0.002f) {
    return sheet(
        20, 1,
        [=](float u, float v) {
            // u runs once round the circle and v from the centre outwards. The inner radius stops
            // at 2 percent of r instead of zero, so the inner ring does not collapse into a single
            // point with degenerate triangles.
            const float a = u * 2 * kPi, rr = std::max(v, 0.02f) * r;
            // x is looked up from the body side for every point, so the disc follows the flank's
            // curve. The lift is added before multiplying by sign, which makes it point outwards
            // on both flanks.
            const float z = zc + rr * std::cos(a), y = yc + rr * std::sin(a);
            return Vec3{sign * (sideX(y, z) + lift), y, z};
        },
        0.004f, Vec3{sign, 0, 0});
}

/// A disc on the bonnet.
MeshRef deckDisc(float zc, float r, float lift = 0.002f) {
    // Works like flankDisc, but lies on the bonnet with its lift in y. Discs stacked on the same
    // spot need different lifts, as the Target decal does with 0.002 and 0.006, to avoid
    // flickering between coplanar faces.
    return sheet(
        20, 1,
        [=](float u, float v) {
            const float a = u * 2 * kPi, rr = std::max(v, 0.02f) * r;
            const float z = zc + rr * std::cos(a), x = rr * std::sin(a);
            return Vec3{x, deckY(z) + lift, z};
        },
        0.004f, Vec3::up());
}

// flankStrip takes its lower and upper edges as functions of z; this turns a fixed height into
// one. The value is captured by copy, so the function stays valid after this call returns.
auto constY(float y) {
    return [y](float) { return y; };
}

/// The bonnet, roof and boot parts of a stripe from x0 to x1 running the length of the car.
void fullStripe(std::vector<MeshRef>& p, float x0, float x1) {
    // The stripe is three separate strips with the same x range, leaving z from 1.18 to 0.28 and
    // from -0.76 to -1.58 bare between bonnet, roof and boot.
    p.push_back(deckStrip(x0, x1, 2.07f, 1.18f, 0.004f, 0.002f, 10));
    p.push_back(roofStrip(x0, x1, 0.28f, -0.76f));
    p.push_back(deckStrip(x0, x1, -1.58f, -2.04f, 0.004f, 0.002f, 8));
}

enum class Decal {
    None,
    BonnetTwin,
    FullTwin,
    FullWide,
    Pinline,
    RallyBand,
    Checker,
    Roundel,
    Hockey,
    Flash,
    Sawtooth,
    OffsetBonnet,
    DoublePin,
    NumberBox,
    RoofChecker,
    Bars,
    Bolt,
    Chevrons,
    BandAndPin,
    Target,
    Tricolour,
    OffsetNumber
};

// A layer exists when its material string is not empty. Most kinds ignore the layer number when
// drawing, so giving such a kind a second material would lay the same shape on itself again. The
// number field is read by the roundel, the number panel and the offset number.
struct DecalStyle {
    Decal kind;
    const char* name;
    const char* first;  // materials of the layers, "" for none
    const char* second;
    const char* third;
    int number;
};

// A row's position is the decal's public index and part of its piece ids, so append new rows
// instead of inserting them. The row's kind picks the shape in decalLayer; the order of the Decal
// enum itself carries no meaning.
const std::array<DecalStyle, 22> kDecals = {{
    {Decal::None, "None", "", "", "", 0},
    {Decal::BonnetTwin, "Twin bonnet stripes", "part_white", "", "", 0},
    {Decal::FullTwin, "Twin racing stripes", "part_white", "", "", 0},
    {Decal::FullWide, "Wide centre stripe", "part_black", "", "", 0},
    {Decal::Pinline, "Shoulder pinline", "part_red", "", "", 0},
    {Decal::RallyBand, "Rally door band", "part_yellow", "", "", 0},
    {Decal::Checker, "Checker row", "part_black", "", "", 0},
    {Decal::Roundel, "Number roundel 7", "part_white", "part_black", "", 7},
    {Decal::Hockey, "Hockey stick stripe", "part_black", "", "", 0},
    {Decal::Flash, "Side flashes", "part_orange", "", "", 0},
    {Decal::Sawtooth, "Sawtooth", "part_blue", "", "", 0},
    {Decal::OffsetBonnet, "Offset bonnet stripe", "part_red", "part_white", "", 0},
    {Decal::DoublePin, "Double pinstripe", "part_gold", "", "", 0},
    {Decal::NumberBox, "Number panel 3", "part_white", "part_black", "", 3},
    {Decal::RoofChecker, "Checkered roof", "part_black", "", "", 0},
    {Decal::Bars, "Speed bars", "part_green", "", "", 0},
    {Decal::Bolt, "Lightning bolt", "part_yellow", "", "", 0},
    {Decal::Chevrons, "Bonnet chevrons", "part_red", "", "", 0},
    {Decal::BandAndPin, "Low band and pinstripe", "part_black", "part_red", "", 0},
    {Decal::Target, "Bonnet target", "part_white", "part_red", "", 0},
    {Decal::Tricolour, "Tricolour stripes", "part_red", "part_white", "part_blue", 0},
    {Decal::OffsetNumber, "Offset stripe and 21", "part_blue", "part_white", "part_black", 21},
}};

/// Layer 0, 1 or 2 of a decal.
MeshRef decalLayer(const DecalStyle& d, int layer) {
    // Called once per layer, each with its own material, so shapes of different colours must be
    // separated by the layer argument. Shapes for both flanks go into the same list and end up in
    // one mesh.
    std::vector<MeshRef> p;
    const float doorZ0 = -0.88f, doorZ1 = 0.9f;
    switch (d.kind) {
        case Decal::BonnetTwin:
            for (float s : {-1.0f, 1.0f})
                p.push_back(deckStrip(s * 0.08f, s * 0.22f, 2.07f, 1.18f));
            break;
        case Decal::FullTwin:
            for (float s : {-1.0f, 1.0f}) fullStripe(p, s * 0.07f, s * 0.2f);
            break;
        case Decal::FullWide:
            fullStripe(p, -0.16f, 0.16f);
            break;
        case Decal::Pinline:
            for (float s : {-1.0f, 1.0f})
                p.push_back(
                    flankStrip(s, -1.95f, 1.75f, constY(0.235f), constY(0.255f), 0.004f, 16));
            break;
        case Decal::RallyBand:
            for (float s : {-1.0f, 1.0f})
                p.push_back(flankStrip(s, doorZ0, doorZ1, constY(-0.06f), constY(0.1f)));
            break;
        case Decal::Checker:
            for (float s : {-1.0f, 1.0f})
                for (int row = 0; row < 2; ++row)
                    for (int k = 0; k < 18; ++k) {
                        // Half of the squares are skipped and the paint shows through as the
                        // second colour. Rows start on alternate columns: row 0 draws k = 0, 2, 4
                        // and row 1 draws k = 1, 3, 5, and so on, nine squares each.
                        if ((k + row) % 2) continue;
                        const float z = doorZ0 + 0.1f * static_cast<float>(k);
                        const float y = -0.14f + 0.07f * static_cast<float>(row);
                        p.push_back(
                            flankStrip(s, z, z + 0.1f, constY(y), constY(y + 0.07f), 0.004f, 1));
                    }
            break;
        case Decal::Roundel:
        case Decal::NumberBox:
            for (float s : {-1.0f, 1.0f}) {
                // Layer 0 is the plate and layer 1 the digit. Both plates are centred on z = 0.1,
                // y = 0.02, the point the digit uses; the panel, for example, spans z from -0.08
                // to 0.28. Moving one means moving the other.
                if (layer == 0) {
                    if (d.kind == Decal::Roundel)
                        p.push_back(flankDisc(s, 0.1f, 0.02f, 0.17f));
                    else
                        p.push_back(
                            flankStrip(s, -0.08f, 0.28f, constY(-0.15f), constY(0.19f), 0.004f, 2));
                } else {
                    flankDigit(p, s, d.number, 0.1f, 0.02f, 0.2f);
                }
            }
            // The digits lie on the disc: lift them by rebuilding just proud of it.
            if (layer == 1)
                for (MeshRef& m : p)
                    for (Vertex& v : m->vertices)
                        v.position.x += v.position.x > 0 ? 0.004f : -0.004f;
            break;
        case Decal::Hockey:
            for (float s : {-1.0f, 1.0f}) {
                // The long strip and the upright one share the edge z = -0.88, so they join into
                // an L without overlapping.
                p.push_back(flankStrip(s, -0.88f, 1.7f, constY(0.2f), constY(0.26f), 0.004f, 16));
                p.push_back(flankStrip(s, -0.94f, -0.88f, constY(-0.2f), constY(0.26f), 0.004f, 1));
            }
            break;
        case Decal::Flash:
            for (float s : {-1.0f, 1.0f})
                for (int k = 0; k < 3; ++k) {
                    // Three slanted dashes start at z = -0.6, -0.25 and 0.1 and shrink from 0.28
                    // to 0.23 to 0.18 in length. Both edges climb at the same rate of 0.6, which
                    // keeps each dash 0.07 tall.
                    const float z0 = -0.6f + 0.35f * static_cast<float>(k);
                    p.push_back(flankStrip(
                        s, z0, z0 + 0.28f - 0.05f * static_cast<float>(k),
                        [=](float z) { return -0.1f + (z - z0) * 0.6f; },
                        [=](float z) { return -0.03f + (z - z0) * 0.6f; }, 0.004f, 2));
                }
            break;
        case Decal::Sawtooth:
            for (float s : {-1.0f, 1.0f})
                for (int k = 0; k < 9; ++k) {
                    const float z0 = doorZ0 + 0.2f * static_cast<float>(k);
                    p.push_back(flankStrip(
                        s, z0, z0 + 0.2f, constY(-0.2f),
                        [=](float z) {
                            // t goes from 0 to 1 across one tooth and the upper edge peaks at t =
                            // 0.5, at y = -0.048. The extra 0.012 keeps a thin band at the tooth's
                            // ends, so the strip never shrinks to zero height and the teeth stay
                            // joined.
                            const float t = (z - z0) / 0.2f;
                            return -0.2f + 0.012f + 0.14f * (1 - std::fabs(2 * t - 1));
                        },
                        0.004f, 4));
                }
            break;
        case Decal::OffsetBonnet:
            // The narrow second stripe starts 0.03 beyond the wide one's edge, so the two
            // materials do not overlap and can share the default lift.
            if (layer == 0)
                p.push_back(deckStrip(0.12f, 0.3f, 2.07f, 1.18f));
            else
                p.push_back(deckStrip(0.33f, 0.36f, 2.04f, 1.18f));
            break;
        case Decal::DoublePin:
            for (float s : {-1.0f, 1.0f})
                for (float y : {0.18f, 0.21f})
                    p.push_back(
                        flankStrip(s, -1.9f, 1.7f, constY(y), constY(y + 0.012f), 0.004f, 16));
            break;
        case Decal::RoofChecker:
            for (int i = 0; i < 8; ++i)
                for (int j = 0; j < 6; ++j) {
                    // Same skipping as the flank checker, on an 8 by 6 grid: x from -0.48 to 0.48
                    // and z from 0.2 back to -0.64, with 24 squares drawn.
                    if ((i + j) % 2) continue;
                    const float x = -0.48f + 0.12f * static_cast<float>(i);
                    const float z = 0.2f - 0.14f * static_cast<float>(j);
                    p.push_back(roofStrip(x, x + 0.12f, z, z - 0.14f));
                }
            break;
        case Decal::Bars:
            for (float s : {-1.0f, 1.0f})
                for (int k = 0; k < 3; ++k) {
                    // Each higher bar starts 0.3 further forward, at z = -0.85, -0.55 and -0.25,
                    // while all three end at 0.9, which gives the stepped look.
                    const float y = -0.12f + 0.08f * static_cast<float>(k);
                    p.push_back(flankStrip(s, -0.85f + 0.3f * static_cast<float>(k), 0.9f,
                                           constY(y), constY(y + 0.045f)));
                }
            break;
        case Decal::Bolt:
            for (float s : {-1.0f, 1.0f}) {
                auto mid = [](float z) {  // a zigzag down the doors
                    // t covers the strip's length from 0 to 1, and multiplying by 3 gives three
                    // zigzags. Within each, saw falls from 1 to 0 and climbs back to 1, so
                    // neighbouring zigzags meet without a jump. The centre line thus swings
                    // between y = 0.11 and -0.05.
                    const float t = (z + 0.85f) / 1.7f;
                    const float saw = std::fabs(std::fmod(t * 3, 1.0f) * 2 - 1);
                    return -0.05f + 0.16f * saw;
                };
                p.push_back(flankStrip(
                    s, -0.85f, 0.85f, [=](float z) { return mid(z) - 0.025f; },
                    [=](float z) { return mid(z) + 0.025f; }, 0.004f, 24));
            }
            break;
        case Decal::Chevrons:
            for (int k = 0; k < 3; ++k) {
                const float zc = 1.95f - 0.18f * static_cast<float>(k);
                p.push_back(sheet(
                    8, 1,
                    [=](float u, float v) {
                        const float x = math::lerp(-0.35f, 0.35f, u);
                        // The z value drops by half of |x|, so the tip at x = 0 leads towards the
                        // nose and the arms trail by 0.175 at x = 0.35. v adds the 0.06 thickness
                        // behind that edge.
                        const float z = zc - std::fabs(x) * 0.5f - v * 0.06f;
                        return Vec3{x, deckY(z) + 0.002f, z};
                    },
                    0.004f, Vec3::up()));
            }
            break;
        case Decal::BandAndPin:
            for (float s : {-1.0f, 1.0f}) {
                if (layer == 0)
                    p.push_back(flankStrip(s, doorZ0, doorZ1, constY(-0.2f), constY(-0.08f)));
                else
                    p.push_back(
                        flankStrip(s, -1.9f, 1.7f, constY(0.15f), constY(0.165f), 0.004f, 16));
            }
            break;
        case Decal::Target:
            if (layer == 0)
                p.push_back(deckDisc(1.62f, 0.22f));
            else
                p.push_back(deckDisc(1.62f, 0.12f, 0.006f));
            break;
        case Decal::Tricolour:
            for (float s : {-1.0f, 1.0f}) {
                // The layer number sets the height, putting the three colours at y = 0.02, 0.065
                // and 0.11. Each band is 0.04 tall on a step of 0.045, so a gap of 0.005 keeps
                // them apart.
                const float y = 0.02f + 0.045f * static_cast<float>(layer);
                p.push_back(flankStrip(s, -1.9f, 1.72f, constY(y), constY(y + 0.04f), 0.004f, 16));
            }
            break;
        case Decal::OffsetNumber:
            if (layer == 0)
                fullStripe(p, 0.1f, 0.28f);
            else if (layer == 1)
                for (float s : {-1.0f, 1.0f}) p.push_back(flankDisc(s, 0.1f, 0.02f, 0.17f));
            else {
                for (float s : {-1.0f, 1.0f}) {
                    // The tens digit must come first for the viewer on both sides, so its offset
                    // flips with s. For 21, the 2 sits at z = 0.03 on the right flank and at 0.17
                    // on the left, with the 1 in the other place. A number below 10 would show a
                    // leading zero.
                    flankDigit(p, s, d.number / 10, 0.1f - s * 0.07f, 0.02f, 0.17f);
                    flankDigit(p, s, d.number % 10, 0.1f + s * 0.07f, 0.02f, 0.17f);
                }
                // Pushes the digits 0.004 further out than the disc beneath them, as for the
                // roundel. Both flanks are in the same list, so the sign of each vertex's x tells
                // which way is out.
                for (MeshRef& m : p)
                    for (Vertex& v : m->vertices)
                        v.position.x += v.position.x > 0 ? 0.004f : -0.004f;
            }
            break;
        case Decal::None:
            break;
    }
    return mergeOrEmpty(p);
}

// ---- hoods ----------------------------------------------------------------------------------

enum class Hood {
    None,
    Scoop,
    Louvres,
    Carbon,
    Bulge,
    Pins,
    Naca,
    Shaker,
    RamAir,
    Vent,
    CarbonLouvres,
    BulgePins,
    TwinScoop,
    TwinLouvres,
    CarbonStrip
};

// Size does not mean the same for every kind: it scales most features, but it also switches a
// bulge on under the twin scoops and turns the pair of NACA ducts into one. Some kinds, such as
// the carbon panels and the vent, ignore it.
struct HoodStyle {
    Hood kind;
    float size;  // scale of the main feature
    const char* name;
    const char* material;
    const char* accent;  // "" for none
};

// Position is again the public index, with row 0 as the empty choice. An accent has an effect just
// for kinds that have a case in hoodAccent; for the rest it would add a trim piece with an empty
// mesh.
const std::array<HoodStyle, 22> kHoods = {{
    {Hood::None, 0, "None", "", ""},
    {Hood::Scoop, 1.0f, "Bonnet scoop", "mat", "part_black"},
    {Hood::Louvres, 1.0f, "Louvred vents", "part_black", ""},
    {Hood::Carbon, 1.0f, "Carbon bonnet", "part_carbon", ""},
    {Hood::Bulge, 1.0f, "Power bulge", "mat", ""},
    {Hood::Pins, 1.0f, "Bonnet pins", "chrome", "part_black"},
    {Hood::Naca, 1.0f, "Twin NACA ducts", "part_black", ""},
    {Hood::Shaker, 1.0f, "Shaker scoop", "part_black", "chrome"},
    {Hood::RamAir, 1.0f, "Ram-air scoop", "mat", "part_black"},
    {Hood::Vent, 1.0f, "Centre vent", "part_black", "part_grille"},
    {Hood::CarbonLouvres, 1.0f, "Carbon with louvres", "part_carbon", "part_black"},
    {Hood::BulgePins, 1.4f, "Big bulge and pins", "mat", "chrome"},
    {Hood::TwinScoop, 1.0f, "Twin scoops", "mat", "part_black"},
    {Hood::Scoop, 0.7f, "Small carbon scoop", "part_carbon", "part_black"},
    {Hood::Louvres, 1.35f, "Wide louvres", "part_gunmetal", ""},
    {Hood::Bulge, 0.6f, "Low bulge and vent", "mat", "part_black"},
    {Hood::CarbonStrip, 1.0f, "Carbon centre panel", "part_carbon", "chrome"},
    {Hood::Naca, 1.4f, "Carbon NACA duct", "part_carbon", ""},
    {Hood::Shaker, 1.3f, "Tall red shaker", "part_red", "chrome"},
    {Hood::TwinLouvres, 1.0f, "Twin louvre banks", "part_black", ""},
    {Hood::RamAir, 1.3f, "Carbon ram-air", "part_carbon", "part_black"},
    {Hood::TwinScoop, 1.3f, "Bulge with twin scoops", "mat", "part_carbon"},
}};

// Slats step back 0.055 from z0 and are 0.045 deep. Each follows the deck at its own z, plus 22
// degrees that open it like a blind. Seven rows from 1.85 end at 1.52.
void louvres(std::vector<MeshRef>& p, float xc, float width, int rows, float z0) {
    for (int k = 0; k < rows; ++k) {
        const float z = z0 - 0.055f * static_cast<float>(k);
        p.push_back(at(MeshBuilder::box({width, 0.012f, 0.045f}), {xc, deckY(z) + 0.012f, z},
                       {deckPitch(z) + 22, 0, 0}));
    }
}

// The scale s changes all three dimensions and tall just the height. The negative lift sinks the
// flat base slightly into the curved deck to hide a gap. The mouth in hoodAccent repeats these
// proportions, so the two must change together.
MeshRef scoop(float x, float z, float s, float tall) {
    return onDeck(MeshBuilder::wedge({0.36f * s, 0.07f * s * tall, 0.42f * s}), x, z, -0.006f);
}

MeshRef hoodMain(const HoodStyle& h) {
    std::vector<MeshRef> p;
    const float s = h.size;
    switch (h.kind) {
        case Hood::Scoop:
            p.push_back(scoop(0, 1.55f, s, 1));
            break;
        case Hood::RamAir:
            p.push_back(scoop(0, 1.5f, s, 2));
            break;
        case Hood::TwinScoop:
            // The bulge under the scoops appears for sizes above 1.1, and size does nothing else
            // here: the scoops stay at scale 0.6. The product of two sines is zero along all four
            // edges, so the sheet meets the deck there and rises by 0.03 in the middle.
            if (s > 1.1f)
                p.push_back(sheet(
                    8, 6,
                    [](float u, float v) {
                        const float x = math::lerp(-0.45f, 0.45f, u),
                                    z = math::lerp(1.2f, 1.95f, v);
                        const float bump = std::sin(u * kPi) * std::sin(v * kPi) * 0.03f;
                        return Vec3{x, deckY(z) + 0.002f + bump, z};
                    },
                    0.004f, Vec3::up()));
            for (float sx : {-1.0f, 1.0f}) p.push_back(scoop(sx * 0.25f, 1.5f, 0.6f, 1.2f));
            break;
        case Hood::Louvres:
            louvres(p, 0, 0.42f * s, 7, 1.85f);
            break;
        case Hood::TwinLouvres:
            for (float sx : {-1.0f, 1.0f}) louvres(p, sx * 0.32f, 0.22f, 6, 1.8f);
            break;
        case Hood::Carbon:
        case Hood::CarbonLouvres:
            p.push_back(deckStrip(-0.6f, 0.6f, 2.0f, 1.2f, 0.005f, 0.002f, 10));
            break;
        case Hood::CarbonStrip:
            p.push_back(deckStrip(-0.3f, 0.3f, 2.02f, 1.2f, 0.006f));
            break;
        case Hood::Bulge:
        case Hood::BulgePins:
            p.push_back(sheet(
                8, 8,
                [s](float u, float v) {
                    const float x = math::lerp(-0.3f, 0.3f, u) * s, z = math::lerp(1.22f, 1.98f, v);
                    // The power of 0.6 makes the hump broad on top and steep at the sides. The
                    // inner max matters because the float sine at u = 1 can come out slightly
                    // below zero, and pow of a negative base with a fractional exponent is NaN.
                    // Lengthwise the hump starts at about 0.39 of full height at the rear and is
                    // tallest near v = 0.75.
                    const float bump = std::pow(std::max(std::sin(u * kPi), 0.0f), 0.6f) *
                                       std::sin(v * kPi * 0.5f + 0.4f);
                    return Vec3{x, deckY(z) + 0.002f + 0.04f * s * std::max(bump, 0.0f), z};
                },
                0.004f, Vec3::up()));
            break;
        case Hood::Pins:
            for (float sx : {-1.0f, 1.0f})
                for (float z : {1.9f, 1.3f})
                    p.push_back(
                        onDeck(MeshBuilder::cylinder(0.018f, 0.03f, 12), sx * 0.5f, z, 0.01f));
            break;
        case Hood::Naca: {
            // Above size 1.2 there is one duct on the centre line; otherwise there are two at x =
            // -0.25 and 0.25.
            const int n = s > 1.2f ? 1 : 2;
            for (int k = 0; k < n; ++k) {
                const float xc = n == 1 ? 0 : (k == 0 ? -0.25f : 0.25f);
                p.push_back(sheet(
                    4, 6,
                    [=](float u, float v) {  // a duct widening towards the rear
                        const float z = math::lerp(1.9f, 1.45f, v);
                        // Squaring v keeps the duct narrow at first and flares it late. At size 1
                        // the half width is 0.03 at the front, 0.0525 halfway and 0.12 at the rear
                        // end.
                        const float half = (0.03f + 0.09f * v * v) * s;
                        return Vec3{xc + (u - 0.5f) * 2 * half, deckY(z) + 0.002f, z};
                    },
                    0.005f, Vec3::up()));
            }
            break;
        }
        case Hood::Shaker:
            // The lid and mouth in hoodAccent are placed from this box's height, depth and lift,
            // so a change to these numbers has to be carried over there.
            p.push_back(onDeck(MeshBuilder::roundedBox({0.36f * s, 0.13f * s, 0.3f}, 0.04f, 2), 0,
                               1.45f, 0.05f * s));
            break;
        case Hood::Vent:
            p.push_back(
                onDeck(MeshBuilder::roundedBox({0.5f, 0.02f, 0.3f}, 0.008f, 1), 0, 1.55f, 0.006f));
            break;
        case Hood::None:
            break;
    }
    return mergeOrEmpty(p);
}

MeshRef hoodAccent(const HoodStyle& h) {
    std::vector<MeshRef> p;
    const float s = h.size;
    // The wedge is 0.42 * sc long, so 0.21 * sc takes the opening from its centre to its front
    // end; a further 0.002 sets it just in front of the face. For the 0.7 scoop at z = 1.55 that
    // end is at 1.697. Callers must pass the same place, scale and tall value as hoodMain gives
    // the scoop.
    auto mouth = [&](float x, float z, float sc, float tall) {
        // The dark opening on the scoop's high front end.
        const float zf = z + 0.21f * sc;
        p.push_back(at(MeshBuilder::box({0.3f * sc, 0.055f * sc * tall, 0.01f}),
                       {x, deckY(zf) + 0.035f * sc * tall - 0.002f, zf + 0.002f},
                       {deckPitch(zf), 0, 0}));
    };
    switch (h.kind) {
        case Hood::Scoop:
            mouth(0, 1.55f, s, 1);
            break;
        case Hood::RamAir:
            mouth(0, 1.5f, s, 2);
            break;
        case Hood::TwinScoop:
            for (float sx : {-1.0f, 1.0f}) mouth(sx * 0.25f, 1.5f, 0.6f, 1.2f);
            break;
        case Hood::CarbonLouvres:
            louvres(p, 0, 0.36f, 6, 1.8f);
            break;
        // Here the pins are the trim, because the main piece is the bulge or the carbon panel. For
        // the Pins kind the same four spots hold pins in hoodMain and the clips, lifted 0.02
        // higher, come from the case below.
        case Hood::BulgePins:
        case Hood::CarbonStrip:
            for (float sx : {-1.0f, 1.0f})
                for (float z : {1.9f, 1.3f})
                    p.push_back(
                        onDeck(MeshBuilder::cylinder(0.018f, 0.03f, 12), sx * 0.5f, z, 0.01f));
            break;
        case Hood::Pins:  // the pins' retaining clips
            for (float sx : {-1.0f, 1.0f})
                for (float z : {1.9f, 1.3f})
                    p.push_back(
                        onDeck(MeshBuilder::box({0.06f, 0.008f, 0.012f}), sx * 0.5f, z, 0.03f));
            break;
        case Hood::Shaker:  // a chrome lid and a dark mouth
            // The lid's extra lift of 0.065 * s is half the box's 0.13 * s height, which brings it
            // to the top of the box. The mouth at z = 1.6 is on the box's front, half of its 0.3
            // depth ahead of 1.45.
            p.push_back(onDeck(MeshBuilder::roundedBox({0.38f * s, 0.02f, 0.32f}, 0.008f, 1), 0,
                               1.45f, 0.05f * s + 0.065f * s));
            p.push_back(onDeck(MeshBuilder::box({0.3f * s, 0.06f * s, 0.01f}), 0, 1.6f, 0.05f * s));
            break;
        case Hood::Vent:
            // The insert is smaller than the surround by 0.03 on each side and lifted 0.01 more,
            // so the surround shows as a frame round it.
            p.push_back(onDeck(MeshBuilder::box({0.44f, 0.01f, 0.24f}), 0, 1.55f, 0.016f));
            break;
        case Hood::Bulge:  // (the low bulge carries a vent at its rear)
            louvres(p, 0, 0.2f, 3, 1.35f);
            break;
        default:
            break;
    }
    return mergeOrEmpty(p);
}

}  // namespace

namespace partcatalog {

// Index 0 and indexes outside the table give an empty list, meaning nothing to mount. Row 8, with
// two lamps, gives guard_8, guard_8_lamp and guard_8_lens; a row without lamps gives the frame
// alone.
std::vector<PieceDef> guardPieces(int i) {
    if (i <= 0 || i >= static_cast<int>(kGuards.size())) return {};
    // The style is copied and each builder captures its own copy, so a mesh can be built later,
    // after this function has returned. The strings inside are literals and live as long as the
    // program.
    const GuardStyle g = kGuards[static_cast<std::size_t>(i)];
    std::vector<PieceDef> out{{"guard_" + num(i), g.material, [g] { return guardFrame(g); }}};
    if (g.lamps > 0) {
        out.push_back(
            {"guard_" + num(i) + "_lamp", "part_black", [g] { return guardLampBodies(g); }});
        out.push_back({"guard_" + num(i) + "_lens", "lamp_front", [g] { return guardLenses(g); }});
    }
    return out;
}

std::string guardName(int i) {
    if (i < 0 || i >= static_cast<int>(kGuards.size())) return {};
    // Row 0 is named here and not by guardTitle, whose fallback would turn its empty material into
    // "Orange". An index outside the table gives an empty string instead.
    return i == 0 ? "None" : guardTitle(kGuards[static_cast<std::size_t>(i)]);
}

// Index 0 is accepted here, unlike in the guard, decal and hood versions, because the first
// antenna is a visible part.
std::vector<PieceDef> antennaPieces(int i) {
    if (i < 0 || i >= static_cast<int>(kAntennas.size())) return {};
    const AntennaStyle a = kAntennas[static_cast<std::size_t>(i)];
    std::vector<PieceDef> out{{"antenna_" + num(i), a.material, [a] { return antennaMast(a); }}};
    if (*a.tip) out.push_back({"antenna_" + num(i) + "_tip", a.tip, [a] { return antennaTip(a); }});
    return out;
}

std::string antennaName(int i) {
    if (i < 0 || i >= static_cast<int>(kAntennas.size())) return {};
    return kAntennaNames[i];
}

std::vector<PieceDef> decalPieces(int i) {
    if (i <= 0 || i >= static_cast<int>(kDecals.size())) return {};
    const DecalStyle d = kDecals[static_cast<std::size_t>(i)];
    std::vector<PieceDef> out;
    const char* layers[] = {d.first, d.second, d.third};
    static const char* kSuffix[] = {"", "_b", "_c"};
    // Each layer with a material becomes a piece of its own, and l is captured by value so that
    // every builder keeps its own layer. Row 21 yields decal_21, decal_21_b and decal_21_c. The
    // suffix follows the layer's position, so a skipped layer would leave its letter unused.
    for (int l = 0; l < 3; ++l)
        if (*layers[l])
            out.push_back(
                {"decal_" + num(i) + kSuffix[l], layers[l], [d, l] { return decalLayer(d, l); }});
    return out;
}

std::string decalName(int i) {
    if (i < 0 || i >= static_cast<int>(kDecals.size())) return {};
    return kDecals[static_cast<std::size_t>(i)].name;
}

// The main piece is made for every valid row, and the trim just when an accent is set. Row 1 gives
// hood_1 and hood_1_trim, while row 2, with an empty accent, gives hood_2 alone.
std::vector<PieceDef> hoodPieces(int i) {
    if (i <= 0 || i >= static_cast<int>(kHoods.size())) return {};
    const HoodStyle h = kHoods[static_cast<std::size_t>(i)];
    std::vector<PieceDef> out{{"hood_" + num(i), h.material, [h] { return hoodMain(h); }}};
    if (*h.accent)
        out.push_back({"hood_" + num(i) + "_trim", h.accent, [h] { return hoodAccent(h); }});
    return out;
}

std::string hoodName(int i) {
    if (i < 0 || i >= static_cast<int>(kHoods.size())) return {};
    return kHoods[static_cast<std::size_t>(i)].name;
}

}  // namespace partcatalog
}  // namespace kd
