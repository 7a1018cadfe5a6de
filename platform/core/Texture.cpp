/*
 * Builds textures whose pixels are computed from a colour function when ensurePixels() runs the
 * stored fill, not at creation.
 */
#include "platform/core/Texture.h"

#include <algorithm>
#include <cmath>

namespace kd {

std::shared_ptr<Texture> Texture::painted(int w, int h, std::function<Vec3(float u, float v)> colour) {
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->fill = [colour = std::move(colour)](Texture& tex) {
        auto toByte = [](float c) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
        };
        // Negative sizes count as 0, giving an empty buffer and no colour calls.
        const int w = std::max(tex.width, 0), h = std::max(tex.height, 0);
        tex.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        std::size_t i = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x, i += 4) {
                // Half a pixel is added to sample centres: a width of 4 gives u = 0.125, 0.375,
                // 0.625, 0.875.
                const Vec3 c = colour((static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                                      (static_cast<float>(y) + 0.5f) / static_cast<float>(h));
                tex.rgba[i] = toByte(c.x);
                tex.rgba[i + 1] = toByte(c.y);
                tex.rgba[i + 2] = toByte(c.z);
                tex.rgba[i + 3] = 255;
            }
        tex.touch();
    };
    return t;
}

}  // namespace kd
