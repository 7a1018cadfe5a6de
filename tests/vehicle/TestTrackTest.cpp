// The shipped test track with the player's car: the car's make-up, the rate-limited reset, the
// braking distance, and a whole scripted drive repeating to the last digit; the course itself: its
// road pieces join into one loop a driver can lap without leaving the road, barriers stop the
// car, cones are knocked about, and the chase view stays out of the scenery.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "driving/CameraController.h"
#include "driving/button_ic.h"
#include "driving/steer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/physics/VehicleAudio.h"
#include "tests/app/GameProcess.h"
#include "vehicle/VehicleInputBridge.h"

namespace {

namespace fs = std::filesystem;

void clearControls() {
    VehicleInputBridge::gaz = VehicleInputBridge::fren = VehicleInputBridge::brake = 0;
    VehicleInputBridge::elFreni = 0;
    button_ic::frenDurumu = false;
    steer::wheelAngle = 0;
}

class TestTrack : public ::testing::Test {
protected:
    TestTrack() {
        clearControls();
        kd::Log::setEcho(false);
        engine_ = std::make_unique<kd::Engine>();
        engine_->setAssetDir((fs::path(KESTRALA_SOURCE_DIR) / "assets").string());
        kd::Result<void> r = engine_->loadNow("TestTrack");
        EXPECT_TRUE(r.ok()) << r.error();
        car = engine_->scene().findPath("Car_0");
        if (car) {
            vc = car->getComponent<kd::VehicleController>();
            rb = car->getComponent<kd::Rigidbody>();
            bridge = car->getComponent<VehicleInputBridge>();
        }
    }
    ~TestTrack() override {
        engine_.reset();
        clearControls();
        kd::Log::setEcho(true);
    }
    void seconds(double s) {
        for (int i = 0, n = static_cast<int>(std::ceil(s * 60 - 1e-9)); i < n; ++i) engine_->frame(1.0 / 60);
    }
    kd::Vec3 position() const { return car->transform().position(); }
    /// Puts the car at `p` facing `euler` (degrees), at rest.
    void place(kd::Vec3 p, kd::Vec3 euler) {
        rb->setPose(p, kd::Quat::euler(euler));
        rb->setVelocity({});
        rb->setAngularVelocity({});
    }

    std::unique_ptr<kd::Engine> engine_;
    // These pointers are borrowed from the scene and end with engine_.
    kd::GameObject* car = nullptr;
    kd::VehicleController* vc = nullptr;
    kd::Rigidbody* rb = nullptr;
    VehicleInputBridge* bridge = nullptr;
};

TEST_F(TestTrack, CarHasItsPartsNamedForTheRendererAndTheGame) {
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->tag(), "Player");
    ASSERT_TRUE(vc && rb && bridge);
    EXPECT_FLOAT_EQ(rb->mass, 1200);
    EXPECT_EQ(bridge->target.get(), vc);  // found on the same object
    ASSERT_EQ(vc->wheelCount(), 4);
    const char* wheels[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    const char* visuals[] = {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"};
    // The index order is part of the contract: wheel(2) must be Wheel_RL and carry the visual
    // wheel_rl.
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(vc->wheel(i), nullptr) << i;
        EXPECT_EQ(vc->wheel(i)->gameObject().name(), wheels[i]);
        ASSERT_NE(vc->wheel(i)->visualObject(), nullptr) << i;
        EXPECT_EQ(vc->wheel(i)->visualObject()->name(), visuals[i]);
    }
    for (const char* part : {"body", "cabin", "bumper_front", "bumper_rear"})
        EXPECT_NE(car->transform().find(part), nullptr) << part;
    // Every collider of the car carries the player's tag: triggers test the other side's tag.
    for (kd::Collider* c : car->getComponentsInChildren<kd::Collider>(true))
        EXPECT_EQ(c->gameObject().tag(), "Player") << c->gameObject().path();
    auto* audio = car->getComponent<kd::VehicleAudio>();
    ASSERT_NE(audio, nullptr);
    // Pairs each source with its own clip, so two sources wired the wrong way round fail even
    // though both exist.
    struct Sound { kd::AudioSource* source; const char* clip; } sounds[] = {
        {audio->engineSound.get(), "engine_loop"}, {audio->skidSound.get(), "skid"},
        {audio->windSound.get(), "wind"}, {audio->impactSound.get(), "impact"}};
    for (const Sound& s : sounds) {
        ASSERT_NE(s.source, nullptr) << s.clip;
        EXPECT_EQ(s.source->clip, s.clip);
    }
}

TEST_F(TestTrack, ResetCarTwiceWithinASecondResetsOnce) {
    ASSERT_TRUE(vc);
    seconds(2);
    // Height after the drop onto the track has settled; only its y is used, as the reference for
    // the later checks.
    const kd::Vec3 rest = position();
    // Turned to 90 so that a reset which put the heading back to zero would show.
    car->transform().setEulerAngles({0, 90, 0});  // a heading to keep
    seconds(0.5);
    const kd::Vec3 start = position();
    vc->resetCar();
    vc->resetCar();
    // One lift is 1.6; if the second call had lifted the car again, the difference would be about
    // 3.2.
    EXPECT_NEAR(position().y - start.y, 1.6f, 1e-3);
    EXPECT_NEAR(rb->velocity().length(), 0, 1e-4);
    EXPECT_NEAR(car->transform().eulerAngles().y, 90, 0.5);
    // False while the cool-down runs, true once another reset is allowed.
    EXPECT_FALSE(vc->resetLimiter);

    seconds(0.5);  // still cooling down: falls instead
    const float falling = position().y;
    vc->resetCar();
    // No frame runs between reading the height and the refused call, so the two must match without
    // slack.
    EXPECT_FLOAT_EQ(position().y, falling);

    seconds(2);  // cool-down over and settled again
    EXPECT_TRUE(vc->resetLimiter);
    EXPECT_NEAR(position().y, rest.y, 0.05);
    vc->resetCar();
    // Measured from the resting height rather than from the height just before the call, hence the
    // wider tolerance than for the first reset.
    EXPECT_NEAR(position().y - rest.y, 1.6f, 0.05);
}

TEST_F(TestTrack, BrakesFrom50KmhWithinTheTyresReach) {
    ASSERT_TRUE(vc);
    vc->maxForwardSpeed = 50;
    VehicleInputBridge::gaz = 1;
    seconds(10);
    const float v = vc->forwardSpeed;
    ASSERT_NEAR(v, 50 / 3.6f, 0.4f);
    const kd::Vec3 from = position();
    VehicleInputBridge::gaz = 0;
    // The brake pedal: the controls copy it into the bridge's flag every frame.
    button_ic::frenDurumu = true;
    seconds(6);
    const float distance = kd::Vec3::distance(position(), from);
    // v² / 2µg with µ = 1 is 9.8 m: shorter than the friction allows would be a physics fault,
    // and so would brakes weaker than half a g.
    EXPECT_GT(distance, v * v / (2 * 1.1f * 9.81f));
    EXPECT_LT(distance, v * v / (2 * 0.55f * 9.81f));
    // Stopped, and it stays stopped: no rebound creeping the car on.
    for (int i = 0; i < 10; ++i) {
        seconds(1.0 / 60);
        EXPECT_LT(std::fabs(vc->speed), 0.1f) << "frame " << i;
    }
}

TEST_F(TestTrack, SoundFollowsTheCar) {
    auto* audio = car ? car->getComponent<kd::VehicleAudio>() : nullptr;
    ASSERT_NE(audio, nullptr);
    kd::AudioSource* engine = audio->engineSound.get();
    kd::AudioSource* wind = audio->windSound.get();
    kd::AudioSource* skid = audio->skidSound.get();
    ASSERT_TRUE(engine && wind && skid);
    seconds(4);  // parked, settled from the drop onto the track
    // The engine loop must run even when parked, while skid and wind are judged by their volume
    // alone.
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_NEAR(engine->pitch, audio->settings.idlePitch, 0.02f);
    EXPECT_NEAR(skid->volume, 0, 1e-3);
    EXPECT_NEAR(wind->volume, 0, 1e-3);
    VehicleInputBridge::gaz = 1;
    seconds(6);
    EXPECT_GE(audio->gear, 2);  // the automatic has shifted on the way to 70 km/h and more
    EXPECT_GT(engine->pitch, audio->settings.idlePitch + 0.1f);
    EXPECT_GT(engine->volume, audio->settings.idleVolume);
    EXPECT_GT(wind->volume, 0);
    EXPECT_LE(engine->volume, 1);
}

// ---- the course ----

/// One painted road piece of the scene: its two ends, the way it runs at each (pointing out of
/// the piece), and points along its middle line every metre or so from end a to end b.
struct RoadPiece {
    std::string path;
    kd::Vec3 a, b, outA, outB;
    std::vector<kd::Vec3> middle;
};

kd::Vec3 flat(kd::Vec3 v) { return {v.x, 0, v.z}; }
kd::Vec3 along(float headingDeg) {
    return {std::sin(headingDeg * kd::kDeg2Rad), 0, std::cos(headingDeg * kd::kDeg2Rad)};
}

/// Every object drawn with the road's material, read back from the loaded scene: straights are
/// planes, bends are arcs round their object's origin.
std::vector<RoadPiece> roadPieces(kd::Scene& scene) {
    std::vector<RoadPiece> out;
    for (kd::GameObject* root : scene.roots())
        for (kd::MeshFilter* f : root->getComponentsInChildren<kd::MeshFilter>(true)) {
            auto* r = f->gameObject().getComponent<kd::MeshRenderer>();
            if (!r || !r->sharedMaterial() || r->sharedMaterial()->name() != "track_road") continue;
            const kd::Transform& t = f->gameObject().transform();
            RoadPiece p;
            p.path = f->gameObject().path();
            const kd::Vec3 c = flat(t.position());
            const float yaw = t.eulerAngles().y;
            if (f->shape == "plane") {
                const kd::Vec3 fwd = flat(t.forward()).normalized();
                p.a = c - fwd * (f->size.z / 2), p.b = c + fwd * (f->size.z / 2);
                p.outA = -fwd, p.outB = fwd;
                const int n = std::max(1, static_cast<int>(f->size.z));
                for (int i = 0; i <= n; ++i) p.middle.push_back(p.a + (p.b - p.a) * (static_cast<float>(i) / n));
            } else if (f->shape == "arc") {
                const float turn = f->angle > 0 ? 90.0f : -90.0f;
                p.a = c + along(yaw) * f->radius, p.b = c + along(yaw + f->angle) * f->radius;
                p.outA = -along(yaw + turn), p.outB = along(yaw + f->angle + turn);
                const int n = std::max(1, static_cast<int>(std::fabs(f->angle) * kd::kDeg2Rad * f->radius));
                for (int i = 0; i <= n; ++i)
                    p.middle.push_back(c + along(yaw + f->angle * static_cast<float>(i) / n) * f->radius);
            } else {
                ADD_FAILURE() << p.path << ": a road surface of shape " << f->shape;
                continue;
            }
            out.push_back(p);
        }
    return out;
}

/// The road's middle line in driving order, starting from the piece under `start` heading along
/// `heading`; empty (with a failure) when the pieces do not join into one closed loop.
std::vector<kd::Vec3> roadLoop(const std::vector<RoadPiece>& pieces, kd::Vec3 start, kd::Vec3 heading) {
    std::vector<kd::Vec3> loop;
    std::vector<bool> used(pieces.size(), false);
    // The first piece: the one whose middle line passes nearest the start.
    std::size_t cur = pieces.size();
    float best = 1e9f;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (kd::Vec3 m : pieces[i].middle)
            if (kd::Vec3::distance(m, flat(start)) < best) best = kd::Vec3::distance(m, flat(start)), cur = i;
    if (cur == pieces.size()) {
        ADD_FAILURE() << "no road pieces";
        return {};
    }
    bool forward = kd::Vec3::dot(pieces[cur].outB, heading) > 0;
    const std::size_t first = cur;
    for (;;) {
        const RoadPiece& p = pieces[cur];
        used[cur] = true;
        std::vector<kd::Vec3> pts = p.middle;
        if (!forward) std::reverse(pts.begin(), pts.end());
        loop.insert(loop.end(), pts.begin(), pts.end() - 1);
        const kd::Vec3 exit = forward ? p.b : p.a, out = forward ? p.outB : p.outA;
        // The next piece starts where this one ends and runs on the same way.
        std::size_t next = pieces.size();
        for (std::size_t j = 0; j < pieces.size() && next == pieces.size(); ++j) {
            if (j == cur) continue;
            for (bool fromA : {true, false}) {
                const kd::Vec3 end = fromA ? pieces[j].a : pieces[j].b;
                const kd::Vec3 in = fromA ? pieces[j].outA : pieces[j].outB;
                if (kd::Vec3::distance(end, exit) < 0.05f && kd::Vec3::dot(in, out) < -0.9998f) {
                    next = j, forward = fromA;
                    break;
                }
            }
        }
        if (next == pieces.size()) {
            ADD_FAILURE() << p.path << " ends at " << exit.x << ", " << exit.z << " with no road joining it";
            return {};
        }
        if (next == first) break;
        if (used[next]) {
            ADD_FAILURE() << pieces[next].path << " is reached twice";
            return {};
        }
        cur = next;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i)
        EXPECT_TRUE(used[i]) << pieces[i].path << " is not part of the loop";
    return loop;
}

float distanceToLoop(const std::vector<kd::Vec3>& loop, kd::Vec3 p, std::size_t& nearest) {
    float best = 1e9f;
    p = flat(p);
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const kd::Vec3 a = loop[i], b = loop[(i + 1) % loop.size()];
        const kd::Vec3 ab = b - a;
        const float t = std::clamp(kd::Vec3::dot(p - a, ab) / std::max(ab.sqrLength(), 1e-6f), 0.0f, 1.0f);
        const float d = kd::Vec3::distance(p, a + ab * t);
        if (d < best) best = d, nearest = i;
    }
    return best;
}

TEST_F(TestTrack, RoadPiecesJoinIntoOneClosedLoop) {
    const std::vector<RoadPiece> pieces = roadPieces(engine_->scene());
    // A long straight, the hairpin's two halves, the back straight, two bends and the short
    // straight between them.
    EXPECT_EQ(pieces.size(), 7u);
    const std::vector<kd::Vec3> loop = roadLoop(pieces, {0, 0, 0}, {0, 0, 1});
    ASSERT_FALSE(loop.empty());
    float length = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) length += kd::Vec3::distance(loop[i], loop[(i + 1) % loop.size()]);
    // 410 + 400 + 50 m of straights, half a turn at 50 m and quarter turns at 30 and 20 m; the
    // sampled middle line cuts the bends' chords by a few centimetres.
    const float want = 860 + kd::kPi * 50 + kd::kPi / 2 * (30 + 20);
    EXPECT_NEAR(length, want, 0.5f);
    // The start is on it: the car stands in the middle of the main straight.
    std::size_t at = 0;
    EXPECT_LT(distanceToLoop(loop, position(), at), 0.05f);
    // The straight for top speed is long enough: 400 m and more without a turn.
    float longest = 0, run = 0;
    for (std::size_t i = 1; i + 1 < loop.size(); ++i) {
        const kd::Vec3 d0 = (loop[i] - loop[i - 1]).normalized(), d1 = (loop[i + 1] - loop[i]).normalized();
        run = kd::Vec3::dot(d0, d1) > 0.99999f ? run + kd::Vec3::distance(loop[i], loop[i + 1]) : 0;
        longest = std::max(longest, run);
    }
    EXPECT_GT(longest, 400);
}

// A driver that looks 8 m down the road and steers for it, at 40 km/h: a whole lap from the start,
// the car's middle never more than 3.5 m off the road's middle (the road is 10 m wide and the car
// 1.8 m), and round in well under the time a lost car would take.
TEST_F(TestTrack, ALapOfTheCourseStaysOnTheRoad) {
    ASSERT_TRUE(vc);
    const std::vector<kd::Vec3> loop = roadLoop(roadPieces(engine_->scene()), position(), {0, 0, 1});
    ASSERT_FALSE(loop.empty());
    vc->maxForwardSpeed = 40;
    VehicleInputBridge::gaz = 1;
    std::size_t at = 0, progress = 0, last = 0;
    distanceToLoop(loop, position(), at);
    last = at;
    float worst = 0;
    int frames = 0;
    const int limit = 60 * 150;
    while (progress < loop.size() && frames < limit) {
        const kd::Vec3 p = flat(position());
        worst = std::max(worst, distanceToLoop(loop, p, at));
        // Progress counts samples passed forwards (round the end of the list too).
        const std::size_t step = (at + loop.size() - last) % loop.size();
        if (step < loop.size() / 2) progress += step;
        last = at;
        const kd::Vec3 target = loop[(at + 8) % loop.size()];
        const kd::Vec3 fwd = flat(car->transform().forward()).normalized();
        const kd::Vec3 to = (target - p).normalized();
        // Positive to the right, as the steering input.
        const float err = std::atan2(fwd.z * to.x - fwd.x * to.z, kd::Vec3::dot(fwd, to));
        steer::wheelAngle = -500 * std::clamp(err * 2.5f, -1.0f, 1.0f);
        engine_->frame(1.0 / 60);
        ++frames;
    }
    EXPECT_GE(progress, loop.size()) << "stuck after " << progress << " of " << loop.size() << " samples";
    EXPECT_LT(worst, 3.5f);
    // 1095 m at 11.1 m/s is 99 s; a start from rest and the bends' slowing add a little.
    EXPECT_LT(frames, 60 * 115);
}

// What the car meets off the road: the barriers outside the bends and the fence atop the slope
// hold it on the road's side however it strikes them; cones are loose and light, and go flying.
TEST_F(TestTrack, BarriersHoldTheCarAndConesGiveWay) {
    ASSERT_TRUE(vc);
    struct Row {
        const char* what;
        kd::Vec3 from;
        float heading;
        const char* obstacle;  // path of the thing in the way
        bool solid;
    } rows[] = {
        {"straight on past the hairpin, into its barrier at 45 degrees", {2, 0.72f, 205}, 0, "Barriers/hairpin_2", true},
        {"straight on at the 30 m bend", {100, 0.72f, -200}, 180, "Barriers/bend30_2", true},
        {"up the slope into the fence at its top", {-60, 0.72f, 10}, 0, "Slope_Top/fence_end", true},
        {"through the cones by the ramp", {54.5f, 0.72f, 55}, 0, "Ramp_Cones/cone_3", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        kd::GameObject* obstacle = engine_->scene().findPath(r.obstacle);
        ASSERT_NE(obstacle, nullptr) << r.obstacle;
        const kd::Vec3 was = obstacle->transform().position();
        // A barrier's face is across its local z; its length along its local x.
        const kd::Vec3 normal = flat(obstacle->transform().forward()).normalized();
        const kd::Vec3 span = flat(obstacle->transform().right()).normalized();
        place(r.from, {0, r.heading, 0});
        vc->maxForwardSpeed = 50;
        VehicleInputBridge::gaz = 1;
        steer::wheelAngle = 0;
        const float side = kd::Vec3::dot(flat(position() - was), normal);
        float closest = 1e9f;
        bool crossed = false;
        for (int i = 0; i < 60 * 8; ++i) {
            engine_->frame(1.0 / 60);
            const kd::Vec3 d = flat(position() - obstacle->transform().position());
            if (std::fabs(kd::Vec3::dot(d, span)) < 3) closest = std::min(closest, std::fabs(kd::Vec3::dot(d, normal)));
            if (kd::Vec3::dot(d, normal) * side < 0) crossed = true;
        }
        VehicleInputBridge::gaz = 0;
        const float moved = kd::Vec3::distance(obstacle->transform().position(), was);
        if (r.solid) {
            // The car got to it (its side or nose against the face), never through it, and the
            // barrier stands.
            EXPECT_LT(closest, 2.6f);
            EXPECT_FALSE(crossed) << "the car went through";
            EXPECT_LT(moved, 1e-4f);
        } else {
            EXPECT_GT(moved, 1.0f) << "the cone did not give way";
            EXPECT_GT(vc->forwardSpeed, 8.0f) << "a cone stopped the car";
        }
    }
}

// Wherever the car stands, the chase view has a clear line to it and sits in no wall, barrier,
// slope or ramp; where a wall pulls it in it rises to look down on the car instead of skimming
// its roof, and the car stays in the picture.
TEST_F(TestTrack, TheChaseViewStaysOutOfTheScenery) {
    ASSERT_TRUE(vc);
    kd::GameObject* cam = engine_->scene().findPath("CameraRig/Camera");
    ASSERT_NE(cam, nullptr);
    auto* rig = engine_->scene().findPath("CameraRig")->getComponent<CameraController>();
    ASSERT_NE(rig, nullptr);
    seconds(0.1);
    ASSERT_EQ(rig->playerCarTransform.get(), car) << "the rig finds the car by its name";
    const kd::Camera* view = cam->getComponent<kd::Camera>();
    ASSERT_NE(view, nullptr);
    const float probeRadius = view->nearPlane() * std::tan(view->fieldOfView * 0.5f * kd::kDeg2Rad) + 0.1f;
    struct Row {
        const char* what;
        kd::Vec3 at;
        float heading;
        bool pulledIn;
    } rows[] = {
        {"on the open straight", {0, 0.72f, 60}, 0, false},
        // 1 m barriers: the view looks over them.
        {"backed up to the hairpin's barrier", {-5.9f, 0.72f, 215}, 105, false},
        {"on the landing, backed up to its fence", {-60, 6.7f, 97}, 180, false},
        // The 3 m walls round the ground: the view comes in front of them.
        {"backed up to the north wall", {20, 0.72f, 297}, 180, true},
        {"backed up to the west wall", {-197, 0.72f, 40}, 90, true},
        {"half way up the slope", {-60, 3.8f, 50}, -1, false},
        {"on top of the ramp", {60, 2.2f, 104}, 0, false},
    };
    const uint32_t solid = kd::LayerMask::allExcept(kd::PhysicsLayer::Vehicle) & ~kd::LayerMask::bit(kd::PhysicsLayer::IgnoreCasts);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // On the slope the car is pitched to its 10 % climb.
        const kd::Vec3 euler = r.heading < 0 ? kd::Vec3{-5.7106f, 0, 0} : kd::Vec3{0, r.heading, 0};
        place(r.at, euler);
        button_ic::frenDurumu = true;
        seconds(3);
        const kd::Vec3 look = position() + rig->upVector;
        const kd::Vec3 eye = cam->transform().position();
        const kd::RaycastHit hit = kd::Physics::rayCast(look, eye, solid, car);
        EXPECT_FALSE(hit.hit) << "through " << (hit.object ? hit.object->path() : "");
        // Ground below the eye, and at least the probe's radius of it.
        const kd::RaycastHit below = kd::Physics::rayCast(eye, eye - kd::Vec3{0, 50, 0}, solid, car);
        ASSERT_TRUE(below.hit);
        EXPECT_GT(below.distance, probeRadius);
        if (r.pulledIn) {
            EXPECT_GT(rig->pulledIn(), 0.5f);
            // Above the roof by a clear margin, not a hand's width over it.
            EXPECT_GT(eye.y - position().y, 1.2f);
        } else {
            EXPECT_LT(rig->pulledIn(), 1e-3f);
        }
        EXPECT_TRUE(view->sees(position(), 16.0f / 9)) << "the car left the picture";
        button_ic::frenDurumu = false;
    }
}

TEST(TestTrackRepeat, SameScriptPrintsTheSamePositionTwice) {
    // Gaz stays at 1 through all 7.1 s; the handbrake is pulled for 0.6 s with the wheel still at
    // 300, before it swings over to -200.
    const std::string script =
        "load TestTrack\n"
        "set static VehicleInputBridge.gaz 1\n"
        "seconds 3\n"
        "set static steer.wheelAngle 300\n"
        "seconds 1.5\n"
        "set static VehicleInputBridge.elFreni 1\n"
        "seconds 0.6\n"
        "set static VehicleInputBridge.elFreni 0\n"
        "set static steer.wheelAngle -200\n"
        "seconds 2\n"
        "print field VehicleController.position\n"
        "print field VehicleController.euler\n"
        "print field VehicleAudio.engineRevs\n";
    // The process id keeps test processes running side by side out of each other's directories,
    // and the two runs get a subdirectory each.
    const fs::path dir = fs::temp_directory_path() / ("kestrala-track-repeat-" + std::to_string(::getpid()));
    const kd::test::GameRun a = kd::test::runGame(dir / "a", "--headless --memory-store --script -", script);
    const kd::test::GameRun b = kd::test::runGame(dir / "b", "--headless --memory-store --script -", script);
    // Removed before the asserts, since a failing ASSERT returns at once and would leave the
    // directory behind.
    fs::remove_all(dir);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    // Two outputs that both lack the position would also compare equal, so its presence is checked
    // first.
    EXPECT_NE(a.out.find("VehicleController.position = "), std::string::npos) << a.out;
    EXPECT_EQ(a.out, b.out);
    // The drive went somewhere: a car that never moved would repeat trivially.
    EXPECT_EQ(a.out.find("VehicleController.position = 0 "), std::string::npos) << a.out;
}

}  // namespace
