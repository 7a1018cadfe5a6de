#pragma once
// The one-time prize for chosen licence-plate texts: when the garage's plate editor closes, the
// menu passes the saved plate; a plate that is exactly one of `TargetPrizePlates` and has not won
// before is remembered under "_PrizeGivenPlate_" + the plate, and `PrizeMoneyGivenListeners` are
// called with `PrizeMoney` (the menu's `ActionGiveMoney` pays it). The prize itself touches no
// wallet.

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

class PlatePrize : public kd::Component {
public:
    static constexpr const char* Key_PrizeGivenPlate = "_PrizeGivenPlate_";

    std::vector<std::string> TargetPrizePlates;                ///< plates that win, case and all
    int PrizeMoney = 100;                                      ///< money units paid once a plate
    std::vector<kd::HandlerBinding> PrizeMoneyGivenListeners;  ///< called with PrizeMoney

    void ActionGivePrizeIfNecessary(const std::string& currentPlate);
};
