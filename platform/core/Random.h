#pragma once
// The one random source of the game. Seedable, so a headless run with a seed repeats exactly.

#include <cstdint>
#include <string>

namespace kd {

class Random {
public:
    static void seed(uint64_t seed);
    /// Whole number from `min` to `max`, both included ("from 0 to 3" may give 3).
    /// When max < min the two are swapped.
    static int range(int min, int max);
    /// Float in [min, max].
    static float range(float min, float max);
    /// Float in [0, 1).
    static float value();
    /// A new GUID text, 36 characters in groups 8-4-4-4-12, lower-case hex, version 4 layout.
    static std::string guid();
    static uint64_t nextBits();
};

}  // namespace kd
