#pragma once
// A picture in memory: 8-bit RGBA pixels, shared between the widgets, materials and downloads
// that show it. The renderer uploads it and uploads again when `version` changes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace kd {

struct Texture {
    std::string name;                ///< for logs and scripts; may be empty
    int width = 0;                   ///< pixels
    int height = 0;                  ///< pixels
    std::vector<std::uint8_t> rgba;  ///< width * height * 4 bytes, first row at the top
    std::uint64_t version = 0;       ///< bump after changing pixels
    /// Pixels made on first need: a generated picture that a scene names but may never show
    /// (the garage's wraps and mud flaps) sets its size and this instead of `rgba`. Whoever reads
    /// `rgba` of a texture that may be generated calls `ensurePixels()` first (the renderer does).
    std::function<void(Texture&)> fill;
    /// How to make `rgba` again, on a picture whose owner can paint it anew (the sprite atlas):
    /// once the renderer has it in GPU memory it lets the pixels go and sets `fill` to this, so
    /// a change or a new GL context (which uploads again) gets them back through ensurePixels().
    std::function<void(Texture&)> refill;

    /// Runs a pending `fill` once; afterwards `rgba` holds the picture.
    void ensurePixels() {
        if (!fill) return;
        std::function<void(Texture&)> f = std::move(fill);
        fill = nullptr;
        f(*this);
    }
    bool empty() const { return width <= 0 || height <= 0; }
    std::size_t byteCount() const { return rgba.size(); }
    void touch() { ++version; }

    /// An opaque texture of `w` x `h` pixels whose colour (0..1 a channel) at (u, v) comes from
    /// `colour`, sampled at pixel centres with v = 0 at the picture's top row. Painted on first
    /// need (`fill`), so a scene that names it but never shows it pays nothing.
    static std::shared_ptr<Texture> painted(int w, int h, std::function<Vec3(float u, float v)> colour);

    /// A texture of `w` x `h` pixels filled with one colour (bytes 0-255).
    static std::shared_ptr<Texture> solid(int w, int h, std::uint8_t r, std::uint8_t g,
                                          std::uint8_t b, std::uint8_t a = 255) {
        auto t = std::make_shared<Texture>();
        t->width = w;
        t->height = h;
        t->rgba.resize(static_cast<std::size_t>(w > 0 ? w : 0) * (h > 0 ? h : 0) * 4);
        for (std::size_t i = 0; i + 3 < t->rgba.size(); i += 4) {
            t->rgba[i] = r;
            t->rgba[i + 1] = g;
            t->rgba[i + 2] = b;
            t->rgba[i + 3] = a;
        }
        return t;
    }
};

using TextureRef = std::shared_ptr<Texture>;

}  // namespace kd
