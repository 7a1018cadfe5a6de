#pragma once
// A textured quad at its object: facing the camera (a light's glow) or lying in the object's
// XY plane. Additive sprites add their light to what is behind them and ignore fog's light.

#include "platform/scene/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Texture.h"

namespace kd {

class SpriteRenderer : public Component {
public:
    TextureRef sprite;            ///< by TextureLibrary name ("glow"); empty draws a plain quad
    Color color{1, 1, 1, 1};      ///< multiplies the texture; HeadlightControl sets it
    float width = 1;              ///< m, times the object's scale
    float height = 1;             ///< m
    bool billboard = true;        ///< face the camera; false: the object's XY plane
    bool additive = true;         ///< add light (glows); false: alpha blending
};

}  // namespace kd
