// The garage camera's framing of a panel's part: once the move is over the part lies inside the
// view above the panel's sheet of item buttons, seen from its own side of the car; the move is
// eased and takes at most 0.6 s; it follows the turntable; closing the panel gives the free orbit
// back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "garage/GarageCamera.h"
#include "garage/look/CarParts.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

// The garage's own set-up: the car on the turntable, the main camera's lens.
const char* kScene = R"({"objects": [
    {"name": "Platform", "position": [0, 0, 0], "euler": [0, 35, 0], "children": [
        {"name": "Car", "position": [0, 0.73, 0]}]},
    {"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera", "fieldOfView": 42},
        {"type": "GarageCamera", "target": "Platform/Car", "yaw": 115, "pitch": 9, "distance": 8.2,
         "height": -0.15, "idleSpin": 4, "idleDelay": 5}]}]})";

// Width over height, handed to the projection so that the horizontal bounds are tested for a 16:9
// view.
constexpr float kAspect = 16.0f / 9.0f;
// A share of the view's height, counted from the bottom: 292 / 720 is about 0.406, so a part has
// to land between that and 0.95.
constexpr float kSheetTop = 292.0f / 720.0f;  // the item sheet covers the view below this

// The sides are signs in the car's own axes: front is +z, rear -z, right +x and left -x. Any puts
// no demand on the camera's place.
enum class Side { Rear, Front, Right, Left, Any };

struct Row {
    const char* panel;
    // Decides which source partPoints uses: when it is set, `point` is ignored and may stay empty.
    const char* category;  // CarParts category whose item 1 is the part, or null
    Vec3 point;            // else the part's place in the car's axes
    Side side;             // where the camera must be, in the car's axes
};

// The part of every panel: a mesh category's pieces, or the place on the car the panel changes.
const Row kRows[] = {
    {"Jant_btn", nullptr, {0.78f, -0.3f, 1.35f}, Side::Right},  // the front right wheel
    {"Camber_btn", nullptr, {0.78f, -0.3f, 1.35f}, Side::Front},
    {"Suspansiyon_btn", nullptr, {0.78f, -0.3f, -1.35f}, Side::Right},
    {"Spoyler_btn", "spoyler", {}, Side::Rear},
    {"Egzoz_btn", "egzoz", {}, Side::Rear},
    {"TamponArka_btn", "tarka", {}, Side::Rear},
    {"Detail_btn", "detail", {}, Side::Rear},
    {"TamponOn_btn", "ton", {}, Side::Front},
    {"Detailon_btn", "detailon", {}, Side::Front},
    {"Guard_btn", "guard", {}, Side::Front},
    {"Hood_btn", "hood", {}, Side::Front},
    {"Far_btn", nullptr, {0.6f, -0.05f, 2.0f}, Side::Front},  // the head lamps
    {"Sis_btn", nullptr, {0.55f, -0.35f, 2.05f}, Side::Front},
    {"CamOn_btn", nullptr, {0, 0.45f, 0.6f}, Side::Front},     // the windscreen's top
    {"CamArka_btn", nullptr, {0, 0.45f, -0.9f}, Side::Rear},   // the rear window
    {"Plaka_btn", nullptr, {0, -0.2f, -2.05f}, Side::Rear},
    {"Driver_btn", "driver", {}, Side::Front},
    {"TamponYan_btn", "tyan", {}, Side::Right},
    {"Decal_btn", "decal", {}, Side::Right},
    {"Cover_btn", nullptr, {0.85f, 0, 0}, Side::Right},        // the flank
    {"CamurlukL_btn", nullptr, {-0.8f, -0.4f, -1.0f}, Side::Left},
    {"Roof_btn", "roof", {}, Side::Any},
    {"Anten_btn", "anten", {}, Side::Any},
    {"Flag_btn", "flag", {}, Side::Any},
    {"Renk_btn", nullptr, {0, 0, 0}, Side::Any},
    {"Cam_btn", nullptr, {0, 0.35f, 0.3f}, Side::Any},
    {"Neon_btn", nullptr, {0, -0.45f, 0}, Side::Any},
    {"Horn_btn", nullptr, {0, 0, 1.5f}, Side::Any},
    {"Engine_btn", nullptr, {0, 0, 1.5f}, Side::Any},
};

// Loads a small garage with the car on a turned platform. The helpers convert between the car's
// axes, the world and the view, so the tests can state places on the car without knowing how the
// platform stands.
class GarageCameraFramingTest : public EngineFixture {
protected:
    void SetUp() override {
        loadScene("garage", kScene);
        cam = comp<GarageCamera>("Main Camera");
        lens = comp<Camera>("Main Camera");
        car = at("Platform/Car");
        // The tests use these pointers unchecked, so a wrong path or a missing component has to
        // stop here.
        ASSERT_TRUE(cam && lens && car);
        // Runs one frame so that the camera has been updated before a test reads its view.
        step();
    }
    // Turns seconds into frames at 60 a second: 0.6 becomes 36. Rounding matters because a product
    // just below a whole number would lose a frame if it were cut off.
    void seconds(float s) { step(static_cast<int>(std::lround(s * 60))); }
    // Gives either the one fixed point or the position of every piece of the category's item 1.
    // These are the pieces' positions, not the extents of their meshes.
    std::vector<Vec3> partPoints(const Row& r) {
        std::vector<Vec3> out;
        if (!r.category) {
            out.push_back(r.point);
        } else {
            for (const PartPiece& p : CarParts::pieces(r.category, 1)) out.push_back(p.position);
        }
        return out;
    }
    // Goes from the car's axes to the world and then to the view, so the platform's 35 degrees and
    // the car's 0.73 of height are taken into account.
    Vec3 viewport(Vec3 carPoint) {
        return lens->worldToViewportPoint(car->transform().transformPoint(carPoint), kAspect);
    }
    // The camera's place seen from the car; turning the platform and the camera together leaves it
    // unchanged.
    Vec3 cameraInCar() { return car->transform().inverseTransformPoint(cam->transform().position()); }

    GarageCamera* cam = nullptr;
    Camera* lens = nullptr;
    GameObject* car = nullptr;
};

TEST_F(GarageCameraFramingTest, EveryPanelShowsItsPartAboveTheSheetFromItsOwnSide) {
    // Equal sizes, together with the lookup of each row in the loop, catch a framing added to the
    // game without a row in this table.
    ASSERT_EQ(GarageCamera::framings().size(), std::size(kRows)) << "a row here for every panel";
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.panel);
        ASSERT_NE(GarageCamera::framingOf(r.panel), nullptr);
        cam->frame(r.panel);
        // Exactly the time allowed for the move, so the check that it has ended also tests the
        // limit.
        seconds(0.6f);
        EXPECT_FALSE(cam->moving());
        const std::vector<Vec3> points = partPoints(r);
        // With no points the loop below would pass without checking anything.
        ASSERT_FALSE(points.empty());
        for (Vec3 p : points) {
            const Vec3 v = viewport(p);
            // Depth is checked as well because a point behind the camera can still project to x
            // and y values inside the view.
            EXPECT_GT(v.z, 0.3f) << "in front of the camera";
            EXPECT_GT(v.x, 0.05f);
            EXPECT_LT(v.x, 0.95f);
            EXPECT_GT(v.y, kSheetTop) << "above the item sheet";
            EXPECT_LT(v.y, 0.95f);
        }
        const Vec3 at = cameraInCar();
        // The bound is a full unit and not just the sign, so a camera almost level with the middle
        // of the car does not count as being on a side.
        switch (r.side) {
            case Side::Rear: EXPECT_LT(at.z, -1.0f); break;
            case Side::Front: EXPECT_GT(at.z, 1.0f); break;
            case Side::Right: EXPECT_GT(at.x, 1.0f); break;
            case Side::Left: EXPECT_LT(at.x, -1.0f); break;
            case Side::Any: break;
        }
        // Goes back to the free orbit and waits for it, so each panel's move starts from the same
        // kind of view and not from the previous panel's.
        cam->frame("");
        seconds(0.6f);
    }
}

TEST_F(GarageCameraFramingTest, TheRimsAreSeenCloseAndTheWholeCarFromFurther) {
    cam->frame("Jant_btn");
    seconds(0.6f);
    // Measured to the wheel point of the "Jant_btn" row, while the distance for the paint below is
    // measured to the car's origin.
    const float rims = (cam->transform().position() - car->transform().transformPoint({0.78f, -0.3f, 1.35f})).length();
    // Goes straight from one panel to the next without closing the first, so this move starts from
    // a framed view.
    cam->frame("Renk_btn");
    seconds(0.6f);
    const float paint = (cam->transform().position() - car->transform().position()).length();
    EXPECT_LT(rims, 4.0f);
    EXPECT_GT(paint, rims + 3.0f);
}

TEST_F(GarageCameraFramingTest, TheMoveIsEasedAndOverWithinSixTenthsOfASecond) {
    const float startYaw = cam->shownYaw();
    cam->frame("Spoyler_btn");
    // The framing's yaw is relative to the car, so the platform's 35 degrees are added to get the
    // yaw in the world, then wrapped.
    const float goal = math::wrapDegrees(35 + GarageCamera::framingOf("Spoyler_btn")->yaw);
    // The signed shorter way round. Dividing by it below makes the shares grow from 0 to 1
    // whichever way the camera turns, and the check on its size keeps that division well away from
    // zero.
    const float total = math::deltaAngle(startYaw, goal);
    ASSERT_GT(std::fabs(total), 30.0f) << "a move long enough to watch";
    std::vector<float> share;  // of the turn done, each sixtieth of a second
    // 36 frames at 60 a second are the 0.6 s allowed.
    for (int f = 0; f < 36; ++f) {
        step();
        share.push_back(math::deltaAngle(startYaw, cam->shownYaw()) / total);
    }
    EXPECT_NEAR(share.back(), 1, 1e-3f) << "there at 0.6 s";
    EXPECT_FALSE(cam->moving());
    // The small allowance is for float rounding between two nearly equal shares, not for a real
    // step back.
    for (std::size_t i = 1; i < share.size(); ++i) EXPECT_GE(share[i], share[i - 1] - 1e-4f) << "never back";
    // share[2] is the state after three frames, 0.05 s into the move.
    EXPECT_LT(share[2], 0.05f) << "it leaves gently";
    const float firstStep = share[1] - share[0];
    // The turn made by the sixteenth frame, set against that of the second; at a constant speed
    // the two would be equal and the check below would fail.
    const float middleStep = share[15] - share[14];
    EXPECT_GT(middleStep, firstStep * 3) << "faster in the middle than at the start";
    // share[14] is taken after 15 frames, at 0.25 s of the 0.6, so the move must be well under way
    // but not nearly done.
    EXPECT_GT(share[14], 0.2f);
    EXPECT_LT(share[14], 0.8f);
}

TEST_F(GarageCameraFramingTest, AFramedViewFollowsTheTurntableAndIdlesNot) {
    cam->frame("Egzoz_btn");
    seconds(0.6f);
    // Kept in the car's axes, so it stays the same only if the camera goes round with the car.
    const Vec3 before = cameraInCar();
    // From 35 to 125 degrees is a quarter turn, far more than the tolerance below would let a
    // camera that stayed behind get away with.
    at("Platform")->transform().setLocalEulerAngles({0, 125, 0});
    seconds(2);
    EXPECT_LT((cameraInCar() - before).length(), 0.05f) << "the same view of the car, turned with it";
    // Ten seconds have now passed since the turn, twice the scene's idleDelay of 5, so an idle
    // turn would have shown.
    seconds(8);
    EXPECT_LT((cameraInCar() - before).length(), 0.05f) << "no idle turn while a panel is framed";
    const Vec3 v = viewport(CarParts::pieces("egzoz", 1).front().position);
    EXPECT_GT(v.y, kSheetTop);
}

TEST_F(GarageCameraFramingTest, ClosingThePanelGivesTheFreeOrbitBack) {
    // The free orbit's angles are copied before the framing, to be compared with what is shown
    // after the panel closes.
    const float yaw = cam->yaw, pitch = cam->pitch;
    cam->frame("Far_btn");
    seconds(0.6f);
    cam->frame("");
    // The name is cleared at once, while the view still needs its time to travel back.
    EXPECT_TRUE(cam->framed().empty());
    seconds(0.6f);
    EXPECT_NEAR(math::deltaAngle(cam->shownYaw(), yaw), 0, 1e-3f);
    EXPECT_NEAR(cam->shownPitch(), pitch, 1e-3f);
    EXPECT_NEAR((cam->transform().position() - cam->lookPoint()).length(), cam->distance, 1e-3f);
    // The scene's `height` is -0.15, so the free orbit looks at a point a little below the car's
    // origin.
    EXPECT_NEAR(cam->lookPoint().y, car->transform().position().y + cam->height, 1e-4f);
    cam->frame("No_such_panel");
    EXPECT_TRUE(cam->framed().empty()) << "a panel without a row keeps the free orbit";
    // Six seconds outlast the idleDelay of 5 even if the wait began at the last call of frame. The
    // bound of 0.5 degrees is far below the 4 a full second of idleSpin gives, which leaves room
    // for a slow start.
    seconds(6);
    EXPECT_GT(std::fabs(math::deltaAngle(yaw, cam->yaw)), 0.5f) << "the idle turn comes back";
}

TEST_F(GarageCameraFramingTest, ADragWhileFramedLooksRoundThePartAndKeepsTheFreeAngles) {
    const float yaw = cam->yaw;
    cam->frame("Jant_btn");
    seconds(0.6f);
    const float framedYaw = cam->shownYaw();
    cam->Drag({80, 0});
    seconds(1);
    // The scene sets no sensitivity, so this relies on the component's default: 80 px giving 20
    // degrees is 0.25 degrees a pixel.
    EXPECT_NEAR(math::deltaAngle(framedYaw, cam->shownYaw()), 20, 0.5f);
    // Compared exactly, because a drag on a framed view must not write this field at all.
    EXPECT_EQ(cam->yaw, yaw) << "the free view's yaw waits for the panel to close";
    const Vec3 wheel = car->transform().transformPoint({0.78f, -0.3f, 1.35f});
    EXPECT_NEAR((cam->lookPoint() - wheel).length(), 0, 1e-3f) << "still about the wheel";
}

}  // namespace
}  // namespace kd::test
