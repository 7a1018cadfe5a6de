#pragma once
// The level spawner of the Free_0 and Free_1 scenes, which serve the checkpoint and the career
// levels: the mode flags of Menu decide which manager runs and which level is made.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class Camera;
class GameObject;
}  // namespace kd

class level_secimi : public kd::Component {
public:
    std::string lvl_checkpoint = "cp";   ///< the checkpoint levels' record file
    std::string lvl_career = "career";   ///< the career levels' record file
    kd::Ref<kd::GameObject> cp_icon;     ///< the checkpoint marker template
    kd::Ref<kd::GameObject> spawner;     ///< switched on for career levels
    kd::Ref<kd::GameObject> gameManager_cp, gameManager_career;
    kd::Ref<kd::Camera> cam;  ///< the play camera; the main camera when empty

    void onCreate() override;
};
