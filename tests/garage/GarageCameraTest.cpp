// The garage's orbit camera: drags turn it by their length times the sensitivity, it eases there,
// pitch stays in 2..35 degrees, it looks at the target from `distance`, turns slowly once idle,
// and never moves the turntable.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "garage/GarageCamera.h"
#include "platform/ui/DragArea.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

// The pitch is a parameter so that a test can start from a value outside the allowed range.
// std::to_string writes 10 as 10.000000, which is still a valid JSON number.
std::string cameraScene(float pitch = 10) {
    return R"({"objects": [
        {"name": "Platform", "position": [2, 0.1, 3], "euler": [0, 20, 0]},
        {"name": "Main Camera", "tag": "MainCamera", "components": [
            {"type": "Camera"},
            {"type": "GarageCamera", "target": "Platform", "pad": "Canvas/Pad", "yaw": 30, "pitch": )" +
           std::to_string(pitch) + R"(,
             "distance": 6.5, "height": 0.6, "sensitivity": 0.25, "idleSpin": 4, "idleDelay": 5}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Pad", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "DragArea"}]}]}]})";
}

class GarageCameraTest : public EngineFixture {
protected:
    // Can be called again within one test: each call loads the scene anew, so the pointers are
    // fetched again and must not be kept from before.
    void load(float pitch = 10) {
        loadScene("garage", cameraScene(pitch));
        cam = comp<GarageCamera>("Main Camera");
        pad = comp<DragArea>("Canvas/Pad");
        platform = at("Platform");
        ASSERT_TRUE(cam && pad && platform);
        step();
    }
    /// One finger dragged over the pad by each movement in turn, then lifted.
    void drag(std::initializer_list<Vec2> moves) {
        // A starting point for the finger; what turns the camera is the movement passed with each
        // step.
        Vec2 at{640, 360};
        pad->pointerDown(1, at);
        for (Vec2 m : moves) {
            at = {at.x + m.x, at.y + m.y};
            // The pad gets both the new position and the movement, so `at` is advanced first to
            // keep the two in agreement.
            pad->pointerDrag(1, at, m);
        }
        pad->pointerUp(1, at, true);
    }
    // The scene's height of 0.6 is added along the world's y, so turning the platform does not
    // shift this point: (2, 0.1, 3) gives (2, 0.7, 3).
    Vec3 lookPoint() { return platform->transform().position() + Vec3{0, 0.6f, 0}; }
    Transform& view() { return cam->transform(); }

    GarageCamera* cam = nullptr;
    DragArea* pad = nullptr;
    GameObject* platform = nullptr;
};

TEST_F(GarageCameraTest, ADragTurnsByItsLengthTimesTheSensitivityAndLooksAtTheTarget) {
    struct Case {
        std::initializer_list<Vec2> moves;
        // The change expected from the start, not the final angle. At 0.25 degrees a pixel, 40 px
        // give 10 and -100 px give -25.
        float yawTurn, pitchTurn;  // degrees
        const char* why;
    };
    const Case cases[] = {
        {{{40, 0}}, 10, 0, "40 px right turns the yaw 10 degrees"},
        {{{-100, 0}}, -25, 0, "left turns it back"},
        {{{10, 0}, {10, 0}, {10, 0}}, 7.5f, 0, "the movements of one drag add up"},
        {{{0, 20}}, 0, -5, "up lowers the pitch"},
        {{{0, -40}}, 0, 10, "down raises it"},
        {{{-480, 0}}, -120, 0, "past 0 degrees the yaw wraps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh scene for each case, so every drag starts from yaw 30 and pitch 10 and the cases
        // do not add up.
        load();
        const float yaw0 = cam->yaw, pitch0 = cam->pitch;
        drag(c.moves);
        // deltaAngle, because a plain difference fails once the yaw wraps: 30 - 120 is -90, which
        // may be held as 270.
        EXPECT_NEAR(math::deltaAngle(yaw0, cam->yaw), c.yawTurn, 1e-3f);
        EXPECT_NEAR(cam->pitch - pitch0, c.pitchTurn, 1e-3f);
        step(120);  // two seconds: eased all the way, not idle yet
        EXPECT_NEAR(math::deltaAngle(cam->yaw, cam->shownYaw()), 0.0f, 0.01f);
        EXPECT_NEAR(cam->shownPitch(), cam->pitch, 0.01f);
        Vec3 toTarget = lookPoint() - view().position();
        EXPECT_NEAR(toTarget.length(), 6.5f, 1e-3f) << "at its distance";
        // Both vectors have length 1, so a dot product of 1 means that they point the same way.
        EXPECT_NEAR(Vec3::dot(toTarget.normalized(), view().forward()), 1.0f, 1e-5f) << "facing the target";
        // The pitch is the angle above the horizontal: at pitch 20 the camera stands 6.5 *
        // sin(20), about 2.22, above the point it looks at.
        EXPECT_NEAR(view().position().y - lookPoint().y, 6.5f * std::sin(cam->pitch * kDeg2Rad), 1e-3f)
            << "above it by the pitch";
    }
}

TEST_F(GarageCameraTest, EasesTowardsANewAngleRatherThanJumping) {
    load();
    const float before = cam->shownYaw();
    drag({{100, 0}});  // 25 degrees
    step();
    const float moved = math::deltaAngle(before, cam->shownYaw());
    // The lower bound shows that the easing starts in the very next frame; the upper one, that it
    // does not jump the whole 25 degrees.
    EXPECT_GT(moved, 0.5f);
    EXPECT_LT(moved, 10.0f) << "a frame covers only part of the way";
    float last = moved;
    for (int i = 0; i < 10; ++i) {
        step();
        float now = math::deltaAngle(before, cam->shownYaw());
        // Strictly greater, so a camera that stalls before it arrives fails too. Ten frames are
        // few enough that it is still on its way.
        EXPECT_GT(now, last) << "it keeps closing in";
        EXPECT_LE(now, 25.0f + 1e-3f) << "without overshooting";
        last = now;
    }
}

TEST_F(GarageCameraTest, PitchStaysBetweenTwoAndThirtyFiveDegrees) {
    struct Case {
        float scenePitch;
        float dragY;
        float expected;
    };
    // The drags are long enough to pass the limits by far: 400 px are 100 degrees, so pitch 10
    // would become 110 or -90 without them.
    const Case cases[] = {
        {10, -400, 35},  // dragged far down
        {10, 400, 2},    // dragged far up
        {80, 0, 35},     // set too steep in the scene
        {-5, 0, 2},      // below the floor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scenePitch) + " dragged " + std::to_string(c.dragY));
        load(c.scenePitch);
        // The cases without a drag show that a value from the scene is limited too, not only one
        // changed by a finger.
        if (c.dragY != 0) drag({{0, c.dragY}});
        step(120);
        EXPECT_NEAR(cam->pitch, c.expected, 1e-4f);
        EXPECT_NEAR(cam->shownPitch(), c.expected, 0.01f);
        // Works the pitch out from where the camera really looks: its forward y is minus the sine
        // of the pitch, so this does not depend on the value the component reports.
        EXPECT_NEAR(std::asin(-view().forward().y) * kRad2Deg, c.expected, 0.01f);
    }
}

TEST_F(GarageCameraTest, TurnsSlowlyOnceIdleAndAgainAfterADragStops) {
    load();
    const float yaw0 = cam->yaw;
    step(240);  // 4 s: not idle yet (idleDelay 5)
    EXPECT_NEAR(cam->yaw, yaw0, 1e-4f);
    step(240);  // 8 s
    const float turned = math::deltaAngle(yaw0, cam->yaw);
    // At 8 s the wait of 5 has been over for 3, so at full idleSpin the turn could be 12 degrees
    // at most.
    EXPECT_GT(turned, 1.0f);
    EXPECT_LT(turned, 3 * 4.0f) << "no faster than idleSpin";
    // Well into the turn its speed is idleSpin.
    step(600);
    const float a = cam->yaw;
    step(60);
    // 60 frames are one second, so the turn must be 4 degrees; the ten seconds before it give the
    // speed time to settle.
    EXPECT_NEAR(math::deltaAngle(a, cam->yaw), 4.0f, 0.1f);

    drag({{4, 0}});
    const float afterDrag = cam->yaw;
    // Four seconds are under the wait of 5. Had the drag not restarted it, the camera would have
    // turned by about 16 degrees here.
    step(240);
    EXPECT_NEAR(cam->yaw, afterDrag, 1e-4f) << "a drag restarts the wait";
}

TEST_F(GarageCameraTest, NeverMovesTheTurntableNorFollowsItsTurn) {
    load();
    const Vec3 pos = platform->transform().localPosition();
    const Quat rot = platform->transform().localRotation();
    // The two movements add up to 150 px right and 20 px down: 37.5 degrees of yaw and 5 of pitch.
    drag({{200, -30}, {-50, 10}});
    step(600);  // eased there and turning idly since
    EXPECT_EQ(platform->transform().localPosition(), pos);
    const Quat now = platform->transform().localRotation();
    // The four components are compared exactly, so even a tiny change written to the rotation
    // would show.
    EXPECT_TRUE(now.x == rot.x && now.y == rot.y && now.z == rot.z && now.w == rot.w) << "untouched";

    // The Menu turning the turntable leaves the view where it is.
    const float yaw = cam->yaw;
    const Vec3 camPos = view().position();
    platform->transform().setRotation(Quat::euler(0, 100, 0));
    step();
    // The idle turn is still running: one frame at 4 degrees a second is about 0.07 degrees, so
    // the tolerance has to be wider than that, yet far below the platform's own turn of 80.
    EXPECT_NEAR(math::deltaAngle(yaw, cam->yaw), 0.0f, 0.1f);
    EXPECT_NEAR((view().position() - camPos).length(), 0.0f, 0.05f);
}

TEST_F(GarageCameraTest, IgnoresDragsWhileDisabledAndAfterItIsGone) {
    load();
    cam->setEnabled(false);
    const float yaw = cam->yaw;
    drag({{100, 0}});
    // The drag still reaches the pad, so an unchanged yaw shows that the camera itself leaves it
    // aside.
    EXPECT_EQ(cam->yaw, yaw);
    // Enabled again, so that the next part tests a camera that is gone and not merely switched
    // off.
    cam->setEnabled(true);

    engine().destroy(cam);
    // A frame runs between the destroy and the drag, so the drag comes after the engine has had
    // its chance to remove the component.
    step();
    drag({{100, 0}});  // the pad outlives the camera: its drags reach nothing
    EXPECT_EQ(comp<GarageCamera>("Main Camera"), nullptr);
}

}  // namespace
}  // namespace kd::test
