#pragma once
// Plays the horn of a pressed horn item once, so the player hears it before buying.

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class AudioSource;
}
class DataHorn;

class HornMenu : public kd::Component {
public:
    kd::Ref<DataHorn> dataHorn;
    kd::Ref<kd::AudioSource> hornSource;  ///< the source on this object, found at start

    void start() override;
    /// Entry i of the horn list becomes the source's clip and plays once, over earlier ones.
    void PlayHorns(int i);
};
