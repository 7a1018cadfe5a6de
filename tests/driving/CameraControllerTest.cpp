// The play camera rig: its smoothing and speed rules, the standstill and speed poses of the chase
// view, the roll from sliding, a wall pulling the view in (and up), the front view ignoring
// vertical drag, the drag orbit and its bounds, the views cycling with the camera button, the
// interior view sitting on the car's eye point, and frame-rate independence.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "driving/CameraController.h"
#include "driving/MobileDrag.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"
#include "tests/platform/EngineFixture.h"

namespace {

using kd::Vec3;

// A floating car "Car_0" (no gravity, no drag: it keeps the velocity it is given) with an eye
// point, the camera pad and the rig. `withVehicle` gives the car a VehicleController, which
// turns the rig's obstacle check on; `extra` adds objects (walls).
std::string rigScene(bool withVehicle, const std::string& extra = "") {
    const std::string vehicle = withVehicle ? R"(, {"type": "VehicleController"})" : "";
    return R"({"objects": [
        {"name": "Car_0", "layer": 8, "components": [
            {"type": "Rigidbody", "useGravity": false, "drag": 0, "angularDrag": 0, "canSleep": false},
            {"type": "BoxCollider", "size": [1.8, 0.7, 4.5]})" + vehicle + R"(],
         "children": [{"name": "Interior", "children": [
            {"name": "View", "position": [-0.38, 0.78, 0], "euler": [11, 0, 0]}]}]},
        {"name": "Pad", "components": [{"type": "MobileDrag"}]},
        {"name": "CameraRig", "components": [{"type": "CameraController"}], "children": [
            {"name": "Camera", "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3}]}]})" +
           extra + "]}";
}

class Rig : public kd::test::EngineFixture {
protected:
    void load(bool withVehicle = false, const std::string& extra = "") {
        loadScene("rig", rigScene(withVehicle, extra));
        car = at("Car_0");
        rb = comp<kd::Rigidbody>("Car_0");
        rig = comp<CameraController>("CameraRig");
        pad = comp<MobileDrag>("Pad");
        ASSERT_TRUE(car && rb && rig && pad);
        step(1);
    }
    /// Puts the car at `p` facing `heading` degrees, moving at `v` (world m/s).
    void place(Vec3 p, float heading, Vec3 v = {}) {
        rb->setPose(p, kd::Quat::euler(0, heading, 0));
        rb->setVelocity(v);
        rb->setAngularVelocity({});
    }
    Vec3 rigPos() const { return rig->transform().position(); }
    Vec3 rigEuler() const { return rig->transform().eulerAngles(); }
    static float wrapped(float a) { return kd::math::deltaAngle(0, a); }

    kd::GameObject* car = nullptr;
    kd::Rigidbody* rb = nullptr;
    CameraController* rig = nullptr;
    MobileDrag* pad = nullptr;
};

void expectNear(Vec3 a, Vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(CameraControllerRules, RateFactorKeepsTheSixtyFrameStepAndCompoundsForOthers) {
    struct Row {
        float rate, dt, expected;
        const char* what;
    } rows[] = {
        {5, 1.0f / 60, 5.0f / 60, "the written rule at 60 fps"},
        {5, 1.0f / 30, 1 - (1 - 5.0f / 60) * (1 - 5.0f / 60), "two 60 fps steps in one 30 fps frame"},
        {3, 0, 0, "no time, no move"},
        {0, 1.0f / 60, 0, "no rate, no move"},
        {-4, 1.0f / 60, 0, "a negative rate does not push away"},
        {60, 1.0f / 60, 1, "a rate of 60 closes the gap in one 60 fps frame"},
        {600, 1.0f / 144, 1, "beyond that, still at most the whole gap"},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(CameraController::rateFactor(r.rate, r.dt), r.expected, 1e-6f) << r.what;
    // Two 1/120 s frames close as much as one 1/60 s frame.
    const float half = CameraController::rateFactor(5, 1.0f / 120);
    EXPECT_NEAR(1 - (1 - half) * (1 - half), CameraController::rateFactor(5, 1.0f / 60), 1e-6f);
}

TEST(CameraControllerRules, SpeedShrinksTheViewAndSlidingRollsIt) {
    struct Share {
        float speed, closeIn, pitch;
    } shares[] = {
        {0, 1, 1},
        {27.8f, 1 - 0.25f * 27.8f * 1.2f / 100, 0.75f},  // the pitch share is spent by 27.8
        {83.3f, 0.75f, 0.75f},                          // and the distance share by 83.3
        {200, 0.75f, 0.75f},
    };
    for (const Share& s : shares) {
        EXPECT_NEAR(CameraController::closeIn(s.speed), s.closeIn, 2e-4f) << s.speed;
        EXPECT_NEAR(CameraController::pitchShare(s.speed), s.pitch, 2e-4f) << s.speed;
    }
    struct Tilt {
        float vx, tilt;
    } tilts[] = {
        {0, 0},
        {-10, 6},    // 15 x 1 x 10/50, doubled
        {10, -6},    // the other way round
        {-0.5f, 0.15f},  // 15 x 0.5 x 0.01 x 2: below 1 m/s the direction share shrinks too
        {-50, 30},   // the full factor
        {-120, 30},  // the factor is clamped
    };
    for (const Tilt& t : tilts) EXPECT_NEAR(CameraController::tiltAngle(t.vx, 15, 2), t.tilt, 1e-4f) << t.vx;
}

// At rest with no drag the chase view sits 6 behind and 2 above the car's origin and pitches 7
// degrees further down than the car, whatever way the car faces.
TEST_F(Rig, StandstillChasePoseIsSixBehindTwoAboveAndSevenDown) {
    load();
    struct Row {
        Vec3 at;
        float heading;
    } rows[] = {{{0, 0.7f, 0}, 0}, {{12, 3, -40}, 30}, {{-5, 1, 8}, -120}, {{0, 0, 0}, 180}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.heading);
        place(r.at, r.heading);
        step(3);
        const Vec3 carPos = car->transform().position();
        const Vec3 fwd = car->transform().forward();
        expectNear(rig->wantedPosition(), carPos - fwd * 6 + Vec3{0, 2, 0}, 1e-3f, "wanted place");
        // No vehicle component: no obstacle check, the rig is where it wanted to be.
        expectNear(rigPos(), rig->wantedPosition(), 1e-4f, "rig");
        EXPECT_NEAR(wrapped(rigEuler().x), 7, 1e-2f);
        EXPECT_NEAR(wrapped(rigEuler().y - r.heading), 0, 1e-2f);
        EXPECT_NEAR(wrapped(rigEuler().z), 0, 1e-2f);
    }
}

TEST_F(Rig, SpeedClosesTheViewInAndFlattensIt) {
    load();
    struct Row {
        float speed, distance, height, pitch;
    } rows[] = {
        {0, 6, 2, 7},
        {27.8f, 6 * CameraController::closeIn(27.8f), 2 * CameraController::closeIn(27.8f), 5.25f},
        {83.3f, 4.5f, 1.5f, 5.25f},
        {120, 4.5f, 1.5f, 5.25f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.speed);
        place({0, 1, 0}, 0, {0, 0, r.speed});
        step(3);
        const Vec3 d = rig->wantedPosition() - car->transform().position();
        EXPECT_NEAR(d.z, -r.distance, 2e-3f);
        EXPECT_NEAR(d.y, r.height, 2e-3f);
        EXPECT_NEAR(d.x, 0, 1e-3f);
        EXPECT_NEAR(wrapped(rigEuler().x), r.pitch, 2e-2f);
    }
}

TEST_F(Rig, SlidingSidewaysRollsTheView) {
    load();
    struct Row {
        float vx, tilt, roll;
    } rows[] = {{-10, 6, -6}, {10, -6, 6}, {0, 0, 0}, {-80, 30, -15}};  // the roll is bounded by 15
    for (const Row& r : rows) {
        SCOPED_TRACE(r.vx);
        // Heading 90: the car's right is world -z, so a sideways slide is along z.
        place({0, 1, 0}, 90, kd::Quat::euler(0, 90, 0) * Vec3{r.vx, 0, 0});
        step(2);
        EXPECT_NEAR(rig->TPSTiltAngle, r.tilt, 1e-3f);
        EXPECT_NEAR(wrapped(rigEuler().z), r.roll, 2e-2f);
    }
}

// The view leans out with the roll and settles back onto the rig: its camera never strays from
// it by more than the roll's share.
TEST_F(Rig, TheCameraLeansWithTheRollAndSettlesBack) {
    load();
    place({0, 1, 0}, 0, {-10, 0, 0});
    step(30);
    const Vec3 lean = rig->pivot->transform().localPosition();
    EXPECT_GT(lean.x, 0.01f);
    EXPECT_LT(lean.x, 0.6f);
    place(car->transform().position(), 0, {});
    step(120);
    EXPECT_NEAR(rig->pivot->transform().localPosition().x, 0, 1e-3f);
}

// Something between the car and the wanted place pulls the view in to where the sphere round
// the near plane touches it, then lifts it so the car is seen from above; the car stays framed.
TEST_F(Rig, AWallBehindTheCarPullsTheViewInAndUp) {
    // A 1 m thick wall whose face is 4 m behind the car's origin, 5 m high.
    load(true, R"(, {"name": "Wall", "position": [0, 2.5, -4.5], "components": [{"type": "BoxCollider", "size": [20, 5, 1]}]})");
    place({0, 1, 0}, 0);
    step(3);
    const kd::Camera* cam = rig->m_camera.get();
    ASSERT_NE(cam, nullptr);
    const float radius = 0.3f * std::tan(30 * kd::kDeg2Rad) + 0.1f;
    const Vec3 eye = rigPos();
    EXPECT_NEAR(eye.z, -4 + radius, 0.02f) << "the sphere stops at the wall's face";
    EXPECT_GT(rig->pulledIn(), 1.0f);
    // Lifted above the line from the car to the wanted place.
    const Vec3 o = car->transform().position() + rig->upVector;
    const Vec3 dir = (rig->wantedPosition() - car->transform().position()).normalized();
    const float along = (eye.z - o.z) / dir.z;
    EXPECT_GT(eye.y, o.y + dir.y * along + 0.5f);
    // Clear of the wall, a clear line to the car, and the car in the picture.
    EXPECT_GE(-4 - (eye.z - radius), -1e-3f);
    EXPECT_FALSE(kd::Physics::rayCast(o, eye, rig->collisionMask, car).hit);
    EXPECT_TRUE(cam->sees(car->transform().position(), 16.0f / 9));
}

TEST_F(Rig, InTheOpenTheViewStopsANearPlaneShortOfTheWantedPlace) {
    load(true);
    place({0, 1, 0}, 0);
    step(3);
    const Vec3 carPos = car->transform().position();
    const Vec3 d = rig->wantedPosition() - carPos;
    const Vec3 expected = carPos + rig->upVector + d.normalized() * (d.length() - 0.3f);
    expectNear(rigPos(), expected, 1e-3f, "open road");
    EXPECT_NEAR(rig->pulledIn(), 0, 1e-4f);
}

// Dragging orbits the chase view; the front view keeps the vertical drag in orbitY but does not
// move for it.
TEST_F(Rig, FrontViewIgnoresVerticalDragAndChaseViewFollowsIt) {
    load();
    struct Row {
        int view;
        bool moves;
    } rows[] = {{1, false}, {0, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.view);
        pad->nextCamIndex = r.view;
        rig->Reset();
        place({0, 1, 0}, 0);
        step(90);  // past the first second: the view now eases
        const Vec3 before = rigPos();
        pad->OnDrag({0, -40});  // finger moving down: orbitY grows
        step(10);
        pad->OnEndDrag();
        EXPECT_GT(rig->orbitY, 10.0f);
        EXPECT_LE(rig->orbitY, rig->maxOrbitY + 40 * 5 * 0.02f);
        step(60);
        const float moved = kd::Vec3::distance(rigPos(), before);
        if (r.moves)
            EXPECT_GT(moved, 0.5f);
        else
            EXPECT_LT(moved, 1e-3f);
    }
}

TEST_F(Rig, DragTurnsTheOrbitByTheSpeedsAndTheBoundsHold) {
    load();
    place({0, 1, 0}, 0);
    step(2);
    pad->OnDrag({10, 0});
    const float x0 = rig->orbitX;
    step(4);
    EXPECT_NEAR(rig->orbitX - x0, 4 * 10 * 7.5f * 0.02f, 1e-4f) << "a resting finger keeps turning";
    pad->OnDrag({0, -400});  // far down: orbitY would pass its top bound
    step(10);
    pad->OnDrag({0, 0});
    step(1);
    EXPECT_NEAR(rig->orbitY, rig->maxOrbitY, 1e-4f);
    pad->OnDrag({0, 400});
    step(10);
    pad->OnEndDrag();
    EXPECT_EQ(pad->orbitX, 0);
    EXPECT_EQ(pad->orbitY, 0);
    step(1);
    EXPECT_NEAR(rig->orbitY, rig->minOrbitY, 1e-4f);
}

TEST_F(Rig, NextCamStepsTheViewsAndResetsTheRig) {
    load();
    struct Row {
        int from, to;
    } rows[] = {{0, 1}, {1, 2}, {2, 0}, {7, 1}, {-1, 1}};
    for (const Row& r : rows) EXPECT_EQ(MobileDrag::nextIndex(r.from), r.to) << r.from;

    place({0, 1, 0}, 0, {-10, 0, 0});
    pad->OnDrag({20, 15});
    step(20);
    pad->OnEndDrag();
    ASSERT_NE(rig->orbitX, 0);
    ASSERT_NE(rig->pivot->transform().localPosition().x, 0);
    pad->nextCamIndex = 0;
    for (int expected : {1, 2, 0, 1}) {
        pad->NextCam();
        EXPECT_EQ(pad->nextCamIndex, expected);
        EXPECT_EQ(rig->orbitX, 0);
        EXPECT_EQ(rig->orbitY, 0);
        EXPECT_EQ(rig->TPSTiltAngle, 0);
        const Vec3 lp = rig->pivot->transform().localPosition();
        EXPECT_EQ(lp.x, 0);
        EXPECT_EQ(lp.y, 0);
        EXPECT_EQ(lp.z, 0);
        step(1);
    }
}

TEST_F(Rig, InteriorViewSitsOnTheEyePointAndTheDragDoesNothing) {
    load(true, R"(, {"name": "Wall", "position": [0, 2.5, -3], "components": [{"type": "BoxCollider", "size": [20, 5, 1]}]})");
    ASSERT_EQ(rig->attachTarget.get(), at("Car_0/Interior/View"));
    pad->nextCamIndex = 2;
    struct Row {
        Vec3 at;
        float heading;
        Vec3 velocity;
    } rows[] = {{{0, 1, 0}, 0, {}}, {{30, 2, 10}, 75, {0, 0, 20}}, {{-8, 0.5f, -3}, -150, {5, 0, -5}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.heading);
        place(r.at, r.heading, r.velocity);
        pad->OnDrag({30, 30});
        step(5);
        const kd::Transform& view = at("Car_0/Interior/View")->transform();
        expectNear(rigPos(), view.position(), 1e-5f, "interior");
        EXPECT_LT(kd::Quat::angle(rig->transform().rotation(), view.rotation()), 1e-2f);
        EXPECT_EQ(rig->orbitX, 0) << "no orbit in the interior view";
        EXPECT_EQ(rig->pulledIn(), 0) << "no obstacle check in the interior view";
    }
}

// The smoothed rotation follows the car along the same curve at 30 and at 144 frames a second.
struct TurnRun : kd::test::EngineFixture {
    void TestBody() override {}
    float yawAfterTurn(double dt) {
        loadScene("rig", rigScene(false));
        auto* rb = comp<kd::Rigidbody>("Car_0");
        auto* rig = comp<CameraController>("CameraRig");
        const int settle = static_cast<int>(std::ceil(1.5 / dt));
        for (int i = 0; i < settle; ++i) engine().frame(dt);
        rb->setPose({0, 1, 0}, kd::Quat::euler(0, 90, 0));
        const int n = static_cast<int>(std::lround(0.5 / dt));
        for (int i = 0; i < n; ++i) engine().frame(dt);
        return rig->currentRotation.eulerAngles().y;
    }
};

float yawAfterTurn(double dt) { return TurnRun().yawAfterTurn(dt); }

TEST(CameraControllerRate, TheViewSwingsRoundAtTheSameRateAtAnyFrameRate) {
    kd::Log::setEcho(false);
    const float at60 = yawAfterTurn(1.0 / 60);
    const float at30 = yawAfterTurn(1.0 / 30);
    const float at144 = yawAfterTurn(1.0 / 144);
    // Part of the way round: swinging, not snapped, and the same at each rate.
    EXPECT_GT(at60, 30.0f);
    EXPECT_LT(at60, 89.5f);
    EXPECT_NEAR(at30, at60, 0.5f);
    EXPECT_NEAR(at144, at60, 0.5f);
    kd::Log::setEcho(true);
}

}  // namespace
