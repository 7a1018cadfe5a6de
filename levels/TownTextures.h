#pragma once
// The painted surfaces of the town, city and airport venues, made by code at first use and named
// in material data (the same way as the course's road paint, levels/TrackTextures.h):
//   "building_windows_low"    a 14 m facade, 4 windows across, 3 floors (the bottom one a shop
//                             front of wide panes)
//   "building_windows_mid"    4 windows across, 6 floors
//   "building_windows_tower"  a glass tower: 6 bays across, 16 floors of window bands
//   "airport_terminal_glass"  the terminal's 120 m front: 24 glass bays across, 2 floors
//   "town_crossing"           a zebra crossing: white bars across u on the road's asphalt
//   "runway_marks"            a 45 m runway across u: white edge lines, a dashed centre line
//                             (30 m dash, 30 m gap per repeat along v)
//   "runway_threshold"        the piano keys at a runway's end: bars along v across u
//   "airport_taxiway"         a 20 m taxiway across u: a yellow centre line, yellow edge lines
//   "airport_concrete"        apron concrete in 5 m slabs (one slab per repeat)
//   "hangar_door"             a hangar's sliding door: vertical panels, a dark seam between
// A box face shows its texture once (UVs 0..1 per face), so each facade texture is painted for
// the one template size that uses it; wall colours come from the material's tint (the walls are
// painted near white, the glass dark blue).
//
// Registered before main (scene data may name them from the first frame on).

#include <vector>

#include "levels/TrackTextures.h"

namespace kd {

/// Every painted town surface, in the order registered.
const std::vector<TrackTexture>& townTextures();

/// Registers each of them with TextureLibrary (again is harmless).
void registerTownTextures();

}  // namespace kd
