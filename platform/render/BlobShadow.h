#pragma once
// A soft dark patch on the ground under its object (a car): the ground is found by a ray cast
// straight down from the object (skipping the object itself), or y = 0 when nothing is hit.
// The patch follows the object's heading and fades as the object rises above the ground.

#include "platform/scene/Component.h"
#include "platform/core/Math.h"

namespace kd {

class BlobShadow : public Component {
public:
    float width = 2.0f;        ///< m, across the object (its X)
    float length = 4.4f;       ///< m, along the object (its Z)
    float opacity = 0.6f;      ///< 0..1 darkness right under the object
    float maxHeight = 6;       ///< m above the ground where the shadow has faded out
    float castFrom = 0.5f;     ///< m above the object's origin the ray starts

    /// Finds the ground under the object now: the point hit (or on y = 0) and its normal.
    /// Returns false when the object is higher than `maxHeight` above it.
    bool ground(Vec3& point, Vec3& normal, float& height) const;
};

}  // namespace kd
