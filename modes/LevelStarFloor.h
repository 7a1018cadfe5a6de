#pragma once
// A multi-storey parking level: a level button's result picture. When the list starts it reads the
// saved result of the button's level ("pf_" + the level index, the button's number - 1) and shows
// that element of `starTex` on the image of its own object.

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class Image;
}

class LevelStarFloor : public kd::Component {
public:
    kd::Ref<kd::Image> theImage;       ///< the image showing the result (its own object's)
    std::string levelName;             ///< the parent button's name, its level number N
    std::string lvl;                   ///< the saved key read
    std::vector<std::string> starTex;  ///< pictures by saved value: 0 not done, then 1..3 stars
    int i = 0;                         ///< the level index, N - 1

    void start() override;
};
