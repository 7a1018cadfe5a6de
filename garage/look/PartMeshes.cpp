// The catalogue's tables for the categories whose meshes CarMeshes builds (rims, spoilers,
// bumpers), and exhausts, side skirts and roof parts. Registration of every dressing mesh.
#include <array>
#include <functional>
#include <string>

#include "garage/look/CarMeshes.h"
#include "platform/render/MeshLibrary.h"
#include "garage/look/PartCatalog.h"
#include "garage/look/PartShapes.h"

namespace kd {

using namespace partshape;
using partcatalog::PieceDef;

namespace {

std::string num(int i) {
    return std::to_string(i);
}

// ---- rims, spoilers, bumpers (meshes registered by CarMeshes) -------------------------------

// Finish of each rim, by item.
const std::array<const char*, 47> kRimMaterials = {
    "rim",            "chrome",         "rim",            "part_rim_black", "chrome",
    "rim",            "part_gold",      "part_gunmetal",  "chrome",         "part_rim_black",
    "rim",            "part_bronze",    "part_white",     "chrome",         "part_gunmetal",
    "part_red",       "chrome",         "part_rim_black", "part_gold",      "rim",
    "part_white",     "chrome",         "part_bronze",    "rim",            "part_rim_black",
    "chrome",         "part_red",       "part_gunmetal",  "part_gold",      "part_white",
    "chrome",         "part_bronze",    "rim",            "part_rim_black", "chrome",
    "part_gold",      "part_red",       "rim",            "part_gunmetal",  "chrome",
    "part_white",     "part_rim_black", "part_bronze",    "chrome",         "rim",
    "part_gold",      "part_rim_black"};

// Each result ends in a space so that callers can put it straight in front of a shape name. An
// unlisted material gives "", and the name then starts with the shape itself.
std::string finishName(const std::string& m) {
    if (m == "rim") return "Silver ";
    if (m == "chrome") return "Chrome ";
    if (m == "part_black" || m == "part_rim_black") return "Black ";
    if (m == "part_gold") return "Gold ";
    if (m == "part_bronze") return "Bronze ";
    if (m == "part_white") return "White ";
    if (m == "part_red") return "Red ";
    if (m == "part_gunmetal") return "Gunmetal ";
    if (m == "part_carbon") return "Carbon ";
    return "";
}

/// Names built from a row's features may repeat: later ones count on ("... II").
std::string numbered(const std::function<std::string(int)>& base, int i) {
    // The suffix depends on the rows before i, so inserting or reordering rows can renumber later
    // names. Each call works out the base name of every earlier row again, which makes naming a
    // whole list quadratic in its length.
    const std::string n = base(i);
    int same = 0;
    for (int k = 0; k < i; ++k) same += base(k) == n;
    // Indexed by the number of earlier twins: with none the name stays plain, with one it ends in
    // " II", with five in " VI". From the seventh twin on, the guard below keeps the index inside
    // the table and gives " +" instead.
    static const char* kRoman[] = {"", " II", " III", " IV", " V", " VI"};
    return n + (same < 6 ? kRoman[same] : " +");
}

// Takes an index that is already in range, since neither table is checked here. name() tests it
// against rimStyles(), so kRimMaterials must hold at least as many entries as there are rim
// styles.
std::string rimBaseName(int i) {
    const RimStyle& s = CarMeshes::rimStyles()[static_cast<std::size_t>(i)];
    std::string n;
    // Kind 0 with no spokes is named as a disc, which keeps "0-spoke" out of the catalogue.
    // "Split" is read only in the last branch, so the other kinds ignore that flag.
    if (s.kind == 1 || (s.kind == 0 && s.spokes <= 0))
        n = "Vented disc";
    else if (s.kind == 2)
        n = num(s.spokes) + "-vane turbine";
    else if (s.kind == 3)
        n = num(s.spokes) + "-spoke lattice";
    else
        n = std::string(s.split ? "Split " : "") + num(s.spokes) + "-spoke";
    // The order of these steps fixes the word order. A chrome kind 0 rim with 5 split spokes,
    // twist, lip and beadlock becomes "Chrome Deep-lip Split 5-spoke swirl beadlock".
    if (s.twist != 0 && s.kind == 0) n += " swirl";
    if (s.lip > 0) n = "Deep-lip " + n;
    if (s.beadlock) n += " beadlock";
    return finishName(kRimMaterials[static_cast<std::size_t>(i)]) + n;
}

std::string rimName(int i) {
    return numbered(rimBaseName, i);
}

// Finish of each spoiler, by item. It needs at least one entry per row of spoilerStyles(), because
// pieces() checks the index against that list and then reads this one.
const std::array<const char*, 32> kSpoilerMaterials = {
    "mat",         "mat",         "part_carbon", "mat",         "mat",         "part_black",
    "part_carbon", "mat",         "part_carbon", "part_black",  "mat",         "part_carbon",
    "mat",         "part_black",  "mat",         "part_carbon", "part_carbon", "mat",
    "part_carbon", "part_black",  "mat",         "part_carbon", "part_black",  "mat",
    "part_carbon", "part_carbon", "mat",         "part_black",  "mat",         "part_carbon",
    "part_black",  "part_carbon"};

// The tests run from the most specific shape to the general wing, and the first match returns. A
// duck tail is therefore never described by its height, and a spoiler without height is named as a
// lip by its chord.
std::string spoilerBaseName(int i) {
    const SpoilerStyle& s = CarMeshes::spoilerStyles()[static_cast<std::size_t>(i)];
    if (i == 0) return "Stock lid lip";
    const std::string m = kSpoilerMaterials[static_cast<std::size_t>(i)];
    // Any material other than carbon and black reads as "Painted", "mat" among them.
    const std::string finish = m == "part_carbon"  ? "Carbon "
                               : m == "part_black" ? "Black "
                                                   : "Painted ";
    if (s.duckTail) return finish + (s.chord > 0.33f ? "tall duck tail" : "duck tail");
    if (s.height <= 0) return finish + (s.chord > 0.18f ? "wide lip" : "slim lip");
    // The limits are strict: a height of exactly 0.27 is still a mid wing and one of exactly 0.15
    // a low wing.
    std::string n = s.height > 0.27f ? "GT wing" : s.height > 0.15f ? "mid wing" : "low wing";
    // Each prefix goes in front of the last, so the later test ends up first. A carbon wing 0.3
    // high with two decks, swan necks and end plates reads "Carbon swan-neck double-deck GT wing,
    // plated".
    if (s.decks > 1) n = "double-deck " + n;
    if (s.swanNeck) n = "swan-neck " + n;
    if (s.endPlates) n += ", plated";
    return finish + n;
}

std::string spoilerName(int i) {
    return numbered(spoilerBaseName, i);
}

// The builders are null because these entries only refer to meshes by name, as for rims and
// spoilers. The names put together here must match the registered ones exactly, including the
// "_trim" ending.
std::vector<PieceDef> bumperPieces(const char* family, const BumperStyle& s, int i) {
    std::vector<PieceDef> out{{std::string(family) + num(i), "mat", nullptr}};
    // The trim entry is listed only when the style has at least one dark detail. A plain bumper
    // thus gives a single piece.
    if (s.fins > 0 || s.intake > 0 || s.slats > 0 || s.mesh)
        out.push_back({std::string(family) + num(i) + "_trim", "part_black", nullptr});
    return out;
}

// Builds the name from the style's features, with other words for the front and the rear. Unlike
// rims and spoilers it does not pass through numbered(), so two rows with the same features get
// the same name.
std::string bumperName(const BumperStyle& s, int i, bool front) {
    // The front list has two stock rows, 0 and 1, while the rear list has only row 0. Their style
    // values are not read for the name.
    if (i == 0 || (front && i == 1)) return front && i == 1 ? "Stock, slatted" : "Stock";
    std::string n;
    // A lip of exactly 0.15 still counts as the ordinary one. A front style with lip 0.2, mesh and
    // 3 fins reads "Race splitter, mesh, 3 fins".
    if (s.lip > 0.15f)
        n = front ? "Race splitter" : "Race diffuser";
    else if (s.lip > 0)
        n = front ? "Lip splitter" : "Diffuser";
    else
        n = "Smooth";
    if (s.mesh) n += ", mesh";
    if (s.fins > 0) n += ", " + num(s.fins) + " fins";
    if (s.slats > 0) n += ", " + num(s.slats) + " slats";
    if (s.intake > 0) n += front ? ", intakes" : ", vents";
    return n;
}

// ---- exhausts -------------------------------------------------------------------------------

enum class Tip { Round, Oval, Square, Rolled, Slot, Blank, Fins };
// The values of Tip and Layout are used as indices into the word tables in exhaustName, so a new
// value needs a word at the same position there.
enum class Layout { Single, Twin, Dual, Quad, Centre, Side };

struct ExhaustStyle {
    Tip tip;
    Layout layout;
    // Blank and Fins tips also use this as half their width: 0.35 gives a panel 0.7 m wide. For
    // pipes it is the outer radius, before the oval stretch.
    float radius;  // metres (half the width of square and slot tips)
    // For side exits this is measured outwards from the body side instead. Slot, Blank and Fins
    // tips sit at a fixed depth and ignore it.
    float reach;   // how far the tip pokes out behind the bumper, metres
    // Used by the pipes that leave through the rear. Side exits, slots, panels and diffusers are
    // built without it.
    float yaw;     // degrees the tips turn outwards (angled tips)
    const char* material;
};

// 0-40 pipes; 41-46 show no smoke: flat slots, blanked valances and diffusers with no pipe.
const std::array<ExhaustStyle, 47> kExhausts = {{
    {Tip::Round, Layout::Single, 0.035f, 0.04f, 0, "part_steel"},  // 0 stock
    {Tip::Round, Layout::Single, 0.045f, 0.06f, 0, "chrome"},
    {Tip::Round, Layout::Twin, 0.035f, 0.05f, 0, "chrome"},
    {Tip::Oval, Layout::Single, 0.045f, 0.05f, 0, "chrome"},
    {Tip::Round, Layout::Dual, 0.040f, 0.05f, 0, "chrome"},
    {Tip::Square, Layout::Single, 0.040f, 0.04f, 0, "part_steel"},
    {Tip::Round, Layout::Quad, 0.032f, 0.05f, 0, "chrome"},
    {Tip::Round, Layout::Single, 0.070f, 0.07f, 0, "part_steel"},  // big bore
    {Tip::Round, Layout::Dual, 0.045f, 0.07f, 0, "part_titanium"},
    {Tip::Oval, Layout::Dual, 0.050f, 0.05f, 0, "chrome"},
    {Tip::Round, Layout::Side, 0.040f, 0.05f, 0, "chrome"},  // 10 side exit
    {Tip::Rolled, Layout::Single, 0.050f, 0.06f, 0, "chrome"},
    {Tip::Round, Layout::Twin, 0.040f, 0.06f, 14, "part_titanium"},  // angled
    {Tip::Square, Layout::Dual, 0.045f, 0.04f, 0, "part_black"},
    {Tip::Round, Layout::Centre, 0.055f, 0.06f, 0, "chrome"},
    {Tip::Round, Layout::Quad, 0.040f, 0.06f, 0, "part_titanium"},
    {Tip::Oval, Layout::Twin, 0.040f, 0.05f, 0, "part_black"},
    {Tip::Rolled, Layout::Dual, 0.045f, 0.06f, 0, "chrome"},
    {Tip::Round, Layout::Single, 0.060f, 0.10f, 20, "part_carbon"},  // angled carbon
    {Tip::Square, Layout::Quad, 0.032f, 0.04f, 0, "chrome"},
    {Tip::Round, Layout::Centre, 0.040f, 0.05f, 0, "part_titanium"},  // 20 twin centre
    {Tip::Round, Layout::Side, 0.055f, 0.08f, 0, "part_titanium"},
    {Tip::Oval, Layout::Quad, 0.038f, 0.05f, 0, "chrome"},
    {Tip::Round, Layout::Dual, 0.075f, 0.08f, 0, "part_black"},  // big-bore dual
    {Tip::Rolled, Layout::Twin, 0.038f, 0.05f, 10, "chrome"},
    {Tip::Square, Layout::Centre, 0.050f, 0.04f, 0, "part_steel"},
    {Tip::Round, Layout::Single, 0.050f, 0.12f, 0, "part_titanium"},
    {Tip::Oval, Layout::Side, 0.045f, 0.05f, 0, "chrome"},
    {Tip::Round, Layout::Quad, 0.045f, 0.07f, 12, "part_black"},
    {Tip::Rolled, Layout::Centre, 0.050f, 0.06f, 0, "part_gold"},
    {Tip::Round, Layout::Twin, 0.050f, 0.08f, 0, "part_carbon"},  // 30
    {Tip::Square, Layout::Side, 0.040f, 0.04f, 0, "part_black"},
    {Tip::Oval, Layout::Dual, 0.060f, 0.06f, 0, "part_titanium"},
    {Tip::Round, Layout::Dual, 0.035f, 0.10f, 22, "chrome"},
    {Tip::Rolled, Layout::Quad, 0.036f, 0.05f, 0, "chrome"},
    {Tip::Round, Layout::Centre, 0.070f, 0.07f, 0, "part_black"},
    {Tip::Square, Layout::Twin, 0.036f, 0.05f, 0, "chrome"},
    {Tip::Oval, Layout::Centre, 0.050f, 0.05f, 0, "part_titanium"},
    {Tip::Round, Layout::Side, 0.070f, 0.06f, 0, "part_black"},
    {Tip::Rolled, Layout::Single, 0.075f, 0.08f, 0, "part_titanium"},
    {Tip::Round, Layout::Quad, 0.050f, 0.06f, 0, "part_carbon"},  // 40
    {Tip::Slot, Layout::Dual, 0.070f, 0.01f, 0, "part_black"},    // 41 no smoke
    {Tip::Blank, Layout::Centre, 0.350f, 0.01f, 0, "part_black"},
    {Tip::Slot, Layout::Centre, 0.120f, 0.01f, 0, "chrome"},
    {Tip::Fins, Layout::Centre, 0.450f, 0.01f, 0, "part_carbon"},
    {Tip::Slot, Layout::Quad, 0.050f, 0.01f, 0, "part_blue"},
    {Tip::Blank, Layout::Dual, 0.140f, 0.01f, 0, "chrome"},
}};

// The rear of the car lies towards negative z, so a longer reach gives a smaller z. The stock
// pipe, with reach 0.04, ends at -2.26 - 0.04 = -2.30.
constexpr float kTipY = -0.29f, kBumperBack = -2.26f;

/// Where each tip sits: x, and the sign its angle turns to.
std::vector<Vec3> tipSpots(const ExhaustStyle& s) {
    // Only x and y are filled in here. z stays 0 because each caller works out its own depth. The
    // metal, the soot and the slot insides all take their places from this list, which keeps them
    // lined up.
    const float r = s.radius;
    switch (s.layout) {
        case Layout::Single:
            return {{0.5f, kTipY, 0}};
        case Layout::Twin:
            // The second centre lies 2.4 radii further out. Round pipes are 2 radii wide, so a gap
            // of 0.4 radii is left: at r = 0.035 the centres are 0.46 and 0.544, with 14 mm
            // between the pipes.
            return {{0.46f, kTipY, 0}, {0.46f + 2.4f * r, kTipY, 0}};
        case Layout::Dual:
            return {{0.55f, kTipY, 0}, {-0.55f, kTipY, 0}};
        case Layout::Quad:
            return {{0.45f, kTipY, 0},
                    {0.45f + 2.3f * r, kTipY, 0},
                    {-0.45f, kTipY, 0},
                    {-0.45f - 2.3f * r, kTipY, 0}};
        // Slots, panels and diffusers are one piece in the middle. Real pipes come as a pair
        // astride the centre line, so this layout never gives a lone pipe.
        case Layout::Centre:
            if (s.tip == Tip::Blank || s.tip == Tip::Fins || s.tip == Tip::Slot)
                return {{0, kTipY, 0}};
            return {{-1.2f * r, kTipY, 0}, {1.2f * r, kTipY, 0}};
        // The 1 and -1 only carry the side. The users of a side layout keep the sign and take the
        // real x from sideX.
        case Layout::Side:
            return {{1, kTipY, 0}, {-1, kTipY, 0}};
    }
    return {};
}

/// The metal of one exhaust: every tip (and for side exits the pipe out of the sill).
MeshRef exhaustMetal(const ExhaustStyle& s) {
    // Side exits are finished in the first branch and skip the rest of the loop, so the switch on
    // the tip deals only with what sits at the rear.
    std::vector<MeshRef> parts;
    const float r = s.radius;
    for (Vec3 spot : tipSpots(s)) {
        // A spot at x = 0 counts as the right-hand side. This has no effect on the single centre
        // pieces, as they are not turned.
        const float sign = spot.x >= 0 ? 1.0f : -1.0f;
        if (s.layout == Layout::Side) {  // out of the sill ahead of the rear wheel, facing out
            const float x = sideX(-0.28f, -0.75f);
            // The outline is radius against distance along the axis, and it returns to its first
            // point. Turning this closed loop gives a tube with a real wall and an open bore: at r
            // = 0.04 the inside radius is 0.032. The first 0.12 m lies inboard of the body side,
            // so no open end shows there.
            const std::vector<Vec2> pipe = {{r * 0.8f, -0.12f},
                                            {r, -0.12f},
                                            {r, s.reach},
                                            {r * 0.8f, s.reach},
                                            {r * 0.8f, -0.12f}};
            MeshRef m = MeshBuilder::lathe(pipe, 16, 40, MeshAxis::X);
            // Oval side pipes are wide along the sill and flat.
            const Vec3 scale = s.tip == Tip::Oval ? Vec3{1, 0.72f, 1.5f} : Vec3{1, 1, 1};
            // One side is turned half round about the up axis instead of being mirrored. The end
            // of the profile with the reach then faces outwards on both sides.
            parts.push_back(
                MeshBuilder::transformed(*m, {sign * x, -0.27f, -0.78f},
                                         Quat::angleAxis(sign > 0 ? 0 : 180, Vec3::up()), scale));
            // The side pipe itself stays round for a square tip. The square look comes from a
            // plate 2 cm thick at its outer end, 2.2 radii along each edge.
            if (s.tip == Tip::Square)
                parts.push_back(at(MeshBuilder::box({0.02f, 2.2f * r, 2.2f * r}),
                                   {sign * (x + s.reach), -0.27f, -0.78f}));
            continue;
        }
        // The inner end is fixed at -2.02, ahead of the bumper's back, so the pipe seems to come
        // from under the car. With reach 0.04 the length is 0.28 and the middle lies at -2.16.
        const float zBack = kBumperBack - s.reach, zIn = -2.02f;
        const float len = zIn - zBack;
        // The negative sign swings the rear end away from the centre line on both sides. The turn
        // is about the pipe's middle: 20 degrees on a pipe 0.34 long moves its rear end about 58
        // mm outwards and its front end as far inwards.
        const Quat turn = Quat::angleAxis(-sign * s.yaw, Vec3::up());
        const Vec3 mid{spot.x, spot.y, (zIn + zBack) * 0.5f};
        switch (s.tip) {
            case Tip::Round:
            case Tip::Oval:
            case Tip::Rolled: {
                // The wall is a share of the radius, not a fixed thickness. A rolled tip of r =
                // 0.05 has an inside radius of 0.0325, a round one of the same size 0.0425.
                const float wall = s.tip == Tip::Rolled ? 0.35f : 0.15f;
                const std::vector<Vec2> pipe = {{r * (1 - wall), -len * 0.5f},
                                                {r, -len * 0.5f},
                                                {r, len * 0.5f},
                                                {r * (1 - wall), len * 0.5f},
                                                {r * (1 - wall), -len * 0.5f}};
                MeshRef m = MeshBuilder::lathe(pipe, 18, 40, MeshAxis::Z);
                const Vec3 scale = s.tip == Tip::Oval ? Vec3{1.5f, 0.72f, 1} : Vec3{1, 1, 1};
                parts.push_back(MeshBuilder::transformed(*m, mid, turn, scale));
                // The ring reaches 12% beyond the pipe's outside and is 24 mm deep. Its centre
                // lies half that depth ahead of zBack, which puts its rear face level with the end
                // of a straight pipe.
                if (s.tip == Tip::Rolled)  // a rolled lip round the end
                    parts.push_back(
                        MeshBuilder::transformed(*MeshBuilder::lathe({{r * 0.7f, -0.012f},
                                                                      {r * 1.12f, -0.012f},
                                                                      {r * 1.12f, 0.012f},
                                                                      {r * 0.7f, 0.012f},
                                                                      {r * 0.7f, -0.012f}},
                                                                     18, 40, MeshAxis::Z),
                                                 {spot.x, spot.y, zBack + 0.012f}, turn));
                break;
            }
            case Tip::Square: {
                // Four thin walls leave the middle open. The top and bottom span the full width
                // and the sides fit between them, so the corners do not overlap: at r = 0.04 the
                // top is 0.08 wide and a side 0.056 high.
                const float w = 0.012f;
                // The offsets from the middle are added along the car's axes and do not turn with
                // the tip. That holds together because every square row in the table has a yaw of
                // 0; an angled one would need its offsets turned as well.
                for (float side : {-1.0f, 1.0f}) {
                    parts.push_back(
                        MeshBuilder::transformed(*MeshBuilder::box({2 * r, w, len}),
                                                 mid + Vec3{0, side * (r - w * 0.5f), 0}, turn));
                    parts.push_back(
                        MeshBuilder::transformed(*MeshBuilder::box({w, 2 * r - 2 * w, len}),
                                                 mid + Vec3{side * (r - w * 0.5f), 0, 0}, turn));
                }
                break;
            }
            case Tip::Slot:  // a flat rectangular outlet flush with the valance
                parts.push_back(at(MeshBuilder::roundedBox({2 * r, 0.035f, 0.05f}, 0.012f, 2),
                                   {spot.x, spot.y + 0.02f, kBumperBack + 0.01f}));
                break;
            case Tip::Blank:  // a smooth panel where the pipes would be
                parts.push_back(at(MeshBuilder::roundedBox({2 * r, 0.06f, 0.04f}, 0.02f, 2),
                                   {spot.x, spot.y + 0.03f, kBumperBack + 0.01f}));
                break;
            case Tip::Fins:  // a diffuser: a plate with strakes, no pipe at all
                parts.push_back(at(MeshBuilder::box({2 * r, 0.02f, 0.3f}),
                                   {0, -0.31f, kBumperBack + 0.05f}, {-8, 0, 0}));
                // Seven strakes need six gaps, hence the division by 6, which puts the first and
                // last on the plate's edges. At r = 0.45 they stand 0.15 m apart. They share the
                // plate's tilt of 8 degrees. Plate and strakes are centred on x = 0 whatever the
                // spot is, so this tip belongs with the Centre layout.
                for (int k = 0; k < 7; ++k)
                    parts.push_back(
                        at(MeshBuilder::box({0.012f, 0.07f, 0.28f}),
                           {-r + 2 * r * static_cast<float>(k) / 6, -0.28f, kBumperBack + 0.05f},
                           {-8, 0, 0}));
                break;
        }
    }
    return MeshBuilder::merge(parts);
}

/// Dark discs inside the pipes.
MeshRef exhaustSoot(const ExhaustStyle& s) {
    // exhaustPieces asks for these discs only when the tip is a pipe. The placing repeats the sums
    // of exhaustMetal, so a change to position, bore or turn there has to be made here too.
    std::vector<MeshRef> parts;
    const float r = s.radius;
    for (Vec3 spot : tipSpots(s)) {
        const float sign = spot.x >= 0 ? 1.0f : -1.0f;
        if (s.layout == Layout::Side) {
            const float x = sideX(-0.28f, -0.75f);
            // The disc has the same 0.8 radius factor and oval stretch as the side pipe's bore,
            // and sits 3 cm in from the outer end. It looks the same from both sides, so it needs
            // no half turn.
            parts.push_back(MeshBuilder::transformed(
                *MeshBuilder::cylinder(r * 0.8f, 0.01f, 14, true, MeshAxis::X),
                {sign * (x + s.reach - 0.03f), -0.27f, -0.78f}, Quat::identity(),
                s.tip == Tip::Oval ? Vec3{1, 0.72f, 1.5f} : Vec3{1, 1, 1}));
            continue;
        }
        const Quat turn = Quat::angleAxis(-sign * s.yaw, Vec3::up());
        // The disc lies 35 mm inside the pipe's end, deep enough for the wall to show as a rim
        // around it.
        const Vec3 p{spot.x, spot.y, kBumperBack - s.reach + 0.035f};
        // A square filling is the tip's width less two walls of 12 mm: 0.08 - 0.024 = 0.056 at r =
        // 0.04. The round disc uses 0.86 of the radius against a bore of 0.85, so its edge sinks
        // into the wall and leaves no bright gap. In a rolled tip it goes deeper into the thicker
        // wall.
        if (s.tip == Tip::Square)
            parts.push_back(MeshBuilder::transformed(
                *MeshBuilder::box({2 * r - 0.024f, 2 * r - 0.024f, 0.01f}), p, turn));
        else
            parts.push_back(MeshBuilder::transformed(
                *MeshBuilder::cylinder(r * 0.86f, 0.01f, 14, true, MeshAxis::Z), p, turn,
                s.tip == Tip::Oval ? Vec3{1.5f, 0.72f, 1} : Vec3{1, 1, 1}));
    }
    return MeshBuilder::merge(parts);
}

// ---- side skirts ----------------------------------------------------------------------------

struct SkirtStyle {
    float width;         // how far it stands out from the sill, metres
    float height;        // metres
    // Picks the case in skirtAccent. Kind 0 has no accent piece, and skirtPieces does not read its
    // material.
    int kind;            // 0 sill, 1 blade, 2 winglets, 3 vents, 4 rally flaps, 5 step tube
    const char* accent;  // material of the dark or bright details
};

// Rows pair by position with kSkirtNames, and the position is also part of the mesh name
// "skirt_N". New rows belong at the end of both tables.
const std::array<SkirtStyle, 10> kSkirts = {{
    {0.030f, 0.08f, 0, ""},            // stock sill
    {0.060f, 0.11f, 1, "part_black"},  // blade with a dark edge
    {0.070f, 0.12f, 2, "part_carbon"},
    {0.055f, 0.14f, 3, "part_black"},
    {0.050f, 0.10f, 4, "part_rubber"},
    {0.040f, 0.08f, 5, "chrome"},
    {0.090f, 0.10f, 1, "part_carbon"},
    {0.065f, 0.16f, 3, "part_red"},
    {0.080f, 0.13f, 2, "part_black"},
    {0.045f, 0.09f, 5, "part_black"},
}};

// kSillZ is half the skirt's length, so the shell runs 1.86 m. kSillY is the height from which the
// shell and its accents are measured, not the shell's middle.
constexpr float kSillY = -0.28f, kSillZ = 0.93f;

// The 8 mm is added to the body side at one sample point, z = 0. The shell and the accents both
// start from this x, which keeps them together.
float sillX() {
    return sideX(-0.29f, 0) + 0.008f;
}

MeshRef skirtShell(const SkirtStyle& s) {
    std::vector<MeshRef> parts;
    bothSides(parts, [&](float sg) {
        // The inner edge lies 15 mm inboard of sillX, which closes the joint with the body. At
        // width 0.06 the shell spans sillX - 0.015 to sillX + 0.045. A quarter of the height is
        // above kSillY and three quarters below: a height of 0.11 runs from -0.3625 up to -0.2525.
        const float x = sg * (sillX() + s.width * 0.5f - 0.015f);
        return at(MeshBuilder::roundedBox({s.width, s.height, 2 * kSillZ}, 0.02f, 2),
                  {x, kSillY - s.height * 0.25f, 0});
    });
    return MeshBuilder::merge(parts);
}

MeshRef skirtAccent(const SkirtStyle& s) {
    std::vector<MeshRef> parts;
    for (float sg : {-1.0f, 1.0f}) {
        // outX is the outer face and yLow the lower edge of the box made in skirtShell, worked out
        // again from the same offsets. If the shell moves, both must follow or the details will
        // float or sink in.
        const float outX = sg * (sillX() + s.width - 0.015f);
        const float yLow = kSillY - s.height * 0.75f;
        switch (s.kind) {
            case 1:  // a blade along the lower edge
                parts.push_back(at(MeshBuilder::box({0.05f, 0.015f, 2 * kSillZ - 0.04f}),
                                   {outX, yLow + 0.004f, 0}));
                break;
            case 2:  // winglets at both ends
                // The turn of 20 degrees takes the side's sign, so the winglets on the left and
                // right mirror each other.
                for (float z : {kSillZ - 0.06f, -kSillZ + 0.06f})
                    parts.push_back(at(MeshBuilder::box({0.06f, s.height * 0.9f, 0.012f}),
                                       {outX, kSillY - s.height * 0.2f, z}, {0, sg * 20, 0}));
                parts.push_back(at(MeshBuilder::box({0.04f, 0.012f, 2 * kSillZ - 0.2f}),
                                   {outX, yLow + 0.01f, 0}));
                break;
            case 3:  // vents ahead of the rear wheel
                // The slats step rearwards by 0.07 from z = -0.55, ending at -0.76.
                for (int k = 0; k < 4; ++k)
                    parts.push_back(at(
                        MeshBuilder::box({0.012f, s.height * 0.55f, 0.03f}),
                        {outX, kSillY - s.height * 0.25f, -0.55f - 0.07f * static_cast<float>(k)},
                        {0, 0, 0}));
                break;
            case 4:  // rubber flaps behind each wheel and a rubbing strip
                // Both places subtract the arch radius and 3 cm, because behind the wheel means
                // towards negative z at the front and rear axle alike. The two are therefore not
                // mirror images of each other.
                for (float z : {kWheelZ - kArchRadius - 0.03f, -kWheelZ - kArchRadius - 0.03f})
                    parts.push_back(at(MeshBuilder::box({0.2f, 0.2f, 0.012f}),
                                       {sg * kWheelX, kWheelY - 0.12f, z}));
                parts.push_back(
                    at(MeshBuilder::box({0.02f, 0.03f, 2 * kSillZ - 0.1f}), {outX, kSillY, 0}));
                break;
            case 5: {  // a step tube on brackets
                // The tube runs 5 cm outside the shell's face. Its brackets begin 2 cm inside that
                // face, so their inner ends are hidden.
                const float x = outX + sg * 0.05f;
                parts.push_back(tube({x, yLow, kSillZ - 0.1f}, {x, yLow, -kSillZ + 0.1f}, 0.025f));
                for (float z : {0.6f, 0.0f, -0.6f})
                    parts.push_back(
                        tube({outX - sg * 0.02f, yLow + 0.02f, z}, {x, yLow, z}, 0.012f));
                break;
            }
            default:
                break;
        }
    }
    if (parts.empty()) return MeshBuilder::empty();
    return MeshBuilder::merge(parts);
}

// A plain array with no bounds check of its own. skirtName tests the index against kSkirts, so
// there must be a name for each of its rows.
const char* kSkirtNames[] = {"Stock sill",        "Blade skirt",         "Carbon winglet skirt",
                             "Vented skirt",      "Rally flaps",         "Chrome step tubes",
                             "Wide carbon blade", "Tall red-vent skirt", "Deep winglet skirt",
                             "Black step tubes"};

// ---- roof parts -----------------------------------------------------------------------------

struct RoofStyle {
    const char* name;
    const char* material;  // main piece
    // A non-empty value makes roofPieces list a second mesh, so such a row needs its own case in
    // roofAccent.
    const char* accent;    // second piece (lamps, bars), "" for none
};

// The row number is also the case label in roofMain and roofAccent and the number in the mesh
// name. Moving a row gives it another row's shape. Row 0 has a name but no pieces.
const std::array<RoofStyle, 13> kRoofs = {{
    {"Nothing", "", ""},
    {"Roof rails", "part_black", ""},
    {"Roof box", "part_black", "chrome"},
    {"Roof scoop", "mat", "part_black"},
    {"Light bar", "part_black", "part_lamp"},
    {"Rack with crossbars", "chrome", ""},
    {"Basket rack", "part_black", "part_orange"},
    {"Vortex fins", "part_carbon", ""},
    {"Dorsal fin", "mat", "part_black"},
    {"Roof wing", "part_carbon", ""},
    {"Kayak rack", "part_black", "part_yellow"},
    {"Box and light bar", "part_white", "part_amber"},
    {"Twin scoops and rails", "part_carbon", "chrome"},
}};

float roofHalf() {
    return CarMeshes::cabinHalfWidth(kRoofY);
}

void rails(std::vector<MeshRef>& parts, float inset) {
    for (float s : {-1.0f, 1.0f}) {
        const float x = s * (roofHalf() - inset);
        parts.push_back(sheet(
            1, 6,
            [=](float u, float v) {
                // v runs from the front of the rail to its rear and u across its 3 cm width. The
                // height is taken from roofTopY at each step, so the rail bends with the roof
                // instead of cutting through it.
                const float z = math::lerp(0.22f, -0.68f, v);
                return Vec3{x + (u - 0.5f) * 0.03f, roofTopY(z) + 0.02f, z};
            },
            0.022f, Vec3::up()));
        // Short feet fill the space between roof and rail near both ends.
        for (float z : {0.15f, -0.6f})
            parts.push_back(
                at(MeshBuilder::box({0.03f, 0.035f, 0.05f}), {x, roofTopY(z) + 0.01f, z}));
    }
}

// Meant to go with rails() at the same inset. Each bar is 6 cm wider than the distance between the
// rails' centre lines, so it stands out 3 cm past them on each side.
void crossbars(std::vector<MeshRef>& parts, float inset, float lift) {
    for (float z : {0.08f, -0.5f}) {
        const float y = roofTopY(z) + 0.045f + lift;
        parts.push_back(
            at(MeshBuilder::roundedBox({2 * (roofHalf() - inset) + 0.06f, 0.025f, 0.05f}, 0.01f, 1),
               {0, y, z}));
    }
}

MeshRef roofMain(int i) {
    std::vector<MeshRef> p;
    // Base height for parts with one flat seat, such as the boxes and scoops. Parts that must meet
    // the curved roof ask roofTopY at their own z instead.
    const float y = kRoofY + 0.02f;
    switch (i) {
        case 1:
            rails(p, 0.06f);
            break;
        case 2:
            p.push_back(
                at(MeshBuilder::roundedBox({0.8f, 0.16f, 0.95f}, 0.07f, 3), {0, y + 0.1f, -0.22f}));
            break;
        case 3:
            p.push_back(
                at(MeshBuilder::wedge({0.45f, 0.08f, 0.4f}), {0, y - 0.015f, -0.1f}, {0, 180, 0}));
            break;
        case 4:
        case 11:
            // Item 11 is the light bar of item 4 with a box added behind it. The box ends at z =
            // 0.05, clear of the bar at 0.2.
            if (i == 11)
                p.push_back(at(MeshBuilder::roundedBox({0.7f, 0.14f, 0.8f}, 0.06f, 3),
                               {0, y + 0.09f, -0.35f}));
            p.push_back(at(MeshBuilder::roundedBox({1.1f, 0.07f, 0.09f}, 0.02f, 2),
                           {0, roofTopY(0.2f) + 0.08f, 0.2f}));
            for (float s : {-1.0f, 1.0f})
                p.push_back(beam({s * 0.5f, roofTopY(0.2f), 0.2f},
                                 {s * 0.5f, roofTopY(0.2f) + 0.06f, 0.2f}, 0.03f, 0.03f));
            break;
        case 5:
            rails(p, 0.06f);
            crossbars(p, 0.06f, 0);
            break;
        case 6: {  // a tube basket on feet
            // The rim is level, at one height for all corners, and its first corner is repeated to
            // close the loop.
            const float h = 0.1f, hw = 0.5f, z0 = 0.15f, z1 = -0.6f;
            polyTube(p,
                     {{-hw, y + h, z0},
                      {hw, y + h, z0},
                      {hw, y + h, z1},
                      {-hw, y + h, z1},
                      {-hw, y + h, z0}},
                     0.013f, 8);
            // Dividing by 5 while k runs from 1 to 4 leaves out both ends, where the rim already
            // is. The floor tubes fall at z = 0, -0.15, -0.30 and -0.45.
            for (int k = 1; k < 5; ++k) {
                const float z = math::lerp(z0, z1, static_cast<float>(k) / 5);
                p.push_back(tube({-hw, y + h - 0.04f, z}, {hw, y + h - 0.04f, z}, 0.01f, 6));
            }
            // The feet start at the roof's own height at each corner and end at the level rim, so
            // front and rear feet can differ in length.
            for (float x : {-hw, hw})
                for (float z : {z0, z1})
                    p.push_back(tube({x, roofTopY(z), z}, {x, y + h, z}, 0.012f, 6));
            break;
        }
        case 7:  // a row of small fins at the roof's rear edge
            for (int k = 0; k < 7; ++k) {
                const float x = -0.42f + 0.14f * static_cast<float>(k);
                p.push_back(at(MeshBuilder::wedge({0.012f, 0.05f, 0.12f}),
                               {x, roofTopY(-0.66f) - 0.004f, -0.66f}, {0, 180, 0}));
            }
            break;
        case 8: {  // a tall fin down the centre, rising to the rear
            // The side outline holds z first and height second. Seven points follow the roof
            // rearwards, 1 cm under its surface so that no gap shows, then two points come back
            // along the top. The long edge from the last point to the first makes the rising
            // front.
            std::vector<Vec2> prof;
            for (int k = 0; k <= 6; ++k) {
                const float z = math::lerp(0.1f, -0.72f, static_cast<float>(k) / 6);
                prof.push_back({z, roofTopY(z) - 0.01f});
            }
            prof.push_back({-0.74f, roofTopY(-0.72f) + 0.17f});
            prof.push_back({-0.55f, roofTopY(-0.55f) + 0.15f});
            MeshRef fin = MeshBuilder::extrude(prof, 0.025f, MeshAxis::X, 0.005f, 30);
            p.push_back(fin);
            break;
        }
        case 9: {  // a wing over the rear screen on two short posts
            const float z = -0.72f;
            p.push_back(at(MeshBuilder::roundedBox({1.2f, 0.02f, 0.18f}, 0.008f, 1),
                           {0, roofTopY(z) + 0.06f, z - 0.05f}, {8, 0, 0}));
            for (float s : {-1.0f, 1.0f}) {
                p.push_back(beam({s * 0.45f, roofTopY(z) - 0.01f, z},
                                 {s * 0.45f, roofTopY(z) + 0.06f, z - 0.04f}, 0.02f, 0.05f));
                // End plates at 0.6, which is half the wing's 1.2 m span.
                p.push_back(at(MeshBuilder::box({0.01f, 0.08f, 0.2f}),
                               {s * 0.6f, roofTopY(z) + 0.06f, z - 0.05f}));
            }
            break;
        }
        case 10:
            rails(p, 0.06f);
            crossbars(p, 0.06f, 0);
            break;
        case 12:
            rails(p, 0.04f);
            for (float s : {-1.0f, 1.0f})
                p.push_back(at(MeshBuilder::wedge({0.22f, 0.06f, 0.3f}),
                               {s * 0.22f, y - 0.012f, -0.05f}, {0, 180, 0}));
            break;
        default:
            break;
    }
    return MeshBuilder::merge(p);
}

// Builds the second piece in car coordinates of its own, without asking roofMain. Each case
// repeats the position of its partner there, so the two have to be changed together.
MeshRef roofAccent(int i) {
    std::vector<MeshRef> p;
    const float y = kRoofY + 0.02f;
    switch (i) {
        case 2:  // the box's chrome lid strip and latches
            // The strip is 2 cm larger than the box in width and length and lies at its middle
            // height, so it shows as a band 1 cm proud all round.
            p.push_back(at(MeshBuilder::box({0.82f, 0.02f, 0.97f}), {0, y + 0.1f, -0.22f}));
            break;
        case 3:  // the scoop's dark mouth
            // The scoop is 0.4 deep about z = -0.1, so its rear end is at -0.30, and the mouth is
            // placed just beyond it.
            p.push_back(at(MeshBuilder::box({0.38f, 0.05f, 0.01f}), {0, y + 0.035f, -0.31f}));
            break;
        case 4:
        case 11:  // round lamps along the bar's front
            // The lamps sit at x = -0.39, -0.13, 0.13 and 0.39. The bar's front face is at z =
            // 0.245 and each lamp spans 0.24 to 0.26, so the lamps are rooted in the bar and stick
            // out 15 mm.
            for (int k = 0; k < 4; ++k) {
                const float x = -0.39f + 0.26f * static_cast<float>(k);
                p.push_back(at(MeshBuilder::cylinder(0.04f, 0.02f, 14, true, MeshAxis::Z),
                               {x, roofTopY(0.2f) + 0.08f, 0.25f}));
            }
            break;
        case 6:  // a tarpaulin bundle in the basket
            p.push_back(
                at(MeshBuilder::roundedBox({0.6f, 0.1f, 0.45f}, 0.05f, 2), {0, y + 0.1f, -0.25f}));
            break;
        case 8:  // a dark stripe along the fin
            // At 3 cm the stripe is wider than the fin's 0.025 thickness, so it shows on both
            // faces.
            p.push_back(at(MeshBuilder::box({0.03f, 0.03f, 0.3f}),
                           {0, roofTopY(-0.6f) + 0.11f, -0.6f}, {-18, 0, 0}));
            break;
        case 10: {  // a kayak on the crossbars
            // The hull is a sphere stretched to 25 times its height in length, and it hangs at the
            // level of the crossbars that roofMain builds for the same item.
            MeshRef hull = MeshBuilder::sphere(0.5f, 16, 8);
            p.push_back(at(hull, {0, roofTopY(-0.2f) + 0.11f, -0.2f}, {}, {0.24f, 0.12f, 3.0f}));
            break;
        }
        case 12:  // chrome rims on the scoops' mouths
            for (float s : {-1.0f, 1.0f})
                p.push_back(
                    at(MeshBuilder::box({0.2f, 0.012f, 0.012f}), {s * 0.22f, y + 0.05f, -0.2f}));
            break;
        default:
            break;
    }
    if (p.empty()) return MeshBuilder::empty();
    return MeshBuilder::merge(p);
}

}  // namespace

// Index 0 gives the rails here, in line with the mesh kept as "roof_0", while in the catalogue row
// 0 stands for a bare roof.
MeshRef CarMeshes::roof(int index) {
    return roofMain(index == 0 ? 1 : index);
}

namespace partcatalog {

std::vector<PieceDef> exhaustPieces(int i) {
    if (i < 0 || i >= static_cast<int>(kExhausts.size())) return {};
    // The row is copied, and each builder keeps a copy of its own, because the builders are run
    // later than this call. Nothing in them refers back to its locals.
    const ExhaustStyle s = kExhausts[static_cast<std::size_t>(i)];
    std::vector<PieceDef> out{{"exhaust_" + num(i), s.material, [s] { return exhaustMetal(s); }}};
    // Pipes get soot discs and slots a dark inset. Blank and Fins tips have no opening, so they
    // stay a single piece.
    if (s.tip != Tip::Slot && s.tip != Tip::Blank && s.tip != Tip::Fins)
        out.push_back({"exhaust_" + num(i) + "_soot", "tyre", [s] { return exhaustSoot(s); }});
    else if (s.tip == Tip::Slot)  // the slots' dark insides
        out.push_back({"exhaust_" + num(i) + "_soot", "part_matte", [s] {
                           // The inset is 2 cm narrower than the slot and about half its height,
                           // which leaves a frame around it. Its front 2 mm are sunk into the
                           // slot's rear face and the rest stands out 8 mm, so the two surfaces do
                           // not flicker against each other.
                           std::vector<MeshRef> parts;
                           for (Vec3 spot : tipSpots(s))
                               parts.push_back(
                                   at(MeshBuilder::box({2 * s.radius - 0.02f, 0.018f, 0.01f}),
                                      {spot.x, spot.y + 0.02f, kBumperBack - 0.018f}));
                           return MeshBuilder::merge(parts);
                       }});
    return out;
}

// An empty result means the index is past the table, and registerParts uses that as its stop sign.
// Every row must therefore get some text.
std::string exhaustName(int i) {
    if (i < 0 || i >= static_cast<int>(kExhausts.size())) return {};
    if (i == 0) return "Stock pipe";
    const ExhaustStyle& s = kExhausts[static_cast<std::size_t>(i)];
    static const char* tips[] = {"round",     "oval",    "square",  "rolled",
                                 "flat slot", "blanked", "diffuser"};
    static const char* layouts[] = {"single", "twin", "dual", "quad", "centre", "side-exit"};
    const std::string m = s.material;
    std::string finish = m == "chrome"          ? "Chrome"
                         : m == "part_titanium" ? "Burnt titanium"
                         : m == "part_black"    ? "Black"
                         : m == "part_carbon"   ? "Carbon"
                         : m == "part_gold"     ? "Gold"
                         : m == "part_blue"     ? "Blue"
                                                : "Steel";
    // A fixed text that ignores material and size, so a second diffuser row would get the same
    // name as the first.
    if (s.tip == Tip::Fins) return "Carbon diffuser, no pipes";
    // Finish, layout and tip, then the extras. Row 7 reads "Steel single round big-bore" and row
    // 18 "Carbon single round angled".
    std::string n =
        finish + " " + layouts[static_cast<int>(s.layout)] + " " + tips[static_cast<int>(s.tip)];
    // Panels are left out because their radius is a half width and says nothing about a bore.
    if (s.radius >= 0.07f && s.tip != Tip::Blank) n += " big-bore";
    if (s.yaw > 0) n += " angled";
    return n;
}

std::vector<PieceDef> skirtPieces(int i) {
    if (i < 0 || i >= static_cast<int>(kSkirts.size())) return {};
    const SkirtStyle s = kSkirts[static_cast<std::size_t>(i)];
    std::vector<PieceDef> out{{"skirt_" + num(i), "mat", [s] { return skirtShell(s); }}};
    if (s.kind != 0)
        out.push_back({"skirt_" + num(i) + "_trim", s.accent, [s] { return skirtAccent(s); }});
    return out;
}

std::string skirtName(int i) {
    if (i < 0 || i >= static_cast<int>(kSkirts.size())) return {};
    return kSkirtNames[i];
}

std::vector<PieceDef> roofPieces(int i) {
    // Row 0 is turned away here although roofName accepts it. That makes "Nothing" a choice in the
    // list that adds no mesh, and it keeps this path from producing a second "roof_0".
    if (i <= 0 || i >= static_cast<int>(kRoofs.size())) return {};
    const RoofStyle& s = kRoofs[static_cast<std::size_t>(i)];
    std::vector<PieceDef> out{{"roof_" + num(i), s.material, [i] { return roofMain(i); }}};
    // Tests the first character, so an empty accent means no second piece. The two lamp materials
    // give names such as "roof_4_lamp", the others names such as "roof_2_trim".
    if (*s.accent)
        out.push_back(
            {"roof_" + num(i) + "_" +
                 (std::string(s.accent) == "part_lamp" || std::string(s.accent) == "part_amber"
                      ? "lamp"
                      : "trim"),
             s.accent, [i] { return roofAccent(i); }});
    return out;
}

std::string roofName(int i) {
    if (i < 0 || i >= static_cast<int>(kRoofs.size())) return {};
    return kRoofs[static_cast<std::size_t>(i)].name;
}

// Lists the meshes and materials of one catalogue item. Category keys are compared as exact text,
// and an unknown key or an index past the table gives an empty list, not an error. A new category
// needs a line here, one in name(), and an entry in registerParts if its pieces carry builders.
std::vector<PieceDef> pieces(const std::string& category, int index) {
    // Negative values are turned away before the cast below, which would wrap them to a huge
    // unsigned number.
    if (index < 0) return {};
    const auto n = static_cast<std::size_t>(index);
    if (category == "jant") {
        if (n >= CarMeshes::rimStyles().size()) return {};
        return {{"rim_" + num(index), kRimMaterials[n], nullptr}};
    }
    if (category == "spoyler") {
        if (n >= CarMeshes::spoilerStyles().size()) return {};
        return {{"spoiler_" + num(index), kSpoilerMaterials[n], nullptr}};
    }
    if (category == "ton") {
        if (n >= CarMeshes::frontBumperStyles().size()) return {};
        return bumperPieces("bumper_front_", CarMeshes::frontBumperStyles()[n], index);
    }
    if (category == "tarka") {
        if (n >= CarMeshes::rearBumperStyles().size()) return {};
        return bumperPieces("bumper_rear_", CarMeshes::rearBumperStyles()[n], index);
    }
    if (category == "egzoz") return exhaustPieces(index);
    if (category == "tyan") return skirtPieces(index);
    if (category == "roof") return roofPieces(index);
    if (category == "guard") return guardPieces(index);
    if (category == "anten") return antennaPieces(index);
    if (category == "decal") return decalPieces(index);
    if (category == "hood") return hoodPieces(index);
    if (category == "detail") return detailPieces(index);
    if (category == "detailon") return frontDetailPieces(index);
    if (category == "flag") return flagPieces(index);
    if (category == "driver") return driverPieces(index);
    return {};
}

// Must accept the same indices as pieces(). An empty string marks the end of a category, so a row
// in the middle must never return one.
std::string name(const std::string& category, int index) {
    if (index < 0) return {};
    const auto n = static_cast<std::size_t>(index);
    if (category == "jant") return n < CarMeshes::rimStyles().size() ? rimName(index) : "";
    if (category == "spoyler")
        return n < CarMeshes::spoilerStyles().size() ? spoilerName(index) : "";
    if (category == "ton")
        return n < CarMeshes::frontBumperStyles().size()
                   ? bumperName(CarMeshes::frontBumperStyles()[n], index, true)
                   : "";
    if (category == "tarka")
        return n < CarMeshes::rearBumperStyles().size()
                   ? bumperName(CarMeshes::rearBumperStyles()[n], index, false)
                   : "";
    if (category == "egzoz") return exhaustName(index);
    if (category == "tyan") return skirtName(index);
    if (category == "roof") return roofName(index);
    if (category == "guard") return guardName(index);
    if (category == "anten") return antennaName(index);
    if (category == "decal") return decalName(index);
    if (category == "hood") return hoodName(index);
    if (category == "detail") return detailName(index);
    if (category == "detailon") return frontDetailName(index);
    if (category == "flag") return flagName(index);
    if (category == "driver") return driverName(index);
    return {};
}

}  // namespace partcatalog

void CarMeshes::registerParts() {
    // The legacy roof rails stay under "roof_0" for scenes that name it.
    MeshLibrary::add("roof_0", [] { return roofMain(1); });
    // Rims, spoilers and the two bumper categories are not in this list, since their pieces have
    // null builders and leave nothing to add.
    for (const char* cat : {"egzoz", "tyan", "roof", "guard", "anten", "decal", "hood", "detail",
                            "detailon", "flag", "driver"}) {
        // The loop has no upper limit of its own: it goes on until name() returns an empty string.
        // Roof row 0 has a name but no pieces, so the scan passes over it and carries on with row
        // 1.
        for (int i = 0;; ++i) {
            if (partcatalog::name(cat, i).empty()) break;
            // The list is a temporary that lives until the inner loop ends. The non-const
            // reference allows each builder to be moved out instead of copied, and pieces without
            // one are skipped.
            for (PieceDef& p : partcatalog::pieces(cat, i))
                if (p.build) MeshLibrary::add(p.mesh, std::move(p.build));
        }
    }
}

}  // namespace kd
