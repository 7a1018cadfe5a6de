#include "levels/TrackTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/core/Texture.h"
#include "platform/render/TextureLibrary.h"

namespace kd {

namespace {

// Grain of asphalt: a hashed value per texel and per coarser block, 0..1.
float hash(int x, int y) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float grain(float u, float v, int size) {
    const int x = static_cast<int>(u * static_cast<float>(size)),
              y = static_cast<int>(v * static_cast<float>(size));
    return 0.6f * hash(x, y) + 0.4f * hash(x / 4 + 1000, y / 4 + 1000);
}

bool within(float t, float from, float to) {
    return t >= from && t < to;
}

const Vec3 kWhite{0.96f, 0.96f, 0.94f};
const Vec3 kYellow{1.0f, 0.78f, 0.08f};
const Vec3 kRed{0.9f, 0.12f, 0.1f};
const Vec3 kOrange{1.0f, 0.42f, 0.02f};
const Vec3 kBlack{0.05f, 0.05f, 0.06f};

Vec3 asphalt(float u, float v) {
    const float g = 0.2f + 0.12f * grain(u, v, 256);
    return {g, g, g * 1.04f};
}

Vec3 lotAsphalt(float u, float v) {
    const float g = grain(u, v, 128);
    return {0.2f + 0.08f * g, 0.25f + 0.09f * g, 0.36f + 0.1f * g};
}

// Across the 10 m road: edge lines from 0.3 to 0.5 m in from either side, the centre line 0.2 m.
Vec3 lanes(float u, float v) {
    if (within(u, 0.03f, 0.05f) || within(u, 0.95f, 0.97f)) return kWhite;
    if (within(u, 0.49f, 0.51f) && v < 0.4f) return kYellow;
    return asphalt(u, v);
}

Vec3 kerb(float, float v) {
    return v < 0.5f ? kRed : kWhite;
}

// A bay 3 m wide and 5.5 m deep: 0.15 m lines, half of each side line in this bay and half in
// its neighbour's, so a row tiles seamlessly.
Vec3 bay(float u, float v) {
    if (u < 0.025f || u >= 0.975f || v < 0.027f) return kWhite;
    return lotAsphalt(u, v);
}

Vec3 barrier(float, float v) {
    return within(v, 0.2f, 0.45f) ? kWhite : kRed;
}

// The cone template's profile runs 0.959 m from the centre of its base out, up the slant and in
// to the tip; 0.59..0.72 of that is the slant between 0.36 and 0.48 m high.
Vec3 cone(float, float v) {
    return within(v, 0.59f, 0.72f) ? kWhite : kOrange;
}

// A finish line 12 m across and 1 m deep in squares of 0.5 m: 24 along u, 2 along v.
Vec3 chequer(float u, float v) {
    const int x = std::min(static_cast<int>(u * 24), 23), y = std::min(static_cast<int>(v * 2), 1);
    return (x + y) % 2 == 0 ? kWhite : kBlack;
}

// A zone not to drive into: red and black stripes at 45 degrees, eight of each across.
Vec3 hatch(float u, float v) {
    const float t = (u + v) * 8;
    return t - std::floor(t) < 0.5f ? kRed : kBlack;
}

TextureRef paint(const TrackTexture& row) {
    // A mesh's v = 0 shows the picture's last row (pictures are stored top row first).
    return Texture::painted(row.width, row.height,
                            [texel = row.texel](float u, float v) { return texel(u, 1 - v); });
}

}  // namespace

const std::vector<TrackTexture>& trackTextures() {
    static const std::vector<TrackTexture> rows = {
        {"road_lanes", 256, 256, lanes},    {"road_kerb", 8, 64, kerb},
        {"road_lot", 128, 128, lotAsphalt}, {"road_bay", 128, 128, bay},
        {"prop_barrier", 8, 64, barrier},   {"prop_cone", 8, 128, cone},
        {"piece_chequer", 96, 8, chequer},  {"piece_hatch", 128, 128, hatch},
    };
    return rows;
}

void registerTrackTextures() {
    for (const TrackTexture& row : trackTextures())
        TextureLibrary::registerGenerator(row.name, [&row] { return paint(row); });
}

namespace {
const bool kRegistered = (registerTrackTextures(), true);
}  // namespace

}  // namespace kd
