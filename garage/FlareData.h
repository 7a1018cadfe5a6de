#pragma once
// Head-light styles by item index (a data asset on the scene's "Data" object).

#include <vector>

#include "platform/scene/Component.h"
#include "platform/render/FlareStyle.h"

class FlareData : public kd::Component {
public:
    std::vector<kd::FlareRef> flares;  ///< one style per head-light item
};
