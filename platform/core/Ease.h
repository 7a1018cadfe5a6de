#pragma once
// Easing curves for tweens: progress 0..1 in, eased progress out. Every curve gives exactly 0 at
// the start and exactly 1 at the end; between them back and elastic curves overshoot.

#include <optional>
#include <string_view>

namespace kd {

enum class Ease {
    Linear,
    EaseInQuad, EaseOutQuad, EaseInOutQuad,
    EaseInCubic, EaseOutCubic, EaseInOutCubic,
    EaseInQuart, EaseOutQuart, EaseInOutQuart,
    EaseInQuint, EaseOutQuint, EaseInOutQuint,
    EaseInSine, EaseOutSine, EaseInOutSine,
    EaseInExpo, EaseOutExpo, EaseInOutExpo,
    EaseInCirc, EaseOutCirc, EaseInOutCirc,
    EaseInBack, EaseOutBack, EaseInOutBack,
    EaseInBounce, EaseOutBounce, EaseInOutBounce,
    EaseInElastic, EaseOutElastic, EaseInOutElastic,
};

/// The curve a tween uses when none is named.
constexpr Ease kDefaultEase = Ease::EaseOutExpo;

/// Eased progress for linear progress `t`; `t` is clamped to 0..1.
float evaluateEase(Ease e, float t);

/// The curve named in data ("linear", "easeInOutExpo", ...; letter case is ignored), or nothing.
std::optional<Ease> easeFromName(std::string_view name);
/// The data name of a curve ("easeOutExpo").
const char* easeName(Ease e);

}  // namespace kd
