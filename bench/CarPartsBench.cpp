// Cost of the car's dressing parts. The garage builds a part the first time it shows it; a
// thumbnail pass may build a page of 12 at once. Every figure is for building from nothing.
//
//   CarPartsCategory/KEY   every item of one category (time per iteration = the whole category);
//                          counters: items, triangles (all items), per_item_ms, slowest_ms and
//                          most_triangles (the heaviest single item), label = the slowest item
//   CarPartsAllMeshes      every piece of every item of every category, once each
//   CarPartsPage/KEY       a page of 12 items (1..12) of one category, as a thumbnail pass does
//   CarPartsTextures       every wrap, mud flap and flag texture, once each

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "garage/look/CarMeshes.h"
#include "garage/look/CarParts.h"
#include "platform/render/MeshLibrary.h"
#include "garage/look/PartTextures.h"
#include "platform/render/TextureLibrary.h"

namespace {

using namespace kd;

/// Builds the pieces of one item; returns its triangles.
std::size_t buildItem(const std::string& category, int index) {
    std::size_t tris = 0;
    for (const PartPiece& p : CarParts::pieces(category, index)) {
        MeshRef m = MeshLibrary::get(p.mesh);
        if (m) tris += m->triangleCount();
    }
    return tris;
}

void CarPartsCategory(benchmark::State& state, const char* category) {
    const int n = CarParts::count(category);
    // One untimed pass item by item, to find the heaviest single part.
    CarMeshes::registerAll();
    double slowest = 0;
    std::size_t most = 0;
    std::string slowName;
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::size_t tris = buildItem(category, i);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        if (ms > slowest) {
            slowest = ms;
            slowName = std::string(category) + " " + std::to_string(i) + " (" +
                       CarParts::itemName(category, i) + ")";
        }
        most = std::max(most, tris);
    }
    std::size_t total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CarMeshes::registerAll();  // forgets every built mesh
        state.ResumeTiming();
        total = 0;
        for (int i = 0; i < n; ++i) total += buildItem(category, i);
    }
    state.counters["items"] = n;
    state.counters["triangles"] = static_cast<double>(total);
    state.counters["per_item_ms"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n * 1e-3,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["slowest_ms"] = slowest;
    state.counters["most_triangles"] = static_cast<double>(most);
    state.SetLabel(slowName);
}

#define KD_PART_BENCH(KEY) \
    BENCHMARK_CAPTURE(CarPartsCategory, KEY, #KEY)->Unit(benchmark::kMillisecond)->Iterations(3)
KD_PART_BENCH(jant);
KD_PART_BENCH(egzoz);
KD_PART_BENCH(spoyler);
KD_PART_BENCH(ton);
KD_PART_BENCH(tarka);
KD_PART_BENCH(tyan);
KD_PART_BENCH(roof);
KD_PART_BENCH(guard);
KD_PART_BENCH(anten);
KD_PART_BENCH(decal);
KD_PART_BENCH(hood);
KD_PART_BENCH(detail);
KD_PART_BENCH(detailon);
KD_PART_BENCH(flag);
KD_PART_BENCH(driver);

void CarPartsAllMeshes(benchmark::State& state) {
    std::size_t tris = 0, items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CarMeshes::registerAll();
        state.ResumeTiming();
        tris = items = 0;
        for (const std::string& c : CarParts::categories())
            for (int i = 0; i < CarParts::count(c); ++i) {
                tris += buildItem(c, i);
                ++items;
            }
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["triangles"] = static_cast<double>(tris);
}
BENCHMARK(CarPartsAllMeshes)->Unit(benchmark::kMillisecond)->Iterations(3);

void CarPartsPage(benchmark::State& state, const char* category) {
    std::size_t tris = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CarMeshes::registerAll();
        state.ResumeTiming();
        tris = 0;
        for (int i = 1; i <= 12; ++i) tris += buildItem(category, i);
    }
    state.counters["triangles"] = static_cast<double>(tris);
}
BENCHMARK_CAPTURE(CarPartsPage, jant, "jant")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CarPartsPage, detail, "detail")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CarPartsPage, guard, "guard")->Unit(benchmark::kMillisecond);

void CarPartsTextures(benchmark::State& state) {
    std::vector<std::string> names;
    for (int i = 1; i <= kCoverTextures; ++i) names.push_back("cover_" + std::to_string(i));
    for (int i = 1; i <= kMudflapTextures; ++i) names.push_back("mudflap_" + std::to_string(i));
    for (int i = 1; i <= kFlagTextures; ++i) names.push_back("flag_" + std::to_string(i));
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TextureLibrary::clear();
        state.ResumeTiming();
        bytes = 0;
        for (const std::string& n : names) bytes += TextureLibrary::get(n)->byteCount();
    }
    state.counters["textures"] = static_cast<double>(names.size());
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["per_texture_ms"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(names.size()) * 1e-3,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(CarPartsTextures)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
