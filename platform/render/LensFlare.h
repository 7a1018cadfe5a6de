#pragma once
// A lens flare at its object (a head or fog light): the elements of its style drawn over the
// picture, additively, while the object is in front of the camera and inside the frame.
// Changing `flare` changes the look at once (the garage's head-light styles).

#include "platform/scene/Component.h"
#include "platform/core/Math.h"
#include "platform/render/FlareStyle.h"

namespace kd {

class LensFlare : public Component {
public:
    FlareRef flare;             ///< the style ("flare": "head_3")
    float brightness = 1;       ///< times the style's brightness; 0 hides it
    Color color{1, 1, 1, 1};    ///< tints every element
    float fadeDistance = 60;    ///< m: the flare shrinks to nothing at this distance
};

}  // namespace kd
