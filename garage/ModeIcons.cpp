// The mode screen's card pictures, drawn by code: one picture per mode and map, white on the
// card's own colour. Coordinates are of the unit square, y down.

#include <cmath>
#include <functional>
#include <vector>

#include "platform/ui/SpriteLibrary.h"

namespace {

using kd::Color;
using kd::SpritePainter;
using kd::Vec2;
using namespace kd::sprite;
using Shape = kd::SpriteShape;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Vec2 kC{0.5f, 0.5f};

/// `n` copies of `s` turned evenly about `c`, united.
Shape spun(const Shape& s, Vec2 c, int n) {
    // Starting from the unturned shape leaves n - 1 turns to add; with n of 1 or less the loop is
    // skipped and s comes back as it is.
    Shape out = s;
    for (int k = 1; k < n; ++k) out = unite(out, rotated(s, c, 360.0f * static_cast<float>(k) / static_cast<float>(n)));
    return out;
}

// Shared by mode_lap_mountain and map_mountain, which cut their road and snow cap at fixed points
// of this outline, so moving a corner here means moving those cuts too.
Shape peaks() {
    return polygon({{0.06f, 0.82f}, {0.36f, 0.3f}, {0.5f, 0.52f}, {0.66f, 0.2f}, {0.94f, 0.82f}});
}

// One entry of the table: the name the picture is registered under and the function that paints
// it. A new entry in icons() needs no other registration.
struct Icon {
    const char* name;
    std::function<void(SpritePainter&)> draw;
};

// The list is built on the first call, which kInstalled makes during static initialisation, and
// the returned reference stays valid afterwards.
const std::vector<Icon>& icons() {
    static const std::vector<Icon> list = {
        // Parking: a "P" sign.
        {"mode_park", [](SpritePainter& p) {
             // A box is given by centre and half size: 0.38 less 0.3 leaves a frame 0.08 thick.
             p.fill(subtract(box(kC, {0.38f, 0.38f}, 0.1f), box(kC, {0.3f, 0.3f}, 0.06f)), kWhite);
             p.fill(segment({0.4f, 0.3f}, {0.4f, 0.72f}, 0.11f), kWhite);
             // The box starts at x = 0.46 and keeps only the right part of the ring, the bowl of
             // the letter.
             p.fill(intersect(ring({0.48f, 0.41f}, 0.13f, 0.1f), box({0.62f, 0.41f}, {0.16f, 0.3f})), kWhite);
             // This box and the next carry the ring's top and bottom strokes back to the stem. The
             // ring's line runs at 0.41 - 0.13 = 0.28 and 0.41 + 0.13 = 0.54, hence their y
             // values.
             p.fill(box({0.46f, 0.28f}, {0.04f, 0.05f}), kWhite);
             p.fill(box({0.46f, 0.54f}, {0.04f, 0.05f}), kWhite);
         }},
        // Multi-storey parking: three decks on two columns.
        {"mode_floors", [](SpritePainter& p) {
             for (float y : {0.26f, 0.5f, 0.74f}) p.fill(box({0.5f, y}, {0.38f, 0.05f}, 0.02f), kWhite);
             p.fill(segment({0.2f, 0.26f}, {0.2f, 0.86f}, 0.07f), kWhite);
             p.fill(segment({0.8f, 0.26f}, {0.8f, 0.86f}, 0.07f), kWhite);
             // The two blocks rest just above a deck: this one ends at 0.4 + 0.045 = 0.445, and
             // the middle deck begins at 0.45.
             p.fill(box({0.5f, 0.4f}, {0.12f, 0.045f}, 0.03f), kWhite);
             p.fill(box({0.44f, 0.64f}, {0.12f, 0.045f}, 0.03f), kWhite);
         }},
        // Ramps: a wedge and a car leaving it.
        {"mode_ramp", [](SpritePainter& p) {
             p.fill(polygon({{0.08f, 0.84f}, {0.62f, 0.84f}, {0.62f, 0.5f}}), kWhite);
             p.fill(rotated(box({0.76f, 0.3f}, {0.14f, 0.06f}, 0.03f), {0.76f, 0.3f}, -25), kWhite);
             // The wheels are not turned with the body but placed along its tilt by hand, 0.16
             // across and 0.08 up, so a new angle above needs new centres here.
             p.fill(circle({0.7f, 0.4f}, 0.04f), kWhite);
             p.fill(circle({0.86f, 0.32f}, 0.04f), kWhite);
         }},
        // Laps: a circuit with a chequered start line.
        {"mode_lap", [](SpritePainter& p) {
             // Half sizes and corner radii both differ by 0.12, which keeps the track equally wide
             // through the bends.
             p.fill(subtract(box(kC, {0.4f, 0.28f}, 0.26f), box(kC, {0.28f, 0.16f}, 0.14f)), kWhite);
             // Spans y 0.22 to 0.34, the full width of the top straight; the next cut takes only
             // its outer half, 0.22 to 0.28.
             p.cut(box({0.5f, 0.28f}, {0.025f, 0.06f}));
             p.cut(box({0.56f, 0.25f}, {0.025f, 0.03f}));
         }},
        // Mountain laps: peaks and a winding road.
        {"mode_lap_mountain", [](SpritePainter& p) {
             p.fill(peaks(), kWhite);
             // The road starts at y = 0.84, below the mountain's foot at 0.82, so that it opens
             // through the lower edge. Both pieces share the point (0.46, 0.66) to form the bend.
             p.cut(segment({0.22f, 0.84f}, {0.46f, 0.66f}, 0.06f));
             p.cut(segment({0.46f, 0.66f}, {0.64f, 0.78f}, 0.06f));
         }},
        // Braking: a traffic cone.
        {"mode_break", [](SpritePainter& p) {
             // The subtracted box is wider than the cone at that height, so the stripe runs right
             // across it.
             p.fill(subtract(polygon({{0.44f, 0.12f}, {0.56f, 0.12f}, {0.74f, 0.8f}, {0.26f, 0.8f}}),
                             box({0.5f, 0.48f}, {0.3f, 0.06f})),
                    kWhite);
             p.fill(box({0.5f, 0.84f}, {0.36f, 0.05f}, 0.02f), kWhite);
         }},
        // Career: a medal on its ribbon.
        {"mode_career", [](SpritePainter& p) {
             p.fill(polygon({{0.3f, 0.1f}, {0.44f, 0.1f}, {0.56f, 0.44f}, {0.44f, 0.48f}}), kWhite);
             // The first ribbon mirrored about x = 0.5, so that the two cross above the medal.
             p.fill(polygon({{0.7f, 0.1f}, {0.56f, 0.1f}, {0.44f, 0.44f}, {0.56f, 0.48f}}), kWhite);
             p.fill(circle({0.5f, 0.64f}, 0.23f), kWhite);
             p.cut(ring({0.5f, 0.64f}, 0.15f, 0.035f));
         }},
        // The new career: a podium.
        {"mode_career_new", [](SpritePainter& p) {
             // The three steps share a base line: 0.62 + 0.24, 0.7 + 0.16 and 0.76 + 0.1 all give
             // 0.86.
             p.fill(box({0.5f, 0.62f}, {0.13f, 0.24f}), kWhite);
             p.fill(box({0.24f, 0.7f}, {0.12f, 0.16f}), kWhite);
             p.fill(box({0.76f, 0.76f}, {0.12f, 0.1f}), kWhite);
             p.cut(box({0.5f, 0.58f}, {0.03f, 0.09f}));
             p.fill(circle({0.5f, 0.22f}, 0.1f), kWhite);
         }},
        // Checkpoints: a flag on its pole.
        {"mode_checkpoint", [](SpritePainter& p) {
             p.fill(segment({0.28f, 0.12f}, {0.28f, 0.9f}, 0.07f), kWhite);
             // The flag starts at x = 0.31, slightly inside the pole's right edge at 0.28 + 0.035
             // = 0.315, which leaves no gap.
             p.fill(polygon({{0.31f, 0.14f}, {0.82f, 0.3f}, {0.31f, 0.48f}}), kWhite);
         }},
        // The new checkpoints: a stopwatch.
        {"mode_checkpoint_new", [](SpritePainter& p) {
             p.fill(ring({0.5f, 0.56f}, 0.32f, 0.08f), kWhite);
             p.fill(box({0.5f, 0.14f}, {0.08f, 0.05f}, 0.02f), kWhite);
             p.fill(segment({0.5f, 0.56f}, {0.5f, 0.36f}, 0.07f), kWhite);
             p.fill(segment({0.5f, 0.56f}, {0.64f, 0.62f}, 0.07f), kWhite);
         }},
        // The maps.
        {"map_city", [](SpritePainter& p) {
             p.fill(box({0.24f, 0.58f}, {0.12f, 0.28f}), kWhite);
             p.fill(box({0.5f, 0.48f}, {0.12f, 0.38f}), kWhite);
             p.fill(box({0.76f, 0.64f}, {0.12f, 0.22f}), kWhite);
             // Windows go into the middle tower only, which spans x 0.38 to 0.62.
             for (float y : {0.24f, 0.38f, 0.52f, 0.66f})
                 for (float x : {0.45f, 0.55f}) p.cut(box({x, y}, {0.025f, 0.035f}));
         }},
        {"map_night", [](SpritePainter& p) {
             // The bite is taken from the disc alone. Both stars lie within the bite's circle, so
             // cutting it from the picture after they are painted would erase them.
             p.fill(subtract(circle({0.46f, 0.54f}, 0.32f), circle({0.62f, 0.42f}, 0.28f)), kWhite);
             p.fill(circle({0.76f, 0.2f}, 0.05f), kWhite);
             p.fill(circle({0.86f, 0.46f}, 0.035f), kWhite);
         }},
        {"map_snow", [](SpritePainter& p) {
             // The arm ends at the centre, the point it is turned about, so the six copies meet
             // there.
             Shape arm = unite(segment({0.5f, 0.1f}, {0.5f, 0.5f}, 0.07f),
                               unite(segment({0.5f, 0.24f}, {0.4f, 0.14f}, 0.05f),
                                     segment({0.5f, 0.24f}, {0.6f, 0.14f}, 0.05f)));
             p.fill(spun(arm, kC, 6), kWhite);
         }},
        {"map_airport", [](SpritePainter& p) {
             p.fill(segment({0.5f, 0.1f}, {0.5f, 0.86f}, 0.12f), kWhite);
             // Both wings are one outline whose roots, at x 0.46 and 0.54, lie under the fuselage
             // and hide the joint.
             p.fill(polygon({{0.46f, 0.4f}, {0.08f, 0.6f}, {0.08f, 0.68f}, {0.46f, 0.58f},
                             {0.54f, 0.58f}, {0.92f, 0.68f}, {0.92f, 0.6f}, {0.54f, 0.4f}}),
                    kWhite);
             p.fill(polygon({{0.46f, 0.74f}, {0.3f, 0.86f}, {0.3f, 0.9f}, {0.7f, 0.9f}, {0.7f, 0.86f}, {0.54f, 0.74f}}), kWhite);
         }},
        {"map_seaport", [](SpritePainter& p) {
             p.fill(ring({0.5f, 0.18f}, 0.08f, 0.05f), kWhite);
             p.fill(segment({0.5f, 0.26f}, {0.5f, 0.84f}, 0.07f), kWhite);
             p.fill(segment({0.32f, 0.38f}, {0.68f, 0.38f}, 0.06f), kWhite);
             // Keeps the ring's lower half, from y = 0.5 down; its lowest point, 0.5 + 0.34 =
             // 0.84, meets the end of the shank.
             p.fill(intersect(ring({0.5f, 0.5f}, 0.34f, 0.07f), box({0.5f, 0.8f}, {0.4f, 0.3f})), kWhite);
             p.fill(polygon({{0.1f, 0.56f}, {0.24f, 0.5f}, {0.22f, 0.64f}}), kWhite);
             p.fill(polygon({{0.9f, 0.56f}, {0.76f, 0.5f}, {0.78f, 0.64f}}), kWhite);
         }},
        {"map_drift", [](SpritePainter& p) {
             p.fill(ring({0.58f, 0.56f}, 0.26f, 0.12f), kWhite);
             p.fill(circle({0.58f, 0.56f}, 0.07f), kWhite);
             // The streaks stop short of the tyre, whose left edge is at 0.58 - 0.26 - 0.06 =
             // 0.26.
             for (float y : {0.36f, 0.56f, 0.76f}) p.fill(segment({0.06f, y}, {0.22f, y}, 0.05f), kWhite);
         }},
        {"map_stunt", [](SpritePainter& p) {
             p.fill(ring({0.5f, 0.44f}, 0.28f, 0.08f), kWhite);
             p.fill(segment({0.1f, 0.84f}, {0.9f, 0.84f}, 0.08f), kWhite);
             // Joins the loop's lowest point, 0.44 + 0.28 = 0.72, to the ground line.
             p.fill(segment({0.5f, 0.72f}, {0.5f, 0.84f}, 0.08f), kWhite);
         }},
        {"map_race", [](SpritePainter& p) {
             p.fill(segment({0.18f, 0.1f}, {0.18f, 0.9f}, 0.07f), kWhite);
             Shape flag = box({0.54f, 0.34f}, {0.32f, 0.22f}, 0.02f);
             p.fill(flag, kWhite);
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 4; ++c)
                     if ((r + c) % 2 == 1)
                         p.cut(box({0.3f + 0.16f * static_cast<float>(c), 0.19f + 0.147f * static_cast<float>(r)}, {0.08f, 0.0735f}));
         }},
        {"map_offroad", [](SpritePainter& p) {
             p.fill(ring(kC, 0.3f, 0.13f), kWhite);
             // Reaches from y 0.06 to 0.18, past the tyre's outer edge at 0.135, so each block
             // both overlaps the tyre and sticks out of it.
             Shape tread = box({0.5f, 0.12f}, {0.07f, 0.06f}, 0.02f);
             p.fill(spun(tread, kC, 10), kWhite);
             p.fill(circle(kC, 0.07f), kWhite);
         }},
        {"map_mountain", [](SpritePainter& p) {
             p.fill(peaks(), kWhite);
             // Starts at the summit of peaks(), follows its slopes down and closes with a zigzag
             // snow line.
             p.cut(polygon({{0.66f, 0.2f}, {0.74f, 0.37f}, {0.68f, 0.33f}, {0.62f, 0.38f}, {0.58f, 0.36f}}));
         }},
    };
    return list;
}

// Before main: the menu names these from its first frame on.
const bool kInstalled = [] {
    for (const Icon& i : icons()) kd::SpriteLibrary::add(i.name, i.draw);
    return true;
}();

}  // namespace
