#pragma once
// The painted surfaces of driving venues, made by code at first use and named in material data:
//   "road_lanes"   a 10 m two-lane road across u (white edge lines 0.3 m in, a dashed yellow
//                  centre line), 10 m of it along v: a 4 m dash, a 6 m gap
//   "road_kerb"    a kerb: red then white along v
//   "road_lot"     a car park's blue-grey asphalt
//   "road_bay"     one parking bay on that asphalt: white side lines at u = 0 and 1, the back
//                  line at v = 0 (a plane's +z edge), open at v = 1; a row of bays is a plane
//                  tiled across u
//   "prop_barrier" a red crash barrier face with a white band across its upper part
//   "prop_cone"    cone orange with the white band where the cone template's profile puts it
//   "piece_chequer" a finish line's black and white squares, 24 across u and 2 along v
//   "piece_hatch"  a fail zone's red and black stripes at 45 degrees
// Painting lines into the surface keeps a road piece, a kerb or a row of bays to one draw.
//
// Registered before main (scene data may name them from the first frame on).

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace kd {

struct TrackTexture {
    const char* name;
    int width, height;  ///< pixels
    /// The colour (r, g, b in 0..1) at texture coordinates (u, v) in 0..1 as meshes give them:
    /// v = 0 is where a plane's +z edge, a box face's top and a lathe profile's start are.
    std::function<Vec3(float u, float v)> texel;
};

/// Every painted surface, in the order registered.
const std::vector<TrackTexture>& trackTextures();

/// Registers each of them with TextureLibrary (again is harmless).
void registerTrackTextures();

}  // namespace kd
