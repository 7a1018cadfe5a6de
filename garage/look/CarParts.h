#pragma once
// The catalogue of the car's dressing parts, for the garage and the level car: for every part
// category (named by its saved selection key) the number of items and, for one item, the pieces
// that show it on the car. A piece is a mesh of MeshLibrary drawn with a shared material, placed
// in the car's axes (see CarMeshes.h); rims are placed on one wheel instead (centred on its axle,
// outer face towards +x; left wheels turn the piece 180° about y). Item 0 is the stock part; an
// item may have no pieces at all (nothing fitted).
//
// Mesh categories: "jant" (rims), "egzoz" (exhausts), "spoyler", "ton" (front bumpers), "tarka"
// (rear bumpers), "tyan" (side skirts), "roof", "guard", "anten", "decal", "hood", "detail",
// "detailon", "flag", "driver".
// Texture categories: "cover" (body wraps, "_MainTex" of the paint) and "camurlukL" (mud flaps):
// `textureName` gives the TextureLibrary name of item i (empty for item 0: no texture).

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace kd {

struct PartPiece {
    std::string mesh;      ///< MeshLibrary name ("spoiler_5")
    std::string material;  ///< MaterialLibrary name ("mat" follows the body paint)
    Vec3 position{};       ///< metres, in the car's axes (rims: the wheel's)
    Vec3 euler{};          ///< degrees
};

class CarParts {
public:
    /// Every category, mesh ones first, in the order above.
    static const std::vector<std::string>& categories();
    /// Items of `category` (0 for an unknown one).
    static int count(const std::string& category);
    /// The pieces of item `index`; empty for an unknown category or index, or a bare item.
    static std::vector<PartPiece> pieces(const std::string& category, int index);
    /// Texture categories: the texture of item `index`; empty for item 0 and unknown ones.
    static std::string textureName(const std::string& category, int index);
    /// A short English name for the item ("Split 5-spoke", "Carbon duck tail"), for thumbnails'
    /// captions and logs; never empty for a valid index.
    static std::string itemName(const std::string& category, int index);
};

}  // namespace kd
