// Steering by tilt: the start-up reading, one fixed filter step per frame, the scale of -700
// wheel degrees per g, and that tilt has the last word in a frame.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/driving/SteerFixture.h"

namespace kd::test {
namespace {

class TiltTest : public SteerFixture {
protected:
    ~TiltTest() override { Input::setAcceleration({0, 0, -1}); }
    tilt& t() { return *comp<tilt>("Controls/Drive/Tilt"); }
};

TEST(TiltFilter, OneStepMovesTheFactorOfTheWayAndTheFactorIsClamped) {
    struct Case {
        const char* what;
        float value, x, factor, expected;
    } cases[] = {
        {"one thirtieth of the way", 0, 0.3f, 1.0f / 30, 0.01f},
        {"from above", 1, 0, 1.0f / 30, 29.0f / 30},
        {"at the reading already", 0.4f, 0.4f, 1.0f / 30, 0.4f},
        {"a factor above 1 is 1", 0.2f, -0.5f, 3, -0.5f},
        {"an infinite factor is 1", 0.2f, -0.5f, std::numeric_limits<float>::infinity(), -0.5f},
        {"a negative factor is 0", 0.2f, -0.5f, -1, 0.2f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(tilt::filterStep(c.value, c.x, c.factor), c.expected, 1e-6) << c.what;
}

TEST_F(TiltTest, StartTakesTheReadingAndTheFactorFromTheKernel) {
    struct Case {
        const char* what;
        float kernel, factor;
    } cases[] = {
        {"the default half second", 0.5f, 1.0f / 30},
        {"a quarter second", 0.25f, 1.0f / 15},
        {"no kernel follows the reading at once", 0, 1},
    };
    for (const Case& c : cases) {
        Input::setAcceleration({0.25f, 0, -0.97f});
        step(1);  // the reading reaches the input state at the next frame's start
        loadPlay("", true);
        // The set-up frame ran start, then one filter step.
        EXPECT_FLOAT_EQ(t().AccelerometerUpdateInterval, 1.0f / 60) << c.what;
        t().LowPassKernelSeconds = c.kernel;
        t().start();
        EXPECT_NEAR(t().LowPassFilterFactor, c.factor, 1e-6) << c.what;
        EXPECT_FLOAT_EQ(t().LowPassValue, 0.25f) << c.what;
    }
}

TEST_F(TiltTest, EachFrameMovesAThirtiethOfTheWayWhateverTheFrameTime) {
    Input::setAcceleration({0, 0, -1});
    loadPlay("", true);
    ASSERT_EQ(t().LowPassValue, 0.0f);
    Input::setAcceleration({0.6f, 0, -0.8f});
    float expected = 0;
    const double frameTimes[] = {1.0 / 60, 1.0 / 30, 0.2, 1.0 / 120, 1.0 / 60};
    for (double dt : frameTimes) {
        step(1, dt);
        expected += (0.6f - expected) / 30;
        EXPECT_NEAR(t().LowPassValue, expected, 1e-5) << dt;
        EXPECT_NEAR(steer::wheelAngle, -700 * expected, 1e-3) << dt;
    }
}

TEST_F(TiltTest, FlatSettlesTowardsZeroAndOneGGivesMinus700) {
    struct Case {
        const char* what;
        float from, to;  // sideways reading at start, then held
        int frames;
        float angle;  // wheel angle after those frames
    } cases[] = {
        {"one g to the right, held from the start", 1, 1, 10, -700},
        {"one g to the left", -1, -1, 10, 700},
        {"laid flat after a tilt: settles towards 0", 0.5f, 0, 300, -700 * 0.5f * std::pow(29.0f / 30, 300)},
        {"not clamped to the wheel's lock", 0.9f, 0.9f, 5, -630},
    };
    for (const Case& c : cases) {
        Input::setAcceleration({c.from, 0, -1});
        step(1);
        loadPlay("", true);
        Input::setAcceleration({c.to, 0, -1});
        step(c.frames);
        EXPECT_NEAR(steer::wheelAngle, c.angle, 0.05f) << c.what;
    }
}

TEST_F(TiltTest, TiltOverwritesTheWheelAfterEveryOtherUpdate) {
    Input::setAcceleration({0.1f, 0, -1});
    step(1);
    loadPlay("", true);
    steer::wheelAngle = 300;  // as if the wheel had left it there
    step(1);
    EXPECT_NEAR(steer::wheelAngle, -70, 1e-3) << "not 300 minus the wheel's return";
}

}  // namespace
}  // namespace kd::test
