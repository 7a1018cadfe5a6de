#pragma once
// The money-change display: hidden when the scene starts; `ActionGivenMoney` (fed by the menu's
// `ActionGiveMoney`) shows the amount for `Wait` seconds of game time, its picture green for a
// gain and red for nothing or a loss. A second amount within that time shows instead and starts
// the full time again. While the time scale is 0 the display stays.
//
// As a toast it pops in (a quick overshooting scale) and fades out over its last `FadeSeconds`.
// With a `Balance` and a `Counter` it also counts the balance up: for `CountSeconds` of real time
// the counter, drawn in the balance's place while the balance itself is hidden, rolls from the
// old balance to the new one; then the balance shows again. The balance's text holds the new
// value all along. A gain plays `SoundClip` on `Sound`.

#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class AudioSource;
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
    std::string GainPrefix;               ///< written before a gain's amount ("+")
    float PopSeconds = 0;                 ///< s of real time the pop-in takes; 0: no pop
    float FadeSeconds = 0;                ///< s before hiding over which it fades; 0: no fade
    kd::Ref<kd::Text> Balance;            ///< the balance counted up, optional
    kd::Ref<kd::Text> Counter;            ///< the rolling number shown in its place, optional
    float CountSeconds = 0.8f;            ///< s of real time the count-up takes
    kd::Ref<kd::AudioSource> Sound;       ///< plays SoundClip for a gain, optional
    std::string SoundClip = "ui_coin";

    void start() override;
    void update() override;
    /// A display hidden mid-count shows the balance at once.
    void onDisable() override;
    void ActionGivenMoney(int money);

    /// Seconds of game time until the display hides; below 0 when no hide timer runs.
    float hideIn() const { return hideIn_; }
    /// True while the balance counts up.
    bool counting() const { return countLeft_ > 0; }
    /// The number the counter shows now.
    long long counterValue() const;

private:
    void animate(float realDt);
    void endCount();

    float hideIn_ = -1;
    float popAge_ = 0;           // s since the amount showed
    float countLeft_ = 0;        // s of the count-up left
    long long countFrom_ = 0, countTo_ = 0;
    kd::Color textColor_{1, 1, 1, 1};
    bool textColorRead_ = false;
};
