#pragma once
// Fades the main camera's background through a list of colours, one fade of `speed` seconds
// each, round and round.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/core/Math.h"

class CamBackgraund : public kd::Component {
public:
    std::vector<kd::Color> m_Colors;
    float speed = 1;        ///< s per fade
    int index = 0;          ///< the colour faded from
    int nextIndex = 0;      ///< the colour faded to
    float startTime = 0;    ///< s of game time when the current fade began
    float progress = 0;     ///< 0..1 through the current fade

    void start() override;
    void update() override;
};
