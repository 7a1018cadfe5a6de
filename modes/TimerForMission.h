#pragma once
// A clock that counts the seconds since the run started and shows them as a whole number.

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class Text;
}

class TimerForMission : public kd::Component {
public:
    float time = 0;               ///< s since the run started
    kd::Ref<kd::Text> timerText;  ///< shows `time` rounded to whole seconds

    void start() override;
    void update() override;
};
