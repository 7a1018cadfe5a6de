// Uploading a changed picture the size of the sprite atlas (1088 x 1768, mipmapped) in a hidden
// window: its rows flipped a band at a time into the storage it already has, its smaller levels
// made on the CPU, finished on the GPU. This is what a frame pays when a sprite is first drawn.
// Skipped when no window can be opened (no DISPLAY).

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "bench/BenchWindow.h"
#include "platform/core/Log.h"
#include "platform/core/Texture.h"
#include "platform/window/GlTextures.h"
#include "platform/window/GlWindow.h"

namespace {

using namespace kd;

void TextureUploadAtlasSize(benchmark::State& state) {
    Log::setEcho(false);
    std::unique_ptr<GlWindow> window = bench::openBenchWindow();
    if (!window) {
        state.SkipWithError("no window (set DISPLAY)");
        return;
    }
    auto t = Texture::solid(1088, 1768, 255, 255, 255, 0);
    for (std::size_t i = 0; i < t->rgba.size(); i += 97) t->rgba[i] = static_cast<std::uint8_t>(i);
    GlTextures::get(t);  // storage made outside the timing
    glFinish();
    for (auto _ : state) {
        t->touch();
        benchmark::DoNotOptimize(GlTextures::get(t));
        glFinish();
    }
    GlTextures::clear();
    window.reset();
    Log::setEcho(true);
}
BENCHMARK(TextureUploadAtlasSize)->Unit(benchmark::kMillisecond);

}  // namespace
