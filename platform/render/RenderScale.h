#pragma once
// The size the 3D view is drawn at, as a fraction of the screen's: software GL shades every pixel
// on the CPU, so there the view is drawn smaller and stretched (linear) over the screen, under an
// interface that stays drawn at full size. Chosen once at start from the command line
// (`--render-scale S`), else the saved setting "renderScale", else by the renderer.

#include <optional>
#include <string_view>

namespace kd {

class SavedStore;

class RenderScale {
public:
    static constexpr float kMin = 0.25f;       ///< smallest scale taken
    static constexpr float kMax = 1;           ///< the screen's own size
    /// What "automatic" picks on Mesa's software renderers (llvmpipe, softpipe): two cores fill
    /// this many pixels of a 1280 x 720 play scene at 60 frames a second.
    static constexpr float kSoftware = 0.5f;
    /// The saved setting's key; a float, missing or 0 meaning automatic.
    static constexpr const char* kSavedKey = "renderScale";

    /// The scale to draw at. `requested` 0 (or missing) means automatic: `kSoftware` on a
    /// software renderer, 1 on a GPU. Other values are clamped to kMin..kMax; a value that is
    /// negative or not a number is treated as automatic.
    static float choose(float requested, bool softwareRenderer);
    /// The request a player's run starts with: the command line's when given, else the saved
    /// setting (0 when the store has no such key).
    static float requested(std::optional<float> commandLine, const SavedStore& store);
    /// A command-line value: a number from kMin to kMax; nothing for any other text.
    static std::optional<float> parse(std::string_view text);
    /// Pixels of the 3D view along a screen side of `screenPixels` at `scale`: rounded, at
    /// least 1, never more than the screen's.
    static int pixels(int screenPixels, float scale);
};

}  // namespace kd
