// Cost of "N0" text for the numbers the game shows every frame (timers, money counters):
// 100,000 numbers per iteration, so the time of one iteration is the figure to hold against
// the 50 ms budget. Plain digits and a culture switch per call are the two ends around it.
//
//   NumberFormatN0Int/en_US, /tr_TR   whole numbers of every size, both signs
//   NumberFormatN0Double              timer values rounded to whole seconds
//   NumberFormatPlain                 std::to_chars, the floor
//   NumberFormatN0CultureSwitching    the cache at work: two cultures taking turns

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/NumberFormat.h"

namespace {

constexpr int kCount = 100000;

/// Values of every magnitude from 0 to about 10^12, half of them negative.
std::vector<long long> values() {
    std::vector<long long> v;
    v.reserve(kCount);
    uint64_t x = 88172645463325252ull;
    for (int i = 0; i < kCount; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        long long magnitude = static_cast<long long>(x % 1000000000000ull) >> (x % 40);
        v.push_back((x & 1) ? -magnitude : magnitude);
    }
    return v;
}

void NumberFormatN0Int(benchmark::State& state, const char* culture) {
    kd::NumberFormat::setCulture(culture);
    std::vector<long long> v = values();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (long long n : v) bytes += kd::NumberFormat::formatN0(n).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    kd::NumberFormat::setCulture("");
}
BENCHMARK_CAPTURE(NumberFormatN0Int, en_US, "en-US")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NumberFormatN0Int, tr_TR, "tr-TR")->Unit(benchmark::kMillisecond);

void NumberFormatN0Double(benchmark::State& state) {
    kd::NumberFormat::setCulture("en-US");
    std::vector<double> v;
    v.reserve(kCount);
    for (int i = 0; i < kCount; ++i) v.push_back(i * 0.37);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (double d : v) bytes += kd::NumberFormat::formatN0(d).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    kd::NumberFormat::setCulture("");
}
BENCHMARK(NumberFormatN0Double)->Unit(benchmark::kMillisecond);

void NumberFormatPlain(benchmark::State& state) {
    std::vector<long long> v = values();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (long long n : v) bytes += kd::NumberFormat::formatPlain(n).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(NumberFormatPlain)->Unit(benchmark::kMillisecond);

void NumberFormatN0CultureSwitching(benchmark::State& state) {
    std::vector<long long> v = values();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (int i = 0; i < kCount; ++i) {
            kd::NumberFormat::setCulture((i & 1) ? "tr-TR" : "en-US");
            bytes += kd::NumberFormat::formatN0(v[static_cast<std::size_t>(i)]).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    kd::NumberFormat::setCulture("");
}
BENCHMARK(NumberFormatN0CultureSwitching)->Unit(benchmark::kMillisecond);

}  // namespace
