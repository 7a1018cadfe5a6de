#pragma once
// Fills the showroom up to a number of drawn objects and triangles with props round the
// turntable, and the canvas with rows of small widgets: the renderer's load test
// ("Showroom_perf").

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class ShowroomCrowd : public kd::Component {
public:
    int objects = 300;        ///< drawn objects in the scene after filling
    int triangles = 50000;    ///< triangles in the scene after filling (about)
    int widgets = 200;        ///< widgets added under `canvas`
    float innerRadius = 9;    ///< m, the first ring of props
    kd::Ref<kd::GameObject> canvas;

    void start() override;

    /// What the scene holds now: drawn objects and their triangles.
    static void count(int& objectCount, long long& triangleCount);
};
