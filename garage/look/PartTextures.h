#pragma once
// Generated textures of the car's dressing parts, registered in TextureLibrary by name at
// start-up (garage/look/LookContent.h) and made on first use: "cover_1".."cover_53" (body
// wraps: light patterns the paint colour multiplies), "mudflap_1".."mudflap_53", "flag_1".."flag_13" (the flags' cloths)
// and the finishes "part_carbon" (carbon weave), "part_burnt" (heat-coloured titanium) and
// "part_mesh" (a grille's mesh).

#include <string>

namespace kd {

/// Number of wraps and of mud flap designs (items 1..n of "cover" and "camurlukL").
constexpr int kCoverTextures = 53;
constexpr int kMudflapTextures = 53;
constexpr int kFlagTextures = 13;

/// A short English name of the design of item `index` of "cover" or "camurlukL" ("Tiger,
/// orange"); empty for anything else.
std::string partTextureName(const std::string& category, int index);

/// Registers every generator (LookContent does at start-up; calling again is harmless).
void registerPartTextures();

}  // namespace kd
