/*
 * Draws the game's random values from one shared generator, which is built and seeded from the
 * clock on first use. Each draw advances the same state, so repeating a run takes the same seed
 * and the same sequence of calls.
 */
#include "platform/core/Random.h"

#include <chrono>
#include <utility>

namespace kd {
namespace {

// xoshiro256** seeded through splitmix64: small, fast and identical on every platform.
struct Generator {
    uint64_t s[4];
    explicit Generator(uint64_t seed) { reseed(seed); }
    void reseed(uint64_t seed) {
        for (auto& v : s) {
            // The additive step gives each of the four words a different input, so even seed 0
            // fills the state with mixed, non-zero bits.
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            v = z ^ (z >> 31);
        }
    }
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t next() {
        uint64_t r = rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return r;
    }
};

Generator& gen() {
    static Generator g(static_cast<uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    return g;
}

}  // namespace

void Random::seed(uint64_t seed) { gen().reseed(seed); }
uint64_t Random::nextBits() { return gen().next(); }

int Random::range(int min, int max) {
    if (max < min) std::swap(min, max);
    // Widening to 64 bits first keeps the full int range, a span of 2^32, from overflowing.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // limit is a multiple of span. For 0 to 3 the span is 4 and the top four 64-bit values are
    // redrawn.
    uint64_t v;
    do v = gen().next();
    while (v >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(v % span));
}

// The top 24 bits fit a float exactly, so the largest result is 1 - 2^-24.
float Random::value() { return static_cast<float>(gen().next() >> 40) / static_cast<float>(1 << 24); }

float Random::range(float min, float max) {
    // Dividing by 2^24 - 1 instead lets t reach exactly 1.
    float t = static_cast<float>(gen().next() >> 40) / static_cast<float>((1 << 24) - 1);
    return min + (max - min) * t;
}

std::string Random::guid() {
    uint64_t a = gen().next(), b = gen().next();
    a = (a & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // RFC 4122 variant
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 32; ++i) {
        uint64_t word = i < 16 ? a : b;
        int shift = 60 - 4 * (i % 16);
        out.push_back(hex[(word >> shift) & 0xF]);
        if (i == 7 || i == 11 || i == 15 || i == 19) out.push_back('-');
    }
    return out;
}

}  // namespace kd
