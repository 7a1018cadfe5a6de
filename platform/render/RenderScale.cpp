/*
 * Settles how large the 3D view is drawn: requested() picks the player's wish, choose() turns it
 * into a scale and pixels() applies that to a screen side.
 */
#include "platform/render/RenderScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/store/SavedStore.h"

namespace kd {

float RenderScale::choose(float requested, bool softwareRenderer) {
    // NaN has to be caught here, as std::clamp would pass it through.
    if (!std::isfinite(requested) || requested <= 0) return softwareRenderer ? kSoftware : kMax;
    return std::clamp(requested, kMin, kMax);
}

float RenderScale::requested(std::optional<float> commandLine, const SavedStore& store) {
    if (commandLine) return *commandLine;
    return store.getFloat(kSavedKey, 0);
}

std::optional<float> RenderScale::parse(std::string_view text) {
    // std::from_chars for floats ignores the locale, which a player's desktop may set to commas.
    float v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // Parsing must reach the end of the text, so "0.5x" is refused instead of read as 0.5.
    if (text.empty() || ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
    if (v < kMin || v > kMax) return std::nullopt;
    return v;
}

int RenderScale::pixels(int screenPixels, float scale) {
    if (screenPixels <= 0) return 1;
    const float s = std::isfinite(scale) ? std::clamp(scale, kMin, kMax) : kMax;
    // A side of 1 pixel at 0.25 rounds to 0, which the clamp raises to 1.
    const long n = std::lround(static_cast<double>(screenPixels) * s);
    return static_cast<int>(std::clamp<long>(n, 1, screenPixels));
}

}  // namespace kd
