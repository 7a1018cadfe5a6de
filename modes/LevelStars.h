#pragma once
// A level button's result picture for the lists that save one result per level (done or not):
// when the list starts it reads the saved result of the button's level under the list's own
// prefix and shows that element of `starTex` on `theImage`.
//
// The key is the list's own prefix followed by the level index (number - 1), the key the list's
// level manager writes; "p_" followed by the number would show the next parking level's result.

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class Image;
}

class LevelStars : public kd::Component {
public:
    kd::Ref<kd::Image> theImage;       ///< the image showing the result (set in the scene)
    std::string lvl;                   ///< the saved key read
    std::string levelName;             ///< the parent button's name, its level number
    std::vector<std::string> starTex;  ///< pictures by saved value: 0 not done, 1 done
    int i = 0;                         ///< the number read from the name (0 when it is none)
    int str_i = 0;                     ///< the saved value read
    std::string prefix = "p_";         ///< the list's result key prefix ("lap_")

    void start() override;
};
