#include "platform/audio/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>

namespace kd {

namespace {

// Some lengths further down are written directly in samples, such as 2205 for 0.05 s, 64 and 90.
// They change their duration if this rate changes.
constexpr int kRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

// Deterministic noise: every run of the game makes the same clips.
class Rng {
public:
    // Scrambles the seed so that neighbouring seeds, such as 1000 and 1001 for two engines, still
    // start far apart. The results depend on the order of the draws: an extra draw in the middle
    // of a maker changes everything random after it in that clip.
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The shift leaves 24 bits, which a float holds exactly, so the largest result is (2^24 - 1) /
    // 2^24 and 1 itself is never returned. Oscillator phases taken from here therefore start
    // inside their 0 to 1 range.
    float uniform() { return float(next() >> 40) / float(1 << 24); }  ///< 0 .. 1
    float bipolar() { return uniform() * 2 - 1; }                      ///< -1 .. 1

private:
    uint64_t s_;
};

// Scales the loudest sample, of either sign, to exactly `peak`, so quiet buffers are raised as
// well as loud ones lowered.
void normalize(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // A silent or empty buffer has nothing to scale and would divide by zero.
    if (m <= 0) return;
    const float g = peak / m;
    for (float& v : s) v *= g;
}

// Adds `v` at `i` of a ring buffer: sound past the end wraps to the start.
inline void addRing(std::vector<float>& ring, long i, float v) {
    const long n = static_cast<long>(ring.size());
    i %= n;
    // The remainder keeps the sign of `i`: with n = 100, -3 stays -3 and becomes 97 here. Engine
    // pulses need this, since a cylinder's timing offset can place its first firing before sample
    // 0. The ring must not be empty.
    if (i < 0) i += n;
    ring[static_cast<std::size_t>(i)] += v;
}

// `raw` holds `loopLen + fade` samples; the last `fade` of them are blended into the first, so
// the clip's end runs straight on into its start. Equal-power weights suit uncorrelated noise.
std::vector<float> crossfadeLoop(const std::vector<float>& raw, std::size_t loopLen, std::size_t fade,
                                 bool equalPower) {
    // Needs at least `loopLen + fade` samples in `raw`, and `fade` no longer than `loopLen`.
    std::vector<float> out(raw.begin(), raw.begin() + static_cast<long>(loopLen));
    for (std::size_t i = 0; i < fade; ++i) {
        const float x = float(i) / float(fade);
        // At i = 0 the weights are 0 and 1, so out[0] is raw[loopLen], the very sample that
        // followed the clip's last one. Halfway, equal power gives 0.707 to both sides, whose
        // squares add up to 1; the linear form gives 0.5 each, which would make a dip in loudness
        // with noise.
        const float in = equalPower ? std::sin(x * 1.5707963f) : x;
        const float outW = equalPower ? std::cos(x * 1.5707963f) : 1 - x;
        out[i] = raw[i] * in + raw[loopLen + i] * outW;
    }
    return out;
}

// Rounds off a step at phase 0 over one sample on either side. `t` is the phase in 0 to 1 and `dt`
// the phase moved per sample. The result climbs from 0 to 1 just before the wrap, jumps to -1 at
// it and returns to 0 at t = dt; elsewhere it is 0. It fits an upward step of 2, so a falling edge
// subtracts it.
float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// A band-limited saw / square oscillator (poly-BLEP corrected edges).
struct Osc {
    // Position in the period, counted in periods rather than radians. saw and square both read it
    // and move it on by one sample, so call just one of them, once per output sample.
    double phase = 0;
    float saw(float hz) {
        // The cap keeps the two correction zones of polyBlep from overlapping and lets advance
        // wrap with a single subtraction. At 44100 Hz it takes effect above 19845 Hz.
        const float dt = std::min(0.45f, hz / kRate);
        const float t = float(phase);
        const float v = 2 * t - 1 - polyBlep(t, dt);
        advance(dt);
        return v;
    }
    float square(float hz) {
        const float dt = std::min(0.45f, hz / kRate);
        const float t = float(phase);
        float v = t < 0.5f ? 1.0f : -1.0f;
        v += polyBlep(t, dt);
        // The falling edge lies at phase 0.5, so the phase is shifted by half a period to bring
        // that edge to 0, where polyBlep expects it. At t = 0.5, t2 becomes 0 and the output is -1
        // + 1 = 0, midway through the step.
        float t2 = t + 0.5f;
        if (t2 >= 1) t2 -= 1;
        v -= polyBlep(t2, dt);
        advance(dt);
        return v;
    }
    void advance(float dt) {
        phase += dt;
        if (phase >= 1) phase -= 1;
    }
};

// Note 69 is 440 Hz and 12 semitones double it, so 81 gives 880 Hz. Fractions work too: the horn
// table uses 63.5, and glides pass through values between notes.
float hzOfMidi(float note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

// ---------------------------------------------------------------------------------------------
// Engines. Each note is a train of exhaust pulses, one per firing: a damped resonance of the
// exhaust, a lower thump and a burst of noise, shaped by the cylinder count, the firing spacing
// (uneven for a cross-plane V8 or a V-twin) and small fixed differences between cylinders, which
// give the burble at the crank rate. The loop holds a whole number of engine cycles.

struct EngineRow {
    const char* label;
    int cylinders;         // or rotors
    int strokes;           // 4: one firing per cylinder every two revs; 2: every rev (two-strokes, rotaries)
    float idleRevs;        // rpm the note is made at
    float resonanceHz;     // exhaust resonance of each pulse
    float decay;           // s, decay of that resonance
    float thumpHz;         // the low body of each pulse
    float thumpMix;        // 0..1
    float noise;           // rasp / clatter per firing
    // With 8 cylinders and 0.16, a firing moves by up to 0.16 of an eighth of the cycle, early or
    // late.
    float unevenness;      // fixed firing-time offsets, fraction of the firing interval
    float ampSpread;       // fixed loudness differences between cylinders
    float lowPassHz;       // final tone
    float whine;           // a turbo or supercharger whine, as a multiple of the firing rate; 0 none
    // Read only for rows with two cylinders and a second position above 0. Such rows ignore
    // `unevenness`.
    std::array<float, 2> twin;  // firing positions in the cycle for odd twins; {0, 0} = even
};

// A row's position is the number in its clip name and also sets its random seed, so inserting or
// reordering rows changes what existing names sound like. Having fewer rows than kEngines still
// compiles but leaves zeroed rows, whose idleRevs of 0 makeEngine cannot divide by.
constexpr std::array<EngineRow, AudioClips::kEngines> kEngineRows{{
    {"small inline-4", 4, 4, 850, 210, 0.010f, 70, 0.35f, 0.10f, 0.02f, 0.08f, 3200, 0, {0, 0}},
    {"sport inline-4", 4, 4, 950, 320, 0.007f, 90, 0.25f, 0.22f, 0.03f, 0.10f, 5200, 0, {0, 0}},
    {"inline-3 thrum", 3, 4, 900, 180, 0.012f, 60, 0.40f, 0.12f, 0.03f, 0.12f, 3000, 0, {0, 0}},
    {"V6", 6, 4, 750, 240, 0.011f, 75, 0.35f, 0.12f, 0.05f, 0.12f, 3600, 0, {0, 0}},
    {"V8 cross-plane burble", 8, 4, 650, 150, 0.016f, 55, 0.50f, 0.10f, 0.16f, 0.30f, 2600, 0, {0, 0}},
    {"V8 flat-plane scream", 8, 4, 900, 380, 0.006f, 95, 0.20f, 0.25f, 0.02f, 0.06f, 6500, 0, {0, 0}},
    {"twin-rotor rotary", 2, 2, 1000, 520, 0.005f, 110, 0.20f, 0.35f, 0.01f, 0.05f, 7000, 0, {0, 0}},
    {"diesel inline-4", 4, 4, 750, 260, 0.006f, 65, 0.45f, 0.55f, 0.04f, 0.15f, 4200, 0, {0, 0}},
    {"truck diesel inline-6", 6, 4, 600, 190, 0.009f, 45, 0.55f, 0.45f, 0.03f, 0.10f, 3000, 0, {0, 0}},
    {"big-bore muscle V8", 8, 4, 600, 120, 0.020f, 45, 0.60f, 0.08f, 0.14f, 0.35f, 2200, 0, {0, 0}},
    {"flat-4 boxer rumble", 4, 4, 720, 135, 0.018f, 50, 0.55f, 0.10f, 0.12f, 0.45f, 2300, 0, {0, 0}},
    {"smooth inline-6", 6, 4, 700, 280, 0.009f, 70, 0.30f, 0.08f, 0.01f, 0.04f, 4500, 0, {0, 0}},
    {"V10 wail", 10, 4, 900, 420, 0.006f, 90, 0.20f, 0.18f, 0.03f, 0.08f, 7000, 0, {0, 0}},
    {"V12 silk", 12, 4, 800, 460, 0.005f, 85, 0.20f, 0.10f, 0.01f, 0.04f, 7500, 0, {0, 0}},
    {"single-cylinder thumper", 1, 4, 1200, 160, 0.025f, 60, 0.55f, 0.15f, 0, 0, 2800, 0, {0, 0}},
    {"V-twin lope", 2, 4, 900, 170, 0.022f, 55, 0.55f, 0.12f, 0, 0.25f, 2600, 0, {0.0f, 0.5625f}},
    {"two-stroke twin", 2, 2, 1500, 650, 0.004f, 120, 0.15f, 0.50f, 0.02f, 0.08f, 8000, 0, {0, 0}},
    {"turbo inline-4", 4, 4, 900, 250, 0.008f, 80, 0.30f, 0.15f, 0.03f, 0.08f, 4000, 38, {0, 0}},
    {"straight-piped race V8", 8, 4, 1100, 300, 0.008f, 80, 0.30f, 0.45f, 0.10f, 0.22f, 7500, 0, {0, 0}},
}};

// Adds the pulse of every firing of every cycle into one ring, then the steady tones, then filters
// the whole. `index` must be a valid row; build checks that through indexAfter.
AudioClip makeEngine(int index) {
    const EngineRow& row = kEngineRows[static_cast<std::size_t>(index)];
    Rng rng(1000 + static_cast<uint64_t>(index));
    const float revsPerCycle = row.strokes == 4 ? 2.0f : 1.0f;
    const double wantCycleHz = row.idleRevs / 60.0 / revsPerCycle;
    // About a second of sound, holding a whole number of cycles; the cycle rate is trimmed so
    // that number of cycles fills a whole number of samples exactly.
    const int cycles = std::max(1, static_cast<int>(std::lround(1.0 * wantCycleHz)));
    // For the 850 rpm four-stroke, 850 / 60 / 2 = 7.083 cycles per second, rounded to 7 cycles in
    // 43581 samples. The rate is then worked out again from those whole numbers, and everything
    // after this uses the trimmed value.
    const long n = std::lround(cycles * kRate / wantCycleHz);
    const double cycleHz = cycles * double(kRate) / double(n);

    std::vector<float> ring(static_cast<std::size_t>(n), 0.0f);

    // Fixed per-cylinder character.
    std::vector<float> offset(static_cast<std::size_t>(row.cylinders)), amp(offset.size());
    // Drawn once and reused in every cycle, so the differences repeat as a rhythm instead of
    // sounding random. Both draws happen even when the row's amounts are 0, so tuning those
    // amounts leaves the later random numbers alone.
    for (std::size_t c = 0; c < offset.size(); ++c) {
        offset[c] = rng.bipolar() * row.unevenness;
        amp[c] = 1 + rng.bipolar() * row.ampSpread;
    }
    // The V-twin's second firing at 0.5625 of a 720 degree cycle comes 405 degrees after the
    // first, leaving 315 degrees to the next one.
    const bool oddTwin = row.cylinders == 2 && row.twin[1] > 0;
    const double cycleSeconds = 1.0 / cycleHz;
    // Six decay times bring the resonance down to e^-6, about 0.25 %, before the pulse is cut. The
    // cap at 0.9 of the loop keeps a pulse from running round the ring onto itself.
    const double pulseSeconds = std::min(6.0 * row.decay + 0.01, 0.9 * n / double(kRate));
    const long pulseLen = static_cast<long>(pulseSeconds * kRate);
    const float wRes = float(kTwoPi * row.resonanceHz / kRate);
    const float wThump = float(kTwoPi * row.thumpHz / kRate);
    // Factor per sample that makes the envelope fall to 1/e after `decay` seconds. A decay of
    // 0.010 s is 441 samples, which gives about 0.9977. Multiplying by it in the loop replaces an
    // exp call per sample.
    const float resDecay = std::exp(-1.0f / (row.decay * kRate));
    const float thumpDecay = std::exp(-1.0f / (row.decay * 2.2f * kRate));
    const float noiseDecay = std::exp(-1.0f / (0.004f * kRate));
    const float attack = std::exp(-1.0f / (0.0007f * kRate));

    for (int m = 0; m < cycles; ++m) {
        for (int c = 0; c < row.cylinders; ++c) {
            const float pos = oddTwin ? row.twin[static_cast<std::size_t>(c)]
                                      : (float(c) + offset[static_cast<std::size_t>(c)]) / float(row.cylinders);
            const double t0 = (m + pos) * cycleSeconds * kRate;  // in samples
            const long start = static_cast<long>(std::floor(t0));
            // Firings seldom land on a whole sample. For t0 = 1575.25, start is 1575 and frac
            // 0.25: k = 0 lies before the firing and is skipped, and k = 1 is computed at t =
            // 0.75. Rounding to whole samples instead would make the pulse spacing jitter.
            const float frac = float(t0 - double(start));
            // Small changes from one firing to the next, up to 12 % in loudness and 0.7 to 1.3
            // times the row's noise, on top of the fixed character of each cylinder.
            const float a = amp[static_cast<std::size_t>(c)] * (1 + 0.12f * rng.bipolar());
            const float noiseAmp = row.noise * (0.7f + 0.6f * rng.uniform());
            float envRes = 1, envThump = 1, envNoise = 1, att = 1;
            for (long k = 0; k < pulseLen; ++k) {
                const float t = float(k) - frac;  // samples since the firing
                if (t < 0) continue;
                // Brings the two resonances in from zero with a time constant of 0.7 ms, about 31
                // samples. The hiss is left out of it and starts at full strength, which gives the
                // firing its sharp edge.
                const float rise = 1 - att;
                const float res = envRes * std::sin(wRes * t);
                const float thump = envThump * std::sin(wThump * t);
                const float hiss = envNoise * noiseAmp * rng.bipolar();
                // Pulses late in the loop run past its end, and the wrap puts their tails under
                // the first pulses, as they would sound on the next time round.
                addRing(ring, start + k, a * (rise * ((1 - row.thumpMix) * res + row.thumpMix * thump) + hiss));
                envRes *= resDecay;
                envThump *= thumpDecay;
                envNoise *= noiseDecay;
                att *= attack;
            }
        }
    }

    // A steady body at the firing rate under the pulses, and a turbo whine when the row has one;
    // both hold whole periods in the loop.
    const double firingHz = cycleHz * row.cylinders;
    // Comes to cycles times cylinders, so rounding just removes floating-point error: the turbo
    // row has 8 cycles of 4 firings, 32 periods. Its whine is 38 times that, 1216 periods at 1140
    // Hz. A fractional multiple in the table would be rounded to whole periods here.
    const double bodyCycles = std::round(firingHz * n / kRate);
    for (long i = 0; i < n; ++i)
        ring[static_cast<std::size_t>(i)] += 0.08f * float(std::sin(kTwoPi * bodyCycles * i / n));
    if (row.whine > 0) {
        const double whineCycles = std::round(row.whine * firingHz * n / kRate);
        for (long i = 0; i < n; ++i)
            ring[static_cast<std::size_t>(i)] += 0.025f * float(std::sin(kTwoPi * whineCycles * i / n));
    }

    normalize(ring, 1);
    synth::filterInPlace(ring, synth::Biquad::lowPass(kRate, row.lowPassHz, 0.7f), true);
    synth::filterInPlace(ring, synth::Biquad::highPass(kRate, 28, 0.7f), true);
    // Filtering changes the peak, so the final level has to be set after it.
    normalize(ring, 0.8f);

    AudioClip clip;
    clip.name = "engine_" + std::to_string(index);
    clip.samples = std::move(ring);
    clip.loop = true;
    // Both values come from the trimmed cycle rate, so they describe the samples really stored and
    // not the rounded figure in the table.
    clip.baseFrequency = float(firingHz);
    clip.idleRevs = float(cycleHz * 60.0 * revsPerCycle);
    return clip;
}

// ---------------------------------------------------------------------------------------------
// Horns: one or more blasts, each a chord of up to three reed tones (saw and square mixed,
// doubled a few cents apart), gliding in pitch or wobbling when the row asks, through the
// horn's bell (two resonances) and a tone filter.

struct Blast {
    float start, length;            // s
    std::array<float, 3> notes;     // midi notes sounding together; 0 = none
    float glide;                    // semitones moved over the blast
};

struct HornRow {
    const char* label;
    // The first blast's first note must be set, because makeHorn takes the clip's base frequency
    // from it.
    std::array<Blast, 5> blasts;    // length 0 = unused
    float buzz;                     // 0 saw .. 1 square
    float bellHz, bellQ;            // main resonance of the bell
    // The depth counts each way from the note: 35 cents swings about a third of a semitone up and
    // as much down.
    float vibratoHz, vibratoCents;
    float toneHz;                   // low-pass of the whole horn
};

// Fills unused blast slots. Its zero length makes makeHorn skip it, and it does not extend the
// clip.
constexpr Blast kNo{0, 0, {0, 0, 0}, 0};

// As with the engines, a row's position is its clip number and part of its seed, so new rows
// belong at the end.
const std::array<HornRow, AudioClips::kHorns> kHornRows{{
    {"two-tone car horn", {{{0, 0.7f, {67, 71, 0}, 0}, kNo, kNo, kNo, kNo}}, 0.6f, 2200, 2, 0, 0, 5000},
    {"low saloon horn", {{{0, 0.6f, {60, 63.5f, 0}, 0}, kNo, kNo, kNo, kNo}}, 0.5f, 1600, 2, 0, 0, 4000},
    {"compact beep-beep", {{{0, 0.16f, {76, 79, 0}, 0}, {0.24f, 0.22f, {76, 79, 0}, 0}, kNo, kNo, kNo}},
     0.7f, 2600, 2.5f, 0, 0, 6000},
    {"truck air horn", {{{0, 1.3f, {50, 54, 57}, 0}, kNo, kNo, kNo, kNo}}, 0.2f, 900, 1.5f, 5, 6, 3500},
    {"three-chime train horn", {{{0, 1.4f, {55, 59, 64}, -0.3f}, kNo, kNo, kNo, kNo}}, 0.1f, 700, 1.2f, 0, 0, 3000},
    {"musical tune", {{{0, 0.14f, {72, 0, 0}, 0}, {0.16f, 0.14f, {76, 0, 0}, 0}, {0.32f, 0.14f, {79, 0, 0}, 0},
                       {0.48f, 0.14f, {77, 0, 0}, 0}, {0.64f, 0.4f, {84, 0, 0}, 0}}},
     0.5f, 2400, 2, 5.5f, 10, 6000},
    {"bike horn", {{{0, 0.12f, {81, 0, 0}, 0}, {0.17f, 0.18f, {81, 0, 0}, 0}, kNo, kNo, kNo}}, 0.8f, 3000, 3, 0, 0, 7000},
    {"squeeze honk", {{{0, 0.25f, {62, 0, 0}, -2}, {0.33f, 0.3f, {62, 0, 0}, -2.5f}, kNo, kNo, kNo}},
     0.9f, 1300, 4, 0, 0, 3800},
    {"vintage klaxon", {{{0, 0.45f, {53, 0, 0}, 7}, {0.5f, 0.45f, {53, 0, 0}, 7}, kNo, kNo, kNo}}, 1.0f, 1100, 5, 22, 35, 4500},
    {"sports dual high", {{{0, 0.85f, {74, 78, 0}, 0}, kNo, kNo, kNo, kNo}}, 0.4f, 3600, 3, 0, 0, 9000},
    {"rising arpeggio", {{{0, 0.12f, {67, 0, 0}, 0}, {0.13f, 0.12f, {71, 0, 0}, 0}, {0.26f, 0.12f, {74, 0, 0}, 0},
                          {0.39f, 0.35f, {79, 0, 0}, 0}, kNo}},
     0.4f, 2500, 2, 6, 8, 6500},
    {"ding-dong", {{{0, 0.35f, {76, 0, 0}, 0}, {0.4f, 0.55f, {72, 0, 0}, 0}, kNo, kNo, kNo}}, 0.3f, 2000, 1.5f, 5, 6, 5000},
    {"ship foghorn", {{{0, 1.5f, {40, 47, 0}, -0.2f}, kNo, kNo, kNo, kNo}}, 0.3f, 450, 1.5f, 3, 5, 1800},
    {"scooter peep", {{{0, 0.1f, {86, 0, 0}, 0}, {0.14f, 0.1f, {86, 0, 0}, 0}, {0.28f, 0.1f, {86, 0, 0}, 0}, kNo, kNo}},
     0.95f, 3500, 3, 0, 0, 8000},
    {"short fanfare", {{{0, 0.12f, {67, 71, 0}, 0}, {0.14f, 0.12f, {67, 71, 0}, 0}, {0.28f, 0.12f, {67, 71, 0}, 0},
                        {0.42f, 0.5f, {72, 76, 0}, 0}, kNo}},
     0.5f, 2200, 2, 5, 12, 6000},
}};

// Renders each blast dry in its own buffer, shapes and colours it, and adds it to the clip at its
// start time. The tone filters and the level then apply to the whole horn at once.
AudioClip makeHorn(int index) {
    const HornRow& row = kHornRows[static_cast<std::size_t>(index)];
    float end = 0;
    for (const Blast& b : row.blasts) end = std::max(end, b.start + b.length);
    const float release = 0.06f;
    // Room for the last release and 0.05 s of silence after it: a single 0.7 s blast makes a clip
    // of about 0.81 s.
    const std::size_t n = static_cast<std::size_t>((end + release + 0.05f) * kRate);
    std::vector<float> out(n, 0.0f);
    Rng rng(2000 + static_cast<uint64_t>(index));

    for (const Blast& b : row.blasts) {
        if (b.length <= 0) continue;
        const std::size_t s0 = static_cast<std::size_t>(b.start * kRate);
        const std::size_t len = static_cast<std::size_t>((b.length + release) * kRate);
        std::vector<float> blast(len, 0.0f);
        for (float note : b.notes) {
            if (note <= 0) continue;
            // The second pair of oscillators runs 0.3 to 0.5 % sharp, roughly 5 to 9 cents, so the
            // two beat slowly against each other.
            const float detune = 1.003f + 0.002f * rng.uniform();
            Osc a, c;
            // Random starting points keep the edges of the stacked oscillators from all lining up
            // on the first sample.
            a.phase = rng.uniform();
            c.phase = rng.uniform();
            for (std::size_t i = 0; i < len; ++i) {
                const float t = float(i) / kRate;
                const float along = std::min(1.0f, t / b.length);
                // Three quarters of the glide is done at the middle of the blast, since 0.5 * 1.5
                // = 0.75: the klaxon has risen 5.25 of its 7 semitones by then. `along` stops at
                // 1, so the pitch holds during the release.
                const float semis = b.glide * along * (2 - along);  // eases into the glide
                const float vib = row.vibratoCents / 1200.0f * std::sin(float(kTwoPi) * row.vibratoHz * t);
                // `vib` is in octaves, hence the division by 1200 cents. 6 cents is 0.005 octave,
                // a change of about 0.35 % in frequency.
                const float hz = hzOfMidi(note + semis) * std::pow(2.0f, vib);
                // The 0.7 holds back the square, which carries more energy than a saw of the same
                // peak.
                const float v = (1 - row.buzz) * (a.saw(hz) + c.saw(hz * detune)) +
                                row.buzz * 0.7f * (a.square(hz) + c.square(hz * detune));
                blast[i] += 0.5f * v;
            }
        }
        // Envelope: a quick attack with a little overshoot of a reed, a hold, and a release.
        for (std::size_t i = 0; i < len; ++i) {
            const float t = float(i) / kRate;
            // The level climbs for 12 ms and passes 1: at 12 ms it is 1 + 0.25 * e^-0.4, about
            // 1.17, and then settles back to 1.
            float env = std::min(1.0f, t / 0.012f) * (1 + 0.25f * std::exp(-t / 0.03f));
            // Reaches zero 0.06 s after the blast's nominal end, which is also where the buffer
            // ends, so the cut makes no click.
            if (t > b.length) env *= std::max(0.0f, 1 - (t - b.length) / release);
            blast[i] *= env;
        }
        // Both resonances are fed from the same dry blast, side by side and not one after the
        // other. For a bell at 2200 Hz the lower one sits at 990 Hz.
        std::vector<float> bell = blast;
        synth::filterInPlace(bell, synth::Biquad::bandPass(kRate, row.bellHz, row.bellQ), false);
        std::vector<float> body = blast;
        synth::filterInPlace(body, synth::Biquad::bandPass(kRate, row.bellHz * 0.45f, 1.2f), false);
        // Added rather than assigned because blasts may overlap: the tune starts its second note
        // at 0.16 s, while the first is still fading until 0.20 s.
        for (std::size_t i = 0; i < len && s0 + i < n; ++i) out[s0 + i] += 0.35f * blast[i] + bell[i] + 0.6f * body[i];
    }
    synth::filterInPlace(out, synth::Biquad::lowPass(kRate, row.toneHz, 0.7f), false);
    synth::filterInPlace(out, synth::Biquad::highPass(kRate, 60, 0.7f), false);
    normalize(out, 0.85f);

    AudioClip clip;
    clip.name = "horn_" + std::to_string(index);
    clip.samples = std::move(out);
    clip.baseFrequency = hzOfMidi(row.blasts[0].notes[0]);
    return clip;
}

// ---------------------------------------------------------------------------------------------
// A damped resonance struck at `at` (seconds) into a ring or a plain buffer.
void strike(std::vector<float>& buf, bool ring, float at, float hz, float decay, float amp) {
    // In a ring the tail wraps round; in a plain buffer whatever passes the end is dropped. `at`
    // must not be negative for a plain buffer, where only the upper end is checked.
    const long start = static_cast<long>(at * kRate);
    const long len = static_cast<long>(6 * decay * kRate);
    const float w = float(kTwoPi * hz / kRate);
    const float d = std::exp(-1.0f / (decay * kRate));
    float env = amp;
    for (long k = 0; k < len; ++k, env *= d) {
        // The ramp over the first 20 samples, about 0.45 ms, softens the onset of the strike.
        const float v = env * std::sin(w * float(k)) * std::min(1.0f, float(k) / 20.0f);
        if (ring)
            addRing(buf, start + k, v);
        else if (start + k < static_cast<long>(buf.size()))
            buf[static_cast<std::size_t>(start + k)] += v;
    }
}

AudioClip makeIndicator() {
    // A relay's tick and its softer, lower tock, 0.4 s apart; the loop is one tick-tock.
    const std::size_t n = static_cast<std::size_t>(0.8 * kRate);
    std::vector<float> ring(n, 0.0f);
    Rng rng(3000);
    // Each click is three damped tones, two high and one low, plus a short burst of noise. The
    // second click is lower in all three tones and has 0.75 of the level.
    struct Click { float at, hz1, hz2, body, amp; } clicks[] = {
        {0.0f, 2400, 3900, 700, 1.0f}, {0.4f, 1750, 3050, 520, 0.75f}};
    for (const Click& c : clicks) {
        strike(ring, true, c.at, c.hz1, 0.006f, c.amp);
        strike(ring, true, c.at, c.hz2, 0.004f, 0.6f * c.amp);
        strike(ring, true, c.at, c.body, 0.012f, 0.5f * c.amp);
        const long s = static_cast<long>(c.at * kRate);
        // The noise lasts 90 samples, about 2 ms, and has decayed to e^-3.6, under 3 %, when it
        // stops.
        for (long k = 0; k < 90; ++k) addRing(ring, s + k, c.amp * 0.8f * rng.bipolar() * std::exp(-float(k) / 25.0f));
    }
    synth::filterInPlace(ring, synth::Biquad::highPass(kRate, 200, 0.7f), true);
    normalize(ring, 0.7f);
    AudioClip clip;
    clip.name = "indicator";
    clip.samples = std::move(ring);
    clip.loop = true;
    return clip;
}

AudioClip makeSkid() {
    // Tyre squeal: band-passed rubber noise with a wandering tonal squeal on top.
    const std::size_t loopLen = static_cast<std::size_t>(2.0 * kRate), fade = static_cast<std::size_t>(0.25 * kRate);
    // The noise and the squeal do not repeat after 2 s (a 7.3 Hz wobble fits 14.6 times), so 0.25
    // s more is rendered for crossfadeLoop to blend into the start.
    const std::size_t n = loopLen + fade;
    Rng rng(4000);
    std::vector<float> noise(n);
    for (float& v : noise) v = rng.bipolar();
    std::vector<float> a = noise, b = noise;
    synth::filterInPlace(a, synth::Biquad::bandPass(kRate, 1400, 1.5f), false);
    synth::filterInPlace(b, synth::Biquad::bandPass(kRate, 2900, 3), false);
    std::vector<float> raw(n);
    double phase = 0;
    float wander = 0, wanderTarget = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Picks a new target every 0.05 s, and `wander` drifts towards it with a time constant of
        // about 1670 samples, or 38 ms. The pitch therefore bends without jumping and stays within
        // roughly 917 to 1003 Hz.
        if (i % 2205 == 0) wanderTarget = rng.bipolar();
        wander += (wanderTarget - wander) * 0.0006f;
        const float t = float(i) / kRate;
        const float hz = 960 * (1 + 0.035f * wander + 0.01f * std::sin(float(kTwoPi) * 7.3f * t));
        // The phase is summed step by step because the frequency keeps changing; computing it as
        // frequency times time would make the pitch jump with every change.
        phase += hz / kRate;
        if (phase >= 1) phase -= 1;
        const float p = float(kTwoPi * phase);
        const float squeal = std::sin(p) + 0.45f * std::sin(2 * p) + 0.2f * std::sin(3 * p);
        // Loudness flutters between 0.5 and 1. Adding `wander` to the angle keeps the flutter from
        // being perfectly regular.
        const float am = 0.75f + 0.25f * std::sin(float(kTwoPi) * 11.0f * t + 2 * wander);
        raw[i] = 0.55f * a[i] + 0.35f * b[i] + 0.22f * am * squeal;
    }
    std::vector<float> out = crossfadeLoop(raw, loopLen, fade, true);
    normalize(out, 0.8f);
    AudioClip clip;
    clip.name = "skid";
    clip.samples = std::move(out);
    clip.loop = true;
    return clip;
}

// Renders 4.5 s and folds the last 0.5 s into the start, since neither gust wave completes whole
// periods in the 4 s loop.
AudioClip makeWind() {
    // Rushing air: noise through a low-pass whose cut-off moves with slow gusts, and a faint
    // whistle.
    const std::size_t loopLen = static_cast<std::size_t>(4.0 * kRate), fade = static_cast<std::size_t>(0.5 * kRate);
    const std::size_t n = loopLen + fade;
    Rng rng(5000);
    std::vector<float> raw(n);
    synth::Biquad lp = synth::Biquad::lowPass(kRate, 600, 0.8f);
    synth::Biquad whistle = synth::Biquad::bandPass(kRate, 720, 8);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        // Stays between 0 and 1, as the two waves take at most 0.3 and 0.2 from the middle. It
        // drives the cut-off (250 to 1350 Hz), the loudness and the whistle together.
        const float gust = 0.5f + 0.3f * std::sin(float(kTwoPi) * 0.23f * t) + 0.2f * std::sin(float(kTwoPi) * 0.61f * t + 1.3f);
        // New coefficients cost a sine and a cosine, so they are refreshed every 64 samples, about
        // 1.5 ms, which is far quicker than the gusts move.
        if (i % 64 == 0) {
            synth::Biquad next = synth::Biquad::lowPass(kRate, 250 + 1100 * gust, 0.8f);
            // The new filter takes over the old one's memory. Starting from zeros would put a
            // small click at every refresh, nearly 700 times a second.
            next.x1 = lp.x1, next.x2 = lp.x2, next.y1 = lp.y1, next.y2 = lp.y2;
            lp = next;
        }
        const float x = rng.bipolar();
        raw[i] = (0.6f + 0.4f * gust) * lp.process(x) + 0.15f * gust * whistle.process(x);
    }
    std::vector<float> out = crossfadeLoop(raw, loopLen, fade, true);
    // Comes after the crossfade and in loop mode, so the filter sees the finished loop and leaves
    // its seam closed.
    synth::filterInPlace(out, synth::Biquad::highPass(kRate, 40, 0.7f), true);
    normalize(out, 0.7f);
    AudioClip clip;
    clip.name = "wind";
    clip.samples = std::move(out);
    clip.loop = true;
    return clip;
}

AudioClip makeWiper() {
    // One sweep of a wiper blade: rubber dragged over wet glass (two bands of noise under a
    // swelling envelope, a faint squeak in the middle) and a soft knock as the arm turns back.
    const float seconds = 0.6f, knockAt = 0.44f;
    const std::size_t n = static_cast<std::size_t>(seconds * kRate);
    Rng rng(7000);
    std::vector<float> a(n), b(n);
    for (std::size_t i = 0; i < n; ++i) a[i] = b[i] = rng.bipolar();
    synth::filterInPlace(a, synth::Biquad::bandPass(kRate, 1700, 1.2f), false);
    synth::filterInPlace(b, synth::Biquad::bandPass(kRate, 320, 2), false);
    std::vector<float> out(n, 0.0f);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        const float sweep = std::clamp(t / knockAt, 0.0f, 1.0f);
        const float env = std::sin(float(kTwoPi) * 0.5f * sweep) * (t < knockAt ? 1.0f : 0.0f);
        phase += (1250 + 60 * std::sin(float(kTwoPi) * 9 * t)) / kRate;
        const float squeak = 0.25f * std::sin(float(kTwoPi * phase)) * std::pow(std::sin(float(kTwoPi) * 0.5f * sweep), 6.0f);
        out[i] = env * (0.7f * a[i] + 0.9f * b[i] + squeak);
    }
    strike(out, false, knockAt, 170, 0.018f, 0.5f);
    strike(out, false, knockAt, 620, 0.006f, 0.2f);
    for (std::size_t i = 0; i < n; ++i) {  // and let the tail die away completely
        const float t = float(i) / kRate;
        if (t > knockAt + 0.08f) out[i] *= std::max(0.0f, 1 - (t - knockAt - 0.08f) / (seconds - knockAt - 0.1f));
    }
    normalize(out, 0.6f);
    AudioClip clip;
    clip.name = "wiper";
    clip.samples = std::move(out);
    clip.loop = false;
    return clip;
}

AudioClip makeImpact() {
    // A crash: the body's low thud, the crunch of panels, metal ringing and a few bits of debris.
    const std::size_t n = static_cast<std::size_t>(1.2 * kRate);
    std::vector<float> out(n, 0.0f);
    Rng rng(6000);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        // The thud drops from 120 Hz towards 45 Hz with a time constant of 50 ms.
        const float hz = 45 + 75 * std::exp(-t / 0.05f);
        phase += hz / kRate;
        out[i] += 1.0f * std::exp(-t / 0.14f) * float(std::sin(kTwoPi * phase)) * std::min(1.0f, t / 0.002f);
    }
    std::vector<float> crunch(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        // Two decays in one: a sharp crunch gone in a fraction of a second and a weaker rumble
        // that lasts about four times as long.
        float v = rng.bipolar() * (std::exp(-t / 0.06f) + 0.35f * std::exp(-t / 0.25f));
        // The chance is per sample and fades with time, which comes to roughly 47 crackles over
        // the first 0.45 s.
        if (t < 0.45f && rng.uniform() < 0.006f * std::exp(-t / 0.2f)) v += 3.0f * rng.bipolar();  // crackles
        crunch[i] = v;
    }
    // Filtered in its own buffer so that the thud already in `out` keeps its tone.
    synth::filterInPlace(crunch, synth::Biquad::lowPass(kRate, 2600, 0.9f), false);
    for (std::size_t i = 0; i < n; ++i) out[i] += 1.3f * crunch[i];
    // Frequency, decay in seconds and level of each ring. The frequencies are not multiples of one
    // another, so they sound like struck metal rather than a musical note.
    const float metal[][3] = {{317, 0.35f, 0.18f}, {731, 0.28f, 0.14f}, {1259, 0.2f, 0.1f}, {2113, 0.15f, 0.07f}};
    for (const auto& m : metal) strike(out, false, 0.004f, m[0], m[1], m[2]);
    for (int k = 0; k < 6; ++k)
        strike(out, false, 0.08f + 0.5f * rng.uniform(), 3500 + 3500 * rng.uniform(), 0.02f, 0.05f);
    synth::filterInPlace(out, synth::Biquad::highPass(kRate, 30, 0.7f), false);
    // End on silence.
    for (std::size_t i = n - 2205; i < n; ++i) out[i] *= float(n - i) / 2205.0f;
    normalize(out, 0.9f);
    AudioClip clip;
    clip.name = "impact";
    clip.samples = std::move(out);
    return clip;
}

// ---------------------------------------------------------------------------------------------
// Music: four bars at 112 bpm in A minor (Am - F - C - G) with a pad, a picked arpeggio, a
// bass line and a drum kit, rendered into a ring so every tail runs on into the first bar.

struct NoteEvent {
    // Counted in beats, unlike renderDrum, which takes its start in seconds.
    float beat;      // from the start of the loop
    float length;    // beats
    float midi;
    float amp;
};

// Renders one note into a buffer of its own, filters it from rest and adds it to the ring, so
// notes may overlap freely and the filter of one does not touch another.
void renderVoice(std::vector<float>& ring, float beatSeconds, const NoteEvent& e, int kind, Rng& rng) {
    // kind 0: pad (two detuned saws, slow attack); 1: pluck (bright, decays); 2: bass (saw + sub).
    const float hz = hzOfMidi(e.midi);
    const float secs = e.length * beatSeconds;
    const float release = kind == 0 ? 0.35f : 0.08f;
    // The release comes on top of the written length. A pad in the last bar lasts to the end of
    // the loop, and its 0.35 s release sounds over the first bar.
    const std::size_t len = static_cast<std::size_t>((secs + release) * kRate);
    std::vector<float> v(len);
    Osc a, b, sub;
    // Drawn for all kinds, even where `b` stays silent, so each note uses two random numbers
    // whatever its kind.
    a.phase = rng.uniform();
    b.phase = rng.uniform();
    for (std::size_t i = 0; i < len; ++i) {
        const float t = float(i) / kRate;
        float env;
        // The pad holds its level after the attack, the pluck keeps falling, and the bass drops
        // towards 0.55 and stays there until the release.
        if (kind == 0)
            env = std::min(1.0f, t / 0.08f);
        else if (kind == 1)
            env = std::min(1.0f, t / 0.003f) * std::exp(-t / 0.18f);
        else
            env = std::min(1.0f, t / 0.004f) * (0.55f + 0.45f * std::exp(-t / 0.12f));
        if (t > secs) env *= std::max(0.0f, 1 - (t - secs) / release);
        float s;
        if (kind == 0)
            s = 0.5f * (a.saw(hz * 0.997f) + b.saw(hz * 1.004f));
        else if (kind == 1)
            s = a.square(hz) * 0.6f + b.saw(hz * 2.001f) * 0.2f;
        else {
            // The sine runs at the same pitch as the saw, not an octave below, and strengthens the
            // fundamental. Its phase starts at 0, so it does not begin with a step.
            s = 0.6f * a.saw(hz) + 0.8f * float(std::sin(kTwoPi * sub.phase));
            sub.advance(hz / kRate);
        }
        v[i] = e.amp * env * s;
    }
    const float cutoff = kind == 0 ? 1400.0f : kind == 1 ? 3200.0f : 600.0f;
    synth::filterInPlace(v, synth::Biquad::lowPass(kRate, cutoff, kind == 2 ? 1.1f : 0.8f), false);
    const long start = std::lround(e.beat * beatSeconds * kRate);
    for (std::size_t i = 0; i < len; ++i) addRing(ring, start + static_cast<long>(i), v[i]);
}

void renderDrum(std::vector<float>& ring, float at, int kind, float amp, Rng& rng) {
    // kind 0: kick; 1: snare; 2: closed hat.
    const long start = std::lround(at * kRate);
    // Long enough for the sound to have mostly died away: the hat gets four of its 15 ms time
    // constants, leaving under 2 %.
    const float secs = kind == 0 ? 0.35f : kind == 1 ? 0.25f : 0.06f;
    const std::size_t len = static_cast<std::size_t>(secs * kRate);
    std::vector<float> v(len);
    double phase = 0;
    for (std::size_t i = 0; i < len; ++i) {
        const float t = float(i) / kRate;
        if (kind == 0) {
            // The kick's pitch falls from 158 Hz to 48 Hz within a few hundredths of a second; a 4
            // ms burst of noise adds the beater's click.
            const float hz = 48 + 110 * std::exp(-t / 0.03f);
            phase += hz / kRate;
            v[i] = std::exp(-t / 0.11f) * float(std::sin(kTwoPi * phase)) + 0.3f * std::exp(-t / 0.004f) * rng.bipolar();
        } else if (kind == 1) {
            phase += 185.0 / kRate;
            v[i] = 0.5f * std::exp(-t / 0.05f) * float(std::sin(kTwoPi * phase)) + 0.7f * std::exp(-t / 0.07f) * rng.bipolar();
        } else {
            v[i] = std::exp(-t / 0.015f) * rng.bipolar();
        }
    }
    // Removes the low part of the noise so that the hat is left thin and bright. The snare loses
    // just what lies below 150 Hz, under its 185 Hz tone, and the kick is not filtered.
    if (kind == 2) synth::filterInPlace(v, synth::Biquad::highPass(kRate, 7000, 0.7f), false);
    if (kind == 1) synth::filterInPlace(v, synth::Biquad::highPass(kRate, 150, 0.7f), false);
    for (std::size_t i = 0; i < len; ++i) addRing(ring, start + static_cast<long>(i), amp * v[i]);
}

// Writes all voices and drums into one ring and shares one Rng among them, so changing the order
// of the calls changes the phases and noise of the notes that follow.
AudioClip makeMusic() {
    const float bpm = 112;
    const float beat = 60.0f / bpm;
    const int bars = 4;
    // A beat at 112 bpm is 23625 samples, so the 16 beats fill exactly 378000 samples, about 8.57
    // s.
    const std::size_t n = static_cast<std::size_t>(std::lround(bars * 4 * beat * kRate));
    std::vector<float> ring(n, 0.0f);
    Rng rng(7000);
    // Chord tones (midi) and bass roots per bar.
    const float chords[bars][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
    // Kept apart from the chords because their lowest note is not always the root: the third chord
    // is a C major with G at the bottom.
    const float roots[bars] = {45, 41, 48, 43};
    for (int bar = 0; bar < bars; ++bar) {
        const float b0 = float(bar * 4);
        for (float note : chords[bar]) renderVoice(ring, beat, {b0, 4, note, 0.16f}, 0, rng);
        // Arpeggio in eighths: up and down the chord, an octave above.
        const int order[8] = {0, 1, 2, 1, 0, 1, 2, 1};
        // The notes last 0.4 of a beat but start every 0.5, and every second one is softer, which
        // marks the pulse.
        for (int k = 0; k < 8; ++k)
            renderVoice(ring, beat, {b0 + 0.5f * float(k), 0.4f, chords[bar][order[k]] + 12, k % 2 ? 0.07f : 0.1f}, 1, rng);
        // Bass: root, root, octave, fifth in a syncopated figure.
        const NoteEvent bass[] = {{b0, 0.9f, roots[bar], 0.45f},        {b0 + 1.5f, 0.45f, roots[bar], 0.35f},
                                  {b0 + 2, 0.9f, roots[bar] + 12, 0.35f}, {b0 + 3, 0.45f, roots[bar] + 7, 0.35f},
                                  {b0 + 3.5f, 0.45f, roots[bar], 0.35f}};
        for (const NoteEvent& e : bass) renderVoice(ring, beat, e, 2, rng);
        // Drums: kick on 1 and 3 (and the "and" of 3 in the last bar), snare on 2 and 4, hats on eighths.
        renderDrum(ring, (b0 + 0) * beat, 0, 0.9f, rng);
        renderDrum(ring, (b0 + 2) * beat, 0, 0.85f, rng);
        if (bar == bars - 1) renderDrum(ring, (b0 + 2.5f) * beat, 0, 0.6f, rng);
        renderDrum(ring, (b0 + 1) * beat, 1, 0.55f, rng);
        renderDrum(ring, (b0 + 3) * beat, 1, 0.55f, rng);
        for (int k = 0; k < 8; ++k) renderDrum(ring, (b0 + 0.5f * float(k)) * beat, 2, k % 2 ? 0.12f : 0.2f, rng);
    }
    synth::filterInPlace(ring, synth::Biquad::highPass(kRate, 30, 0.7f), true);
    normalize(ring, 0.8f);
    AudioClip clip;
    clip.name = "music";
    clip.samples = std::move(ring);
    clip.loop = true;
    return clip;
}

AudioClip makeTone440() {
    // One second holds exactly 440 periods.
    AudioClip clip;
    clip.name = "tone_440";
    // Sample 44100 would be at phase 0 again, so the last sample leads straight into the first
    // with no fade or ring. The peak stays at 0.5, as this clip is not normalized.
    clip.samples.resize(kRate);
    for (int i = 0; i < kRate; ++i) clip.samples[static_cast<std::size_t>(i)] = 0.5f * float(std::sin(kTwoPi * 440.0 * i / kRate));
    clip.loop = true;
    clip.baseFrequency = 440;
    return clip;
}

// ---------------------------------------------------------------------------------------------
// Interface sounds: short, soft and bright, so a menu full of presses never tires the ear. Each
// is a few tones (a sine with a touch of its octave, gliding from one pitch to another under a
// fast attack and an exponential decay) and an optional breath of filtered noise.

struct UiTone {
    float at;        // s from the start
    float hz, hzEnd; // glide
    float decay;     // s, the e-folding time of the tail
    float amp;
};

struct UiSoundRow {
    const char* name;
    float seconds;
    UiTone tones[3];
    float noise;      // loudness of a band of noise under the tones (a swoosh), 0 for none
    float noiseHz;    // its centre, Hz
};

// clang-format off
constexpr UiSoundRow kUiSounds[] = {
    // a light tap: one high blip with a short glide down
    {"ui_click", 0.09f, {{0, 1900, 1500, 0.012f, 1}, {}, {}}, 0.15f, 4000},
    // a panel opening: a rising fifth over a soft upward swoosh
    {"ui_open", 0.32f, {{0, 660, 700, 0.05f, 0.8f}, {0.06f, 990, 1040, 0.08f, 1}, {}}, 0.35f, 1800},
    // a panel closing: the same falling
    {"ui_close", 0.30f, {{0, 990, 940, 0.05f, 0.9f}, {0.06f, 660, 620, 0.07f, 0.8f}, {}}, 0.3f, 1200},
    // money: the two-note chime of a coin (B5 then E6), then a little sparkle
    {"ui_coin", 0.75f, {{0, 988, 988, 0.05f, 0.8f}, {0.07f, 1319, 1319, 0.13f, 1}, {0.15f, 2637, 2637, 0.06f, 0.25f}}, 0, 0},
};
// clang-format on

AudioClip makeUiSound(const UiSoundRow& row) {
    const std::size_t n = static_cast<std::size_t>(row.seconds * kRate);
    std::vector<float> out(n, 0.0f);
    for (const UiTone& t : row.tones) {
        if (t.amp <= 0) continue;
        double phase = 0;
        const std::size_t start = static_cast<std::size_t>(t.at * kRate);
        for (std::size_t i = start; i < n; ++i) {
            const float u = float(i - start) / kRate;
            const float k = std::min(1.0f, u / 0.1f);
            const float hz = t.hz + (t.hzEnd - t.hz) * k;
            phase += hz / kRate;
            const float env = std::min(1.0f, u / 0.002f) * std::exp(-u / t.decay);
            out[i] += t.amp * env *
                      (float(std::sin(kTwoPi * phase)) + 0.25f * float(std::sin(2 * kTwoPi * phase)));
        }
    }
    if (row.noise > 0) {
        Rng rng(4242);
        std::vector<float> v(n);
        for (std::size_t i = 0; i < n; ++i) {
            const float u = float(i) / float(n);
            v[i] = row.noise * std::sin(float(kTwoPi) * 0.5f * u) * rng.bipolar();  // swells and fades
        }
        synth::filterInPlace(v, synth::Biquad::bandPass(kRate, row.noiseHz, 1.2f), false);
        for (std::size_t i = 0; i < n; ++i) out[i] += v[i];
    }
    // The last 30 ms fade to rest, so the end never clicks.
    const std::size_t fade = std::min<std::size_t>(n, kRate * 3 / 100);
    for (std::size_t i = n - fade; i < n; ++i) out[i] *= float(n - 1 - i) / float(fade);
    normalize(out, 0.7f);
    AudioClip clip;
    clip.name = row.name;
    clip.samples = std::move(out);
    return clip;
}

// "engine_7" -> 7 when the prefix matches and the index is in 0 .. count-1, else -1.
int indexAfter(std::string_view name, std::string_view prefix, int count) {
    // Takes one or two digits after the prefix, so `v` cannot overflow and indexes above 99 cannot
    // be named.
    if (name.substr(0, prefix.size()) != prefix || name.size() == prefix.size() || name.size() > prefix.size() + 2)
        return -1;
    int v = 0;
    for (char ch : name.substr(prefix.size())) {
        if (ch < '0' || ch > '9') return -1;
        v = v * 10 + (ch - '0');
    }
    // Refusing a leading zero gives every clip a single spelling and therefore a single cache
    // entry. A lone "0" is one character long and passes.
    if (name.size() == prefix.size() + 2 && name[prefix.size()] == '0') return -1;  // "engine_07"
    return v < count ? v : -1;
}

std::unique_ptr<AudioClip> build(const std::string& name) {
    if (int i = indexAfter(name, "engine_", AudioClips::kEngines); i >= 0) return std::make_unique<AudioClip>(makeEngine(i));
    if (int i = indexAfter(name, "horn_", AudioClips::kHorns); i >= 0) return std::make_unique<AudioClip>(makeHorn(i));
    if (name == "indicator") return std::make_unique<AudioClip>(makeIndicator());
    if (name == "skid") return std::make_unique<AudioClip>(makeSkid());
    if (name == "wind") return std::make_unique<AudioClip>(makeWind());
    if (name == "impact") return std::make_unique<AudioClip>(makeImpact());
    if (name == "wiper") return std::make_unique<AudioClip>(makeWiper());
    if (name == "music") return std::make_unique<AudioClip>(makeMusic());
    if (name == "tone_440") return std::make_unique<AudioClip>(makeTone440());
    for (const UiSoundRow& row : kUiSounds)
        if (name == row.name) return std::make_unique<AudioClip>(makeUiSound(row));
    return nullptr;
}

}  // namespace

std::vector<int16_t> AudioClip::pcm16() const {
    // Clamping comes before the conversion because a sample beyond 1 would not fit in 16 bits.
    // Full scale is 32767 both ways, so -1 becomes -32767 and -32768 does not occur.
    std::vector<int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

// Other names come back unchanged, whether or not such a clip exists.
std::string AudioClips::resolve(std::string_view name) {
    if (name == "engine_loop" || name == "engine") return "engine_0";
    if (name == "horn") return "horn_0";
    if (name == "tick") return "indicator";
    return std::string(name);
}

const AudioClip* AudioClips::get(std::string_view name) {
    // Entries are never removed and the clips sit behind pointers, so a returned clip stays valid
    // and in place while the cache grows. Nothing here locks the map, so calls from several
    // threads must be kept apart by the caller.
    static std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> cache;
    // Looking up the resolved name lets "horn" and "horn_0" share one clip. The first request for
    // a clip does the whole synthesis, and later ones only search the map.
    const std::string key = resolve(name);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, build(key)).first;  // unknown names cache a null
    return it->second.get();
}

// Bypasses the cache: each call synthesizes again, and the caller owns the result, which is null
// for an unknown name.
std::unique_ptr<AudioClip> AudioClips::make(std::string_view name) { return build(resolve(name)); }

std::vector<std::string> AudioClips::names() {
    std::vector<std::string> out;
    for (int i = 0; i < kEngines; ++i) out.push_back("engine_" + std::to_string(i));
    for (int i = 0; i < kHorns; ++i) out.push_back("horn_" + std::to_string(i));
    for (const char* n : {"indicator", "skid", "impact", "wiper", "wind", "music", "tone_440"}) out.emplace_back(n);
    for (const UiSoundRow& row : kUiSounds) out.emplace_back(row.name);
    return out;
}

// Engines and horns give their table label. Any other name comes back resolved, so "tick" gives
// "indicator" and an unknown name gives itself.
std::string AudioClips::describe(std::string_view name) {
    const std::string key = resolve(name);
    if (int i = indexAfter(key, "engine_", kEngines); i >= 0) return kEngineRows[static_cast<std::size_t>(i)].label;
    if (int i = indexAfter(key, "horn_", kHorns); i >= 0) return kHornRows[static_cast<std::size_t>(i)].label;
    return key;
}

namespace synth {

namespace {
// Divides everything by a0 so that the filter can run without it. The arithmetic is done in double
// and narrowed to float at the end.
Biquad fromCoefficients(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad f;
    f.b0 = float(b0 / a0);
    f.b1 = float(b1 / a0);
    f.b2 = float(b2 / a0);
    f.a1 = float(a1 / a0);
    f.a2 = float(a2 / a0);
    return f;
}
// The two terms that all three filter shapes are built from.
struct Prewarp {
    double cosw, alpha;
    Prewarp(float rate, float hz, float q) {
        // Keeps the frequency under half the sample rate, at most 21609 Hz for 44100, because the
        // filter formulas break down at and beyond that limit. The floor on q below likewise
        // prevents a division by zero.
        const double w = kTwoPi * std::clamp(double(hz), 1.0, 0.49 * rate) / rate;
        cosw = std::cos(w);
        alpha = std::sin(w) / (2 * std::max(0.05, double(q)));
    }
};
}  // namespace

Biquad Biquad::lowPass(float rate, float hz, float q) {
    const Prewarp p(rate, hz, q);
    // The b terms and the a terms both add up to 2 * (1 - cosw), so a constant signal passes with
    // a gain of exactly 1.
    return fromCoefficients((1 - p.cosw) / 2, 1 - p.cosw, (1 - p.cosw) / 2, 1 + p.alpha, -2 * p.cosw, 1 - p.alpha);
}

Biquad Biquad::highPass(float rate, float hz, float q) {
    const Prewarp p(rate, hz, q);
    // The b terms add up to 0, so any constant offset is removed, while the gain reaches 1 at half
    // the sample rate.
    return fromCoefficients((1 + p.cosw) / 2, -(1 + p.cosw), (1 + p.cosw) / 2, 1 + p.alpha, -2 * p.cosw, 1 - p.alpha);
}

Biquad Biquad::bandPass(float rate, float hz, float q) {
    const Prewarp p(rate, hz, q);  // 0 dB peak gain
    return fromCoefficients(p.alpha, 0, -p.alpha, 1 + p.alpha, -2 * p.cosw, 1 - p.alpha);
}

// The filter is taken by value, so it runs on a private copy and the caller's own filter keeps its
// state.
void filterInPlace(std::vector<float>& samples, Biquad f, bool loop) {
    // The first pass throws its output away and only fills the filter's memory with the end of the
    // loop. The second pass then treats sample 0 as following the last one; without this the
    // filter's start-up would be heard at every repeat.
    if (loop)
        for (float v : samples) f.process(v);  // settle the state on one pass round the loop
    for (float& v : samples) v = f.process(v);
}

// Returns a filtered copy and leaves `clip` as it was. Whether the filter settles round the loop
// first follows the clip's own loop flag.
AudioClip highPassed(const AudioClip& clip, float cutoffHz, float resonance) {
    AudioClip out = clip;
    filterInPlace(out.samples, Biquad::highPass(float(clip.sampleRate), cutoffHz, resonance), clip.loop);
    float peak = 0;
    for (float v : out.samples) peak = std::max(peak, std::fabs(v));
    // A resonance can lift the peak, so a result above 0.95 is turned down to it: a peak of 1.2 is
    // scaled by about 0.79. Quieter results keep their level, unlike with normalize.
    if (peak > 0.95f)
        for (float& v : out.samples) v *= 0.95f / peak;
    return out;
}

}  // namespace synth

}  // namespace kd
