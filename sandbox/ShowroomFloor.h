#pragma once
// A flat floor made of many small squares, so that per-vertex lights (head lights, lamps) light
// it in pools rather than not at all. Sets the mesh of the MeshRenderer on its object.

#include "platform/scene/Component.h"

class ShowroomFloor : public kd::Component {
public:
    float size = 60;    ///< m along x and z, centred on the object
    int cells = 40;     ///< squares along each side, 1..200
    float tiling = 15;  ///< texture repeats along each side

    void onCreate() override;
};
