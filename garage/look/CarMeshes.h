#pragma once
// The saloon car's parts as procedural meshes, registered in MeshLibrary by name. Every part is
// built in the car's own axes (metres; origin at the centre of the lower body, which is 1.8 wide,
// 0.7 high and 4.1 long; wheels of radius 0.33 at x = ±0.78, y = -0.3, z = ±1.35), so a part
// object placed at the car's origin shows it in place. Variants come from small tables, one row
// per item:
//
//   "saloon_body", "saloon_cabin" (roof and pillars), "saloon_glass", "saloon_interior" (seats,
//   dashboard, steering wheel), "saloon_grille" (dark openings), "saloon_trim" (chrome details),
//   "lamp_front", "lamp_rear", "plate" (one plate, centred), "neon_glow", "mudguard", "driver_0"..,
//   "tyre" and "rim_0".. (one wheel centred on its axle, axle along x, outer face towards +x),
//   "bumper_front_0".., "bumper_rear_0".. (with "bumper_front_<i>_trim": their dark openings),
//   "spoiler_0".., "roof_0"..; the dressing parts of CarParts ("exhaust_<i>", "skirt_<i>",
//   "guard_<i>", "antenna_<i>", "decal_<i>", "hood_<i>", "detail_<i>", "front_detail_<i>",
//   "flag_<i>", "driver_body_<i>"...) are registered by registerParts (PartMeshes.cpp).
//
// Index 0 of every list is the stock part.

#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace kd {

/// One rim design.
struct RimStyle {
    int spokes = 5;            ///< number of spokes (0: a solid dished disc)
    float spokeWidth = 0.04f;  ///< metres at the hub
    float dish = 0.03f;        ///< how far the spokes sink from the outer lip, metres
    float hubRadius = 0.06f;   ///< metres
    bool split = false;        ///< each spoke doubled into a V
    float twist = 0;           ///< degrees the spoke turns from hub to lip
    float lip = 0;             ///< width of a flat stepped outer lip the spokes stop short of, m
    int kind = 0;              ///< 0 spokes, 1 solid disc with vents, 2 turbine disc, 3 lattice
    bool beadlock = false;     ///< a bolted ring round the lip
};

/// One bumper design (front or rear).
struct BumperStyle {
    float height = 0.30f;  ///< metres
    float depth = 0.22f;   ///< metres, front to back
    float lip = 0;         ///< splitter or diffuser reach, metres (0: none)
    int fins = 0;          ///< vertical fins in the lower opening
    float intake = 0;      ///< size of the corner intakes, metres (0: none)
    int slats = 0;         ///< horizontal bars across the lower opening (dark trim)
    float round = 0.08f;   ///< corner radius, metres
    bool mesh = false;     ///< a dark mesh panel in the lower opening
};

/// One spoiler design.
struct SpoilerStyle {
    float height = 0;     ///< metres from the boot lid to the wing (0: a lip on the lid)
    float chord = 0.12f;  ///< metres, front to back
    float width = 1.5f;   ///< metres
    float angle = 8;      ///< degrees the wing's trailing edge rises
    bool endPlates = false;
    int decks = 1;          ///< wings stacked (2: a second, smaller element above)
    bool duckTail = false;  ///< a raised tail moulded into the boot lid instead of a wing
    bool swanNeck = false;  ///< posts hang the wing from above (curved uprights)
    float postX = 0.5f;     ///< the posts' distance from the centre line, metres
};

class CarMeshes {
public:
    /// Adds every part to MeshLibrary (a provider LookContent installs: run on the library's first
    /// use).
    static void registerAll();

    static const std::vector<RimStyle>& rimStyles();
    static const std::vector<BumperStyle>& frontBumperStyles();
    static const std::vector<BumperStyle>& rearBumperStyles();
    static const std::vector<SpoilerStyle>& spoilerStyles();

    static MeshRef body();
    static MeshRef cabin();
    static MeshRef glass();
    static MeshRef interior();
    static MeshRef grille();
    static MeshRef trim();
    static MeshRef frontLamps();
    static MeshRef rearLamps();
    static MeshRef plate();
    static MeshRef neonGlow();
    static MeshRef mudguard();
    static MeshRef driver(int index);
    static MeshRef tyre();
    static MeshRef rim(const RimStyle& style);
    static MeshRef frontBumper(const BumperStyle& style);
    static MeshRef rearBumper(const BumperStyle& style);
    static MeshRef spoiler(const SpoilerStyle& style);
    static MeshRef roof(int index);
    /// The dark openings of a bumper (fins, intakes, slats, mesh); empty when it has none.
    static MeshRef bumperTrim(const BumperStyle& style, float dir);

    /// Registers the dressing parts of CarParts (exhausts, skirts, roof parts, guards, antennas,
    /// decals, hoods, details, front details, flags, drivers' pieces); PartMeshes.cpp.
    static void registerParts();

    /// Half the body's width at height `y` and length `z` (the body narrows to its nose, tail and
    /// shoulders); parts that sit on the body use it.
    static float bodyHalfWidth(float y, float z);
    /// Half the glasshouse's width at height `y`.
    static float cabinHalfWidth(float y);
};

}  // namespace kd
