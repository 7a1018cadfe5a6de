// Tweens on a live engine: curves over time, loops, rotations the short way, replacement, stop,
// completion handlers, scaled time, destroyed targets and scene loads.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/GameTime.h"
#include "platform/core/Tween.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/platform/EngineFixture.h"

namespace {

using namespace kd;

/// Receives completions and records what arrived and when.
class TweenTestListener : public Component {
public:
    // Raised only by note(), so it tells "never called" from "called once" and from "called again
    // later".
    int calls = 0;
    double calledAt = -1;  ///< game time of the last call
    std::string lastArg;   ///< what the last call was given, as text
    Vec3 poseSeen{};       ///< local position of `watched` when the last call arrived
    // Optional. While it is unset, note() leaves poseSeen at its zero value.
    Ref<GameObject> watched;
    // Set by Arrived alone; the other handlers leave it as it was.
    GameObject* lastObject = nullptr;

    // Takes the object passed as the completion argument. A null is recorded as the text "null"
    // instead of being dereferenced.
    void Arrived(GameObject* obj) {
        note();
        lastObject = obj;
        lastArg = obj ? obj->name() : "null";
    }
    void Done() {
        note();
        lastArg = "none";
    }
    void TakeInt(int v) {
        note();
        lastArg = "int " + std::to_string(v);
    }
    void TakeFloat(float v) {
        note();
        // std::to_string prints a float with six decimals, hence expected texts such as "float
        // 0.500000".
        lastArg = "float " + std::to_string(v);
    }
    void TakeBool(bool v) {
        note();
        lastArg = v ? "bool true" : "bool false";
    }
    void TakeText(std::string v) {
        note();
        lastArg = "text " + v;
    }
    /// Chains a second slide back to x = 0, as a handler that starts a tween does.
    void Return() {
        note();
        // Runs inside the completion of the first slide, so this tween is created while that one
        // is just ending, on the same object and the same channel.
        Tween::moveTo(&gameObject(), TweenArgs().x(0).time(1).ease(Ease::Linear).isLocal(true));
    }

private:
    // Every handler calls this first. Time and pose are read during the call itself, which lets a
    // test prove that the final pose was written before the handler ran.
    void note() {
        ++calls;
        calledAt = Time::timeAsDouble();
        if (watched) poseSeen = watched->transform().localPosition();
    }
};

KD_COMPONENT(TweenTestListener) {
    // The quoted names are what onComplete() looks up, so they must match the strings used in the
    // tests. The handler taking an object is registered through Tween::objectHandler, the rest
    // through t.handler.
    Tween::objectHandler(t, "Arrived", &TweenTestListener::Arrived);
    t.handler("Done", &TweenTestListener::Done);
    t.handler("TakeInt", &TweenTestListener::TakeInt);
    t.handler("TakeFloat", &TweenTestListener::TakeFloat);
    t.handler("TakeBool", &TweenTestListener::TakeBool);
    t.handler("TakeText", &TweenTestListener::TakeText);
    t.handler("Return", &TweenTestListener::Return);
}

/// Starts a slide of its own object as soon as it is created, as a scene's set-up does.
class TweenTestStarter : public Component {
public:
    // No time or curve is given, so the defaults apply: one second, easeOutExpo.
    void onCreate() override { Tween::moveTo(&gameObject(), TweenArgs().x(4).isLocal(true)); }
};
// Nothing to declare, but the registration is what lets scene JSON name this type in its
// "components" list.
KD_COMPONENT(TweenTestStarter) {}

// Angles compare modulo 360.
::testing::AssertionResult sameAngle(float a, float b, float tol = 1e-3f) {
    // Euler angles can read back as 0 to 360 while the tests write values such as -32. The wrapped
    // difference makes -32 and 328 equal.
    const float d = std::fabs(math::deltaAngle(a, b));
    if (d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " and " << b << " differ by " << d << " degrees";
}

// Gives each test a running engine with a small scene. Tests build objects with make(), start
// tweens on them, move time on with run() and then read the pose, the tween count, the listener or
// the log.
class TweenTest : public test::EngineFixture {
protected:
    // Loaded in the constructor, so a scene already exists when a test body first calls make().
    TweenTest() { loadScene("tween_a", R"({"objects": [{"name": "Root"}]})"); }

    GameObject* make(const std::string& name, Vec3 localPos = {}, GameObject* parent = nullptr) {
        GameObject* g = scene().createObject(name, parent);
        // The position is local, so with a parent given it is measured in the parent's space and
        // scale.
        g->transform().setLocalPosition(localPos);
        return g;
    }
    /// Runs frames of `dt` seconds until `seconds` of unscaled time have passed.
    void run(double seconds, double dt = 0.25) {
        // Rounded to the nearest whole frame, because a quotient a hair below an integer would
        // otherwise lose a frame. The default step of 0.25 is exact in binary, so its sums carry
        // no error.
        const int frames = static_cast<int>(std::lround(seconds / dt));
        step(frames, dt);
    }
    float localX(GameObject* g) { return g->transform().localPosition().x; }
};

TEST_F(TweenTest, InOutExpoSlideIsAtTheCurveAtStartMiddleAndExactlyAtTheEnd) {
    GameObject* g = make("Panel", {0, 3, 7});
    Tween::moveTo(g, TweenArgs().x(10).y(-2).z(0).time(1).isLocal(true).ease("easeInOutExpo"));
    // Starting a tween leaves the pose alone; the first change comes with the next frame.
    EXPECT_EQ(g->transform().localPosition(), (Vec3{0, 3, 7}));
    run(0.25);
    // A quarter of the way the curve stands at 2^-5 / 2 = 0.015625, times the 10 units of travel.
    EXPECT_NEAR(localX(g), 0.15625f, 1e-5f);
    run(0.25);
    EXPECT_NEAR(localX(g), 5.0f, 1e-5f);
    EXPECT_NEAR(g->transform().localPosition().z, 3.5f, 1e-5f);
    run(0.5);
    EXPECT_EQ(g->transform().localPosition(), (Vec3{10, -2, 0}));  // exactly, not nearly
    EXPECT_EQ(Tween::count(g), 0u);
    // Another second after the end shows that nothing writes to the pose any more.
    run(1);
    EXPECT_EQ(g->transform().localPosition(), (Vec3{10, -2, 0}));
}

TEST_F(TweenTest, MidpointFollowsTheNamedCurveAndTheDefaultIsEaseOutExpo) {
    struct Case {
        const char* ease;  // null: none named
        float mid;         // x at half time of a 0 -> 10 slide
    };
    const Case cases[] = {
        {"linear", 5.0f},
        {nullptr, 9.6875f},
        {"easeOutExpo", 9.6875f},
        {"easeInQuad", 2.5f},
        {"easeInOutSine", 5.0f},
        {"noSuchCurve", 9.6875f},  // warns and keeps the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ease ? c.ease : "(default)");
        // A new object for each case, so no earlier tween or end position affects the next one.
        GameObject* g = make("Mover");
        TweenArgs a = TweenArgs().x(10).time(2).isLocal(true);
        // The setter changes the builder in place, so its result can be dropped. Without this call
        // the default curve stays, giving 10 * (1 - 2^-5) = 9.6875 at half time.
        if (c.ease) a.ease(c.ease);
        Tween::moveTo(g, a);
        run(1);
        EXPECT_NEAR(localX(g), c.mid, 1e-4f);
        run(1);
        EXPECT_EQ(localX(g), 10.0f);
    }
    EXPECT_TRUE(Log::contains("unknown tween ease \"noSuchCurve\"; using easeOutExpo"));
}

TEST_F(TweenTest, AxesNotGivenKeepTheirValueForToAndAddNothingForBy) {
    GameObject* a = make("A", {1, 2, 3});
    Tween::moveTo(a, TweenArgs().y(5).isLocal(true));
    // Move-by goes along the object's own axes: turned 90° about y, its own x is the parent's -z.
    GameObject* b = make("B", {1, 2, 3});
    b->transform().setLocalEulerAngles({0, 90, 0});
    // No isLocal here: a move-by follows the object's own axes without it. Turned 90° about y, two
    // units along its x take the parent-space z from 3 to 1.
    Tween::moveBy(b, TweenArgs().x(2));
    run(1);
    EXPECT_EQ(a->transform().localPosition(), (Vec3{1, 5, 3}));
    const Vec3 pb = b->transform().localPosition();
    EXPECT_NEAR(pb.x, 1, 1e-5f);
    EXPECT_NEAR(pb.y, 2, 1e-5f);
    EXPECT_NEAR(pb.z, 1, 1e-5f);
}

TEST_F(TweenTest, MoveToAimsAtTheWorldPoseUnlessLocal) {
    GameObject* parent = make("Parent", {10, 0, 0});
    parent->transform().setLocalScale({2, 2, 2});
    GameObject* world = make("World", {1, 0, 0}, parent);
    GameObject* local = make("Local", {1, 0, 0}, parent);
    // The parent sits at x = 10 with scale 2, so world x = 0 means local (0 - 10) / 2 = -5. The
    // local tween to 0 ends at world x = 10 instead.
    Tween::moveTo(world, TweenArgs().x(0).time(1));
    Tween::moveTo(local, TweenArgs().x(0).time(1).isLocal(true));
    run(1);
    EXPECT_NEAR(world->transform().position().x, 0, 1e-4f);
    EXPECT_NEAR(world->transform().localPosition().x, -5, 1e-4f);
    EXPECT_EQ(local->transform().localPosition().x, 0.0f);
    EXPECT_NEAR(local->transform().position().x, 10, 1e-4f);
}

TEST_F(TweenTest, LoopRestartsFromTheStartAndPingPongGoesThereAndBack) {
    GameObject* loop = make("Loop");
    GameObject* pong = make("Pong");
    auto* listener = loop->addComponent<TweenTestListener>();
    Tween::moveTo(loop, TweenArgs().x(10).isLocal(true).ease("linear").loop("loop").onComplete("Done"));
    // The same one-second slide, but set up through name and value pairs, so both ways of giving
    // settings are run side by side.
    Tween::moveTo(pong, Tween::hash("x", 10, "isLocal", true, "easeType", "linear", "loopType", "pingPong"));
    struct Sample {
        double at;  // s since the start
        float loopX, pongX;
    };
    // A ping-pong repeats every two seconds: 3.75 s is 1.75 s into a round, on the way back at
    // 2.5. At exactly 2.0 s the plain loop already stands at its start, not at 10.
    const Sample samples[] = {
        {0.25, 2.5f, 2.5f}, {0.75, 7.5f, 7.5f}, {1.25, 2.5f, 7.5f}, {1.5, 5.0f, 5.0f},
        {2.0, 0.0f, 0.0f},  {2.25, 2.5f, 2.5f}, {3.75, 7.5f, 2.5f}, {5.5, 5.0f, 5.0f},
    };
    double now = 0;
    for (const Sample& s : samples) {
        // Sample times count from the start while run() takes a duration, so only the gap since
        // the last sample is played.
        run(s.at - now);
        now = s.at;
        SCOPED_TRACE("at " + std::to_string(s.at) + " s");
        EXPECT_NEAR(localX(loop), s.loopX, 1e-4f);
        EXPECT_NEAR(localX(pong), s.pongX, 1e-4f);
    }
    EXPECT_EQ(listener->calls, 0);  // a looping tween never completes
    EXPECT_EQ(Tween::count(loop), 1u);
    EXPECT_EQ(Tween::count(pong), 1u);
}

TEST_F(TweenTest, RotateToTurnsEachAngleTheShortWay) {
    struct Case {
        float from, to, mid;
    };
    // The middle value reveals the direction. From 350 to 10 the short way is +20, passing 0 at
    // half time; the long way would pass 180. For -90 to 90 both ways are equally long, and a
    // middle of 0 means the turn went upwards.
    const Case cases[] = {
        {-32, 80, 24},  // a 112° sweep up, not 248° down
        {80, -32, 24},
        {350, 10, 0},   // across 0
        {10, 350, 0},
        {0, 90, 45},
        {-90, 90, 0},   // exactly half a turn goes forward
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        GameObject* g = make("Arm");
        g->transform().setLocalEulerAngles({0, 0, c.from});
        Tween::rotateTo(g, TweenArgs().z(c.to).isLocal(true).ease("linear"));
        run(0.5);
        EXPECT_TRUE(sameAngle(g->transform().localEulerAngles().z, c.mid));
        run(0.5);
        EXPECT_TRUE(sameAngle(g->transform().localEulerAngles().z, c.to));
        EXPECT_EQ(Tween::count(g), 0u);
    }
}

TEST_F(TweenTest, RotateToInWorldPoseCountsTheParentsTurn) {
    GameObject* parent = make("Platform");
    parent->transform().setLocalEulerAngles({0, 30, 0});
    GameObject* g = make("Car", {}, parent);
    // Without isLocal the 120° is a world heading. The parent already gives 30°, which leaves 90°
    // for the object's own local angle.
    Tween::rotateTo(g, TweenArgs().y(120).time(3));
    run(3);
    EXPECT_TRUE(sameAngle(g->transform().eulerAngles().y, 120));
    EXPECT_TRUE(sameAngle(g->transform().localEulerAngles().y, 90));
}

TEST_F(TweenTest, RotateByCountsFullTurnsAboutTheObjectsOwnAxes) {
    GameObject* spin = make("Spin");
    // The amount is in turns, not degrees: 0.5 is 180°, so half the time gives 90°.
    Tween::rotateBy(spin, TweenArgs().y(0.5).ease("linear"));
    // Rolled 90° about z, its own y axis lies along the parent's x: turning about it swings its
    // forward axis and leaves its up axis where it is.
    GameObject* tilted = make("Tilted");
    tilted->transform().setLocalEulerAngles({0, 0, 90});
    Tween::rotateBy(tilted, TweenArgs().y(0.25).ease("linear"));
    run(0.5);
    EXPECT_TRUE(sameAngle(spin->transform().localEulerAngles().y, 90));
    run(0.5);
    EXPECT_TRUE(sameAngle(spin->transform().localEulerAngles().y, 180));
    const Vec3 up = tilted->transform().up();
    const Vec3 expectedUp = Quat::euler(0, 0, 90) * Vec3::up();
    EXPECT_NEAR((up - expectedUp).length(), 0, 1e-5f);  // the axis it turned about stays put
    const Vec3 fwd = tilted->transform().forward();
    // The turn stands to the right of the start pose, so it is applied first and therefore about
    // the object's own axes. With the factors swapped it would turn about the parent's y.
    const Vec3 expectedFwd = Quat::euler(0, 0, 90) * Quat::euler(0, 90, 0) * Vec3::forward();
    EXPECT_NEAR((fwd - expectedFwd).length(), 0, 1e-5f);

    // Looping: each second half a turn again from the start pose.
    GameObject* loop = make("Loop");
    Tween::rotateBy(loop, TweenArgs().y(0.5).ease("linear").loop(LoopType::Loop));
    run(1.25);
    // A quarter into the second pass: 180 * 0.25 = 45. Had the pass continued from the end of the
    // first one, the angle would be 225.
    EXPECT_TRUE(sameAngle(loop->transform().localEulerAngles().y, 45));
}

TEST_F(TweenTest, WiperOffReplacesThePingPongAndParksAtZero) {
    GameObject* wiper = make("Wiper");
    wiper->transform().setLocalEulerAngles({-32, -10, 0});
    Tween::rotateTo(wiper, Tween::hash("z", 80, "isLocal", true, "loopType", "pingPong", "easeType", "linear"));
    // One pass up to 80 and half of the way back, which leaves the angle at 40.
    run(1.5);
    EXPECT_TRUE(sameAngle(wiper->transform().localEulerAngles().z, 40));
    // Starts from the 40 reached so far, so half time reads 20. The count of 1 shows that the
    // ping-pong on this channel has been dropped.
    Tween::rotateTo(wiper, Tween::hash("z", 0, "isLocal", true, "easeType", "linear"));
    EXPECT_EQ(Tween::count(wiper), 1u);
    run(0.5);
    EXPECT_TRUE(sameAngle(wiper->transform().localEulerAngles().z, 20));
    run(0.5);
    // Checked over three more seconds, since a surviving ping-pong would move z again. The x and y
    // angles were never given and must keep their start values.
    for (int i = 0; i < 3; ++i) {
        const Vec3 e = wiper->transform().localEulerAngles();
        EXPECT_TRUE(sameAngle(e.x, -32));
        EXPECT_TRUE(sameAngle(e.y, -10));
        EXPECT_TRUE(sameAngle(e.z, 0));
        run(1);  // the ping-pong does not come back
    }
    EXPECT_EQ(Tween::count(wiper), 0u);
}

TEST_F(TweenTest, ANewTweenReplacesOnlyItsOwnChannelAndOnlyOnceItStarts) {
    GameObject* g = make("G");
    Tween::rotateTo(g, TweenArgs().y(90).ease("linear").time(2));
    const TweenId first = Tween::moveTo(g, TweenArgs().x(10).ease("linear").isLocal(true));
    // Same channel as the first slide but delayed, so for half a second both exist and only the
    // first one moves the object.
    const TweenId second = Tween::moveTo(g, TweenArgs().x(-10).delay(0.5).ease("linear").isLocal(true));
    EXPECT_TRUE(Tween::isRunning(first));
    run(0.5);
    EXPECT_NEAR(localX(g), 5, 1e-4f);  // the delayed one has not taken over yet
    run(0.25);
    // Taking over ends the earlier slide, and its id stops counting as running.
    EXPECT_FALSE(Tween::isRunning(first));
    EXPECT_TRUE(Tween::isRunning(second));
    // A quarter of the way from 5 to -10, that is 1.25. Taking the start position at creation
    // instead would have begun from 0 and given -2.5.
    EXPECT_NEAR(localX(g), 5 - 15 * 0.25f, 1e-4f);  // it started from where the first had got to
    run(0.75);
    EXPECT_EQ(localX(g), -10.0f);
    // 1.5 of the 2 seconds have passed, so 90 * 0.75 = 67.5: replacing the slide did not restart
    // or stop the turn.
    EXPECT_TRUE(sameAngle(g->transform().localEulerAngles().y, 67.5f));  // rotation untouched
    run(0.5);
    EXPECT_TRUE(sameAngle(g->transform().localEulerAngles().y, 90));
}

TEST_F(TweenTest, StopEndsEveryTweenOfTheObjectWhereItStands) {
    GameObject* g = make("G");
    GameObject* other = make("Other");
    auto* listener = g->addComponent<TweenTestListener>();
    Tween::moveTo(g, TweenArgs().x(10).ease("linear").isLocal(true).onComplete("Done"));
    Tween::rotateTo(g, TweenArgs().z(90).ease("linear").isLocal(true));
    // Still waiting for its delay when stop() is called. Stopping must drop it as well, or y would
    // move during the three seconds that follow.
    Tween::moveTo(g, TweenArgs().y(3).delay(2).isLocal(true));
    Tween::moveTo(other, TweenArgs().x(10).ease("linear").isLocal(true));
    run(0.5);
    Tween::stop(g);
    EXPECT_EQ(Tween::count(g), 0u);
    run(3);
    EXPECT_NEAR(localX(g), 5, 1e-4f);
    EXPECT_EQ(g->transform().localPosition().y, 0.0f);
    EXPECT_TRUE(sameAngle(g->transform().localEulerAngles().z, 45));
    // Being stopped is not completing, so the handler stays uncalled.
    EXPECT_EQ(listener->calls, 0);
    EXPECT_EQ(localX(other), 10.0f);  // other objects' tweens go on
}

TEST_F(TweenTest, CompletionWithAnObjectArgumentArrivesOnceAfterExactlyTheTime) {
    GameObject* menu = make("Menu");
    GameObject* left = make("Left");
    auto* listener = menu->addComponent<TweenTestListener>();
    listener->watched = left;
    const double started = engine().clock().time;
    Tween::moveTo(left, TweenArgs().x(-800).y(10).z(0).isLocal(true).ease("easeInOutExpo")
                            .onComplete("Arrived", menu, left));
    // Ten steps of 0.1 added up from zero as doubles come to just under 1, yet the completion has
    // to arrive with the tenth frame and not an eleventh.
    step(9, 0.1);
    EXPECT_EQ(listener->calls, 0);
    step(1, 0.1);
    // Fatal on failure, because the checks below read what that one call recorded.
    ASSERT_EQ(listener->calls, 1);
    EXPECT_NEAR(listener->calledAt - started, 1.0, 1e-9);
    EXPECT_EQ(listener->lastObject, left);
    EXPECT_EQ(listener->poseSeen, (Vec3{-800, 10, 0}));  // the handler sees the final pose
    // Three more seconds, to show that the completion is not repeated.
    step(30, 0.1);
    EXPECT_EQ(listener->calls, 1);
}

TEST_F(TweenTest, CompletionPassesEachArgumentKindAndDefaultsToTheTweenedObject) {
    struct Case {
        const char* handler;
        // Built from an int, a float, a bool or a text. A string literal converts to bool by a
        // built-in conversion, so the "text left" case also guards against it arriving as true.
        TweenValue param;
        const char* expected;
    };
    const Case cases[] = {
        {"Done", {}, "none"},
        {"TakeInt", 3, "int 3"},
        {"TakeFloat", 0.5f, "float 0.500000"},
        {"TakeFloat", 2, "float 2.000000"},  // an int reaches a float handler
        {"TakeBool", true, "bool true"},
        {"TakeText", "left", "text left"},
        {"Done", 7, "none"},  // a handler without an argument ignores the one given
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        GameObject* g = make("Self");
        auto* listener = g->addComponent<TweenTestListener>();
        // No completion target is named, so the handler is looked up on the tweened object itself,
        // where the listener was added.
        Tween::moveTo(g, TweenArgs().x(1).onComplete(c.handler).onCompleteParams(c.param));
        run(1);
        EXPECT_EQ(listener->calls, 1);
        EXPECT_EQ(listener->lastArg, c.expected);
    }
}

TEST_F(TweenTest, CompletionThatCannotBeCalledWarnsOrIsSkipped) {
    GameObject* g = make("Self");
    auto* listener = g->addComponent<TweenTestListener>();
    Tween::moveTo(g, TweenArgs().x(1).onComplete("Nowhere"));
    // The handler exists here but takes an int; text is not converted, so the call is refused with
    // a warning that names both kinds.
    Tween::rotateTo(g, TweenArgs().z(1).onComplete("TakeInt", g, "three"));
    run(1);
    EXPECT_EQ(listener->calls, 0);
    EXPECT_TRUE(Log::contains("tween completion Nowhere not called: Self has no component with that handler"));
    EXPECT_TRUE(Log::contains(
        "tween completion TweenTestListener.TakeInt of Self not called: it takes int, the tween passes text"));

    // A completion target that is gone by the end is skipped without a word, and so is a null one.
    GameObject* menu = make("Menu");
    menu->addComponent<TweenTestListener>();
    Tween::moveTo(g, TweenArgs().x(2).onComplete("Done", menu));
    // An explicit null target differs from leaving the target out. This object does have a "Done"
    // handler, so falling back to it would raise the call count.
    Tween::rotateTo(g, TweenArgs().z(2).onComplete("Done", nullptr));
    run(0.5);
    engine().destroy(menu);
    // Taken after the destroy, so only lines written while the two tweens finish would count.
    const std::size_t lines = Log::lineCount();
    run(1);
    EXPECT_EQ(Log::lineCount(), lines);
    EXPECT_EQ(listener->calls, 0);
}

TEST_F(TweenTest, AHandlerMayStartTheNextTweenOfTheSameObject) {
    GameObject* g = make("Bouncer");
    auto* listener = g->addComponent<TweenTestListener>();
    Tween::moveTo(g, TweenArgs().x(10).ease("linear").isLocal(true).onComplete("Return"));
    run(1);
    // The slide back already exists but has not moved anything yet; its first step belongs to the
    // next frame.
    EXPECT_EQ(localX(g), 10.0f);
    EXPECT_EQ(Tween::count(g), 1u);
    run(0.5);
    EXPECT_NEAR(localX(g), 5, 1e-4f);
    run(0.5);
    EXPECT_EQ(localX(g), 0.0f);
    EXPECT_EQ(listener->calls, 1);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTheTweenAndItsCompletion) {
    GameObject* g = make("G");
    auto* listener = g->addComponent<TweenTestListener>();
    Tween::moveTo(g, TweenArgs().x(10).ease("linear").isLocal(true).onComplete("Done"));
    run(0.5);
    Time::setTimeScale(0);
    // Five seconds of frames pass, yet game time stands still, so the tween neither moves nor
    // completes.
    run(5);
    EXPECT_NEAR(localX(g), 5, 1e-4f);
    EXPECT_EQ(listener->calls, 0);
    Time::setTimeScale(0.5f);
    run(0.5);  // a quarter second of game time
    EXPECT_NEAR(localX(g), 7.5f, 1e-4f);
    EXPECT_EQ(listener->calls, 0);
    Time::setTimeScale(1);
    // Game time adds up to 0.5 + 0.25 + 0.25 = 1 second, and only now does the tween end.
    run(0.25);
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(localX(g), 10.0f);
}

TEST_F(TweenTest, AnInactiveObjectsTweenWaitsWhereItIs) {
    GameObject* g = make("G");
    Tween::moveTo(g, TweenArgs().x(10).ease("linear").isLocal(true));
    run(0.5);
    g->setActive(false);
    // The two seconds spent inactive are not counted. Otherwise the slide would jump to its end on
    // waking instead of going on from 5 to 7.5.
    run(2);
    EXPECT_NEAR(localX(g), 5, 1e-4f);
    EXPECT_EQ(Tween::count(g), 1u);
    g->setActive(true);
    run(0.25);
    EXPECT_NEAR(localX(g), 7.5f, 1e-4f);
}

TEST_F(TweenTest, ADestroyedObjectsTweensEndSilently) {
    GameObject* menu = make("Menu");
    auto* listener = menu->addComponent<TweenTestListener>();
    GameObject* doomed = make("Doomed");
    GameObject* child = make("Child", {}, doomed);
    // The listener sits on an object that survives, so a completion sent by mistake would be seen.
    Tween::moveTo(doomed, TweenArgs().x(10).onComplete("Done", menu));
    // A ping-pong has no end of its own, so a total count of zero proves that destroying the
    // parent also ended the child's tween.
    Tween::rotateTo(child, TweenArgs().y(10).loop(LoopType::PingPong));
    run(0.5);
    engine().destroy(doomed);
    const std::size_t lines = Log::lineCount();
    run(2);
    EXPECT_EQ(Tween::count(), 0u);
    EXPECT_EQ(listener->calls, 0);
    EXPECT_EQ(Log::lineCount(), lines);
    // A new object in the freed handle slot is not mistaken for the old one.
    GameObject* fresh = make("Fresh");
    Tween::moveTo(fresh, TweenArgs().x(3).isLocal(true));
    run(1);
    EXPECT_EQ(localX(fresh), 3.0f);
}

TEST_F(TweenTest, ASceneLoadEndsTheOldScenesTweensButNotTheNewScenesOwn) {
    GameObject* g = make("G");
    Tween::moveTo(g, TweenArgs().x(10));
    Tween::rotateTo(g, TweenArgs().y(10).loop(LoopType::Loop));
    run(0.5);
    EXPECT_EQ(Tween::count(), 2u);
    // The starter's onCreate runs during this call. Clearing tweens once the new scene is built
    // would wipe out the new one too, so only those of the old scene may go.
    loadScene("tween_b", R"({"objects": [{"name": "Starter", "components": [{"type": "TweenTestStarter"}]}]})");
    EXPECT_EQ(Tween::count(), 1u);  // the starter's own, made while the scene was built
    run(1);
    EXPECT_EQ(at("Starter")->transform().localPosition().x, 4.0f);
}

TEST_F(TweenTest, HashSettingsReadAsTheBuilderAndUnknownOnesWarn) {
    GameObject* target = make("Target");
    // "Y" and the all-lowercase names show that case does not matter in setting names, and the
    // numbers come as int, double and float.
    const TweenArgs a = Tween::hash("x", 1, "Y", 2.5, "time", 3, "delay", 0.5f, "isLocal", true,
                                    "easeType", "easeInOutExpo", "loopType", "pingpong",
                                    "oncomplete", "Done", "oncompletetarget", target,
                                    "oncompleteparams", target);
    EXPECT_TRUE(a.hasAxis(0));
    EXPECT_TRUE(a.hasAxis(1));
    // An axis that was not given must be told apart from one given as 0, because a missing one
    // keeps its current value.
    EXPECT_FALSE(a.hasAxis(2));
    EXPECT_EQ(a.axes().x, 1.0f);
    EXPECT_EQ(a.axes().y, 2.5f);
    EXPECT_EQ(a.time(), 3.0);
    EXPECT_NEAR(a.delay(), 0.5, 1e-9);
    EXPECT_TRUE(a.isLocal());
    EXPECT_EQ(a.ease(), Ease::EaseInOutExpo);
    EXPECT_EQ(a.loop(), LoopType::PingPong);
    EXPECT_EQ(a.completeHandler(), "Done");
    EXPECT_TRUE(a.hasCompleteTarget());
    EXPECT_EQ(a.completeTarget().get(), target);
    EXPECT_TRUE(a.completeParams().isObject());

    // Emptied so that the lines searched for below can only come from the second set of settings.
    Log::clear();
    // Each entry is wrong in its own way, and each one falls back alone: one second, the default
    // curve, no loop, not local. The int 1 is not taken as true.
    const TweenArgs b = Tween::hash("speed", 4, "time", "slow", "easeType", "wobbly", "loopType", "forever",
                                    "isLocal", 1);
    EXPECT_EQ(b.time(), 1.0);
    EXPECT_EQ(b.ease(), kDefaultEase);
    EXPECT_EQ(b.loop(), LoopType::None);
    EXPECT_FALSE(b.isLocal());
    for (const char* line : {"unknown tween setting \"speed\" ignored",
                             "tween setting \"time\" wants a number of seconds, got text; ignored",
                             "unknown tween ease \"wobbly\"; using easeOutExpo",
                             "unknown tween loop type \"forever\"; keeping the current one",
                             "tween setting \"isLocal\" wants a bool, got int; ignored"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(Log::contains(line));
    }
}

TEST_F(TweenTest, ZeroTimeEndsAtTheTargetOnTheNextFrameAndNullObjectsAreIgnored) {
    GameObject* g = make("G");
    auto* listener = g->addComponent<TweenTestListener>();
    Tween::moveTo(g, TweenArgs().x(6).time(0).isLocal(true).onComplete("Done"));
    // A null object gives the id 0 and starts nothing, so callers need no check of their own.
    EXPECT_EQ(Tween::moveTo(nullptr, TweenArgs().x(1)), 0u);
    EXPECT_EQ(Tween::rotateBy(nullptr, TweenArgs().y(1)), 0u);
    Tween::stop(static_cast<GameObject*>(nullptr));
    // With no length there is no progress to compute as elapsed / time; a single frame must both
    // reach the target and call the handler.
    step(1);
    EXPECT_EQ(localX(g), 6.0f);
    EXPECT_EQ(listener->calls, 1);
    // A looping tween of no length would spin in place: it runs once instead.
    Tween::moveTo(g, TweenArgs().x(2).time(0).isLocal(true).loop(LoopType::Loop));
    step(1);
    EXPECT_EQ(localX(g), 2.0f);
    EXPECT_EQ(Tween::count(g), 0u);
}

}  // namespace
