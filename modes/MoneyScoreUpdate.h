#pragma once
// The money-change display: hidden when the scene starts; `ActionGivenMoney` (fed by the menu's
// `ActionGiveMoney`) shows the amount for `Wait` seconds of game time, its picture green for a
// gain and red for nothing or a loss. A second amount within that time shows instead and starts
// the full time again. While the time scale is 0 the display stays.

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class Text;
class Image;
}  // namespace kd

class MoneyScoreUpdate : public kd::Component {
public:
    kd::Ref<kd::Text> Text;               ///< shows the amount ("N0": 2,500), optional
    kd::Ref<kd::Image> Image;             ///< takes the colour of the amount, optional
    float Wait = 1;                       ///< s of game time the amount stays
    kd::Color PositiveColor{0, 1, 0, 1};  ///< for an amount above 0
    kd::Color NegativeColor{1, 0, 0, 1};  ///< for 0 or below

    void start() override;
    void update() override;
    void ActionGivenMoney(int money);

    /// Seconds of game time until the display hides; below 0 when no hide timer runs.
    float hideIn() const { return hideIn_; }

private:
    float hideIn_ = -1;
};
