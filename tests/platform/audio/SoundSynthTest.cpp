// The synthesized clips: every one exists, has a sane length and level, loops join cleanly,
// engines and horns are distinct sounds, and the high-pass used by exhaust kits does its job.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/SoundSynth.h"

namespace kd {
namespace {

constexpr double kTwoPi = 6.283185307179586;

double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// How far the step from the last sample to the first stands out from the clip's own steps:
// the seam's jump over the largest step inside the clip. A clean loop's seam is one of its
// ordinary steps, so 1 or below.
double seamRatio(const std::vector<float>& s) {
    double largest = 0;
    for (std::size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::fabs(double(s[i]) - s[i - 1]));
    return std::fabs(double(s.front()) - double(s.back())) / std::max(largest, 1e-9);
}

// Frequency from rising zero crossings, interpolated between samples.
double measureHz(const std::vector<float>& s, int rate) {
    double first = -1, last = -1;
    int count = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            const double t = double(i - 1) + s[i - 1] / double(s[i - 1] - s[i]);
            if (first < 0) first = t;
            last = t;
            ++count;
        }
    }
    return count > 1 ? (count - 1) * rate / (last - first) : 0.0;
}

// Loudness in 20 bands from 40 Hz to 10 kHz, in dB relative to the loudest band: a coarse
// picture of what a clip sounds like, independent of its level.
std::vector<double> bandProfile(const AudioClip& c) {
    std::vector<double> out;
    for (int b = 0; b < 20; ++b) {
        const float hz = 40.0f * std::pow(250.0f, float(b) / 19.0f);
        synth::Biquad f = synth::Biquad::bandPass(float(c.sampleRate), hz, 2.5f);
        double e = 0;
        for (float v : c.samples) {
            const float y = f.process(v);
            e += double(y) * y;
        }
        out.push_back(10 * std::log10(e / double(c.samples.size()) + 1e-12));
    }
    const double top = *std::max_element(out.begin(), out.end());
    for (double& v : out) v -= top;
    return out;
}

double profileDistance(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Bands far below the loudest ones are inaudible detail: compare from -40 dB up.
        const double d = std::max(a[i], -40.0) - std::max(b[i], -40.0);
        sum += d * d;
    }
    return std::sqrt(sum / double(a.size()));
}

TEST(SoundSynth, EveryClipExistsWithASaneLengthAndLevel) {
    struct Kind {
        std::string prefix;
        bool loop;
        double minSeconds, maxSeconds;
    } kinds[] = {
        {"engine_", true, 0.5, 1.5}, {"horn_", false, 0.2, 2.0}, {"indicator", true, 0.4, 1.2},
        {"skid", true, 1.0, 4.0},    {"impact", false, 0.5, 2.0}, {"wind", true, 2.0, 6.0},
        {"music", true, 6.0, 20.0},  {"tone_440", true, 0.5, 2.0}, {"wiper", false, 0.3, 1.5},
        {"ui_", false, 0.05, 0.8},  // interface taps, swooshes and the coin chime: short
    };
    const std::vector<std::string> names = AudioClips::names();
    EXPECT_EQ(names.size(), std::size_t(AudioClips::kEngines + AudioClips::kHorns + 11));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const AudioClip* c = AudioClips::get(name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->name, name);
        EXPECT_TRUE(c->sampleRate == 44100 || c->sampleRate == 48000);
        const Kind* kind = nullptr;
        for (const Kind& k : kinds)
            if (name.rfind(k.prefix, 0) == 0) kind = &k;
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(c->loop, kind->loop);
        EXPECT_GE(c->seconds(), kind->minSeconds);
        EXPECT_LE(c->seconds(), kind->maxSeconds);

        float peak = 0;
        bool finite = true;
        for (float v : c->samples) {
            finite &= std::isfinite(v);
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_TRUE(finite);
        EXPECT_LT(peak, 0.99f);  // headroom: the 16-bit upload never clips
        EXPECT_GT(peak, 0.3f);   // and not a whisper

        // 16-bit copy: same length, same shape.
        std::vector<int16_t> pcm = c->pcm16();
        ASSERT_EQ(pcm.size(), c->samples.size());
        const std::size_t mid = pcm.size() / 2;
        EXPECT_NEAR(pcm[mid] / 32767.0, c->samples[mid], 1.0 / 32767);
    }
}

TEST(SoundSynth, LoopsJoinWithoutAJumpAndOneShotsEndInSilence) {
    // The seam check itself must see a bad loop: a tone cut a quarter period short.
    std::vector<float> cut;
    for (int i = 0; i < 44100 - 25; ++i) cut.push_back(0.5f * float(std::sin(kTwoPi * 440.0 * i / 44100)));
    EXPECT_GT(seamRatio(cut), 5);

    for (const std::string& name : AudioClips::names()) {
        SCOPED_TRACE(name);
        const AudioClip& c = *AudioClips::get(name);
        const std::vector<float>& s = c.samples;
        if (c.loop) {
            EXPECT_LE(seamRatio(s), 1.0);
            // No change of level across the seam either: the last and first 200 ms match.
            const std::size_t w = std::size_t(c.sampleRate) / 5;
            const double tail = rms(s, s.size() - w, s.size()), head = rms(s, 0, w);
            if (name != "music" && name != "indicator") {  // these have rhythm: beats fall anywhere
                EXPECT_LT(std::max(tail, head) / std::max(std::min(tail, head), 1e-6), 2.0);
            }
        } else {
            // A one-shot starts from rest and fades out: no click at either end.
            const std::size_t w = std::size_t(c.sampleRate) / 100;
            EXPECT_LT(std::fabs(s.front()), 0.02f);
            EXPECT_LT(rms(s, s.size() - w, s.size()), 0.01);
        }
    }
}

TEST(SoundSynth, TestToneIsA440) {
    const AudioClip* c = AudioClips::get("tone_440");
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(measureHz(c->samples, c->sampleRate), 440.0, 0.2);
    EXPECT_FLOAT_EQ(c->baseFrequency, 440);
}

TEST(SoundSynth, EnginesAreDistinctNotesMadeAtAKnownIdle) {
    std::vector<std::vector<double>> profiles;
    for (int i = 0; i < AudioClips::kEngines; ++i) {
        const AudioClip& c = *AudioClips::get("engine_" + std::to_string(i));
        SCOPED_TRACE(c.name);
        EXPECT_GE(c.idleRevs, 500);
        EXPECT_LE(c.idleRevs, 1600);
        // Firing rate: from one power pulse a cycle (a single) to twelve (a V12).
        EXPECT_GE(c.baseFrequency, c.idleRevs / 60 / 2 * 0.99);
        EXPECT_LE(c.baseFrequency, c.idleRevs / 60 * 6 * 1.01);
        profiles.push_back(bandProfile(c));
    }
    double closest = 1e9;
    std::string pair;
    for (std::size_t a = 0; a < profiles.size(); ++a)
        for (std::size_t b = a + 1; b < profiles.size(); ++b) {
            const AudioClip& ca = *AudioClips::get("engine_" + std::to_string(a));
            const AudioClip& cb = *AudioClips::get("engine_" + std::to_string(b));
            // Two engines may share a timbre when their firing rates set them apart.
            const double rate = std::fabs(ca.baseFrequency - cb.baseFrequency) / std::min(ca.baseFrequency, cb.baseFrequency);
            const double d = profileDistance(profiles[a], profiles[b]) + (rate > 0.08 ? 10 : 0);
            if (d < closest) closest = d, pair = ca.name + " / " + cb.name;
        }
    EXPECT_GT(closest, 1.5) << pair;
}

TEST(SoundSynth, HornsAreDistinct) {
    std::vector<std::vector<double>> profiles;
    for (int i = 0; i < AudioClips::kHorns; ++i) profiles.push_back(bandProfile(*AudioClips::get("horn_" + std::to_string(i))));
    for (std::size_t a = 0; a < profiles.size(); ++a)
        for (std::size_t b = a + 1; b < profiles.size(); ++b) {
            const AudioClip& ca = *AudioClips::get("horn_" + std::to_string(a));
            const AudioClip& cb = *AudioClips::get("horn_" + std::to_string(b));
            const double lengths = std::fabs(ca.seconds() - cb.seconds());
            EXPECT_TRUE(profileDistance(profiles[a], profiles[b]) > 1.5 || lengths > 0.1) << ca.name << " / " << cb.name;
        }
}

TEST(SoundSynth, NamesAliasesAndSharing) {
    const AudioClip* e0 = AudioClips::get("engine_0");
    EXPECT_EQ(AudioClips::get("engine_0"), e0);  // made once, shared
    struct Row {
        std::string name;
        std::string resolvesTo;  // empty: unknown
    } rows[] = {
        {"engine_loop", "engine_0"}, {"horn", "horn_0"}, {"engine_18", "engine_18"}, {"horn_14", "horn_14"},
        {"engine_19", ""}, {"horn_15", ""}, {"engine_07", ""}, {"engine_", ""}, {"engine_x", ""},
        {"", ""}, {"Wind", ""}, {"wind", "wind"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const AudioClip* c = AudioClips::get(r.name);
        if (r.resolvesTo.empty()) {
            EXPECT_EQ(c, nullptr);
        } else {
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c, AudioClips::get(r.resolvesTo));
        }
    }
    EXPECT_EQ(AudioClips::describe("engine_4"), "V8 cross-plane burble");
}

TEST(SoundSynth, HighPassRemovesLowsKeepsHighsAndStaysBelowFullScale) {
    AudioClip high;
    high.loop = true;
    for (int i = 0; i < 44100; ++i) high.samples.push_back(0.5f * float(std::sin(kTwoPi * 5000.0 * i / 44100)));
    const AudioClip& low = *AudioClips::get("tone_440");
    struct Case {
        const AudioClip* clip;
        float cutoff, q;
        double minGain, maxGain;  // output RMS over input RMS
    } cases[] = {
        {&low, 3000, 0.7f, 0, 0.05},    // an octave and more below the cut-off: gone
        {&high, 400, 0.7f, 0.95, 1.05}, // far above it: untouched
        {&low, 400, 10, 1.5, 2.0},      // just above a resonant cut-off: lifted, then held under full scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cutoff) + " Q " + std::to_string(c.q));
        const AudioClip out = synth::highPassed(*c.clip, c.cutoff, c.q);
        ASSERT_EQ(out.samples.size(), c.clip->samples.size());
        const double gain = rms(out.samples, 0, out.samples.size()) / rms(c.clip->samples, 0, c.clip->samples.size());
        EXPECT_GE(gain, c.minGain);
        EXPECT_LE(gain, c.maxGain);
        float peak = 0;
        for (float v : out.samples) peak = std::max(peak, std::fabs(v));
        EXPECT_LE(peak, 0.951f);
        if (gain > 0.5) {
            EXPECT_LE(seamRatio(out.samples), 1.0);  // filtered loops still join
        }
    }
}

}  // namespace
}  // namespace kd
