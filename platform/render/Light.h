#pragma once
// A light: the sun (directional, shining along its object's +Z), or a point or spot light (head
// and fog lights) that fades to nothing at `range`. A spot light shines along +Z in a cone of
// `spotAngle` degrees (the full angle).

#include "platform/scene/Component.h"
#include "platform/core/Math.h"

namespace kd {

enum class LightType { Directional = 0, Point = 1, Spot = 2 };

class Light : public Component {
public:
    int type = 1;            ///< LightType: 0 directional, 1 point, 2 spot ("lightType" in data)
    Color color{1, 1, 1, 1};
    float intensity = 1;     ///< 0..8
    float range = 10;        ///< m, point and spot lights
    float spotAngle = 30;    ///< degrees, full cone angle of a spot light, 1..179

    /// The type, with an out-of-range value read as a point light (warned once per light).
    LightType kind() const;
    /// The colour times intensity, as the shaders add it.
    Vec3 radiance() const { return Vec3{color.r, color.g, color.b} * intensity; }

private:
    mutable bool warned_ = false;
};

}  // namespace kd
