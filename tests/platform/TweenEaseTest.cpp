// The easing curves: pinned ends, known values inside, names both ways.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Ease.h"

namespace {

using kd::Ease;

// The curves that the end-point test and the name round trip walk through. A curve missing from
// this table is checked by neither of them, so a new one belongs here as well as in the enum.
constexpr Ease kAll[] = {
    Ease::Linear,        Ease::EaseInQuad,     Ease::EaseOutQuad,     Ease::EaseInOutQuad,
    Ease::EaseInCubic,   Ease::EaseOutCubic,   Ease::EaseInOutCubic,  Ease::EaseInQuart,
    Ease::EaseOutQuart,  Ease::EaseInOutQuart, Ease::EaseInQuint,     Ease::EaseOutQuint,
    Ease::EaseInOutQuint, Ease::EaseInSine,    Ease::EaseOutSine,     Ease::EaseInOutSine,
    Ease::EaseInExpo,    Ease::EaseOutExpo,    Ease::EaseInOutExpo,   Ease::EaseInCirc,
    Ease::EaseOutCirc,   Ease::EaseInOutCirc,  Ease::EaseInBack,      Ease::EaseOutBack,
    Ease::EaseInOutBack, Ease::EaseInBounce,   Ease::EaseOutBounce,   Ease::EaseInOutBounce,
    Ease::EaseInElastic, Ease::EaseOutElastic, Ease::EaseInOutElastic,
};

TEST(TweenEase, EveryCurveStartsAtExactlyZeroAndEndsAtExactlyOne) {
    for (Ease e : kAll) {
        SCOPED_TRACE(kd::easeName(e));
        // The ends are compared exactly because tweens must land on their target, not beside it.
        // The plain formula 1 - 2^(-10t) gives only 0.99902 at t = 1, so an exponential curve
        // needs its end pinned.
        EXPECT_EQ(kd::evaluateEase(e, 0), 0.0f);
        EXPECT_EQ(kd::evaluateEase(e, 1), 1.0f);
        // Outside 0..1 the progress is clamped, so a late frame never overshoots the end.
        EXPECT_EQ(kd::evaluateEase(e, -0.5f), 0.0f);
        EXPECT_EQ(kd::evaluateEase(e, 1.5f), 1.0f);
        // NaN fails every ordered comparison, so a clamp made only of "below 0" and "above 1"
        // tests would let it through. Here it has to count as the start.
        EXPECT_EQ(kd::evaluateEase(e, std::nanf("")), 0.0f);
    }
}

TEST(TweenEase, CurvesHaveTheirKnownValuesInside) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Worked values: EaseOutExpo at 0.1 is 1 - 2^-1 = 0.5, EaseOutSine at 1/3 is sin 30° = 0.5,
    // and EaseOutCirc at 0.5 is sqrt(1 - 0.25).
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::Linear, 0.2f, 0.2f},
        {Ease::EaseInOutExpo, 0.5f, 0.5f},
        {Ease::EaseInOutExpo, 0.25f, 0.015625f},  // 2^-5 / 2
        {Ease::EaseInOutExpo, 0.75f, 0.984375f},
        {Ease::EaseOutExpo, 0.5f, 0.96875f},      // 1 - 2^-5
        {Ease::EaseOutExpo, 0.1f, 0.5f},
        {Ease::EaseInExpo, 0.5f, 0.03125f},
        {Ease::EaseInQuad, 0.5f, 0.25f},
        {Ease::EaseOutQuad, 0.5f, 0.75f},
        {Ease::EaseInOutQuad, 0.25f, 0.125f},
        {Ease::EaseInOutQuad, 0.75f, 0.875f},
        {Ease::EaseInCubic, 0.5f, 0.125f},
        {Ease::EaseInOutCubic, 0.25f, 0.0625f},
        {Ease::EaseOutQuart, 0.5f, 0.9375f},
        {Ease::EaseInQuint, 0.5f, 0.03125f},
        {Ease::EaseInOutSine, 0.5f, 0.5f},
        {Ease::EaseOutSine, 1.0f / 3, 0.5f},
        {Ease::EaseInSine, 2.0f / 3, 0.5f},
        {Ease::EaseOutCirc, 0.5f, 0.8660254f},
        {Ease::EaseOutBounce, 0.5f, 0.765625f},
        {Ease::EaseInOutBounce, 0.5f, 0.5f},
        {Ease::EaseOutBack, 0.5f, 1.0876975f},  // overshoots
        {Ease::EaseInBack, 0.5f, -0.0876975f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kd::easeName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(kd::evaluateEase(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(TweenEase, InOutCurvesAreSymmetricAboutTheMiddle) {
    const Ease inOut[] = {Ease::EaseInOutQuad, Ease::EaseInOutCubic, Ease::EaseInOutQuart,
                          Ease::EaseInOutQuint, Ease::EaseInOutSine, Ease::EaseInOutExpo,
                          Ease::EaseInOutCirc, Ease::EaseInOutBack, Ease::EaseInOutBounce};
    for (Ease e : inOut)
        for (float t : {0.1f, 0.3f, 0.45f}) {
            SCOPED_TRACE(std::string(kd::easeName(e)) + " at " + std::to_string(t));
            // The second half must mirror the first: EaseInOutQuad gives 2 * 0.1² = 0.02 at 0.1
            // and 0.98 at 0.9. The sampled t all lie below 0.5, so each pair straddles the join.
            EXPECT_NEAR(kd::evaluateEase(e, t) + kd::evaluateEase(e, 1 - t), 1.0f, 1e-4f);
        }
}

TEST(TweenEase, NamesReadBothWaysIgnoringCase) {
    for (Ease e : kAll) {
        SCOPED_TRACE(kd::easeName(e));
        // Two curves sharing one name would fail here, since a name can lead back to only one of
        // them. An empty result also differs from any curve.
        EXPECT_EQ(kd::easeFromName(kd::easeName(e)), e);
    }
    EXPECT_EQ(kd::easeFromName("EASEINOUTEXPO"), Ease::EaseInOutExpo);
    EXPECT_EQ(kd::easeFromName("Linear"), Ease::Linear);
    EXPECT_EQ(kd::kDefaultEase, Ease::EaseOutExpo);
    // The whole string has to match: one letter short, one letter long and a trailing space are
    // all refused, so nothing is trimmed or matched by prefix.
    for (const char* bad : {"", "ease", "easeInOutExp", "easeInOutExpoo", "linear "}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(kd::easeFromName(bad).has_value());
    }
}

}  // namespace
