#pragma once
// Plays the engine note of a pressed engine-sound item once, so the player hears it before buying.

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class AudioSource;
}
class DataEngine;

class EngineMenu : public kd::Component {
public:
    kd::Ref<DataEngine> dataEngine;
    kd::Ref<kd::AudioSource> engineSource;  ///< the source on this object, found at start

    void start() override;
    /// Entry i of the engine list becomes the source's clip and plays once, over earlier ones.
    void PlayEngines(int i);
};
