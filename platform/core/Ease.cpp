/*
 * Turns linear progress into eased progress by closed formulas, and maps curves to and from their
 * data names. evaluateEase settles both ends itself and hands curve only progress strictly between
 * 0 and 1, so the formulas can rely on that range. Both name lookups walk the same table. Nothing
 * here keeps state, so calls may come in any order.
 */
#include "platform/core/Ease.h"

#include <cmath>
#include <cstddef>

#include "platform/core/Math.h"

namespace kd {
namespace {

struct Named {
    Ease ease;
    const char* name;
};

// Searched in both directions, by easeFromName and easeName. A new Ease value needs a row here and
// a case in curve; without them it has no data name of its own and runs as linear.
constexpr Named kNames[] = {
    {Ease::Linear, "linear"},
    {Ease::EaseInQuad, "easeInQuad"},       {Ease::EaseOutQuad, "easeOutQuad"},
    {Ease::EaseInOutQuad, "easeInOutQuad"}, {Ease::EaseInCubic, "easeInCubic"},
    {Ease::EaseOutCubic, "easeOutCubic"},   {Ease::EaseInOutCubic, "easeInOutCubic"},
    {Ease::EaseInQuart, "easeInQuart"},     {Ease::EaseOutQuart, "easeOutQuart"},
    {Ease::EaseInOutQuart, "easeInOutQuart"}, {Ease::EaseInQuint, "easeInQuint"},
    {Ease::EaseOutQuint, "easeOutQuint"},   {Ease::EaseInOutQuint, "easeInOutQuint"},
    {Ease::EaseInSine, "easeInSine"},       {Ease::EaseOutSine, "easeOutSine"},
    {Ease::EaseInOutSine, "easeInOutSine"}, {Ease::EaseInExpo, "easeInExpo"},
    {Ease::EaseOutExpo, "easeOutExpo"},     {Ease::EaseInOutExpo, "easeInOutExpo"},
    {Ease::EaseInCirc, "easeInCirc"},       {Ease::EaseOutCirc, "easeOutCirc"},
    {Ease::EaseInOutCirc, "easeInOutCirc"}, {Ease::EaseInBack, "easeInBack"},
    {Ease::EaseOutBack, "easeOutBack"},     {Ease::EaseInOutBack, "easeInOutBack"},
    {Ease::EaseInBounce, "easeInBounce"},   {Ease::EaseOutBounce, "easeOutBounce"},
    {Ease::EaseInOutBounce, "easeInOutBounce"}, {Ease::EaseInElastic, "easeInElastic"},
    {Ease::EaseOutElastic, "easeOutElastic"}, {Ease::EaseInOutElastic, "easeInOutElastic"},
};

// Walks to the end of b, then checks that a ended there too, so neither a prefix nor a longer word
// matches: "easeIn" fails against "easeInQuad" as soon as a runs out. Only A to Z are folded,
// whatever the locale.
bool sameIgnoringCase(std::string_view a, const char* b) {
    std::size_t i = 0;
    for (; b[i]; ++i) {
        if (i >= a.size()) return false;
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return i == a.size();
}

// t^n for the polynomial families.
float power(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
float polyIn(float t, int n) { return power(t, n); }
float polyOut(float t, int n) { return 1 - power(1 - t, n); }
// Two halves that meet at 0.5, the second being the first turned about the midpoint. With n = 2, t
// = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
float polyInOut(float t, int n) {
    return t < 0.5f ? power(2.0f, n - 1) * power(t, n) : 1 - power(-2 * t + 2, n) / 2;
}

// Four parabolas, each shifted to its own lowest point. n is d squared, so the first reaches 1 at
// t = 1 / d. The later ones bottom out at 0.75, 0.9375 and 0.984375 and touch 1 where they meet,
// which keeps the curve continuous.
float bounceOut(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

constexpr float kBack = 1.70158f;          // overshoot of the back curves, about 10 %
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2 * kPi / 3;    // three swings over the elastic curves
constexpr float kElasticInOut = 2 * kPi / 4.5f;

// Needs t between 0 and 1: beyond it the circular curves can take the root of a negative number
// and return NaN.
float curve(Ease e, float t) {
    switch (e) {
        case Ease::Linear: return t;
        case Ease::EaseInQuad: return polyIn(t, 2);
        case Ease::EaseOutQuad: return polyOut(t, 2);
        case Ease::EaseInOutQuad: return polyInOut(t, 2);
        case Ease::EaseInCubic: return polyIn(t, 3);
        case Ease::EaseOutCubic: return polyOut(t, 3);
        case Ease::EaseInOutCubic: return polyInOut(t, 3);
        case Ease::EaseInQuart: return polyIn(t, 4);
        case Ease::EaseOutQuart: return polyOut(t, 4);
        case Ease::EaseInOutQuart: return polyInOut(t, 4);
        case Ease::EaseInQuint: return polyIn(t, 5);
        case Ease::EaseOutQuint: return polyOut(t, 5);
        case Ease::EaseInOutQuint: return polyInOut(t, 5);
        case Ease::EaseInSine: return 1 - std::cos(t * kPi / 2);
        case Ease::EaseOutSine: return std::sin(t * kPi / 2);
        case Ease::EaseInOutSine: return (1 - std::cos(t * kPi)) / 2;
        case Ease::EaseInExpo: return std::exp2(10 * t - 10);
        case Ease::EaseOutExpo: return 1 - std::exp2(-10 * t);
        case Ease::EaseInOutExpo:
            return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
        case Ease::EaseInCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::EaseOutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::EaseInOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
        case Ease::EaseInBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::EaseOutBack: {
            const float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::EaseInOutBack: {
            const float u = 2 * t;
            if (t < 0.5f) return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
            const float v = u - 2;
            return (v * v * ((kBackInOut + 1) * v + kBackInOut) + 2) / 2;
        }
        case Ease::EaseInBounce: return 1 - bounceOut(1 - t);
        case Ease::EaseOutBounce: return bounceOut(t);
        case Ease::EaseInOutBounce:
            return t < 0.5f ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
        // The offsets in the elastic cases set the sine's phase so that the curve lands on its
        // end: at t = 1 the angle is -0.75 * kElastic, a quarter turn back, and the leading minus
        // makes the result 1.
        case Ease::EaseInElastic:
            return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * kElastic);
        case Ease::EaseOutElastic:
            return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * kElastic) + 1;
        case Ease::EaseInOutElastic:
            return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2
                            : std::exp2(10 - 20 * t) * std::sin((20 * t - 11.125f) * kElasticInOut) / 2 + 1;
    }
    // Reached only by a value that matches no case, such as a number cast to Ease; it runs as
    // linear.
    return t;
}

}  // namespace

float evaluateEase(Ease e, float t) {
    // The ends are pinned: the exponential curves would otherwise stop a thousandth short.
    if (!(t > 0)) return 0;  // also NaN
    if (t >= 1) return 1;
    return curve(e, t);
}

std::optional<Ease> easeFromName(std::string_view name) {
    for (const Named& n : kNames)
        if (sameIgnoringCase(name, n.name)) return n.ease;
    return std::nullopt;
}

// The result points to a string literal, so it stays valid for the whole program. A value without
// a row is reported as "linear".
const char* easeName(Ease e) {
    for (const Named& n : kNames)
        if (n.ease == e) return n.name;
    return "linear";
}

}  // namespace kd
