#pragma once
// The loading panel's tip: one of the tips, drawn at random when the panel first shows.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class Text;
}

class LoadingMassages : public kd::Component {
public:
    std::vector<kd::Ref<kd::Text>> massageText;  ///< the nine tips, all inactive as authored

    void onCreate() override;
    /// The tip drawn, 0..8 (-1 before the panel first showed).
    int drawn() const { return rnd; }

private:
    int rnd = -1;
    friend struct LoadingMassagesAccess;
};
