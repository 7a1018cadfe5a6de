#pragma once
// The game's sounds, made by the program: engine notes, horns, the indicator, tyres, wind,
// impacts, the wipers' sweep, the music loop and the interface's taps and chimes. Nothing is loaded from files. Clips are mono float samples at
// 44.1 kHz, built once on first use and shared by every player of them.
//
// Looping clips join seamlessly: tonal ones hold whole periods of their notes and are rendered
// into a ring (tails wrap to the start), noisy ones are cross-faded over their seam.
//
// Clip names: "engine_0" .. "engine_18", "horn_0" .. "horn_14", "indicator", "skid", "impact",
// "wiper", "wind", "music", "tone_440", "ui_click", "ui_open", "ui_close", "ui_coin"; "engine_loop" and "horn" are the car's defaults and stand for
// "engine_0" and "horn_0".

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

struct AudioClip {
    std::string name;            ///< the clip's own name (an alias resolves to it)
    int sampleRate = 44100;      ///< Hz
    std::vector<float> samples;  ///< mono, -1 .. 1
    bool loop = false;           ///< made to repeat without a seam
    float baseFrequency = 0;     ///< Hz: the firing rate of an engine, a tone's pitch; 0 for noise
    float idleRevs = 0;          ///< rpm an engine note was made at (engines only)

    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
    /// The samples as signed 16-bit PCM, clamped.
    std::vector<int16_t> pcm16() const;
};

/// Named clips, made on first use and kept for the life of the program. Main thread only.
class AudioClips {
public:
    static constexpr int kEngines = 19;
    static constexpr int kHorns = 15;

    /// The clip of a name or alias, or null for an unknown name.
    static const AudioClip* get(std::string_view name);
    /// A new clip of a name or alias, made now and not kept (benchmarks, tools); null if unknown.
    static std::unique_ptr<AudioClip> make(std::string_view name);
    /// The clip's own name for an alias ("engine_loop" -> "engine_0"); other names unchanged.
    static std::string resolve(std::string_view name);
    /// Every clip name (aliases excluded), in a stable order.
    static std::vector<std::string> names();
    /// A short description of an engine or horn ("V8 cross-plane burble"), for the sandbox.
    static std::string describe(std::string_view name);
};

namespace synth {

/// A second-order filter (RBJ cookbook), direct form I.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    static Biquad lowPass(float sampleRate, float cutoffHz, float q);
    static Biquad highPass(float sampleRate, float cutoffHz, float q);
    static Biquad bandPass(float sampleRate, float centreHz, float q);
    float process(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

/// Runs `f` over `samples` in place. A looping clip is run twice round so the filter's state at
/// the start is the one it has at the end, keeping the seam clean.
void filterInPlace(std::vector<float>& samples, Biquad f, bool loop);

/// A copy of `clip` through a high-pass filter of the given cut-off (Hz) and resonance (Q),
/// scaled down if the resonance would push it past 0.95 of full scale.
AudioClip highPassed(const AudioClip& clip, float cutoffHz, float resonance);

}  // namespace synth

}  // namespace kd
