#pragma once
// The showroom's buttons: repaint the shared body material `mat` (every part painted with it
// follows) and step the head lights through the built-in flare styles.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/render/LensFlare.h"

class ShowroomControls : public kd::Component {
public:
    std::vector<kd::Ref<kd::LensFlare>> flares;  ///< the head lights' flares
    int colorIndex = 0;                          ///< the paint shown now
    int flareIndex = 0;                          ///< the head-light style shown now

    void NextColor();
    void NextFlare();
};
