#include "levels/TownTextures.h"

#include <cmath>
#include <cstdint>

#include "platform/core/Texture.h"
#include "platform/render/TextureLibrary.h"

namespace kd {

namespace {

float frac(float t) {
    return t - std::floor(t);
}

bool within(float t, float from, float to) {
    return t >= from && t < to;
}

// Fine grain so flat colours do not look like plastic: a hashed value per texel, 0..1.
float grain(float u, float v, int size) {
    const std::uint32_t x = static_cast<std::uint32_t>(u * static_cast<float>(size)),
                        y = static_cast<std::uint32_t>(v * static_cast<float>(size));
    std::uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

const Vec3 kWall{0.92f, 0.9f, 0.86f};
const Vec3 kFrame{0.55f, 0.55f, 0.56f};
const Vec3 kWhite{0.96f, 0.96f, 0.94f};
const Vec3 kYellow{1.0f, 0.78f, 0.08f};

// Glass: dark blue, lighter towards the top of a pane as if the sky showed in it.
Vec3 glass(float inPane) {
    const float sky = 0.12f * (1 - inPane);
    return {0.16f + sky, 0.24f + sky, 0.36f + sky};
}

Vec3 asphalt(float u, float v) {
    const float g = 0.22f + 0.1f * grain(u, v, 128);
    return {g, g, g * 1.04f};
}

// A facade of `cols` windows across and `floors` floors; v = 0 is the top of the face. With
// `shopFront` the bottom floor holds wide panes on a dark frame instead of windows.
Vec3 facade(float u, float v, int cols, int floors, bool shopFront) {
    const float fv = v * static_cast<float>(floors);
    const int floor = static_cast<int>(fv);
    const float inFloor = frac(fv);
    if (shopFront && floor == floors - 1) {
        const float inBay = frac(u * static_cast<float>(cols) / 2);
        if (within(inFloor, 0.2f, 0.85f) && within(inBay, 0.06f, 0.94f))
            return glass((inFloor - 0.2f) / 0.65f);
        return within(inFloor, 0.1f, 0.2f) ? Vec3{0.2f, 0.2f, 0.22f} : kFrame;
    }
    const float inCol = frac(u * static_cast<float>(cols));
    if (within(inCol, 0.22f, 0.78f) && within(inFloor, 0.25f, 0.8f))
        return glass((inFloor - 0.25f) / 0.55f);
    if (within(inCol, 0.18f, 0.82f) && within(inFloor, 0.8f, 0.86f)) return kFrame;  // sill
    const float g = 0.03f * grain(u, v, 64);
    return {kWall.x - g, kWall.y - g, kWall.z - g};
}

Vec3 lowFacade(float u, float v) {
    return facade(u, v, 4, 3, true);
}

Vec3 midFacade(float u, float v) {
    return facade(u, v, 4, 6, false);
}

// A curtain wall: thin light mullions between bays, a spandrel band under each window band.
Vec3 towerFacade(float u, float v) {
    const float inBay = frac(u * 6), inFloor = frac(v * 16);
    if (inBay < 0.06f) return kFrame;
    if (inFloor < 0.22f) return {0.78f, 0.8f, 0.82f};
    return glass((inFloor - 0.22f) / 0.78f);
}

// The terminal's glass front: 24 bays across, two floors, a white floor band between them.
Vec3 terminalGlass(float u, float v) {
    const float inBay = frac(u * 24), inFloor = frac(v * 2);
    if (inBay < 0.04f) return kFrame;
    if (inFloor < 0.12f) return {0.86f, 0.87f, 0.9f};
    return glass((inFloor - 0.12f) / 0.88f);
}

// Eight bars across the 10 m road, 0.6 m wide with 0.6 m between them, clear of the edge lines.
Vec3 crossing(float u, float v) {
    if (within(u, 0.06f, 0.94f) && frac((u - 0.06f) / 0.11f) < 0.5f) return kWhite;
    return asphalt(u, v);
}

// 45 m across: edge lines 0.9 m wide, 0.5 m in; the centre dash 0.9 m wide on the first half.
Vec3 runway(float u, float v) {
    if (within(u, 0.011f, 0.031f) || within(u, 0.969f, 0.989f)) return kWhite;
    if (within(u, 0.49f, 0.51f) && v < 0.5f) return kWhite;
    return asphalt(u, v);
}

// Twelve keys across the runway, each 1.8 m wide with 1.8 m between.
Vec3 threshold(float u, float v) {
    if (within(u, 0.05f, 0.95f) && frac((u - 0.05f) / 0.075f) < 0.5f && within(v, 0.1f, 0.9f))
        return kWhite;
    return asphalt(u, v);
}

// 20 m across: a yellow centre line 0.3 m wide, yellow edge lines 0.3 m wide 0.5 m in.
Vec3 taxiway(float u, float v) {
    if (within(u, 0.4925f, 0.5075f) || within(u, 0.025f, 0.04f) || within(u, 0.96f, 0.975f))
        return kYellow;
    return asphalt(u, v);
}

Vec3 concrete(float u, float v) {
    if (u < 0.02f || v < 0.02f) return {0.5f, 0.5f, 0.48f};  // the joint between slabs
    const float g = 0.72f + 0.06f * grain(u, v, 64);
    return {g, g, g * 0.97f};
}

// Six door panels across, each with a dark seam and a row of small windows near the top.
Vec3 hangarDoor(float u, float v) {
    const float inPanel = frac(u * 6);
    if (inPanel < 0.03f) return {0.18f, 0.19f, 0.2f};
    if (within(v, 0.08f, 0.16f) && within(frac(u * 24), 0.2f, 0.8f)) return glass(0.5f);
    const float rib = frac(u * 48) < 0.5f ? 0.02f : 0;
    return {0.8f - rib, 0.82f - rib, 0.84f - rib};
}

TextureRef paint(const TrackTexture& row) {
    // A mesh's v = 0 shows the picture's last row (pictures are stored top row first).
    return Texture::painted(row.width, row.height,
                            [texel = row.texel](float u, float v) { return texel(u, 1 - v); });
}

}  // namespace

const std::vector<TrackTexture>& townTextures() {
    static const std::vector<TrackTexture> rows = {
        {"building_windows_low", 128, 128, lowFacade},
        {"building_windows_mid", 128, 256, midFacade},
        {"building_windows_tower", 128, 512, towerFacade},
        {"airport_terminal_glass", 512, 64, terminalGlass},
        {"town_crossing", 256, 16, crossing},
        {"runway_marks", 512, 64, runway},
        {"runway_threshold", 512, 32, threshold},
        {"airport_taxiway", 256, 32, taxiway},
        {"airport_concrete", 64, 64, concrete},
        {"hangar_door", 256, 128, hangarDoor},
    };
    return rows;
}

void registerTownTextures() {
    for (const TrackTexture& row : townTextures())
        TextureLibrary::registerGenerator(row.name, [&row] { return paint(row); });
}

namespace {
const bool kRegistered = (registerTownTextures(), true);
}  // namespace

}  // namespace kd
