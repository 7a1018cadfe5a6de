#pragma once
// The picture of the on-screen steering wheel, drawn by code: a sporty three-spoke wheel with a
// leather rim, thumb grips, a red straight-ahead mark at the top and a badge on the hub. It is
// registered in the texture library as steer::kBuiltInPicture before main, and painted when it
// is first drawn, large enough to stay sharp on a phone's quarter-screen wheel.

#include "platform/core/Texture.h"

namespace SteerWheelPicture {

/// Pixels across (and down) the picture.
constexpr int kSize = 512;

/// Registers the picture's generator; calling it again changes nothing.
void install();
/// The picture, painted now (tests and tools; the game goes through the texture library).
kd::TextureRef paint();

}  // namespace SteerWheelPicture
