// The on-screen wheel: where its square goes, how a finger turns it, how it returns when let
// go, the dead zone, the clamp, and how it is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "driving/SteerWheelPicture.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/Gui.h"
#include "tests/driving/SteerFixture.h"

namespace kd::test {
namespace {

// Tests that need a running wheel use this fixture for its loaded screen and fresh store. The
// layout, angle and picture tests below are plain `TEST`s, because they call `steer` or the
// texture library directly without a scene.
class SteerTest : public SteerFixture {};

// The square's side is a quarter of the screen width and it ends 5 pixels above the bottom. On
// 1920 x 1080 the side is 480, the top is 1080 - 480 - 5 = 595, and x is 1920 - 480 = 1440 on the
// right or 0.0075 * 1920 = 14.4 on the left. Only scheme 1 goes right.
TEST(SteerLayout, TheSquareSitsAQuarterOfTheWidthAcrossAtTheChosenSide) {
    struct Case {
        const char* what;
        int w, h, control;
        Rect square;
        // The square counts y down from the top while touches count y up from the bottom, so the
        // centre is flipped: 1080 - (595 + 240) = 245.
        Vec2 centre;  // touch coordinates
    } cases[] = {
        {"right-hand wheel on 1920 x 1080", 1920, 1080, 1, {1440, 595, 480, 480}, {1680, 245}},
        {"left-hand wheel keeps a margin of 0.75 % of the width", 1920, 1080, 0,
         {14.4f, 595, 480, 480}, {254.4f, 245}},
        {"the buttons scheme places it on the left", 1920, 1080, 2, {14.4f, 595, 480, 480}, {254.4f, 245}},
        {"so does tilt", 1920, 1080, 3, {14.4f, 595, 480, 480}, {254.4f, 245}},
        {"an unknown scheme is the left", 1920, 1080, -7, {14.4f, 595, 480, 480}, {254.4f, 245}},
        {"a smaller screen", 1280, 720, 1, {960, 395, 320, 320}, {1120, 165}},
        {"a portrait screen ends 5 pixels above the bottom", 720, 1280, 1, {540, 1095, 180, 180}, {630, 95}},
    };
    for (const Case& c : cases) {
        steer s;
        s.layout(c.w, c.h, c.control);
        EXPECT_FLOAT_EQ(s.wheelPosition.x, c.square.x) << c.what;
        EXPECT_FLOAT_EQ(s.wheelPosition.y, c.square.y) << c.what;
        EXPECT_FLOAT_EQ(s.wheelPosition.width, c.square.width) << c.what;
        EXPECT_FLOAT_EQ(s.wheelPosition.height, c.square.height) << c.what;
        EXPECT_FLOAT_EQ(s.wheelCenter.x, c.centre.x) << c.what;
        EXPECT_FLOAT_EQ(s.wheelCenter.y, c.centre.y) << c.what;
    }
}

// The angle has no side: (3, 0) and (-3, 0) both give 90, so the result stays within 0 to 180 and
// cannot by itself tell clockwise from counter-clockwise. The zero vector, which has no direction,
// gives 0.
TEST(SteerLayout, AnglesFromStraightUp) {
    struct Case {
        Vec2 v;
        float degrees;
    } cases[] = {{{0, 5}, 0}, {{3, 0}, 90}, {{-3, 0}, 90}, {{0, -2}, 180}, {{1, 1}, 45},
                 {{-1, -1}, 135}, {{0, 0}, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(steer::angleFromUp(c.v), c.degrees, 1e-3) << c.v.x << ", " << c.v.y;
}

TEST_F(SteerTest, SetUpReadsTheSavedSchemeAndFreesTheWheel) {
    // The scheme must be stored before `loadPlay`, because that call also runs the first frame, in
    // which the wheel reads it and lays itself out.
    savedStore().setInt("control", 1);
    // The flag is static and so outlives a scene. Setting it here shows that set-up clears a hold
    // left over from an earlier screen.
    steer::wheelBeingHeld = true;
    loadPlay();
    EXPECT_FALSE(steer::wheelBeingHeld);
    EXPECT_FLOAT_EQ(wheel().wheelPosition.x, 1440);
    EXPECT_FLOAT_EQ(wheel().wheelCenter.x, 1680);
    EXPECT_FLOAT_EQ(wheel().wheelCenter.y, 245);
}

TEST_F(SteerTest, AReleasedWheelReturnsAtItsFreeSpeedAndLandsOnZero) {
    struct Case {
        const char* what;
        // The speed is in degrees a second. At 500 a frame takes off 500 / 60, about 8.33 degrees,
        // so 250 needs 30 frames, and 3 is less than one step and must land on 0 rather than swing
        // to the other side.
        float from, speed;
        int framesToZero;  // at 60 frames a second
    } cases[] = {
        {"full left, back in one second", 500, 500, 60},
        {"full right, back in one second", -500, 500, 60},
        {"half way, half a second", 250, 500, 30},
        {"less than one frame's step lands on 0 at once", 3, 500, 1},
        {"a slower return", 100, 100, 60},
    };
    loadPlay();
    for (const Case& c : cases) {
        steer::wheelAngle = c.from;
        steer::wheelFreeSpeed = c.speed;
        int frames = 0;
        // The bound of 1000 frames ends the loop if the angle never becomes exactly 0; the check
        // after the loop then reports the row instead of the test hanging.
        while (steer::wheelAngle != 0 && frames < 1000) {
            const float before = steer::wheelAngle;
            step(1);
            ++frames;
            // Never past 0: the sign stays or the angle is exactly 0.
            EXPECT_TRUE(steer::wheelAngle == 0 || (steer::wheelAngle > 0) == (before > 0)) << c.what;
            EXPECT_LE(std::fabs(steer::wheelAngle), std::fabs(before)) << c.what;
        }
        EXPECT_EQ(steer::wheelAngle, 0.0f) << c.what;
        // One frame either way is allowed, since rounding in the repeated subtraction can leave a
        // tiny remainder that takes another frame.
        EXPECT_NEAR(frames, c.framesToZero, 1) << c.what;
    }
}

// A clockwise finger makes `wheelAngle` negative, so negative steers right. Each move adds the
// change since the finger's previous position, not its absolute place, which is why a grab at 90
// degrees moved to 135 gives -45.
TEST_F(SteerTest, AFingerTurnsTheWheelAboutItsCentre) {
    // Each row is a path of one finger: it goes down at the first point, moves through the
    // others one frame each, and the wheel's angle is checked at the end (still held).
    struct Case {
        const char* what;
        std::vector<std::pair<float, float>> path;  // (degrees clockwise from up, radius)
        float angle;
        bool held;
    } cases[] = {
        {"a quarter turn clockwise steers right", {{0, 150}, {45, 150}, {90, 150}}, -90, true},
        {"in one move too", {{0, 150}, {90, 150}}, -90, true},
        {"a quarter turn counter-clockwise steers left", {{0, 150}, {-45, 150}, {-90, 150}}, 90, true},
        {"there and back", {{1, 150}, {60, 150}, {1, 150}}, 0, true},
        {"the radius does not matter", {{0, 60}, {90, 230}}, -90, true},
        {"within 20 pixels nothing turns", {{0, 150}, {90, 15}}, 0, true},
        {"the dead zone still follows the angle, so moving out does not jump",
         {{0, 150}, {90, 10}, {90, 150}}, 0, true},
        {"turning inside the dead zone and out again turns only what happens outside",
         {{0, 150}, {90, 10}, {135, 10}, {179, 150}, {179, 150}}, -44, true},
        {"just outside the dead zone turns", {{0, 150}, {90, 21}}, -90, true},
        {"grabbed from the side", {{90, 150}, {135, 150}}, -45, true},
    };
    loadPlay();
    int finger = 0;
    for (const Case& c : cases) {
        // The angle, speed and hold are static and the screen is loaded only once, so each row has
        // to clear what the previous one left.
        resetSteering();
        const int id = finger++;
        touch("down", id, around(c.path[0].first, c.path[0].second));
        ASSERT_TRUE(steer::wheelBeingHeld) << c.what;
        EXPECT_EQ(wheel().touchId, id) << c.what;
        // Starts at 1 because the first point was used for the press.
        for (std::size_t i = 1; i < c.path.size(); ++i)
            touch("move", id, around(c.path[i].first, c.path[i].second));
        // In the row ending at -44, the moves to 90 and 135 are 10 pixels from the centre and turn
        // nothing, but the reference angle follows them. Coming out at 179 therefore counts 179 -
        // 135 = 44 degrees, and the repeated last point adds nothing.
        EXPECT_NEAR(steer::wheelAngle, c.angle, 1e-3) << c.what;
        EXPECT_EQ(steer::wheelBeingHeld, c.held) << c.what;
        touch("up", id, around(c.path.back().first, c.path.back().second));
        EXPECT_FALSE(steer::wheelBeingHeld) << c.what << ": the lift lets go";
        // Sixty frames is ample: the largest angle here is 90, which at 8.33 degrees a frame is
        // gone in 11.
        step(60);
        EXPECT_EQ(steer::wheelAngle, 0.0f) << c.what << ": and it returns";
    }
}

TEST_F(SteerTest, AFingerThatBeginsOutsideTheSquareNeverGrabsIt) {
    loadPlay();
    // This rectangle has y growing downwards, so the rows below subtract its y values from `kH` to
    // get touch points. Its bottom is at 1075, which is 5 in touch pixels, so a press at y = 2
    // falls in the strip beneath it.
    const Rect sq = wheel().wheelPosition;
    struct Case {
        const char* what;
        Vec2 down;  // touch pixels
    } cases[] = {
        {"right of the square", {sq.xMax() + 2, static_cast<float>(kH) - sq.center().y}},
        {"above it", {sq.center().x, static_cast<float>(kH) - sq.y + 3}},
        {"far away", {1800, 900}},
        {"the 5-pixel strip below it", {sq.center().x, 2}},
    };
    int id = 3;
    for (const Case& c : cases) {
        resetSteering();
        touch("down", id, c.down);
        EXPECT_FALSE(steer::wheelBeingHeld) << c.what;
        // Sliding onto the wheel and round it turns nothing.
        touch("move", id, around(0));
        touch("move", id, around(90));
        // Only a finger's beginning can grab the wheel. One that began elsewhere stays without it
        // even when it passes over the centre line and round the rim.
        EXPECT_FALSE(steer::wheelBeingHeld) << c.what;
        EXPECT_EQ(steer::wheelAngle, 0.0f) << c.what;
        touch("up", id, around(90));
        ++id;
    }
    // The square's own edge counts as inside.
    touch("down", 9, {sq.x, static_cast<float>(kH) - sq.y});
    // The point is the square's top left corner, so it checks the left and the top edge together.
    EXPECT_TRUE(steer::wheelBeingHeld);
    touch("up", 9, {sq.x, static_cast<float>(kH) - sq.y});
}

TEST_F(SteerTest, TheWheelStopsAtItsMaximumAngle) {
    struct Case {
        const char* what;
        float maximum;
        float direction;  // 1 clockwise, -1 counter-clockwise
    } cases[] = {
        {"clockwise to full right", 500, 1},
        {"counter-clockwise to full left", 500, -1},
        {"a smaller lock", 200, 1},
        {"a smaller lock the other way", 200, -1},
    };
    for (const Case& c : cases) {
        resetSteering();
        // The lock is a field of the scene's component, so each row loads the screen again. The
        // added text starts with a comma because it is spliced in after the component's type.
        loadPlay(R"(, "maximumAngle": )" + std::to_string(c.maximum));
        touch("down", 1, around(1 * c.direction));
        // Three turns of the finger in steps of 15 degrees, never exactly at the top or bottom.
        float furthest = 0;
        // The finger starts at 1 degree and visits 16, 31 and so on up to 1081. Since 15 never
        // divides 179 or 359, no sample falls on 180 or 360, where the side of the wheel would be
        // ambiguous.
        for (int i = 1; i <= 72; ++i) {
            touch("move", 1, around(c.direction * (1 + 15.0f * static_cast<float>(i))));
            ASSERT_LE(std::fabs(steer::wheelAngle), c.maximum) << c.what << " step " << i;
            // Keeps the signed angle of greatest size, so the check after the loop covers both the
            // lock's value and its side without relying on where the last step leaves the wheel.
            if (std::fabs(steer::wheelAngle) > std::fabs(furthest)) furthest = steer::wheelAngle;
        }
        EXPECT_FLOAT_EQ(furthest, -c.direction * c.maximum) << c.what;
        // Turning back from the stop turns at once: the clamp keeps no hidden wind-up.
        touch("move", 1, around(c.direction * 46));
        // Going from 1 to 46 degrees pushes 45 further the same way, so the wheel is against its
        // stop here. Turning back to 16 must then give the full 30 at once: clockwise with a lock
        // of 500, from -500 to -470.
        const float atStop = steer::wheelAngle;
        EXPECT_FLOAT_EQ(atStop, -c.direction * c.maximum) << c.what;
        touch("move", 1, around(c.direction * 16));
        EXPECT_NEAR(steer::wheelAngle, atStop + c.direction * 30, 1e-2) << c.what;
        touch("up", 1, around(1));
    }
}

TEST_F(SteerTest, OnlyTheHoldingFingerTurnsAndReleasesTheWheel) {
    loadPlay();
    touch("down", 4, around(0));
    touch("down", 7, {1800, 1000});  // another finger elsewhere
    touch("move", 7, {1700, 900});
    touch("up", 7, {1700, 900});
    EXPECT_TRUE(steer::wheelBeingHeld) << "another finger's lift is not the wheel's";
    touch("move", 4, around(90));
    EXPECT_NEAR(steer::wheelAngle, -90, 1e-3);
    // A second finger beginning on the held wheel does not take it over.
    touch("down", 8, around(180 + 30));
    // The newcomer begins inside the square, so it would qualify as a grab if the wheel were free;
    // the existing hold takes precedence.
    EXPECT_EQ(wheel().touchId, 4);
    touch("move", 8, around(300));
    EXPECT_NEAR(steer::wheelAngle, -90, 1e-3);
    touch("up", 4, around(90));
    // Finger 8 is still down on the wheel at this moment, yet it does not inherit the hold,
    // because it is no longer beginning.
    EXPECT_FALSE(steer::wheelBeingHeld);
    touch("up", 8, around(300));
}

TEST_F(SteerTest, OfSeveralFingersBeginningOnTheWheelTheLastHoldsIt) {
    loadPlay();
    Input::touchDown(2, around(0));
    Input::touchDown(5, around(90));
    Input::touchDown(3, around(200));
    // The three presses were only queued, so this single step delivers them all in one frame.
    step(1);
    ASSERT_TRUE(steer::wheelBeingHeld);
    // The order of arrival decides, not the id: 3 came last but is neither the highest nor the
    // lowest.
    EXPECT_EQ(wheel().touchId, 3);
    // The reference angle belongs to the same finger that got the hold. Its point at 200 degrees
    // clockwise measures 360 - 200 = 160 from straight up.
    EXPECT_NEAR(wheel().wheelTempAngle, 160, 1e-3);
}

TEST_F(SteerTest, TheReturnRunsInTheFrameAFingerGrabsTheWheel) {
    loadPlay();
    // Set after loading, as the frame run by `loadPlay` would already have begun the return.
    steer::wheelAngle = 100;
    touch("down", 0, around(0));
    EXPECT_TRUE(steer::wheelBeingHeld);
    // The wheel is still free when the frame's return runs and is grabbed afterwards, so exactly
    // one step comes off: 100 - 8.33 = 91.67. Swapping the two would leave it at 100.
    EXPECT_NEAR(steer::wheelAngle, 100 - 500.0f / 60, 1e-3);
    step(10);
    EXPECT_NEAR(steer::wheelAngle, 100 - 500.0f / 60, 1e-3) << "held still, it stays";
    touch("up", 0, around(0));
}

TEST_F(SteerTest, ItIsDrawnTurnedAboutItsCentreAndPivot) {
    struct Case {
        const char* what;
        float angle;
        Vec2 deltaPivot;
        const char* texture;  // "" for the built-in picture
    } cases[] = {
        {"straight ahead", 0, {0, 0}, ""},
        {"turned left shows counter-clockwise", 90, {0, 0}, ""},
        {"turned right shows clockwise", -250, {0, 0}, ""},
        {"about a moved pivot", 45, {12, -30}, ""},
        {"with the scene's own picture", 30, {0, 0}, "checker"},
    };
    for (const Case& c : cases) {
        std::string fields = R"(, "deltaPivot": [)" + std::to_string(c.deltaPivot.x) + ", " +
                             std::to_string(c.deltaPivot.y) + ", 0]";
        if (*c.texture) fields += std::string(R"(, "wheelTexture": ")") + c.texture + "\"";
        loadPlay(fields);
        steer::wheelAngle = c.angle;
        steer::wheelFreeSpeed = 0;  // keep the angle for the frame
        step(1);
        const Rect sq = wheel().wheelPosition;
        const std::vector<GuiCommand>& cmds = Gui::commands();
        // One command proves that the wheel is drawn once and that earlier frames' commands are
        // gone; it also guards the access to the first element.
        ASSERT_EQ(cmds.size(), 1u) << c.what;
        const GuiCommand& cmd = cmds[0];
        EXPECT_EQ(cmd.kind, GuiCommandKind::Texture) << c.what;
        // The rectangle stays the upright layout square; the turn is carried by the matrix alone.
        EXPECT_EQ(cmd.rect, sq) << c.what;
        ASSERT_TRUE(cmd.texture) << c.what;
        EXPECT_EQ(cmd.texture, TextureLibrary::get(*c.texture ? c.texture : steer::kBuiltInPicture)) << c.what;
        // The picture turns opposite to the angle's sign, so the two add up to a whole number of
        // turns. For -250 the matrix may report 250 or -110; the sums 0 and -360 both reduce to 0.
        EXPECT_NEAR(std::remainder(cmd.matrix.rotationDegrees() + c.angle, 360.0f), 0, 1e-2) << c.what;
        const Vec2 pivot = sq.center() + c.deltaPivot;
        // A rotation leaves only its own centre in place, so an unmoved pivot shows that the turn
        // is about the square's centre plus `deltaPivot`.
        const Vec2 moved = cmd.matrix.apply(pivot);
        EXPECT_NEAR(moved.x, pivot.x, 1e-2) << c.what << ": the pivot stays put";
        EXPECT_NEAR(moved.y, pivot.y, 1e-2) << c.what;
        // A matrix left turned would also turn whatever is drawn after the wheel.
        EXPECT_EQ(Gui::matrix(), GuiMatrix::identity()) << c.what << ": the matrix is restored";
        // Also puts the free speed back to 500 after it was set to 0 above.
        resetSteering();
    }
}

TEST(SteerWheelPictureTest, AThreeSpokeWheelWithTheMarkOnTop) {
    // The game's drawing reaches the engine through the texture library, painted on first use.
    TextureLibrary::clear();
    TextureRef t = TextureLibrary::get(steer::kBuiltInPicture);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->rgba.empty()) << "not painted before it is drawn";
    // Size and pixels are checked only after this call, since the library hands the texture out
    // with an empty pixel buffer.
    t->ensurePixels();
    ASSERT_EQ(t->width, SteerWheelPicture::kSize);
    ASSERT_EQ(t->height, SteerWheelPicture::kSize);
    const int n = t->width;
    // Takes fractions of the picture, u from the left and v from the top, so the samples do not
    // depend on its size. The clamp keeps 1.0, which would be column n, on the last pixel.
    auto px = [&](float u, float v) {
        int x = std::clamp(static_cast<int>(u * static_cast<float>(n)), 0, n - 1);
        int y = std::clamp(static_cast<int>(v * static_cast<float>(n)), 0, n - 1);
        // Pixels lie row by row at four bytes each, and the fourth byte is the alpha read by the
        // checks below.
        const std::uint8_t* p = &t->rgba[(static_cast<std::size_t>(y) * n + x) * 4];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    struct Case {
        const char* what;
        float u, v;
        bool opaque;
    } cases[] = {
        {"the corner is clear", 0.02f, 0.02f, false},
        {"the rim on the left", 0.095f, 0.5f, true},
        {"the rim at the bottom", 0.5f, 0.905f, true},
        {"the left spoke", 0.25f, 0.54f, true},
        {"the lower spoke", 0.5f, 0.75f, true},
        {"the hub", 0.5f, 0.53f, true},
        {"between the spokes at the top", 0.5f, 0.25f, false},
        {"between the spokes lower left", 0.3f, 0.75f, false},
    };
    // Compares two yes or no answers, so a clear spot needs an alpha of at most 200, not exactly
    // 0.
    for (const Case& c : cases) EXPECT_EQ(px(c.u, c.v)[3] > 200, c.opaque) << c.what;
    // The straight-ahead mark is red, and only at the top.
    auto red = [](std::array<int, 4> p) { return p[0] > 180 && p[1] < 90 && p[3] > 200; };
    EXPECT_TRUE(red(px(0.5f, 0.095f)));
    // This spot is opaque rim, as the table above shows, so it fails the test for red by its
    // colour and not by being clear.
    EXPECT_FALSE(red(px(0.5f, 0.905f)));
    EXPECT_FALSE(red(px(0.095f, 0.5f)));
    // Its outline is the same on both sides.
    int mismatched = 0;
    // Samples every seventh pixel of the left half against its mirror: column x is paired with n -
    // 1 - x. The added half aims at pixel centres, so rounding cannot slip to a neighbour. Only
    // alpha is compared, with differences up to 40 tolerated.
    for (int y = 0; y < n; y += 7)
        for (int x = 0; x < n / 2; x += 7)
            if (std::abs(px((x + 0.5f) / n, (y + 0.5f) / n)[3] - px((n - x - 0.5f) / n, (y + 0.5f) / n)[3]) > 40)
                ++mismatched;
    EXPECT_EQ(mismatched, 0);
}

}  // namespace
}  // namespace kd::test
