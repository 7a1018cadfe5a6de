#pragma once
// Horn clips by item index (a data asset on the scene's "Data" object).

#include <string>
#include <vector>

#include "platform/scene/Component.h"

class DataHorn : public kd::Component {
public:
    std::vector<std::string> horns;  ///< clip names ("horn_0" ..), one per horn item
};
