#pragma once
// Engine-sound clips by item index (a data asset on the scene's "Data" object).

#include <string>
#include <vector>

#include "platform/scene/Component.h"

class DataEngine : public kd::Component {
public:
    std::vector<std::string> engines;  ///< clip names ("engine_0" ..), one per engine item
};
