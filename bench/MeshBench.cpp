// Cost of procedural meshes. Meshes are built once, when a scene first draws them; the renderer
// asks every MeshFilter for its mesh each frame.
//
//   MeshBuildPart/NAME      one car part built from nothing (what the first draw of it costs)
//   MeshBuildWholeCar       every registered car part, once each
//   MeshRoundedBox/SEG      a 1 x 0.5 x 2 rounded box of SEG steps per quarter round
//   MeshExtrudeComb/N       extrusion of a concave profile of N points (ear clipping is O(N^2))
//   MeshArc/N               a 10 m wide quarter-turn road bend of N steps
//   MeshFilterLookup        MeshFilter::mesh() on an unchanged filter (per object, per frame)
//   MeshFilterShared/N      N filters of one description resolved for the first time

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "garage/look/CarMeshes.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshLibrary.h"

namespace {

using namespace kd;

void MeshBuildPart(benchmark::State& state, MeshRef (*build)()) {
    std::size_t tris = 0;
    for (auto _ : state) {
        MeshRef m = build();
        tris = m->triangleCount();
        benchmark::DoNotOptimize(m);
    }
    state.counters["triangles"] = static_cast<double>(tris);
}
BENCHMARK_CAPTURE(MeshBuildPart, saloon_body, &CarMeshes::body)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MeshBuildPart, saloon_cabin, &CarMeshes::cabin)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MeshBuildPart, saloon_interior, &CarMeshes::interior)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MeshBuildPart, tyre, &CarMeshes::tyre)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(
    MeshBuildPart, rim_0, +[] { return CarMeshes::rim(CarMeshes::rimStyles()[0]); })
    ->Unit(benchmark::kMicrosecond);

void MeshBuildWholeCar(benchmark::State& state) {
    const std::vector<std::string> names = MeshLibrary::names();
    std::size_t tris = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const std::string& n : names)
            MeshLibrary::add(n, [] { return MeshRef(); });  // forget built meshes
        CarMeshes::registerAll();
        state.ResumeTiming();
        tris = 0;
        for (const std::string& n : names) tris += MeshLibrary::get(n)->triangleCount();
    }
    state.counters["parts"] = static_cast<double>(names.size());
    state.counters["triangles"] = static_cast<double>(tris);
}
BENCHMARK(MeshBuildWholeCar)->Unit(benchmark::kMillisecond);

void MeshRoundedBox(benchmark::State& state) {
    const int seg = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(MeshBuilder::roundedBox({1, 0.5f, 2}, 0.1f, seg));
}
BENCHMARK(MeshRoundedBox)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

void MeshExtrudeComb(benchmark::State& state) {
    const int teeth = static_cast<int>(state.range(0)) / 4;
    std::vector<Vec2> p = {{0, 0}, {static_cast<float>(teeth * 2), 0}};
    for (int i = teeth; i > 0; --i) {
        const float x = static_cast<float>(i * 2);
        p.insert(p.end(), {{x, 2}, {x - 1, 2}, {x - 1, 1}, {x - 2, 1}});
    }
    for (auto _ : state) benchmark::DoNotOptimize(MeshBuilder::extrude(p, 1));
    state.counters["points"] = static_cast<double>(p.size());
}
BENCHMARK(MeshExtrudeComb)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

// A road bend's surface: a quarter turn in `range(0)` steps (the test track's bends use 20 to 50).
void MeshArc(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(MeshBuilder::arc(45, 55, 90, steps));
}
BENCHMARK(MeshArc)->Arg(32)->Arg(256)->Unit(benchmark::kMicrosecond);

void MeshFilterLookup(benchmark::State& state) {
    MeshFilter f;
    f.shape = "roundedBox";
    f.size = {1, 2, 3};
    f.radius = 0.2f;
    MeshRef first = f.mesh();
    for (auto _ : state) benchmark::DoNotOptimize(f.mesh());
}
BENCHMARK(MeshFilterLookup);

void MeshFilterShared(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<MeshFilter>> filters;
        for (int i = 0; i < n; ++i) {
            filters.push_back(std::make_unique<MeshFilter>());
            filters.back()->size = {0.7f, 0.7f, 0.7f};
        }
        state.ResumeTiming();
        for (auto& f : filters) benchmark::DoNotOptimize(f->mesh());
        state.PauseTiming();
        filters.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(MeshFilterShared)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
