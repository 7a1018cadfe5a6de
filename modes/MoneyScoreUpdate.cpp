/*
 * Shows a money change and can roll a counter to the new balance. ActionGivenMoney sets up both
 * and update carries them on with two clocks: hideIn_ runs down in game time, the pop and the
 * count in real time. A negative hideIn_ means no hide timer, and a countLeft_ of 0 or less means
 * no count. The wallet must already hold the change when ActionGivenMoney is called, because the
 * old balance is worked out from the new one.
 */
#include "modes/MoneyScoreUpdate.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "state/Utilities.h"
#include "platform/core/GameTime.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/NumberFormat.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void MoneyScoreUpdate::start() {
    // Shown again by the first amount; a display the amount showed before its start stays.
    if (hideIn_ < 0) gameObject().setActive(false);
}

void MoneyScoreUpdate::update() {
    // Comes before the hide check, so a count moves on even when no hide timer runs.
    animate(kd::Time::unscaledDeltaTime());
    if (hideIn_ < 0) return;
    hideIn_ -= kd::Time::deltaTime();
    if (hideIn_ > 0) return;
    hideIn_ = -1;
    gameObject().setActive(false);
}

void MoneyScoreUpdate::onDisable() {
    // A count cut off here would otherwise leave the balance's text disabled and the counter in
    // its place.
    if (countLeft_ > 0) endCount();
}

long long MoneyScoreUpdate::counterValue() const {
    if (countLeft_ <= 0 || CountSeconds <= 0) return countTo_;
    // u is the share of the count that has passed. With CountSeconds 0.8 and 0.4 left, u is 0.5
    // and e is 0.875, so a count from 1,000 to 2,000 stands at 1,875.
    const float u = 1 - countLeft_ / CountSeconds;
    const float e = 1 - (1 - u) * (1 - u) * (1 - u);  // ease out: fast at first, settling
    return countFrom_ + std::llround(static_cast<double>(countTo_ - countFrom_) * e);
}

void MoneyScoreUpdate::endCount() {
    countLeft_ = 0;
    if (kd::Text* c = Counter.get()) {
        c->text = kd::NumberFormat::formatN0(static_cast<int>(countTo_));
        c->gameObject().setActive(false);
    }
    if (kd::Text* b = Balance.get()) b->setEnabled(true);
}

void MoneyScoreUpdate::animate(float dt) {
    // The count-up runs on its own: the display may hide before it ends.
    if (countLeft_ > 0) {
        countLeft_ -= dt;
        if (countLeft_ <= 0)
            endCount();
        else if (kd::Text* c = Counter.get())
            c->text = kd::NumberFormat::formatN0(static_cast<int>(counterValue()));
    }
    if (hideIn_ < 0) return;
    popAge_ += dt;
    float scale = 1;
    if (PopSeconds > 0 && popAge_ < PopSeconds) {
        // Overshoots to about 1.1 and settles (an ease-out-back).
        const float u = popAge_ / PopSeconds - 1, k = 1.7f;
        // The scale is 0 at u = -1, about 1.09 halfway at u = -0.5 and exactly 1 at u = 0; max
        // keeps rounding from taking it below 0.
        scale = std::max(0.0f, 1 + (k + 1) * u * u * u + k * u * u);
    }
    gameObject().transform().setLocalScale({scale, scale, 1});
    float alpha = 1;
    // The fade follows the hide timer, so it halts with game time: with FadeSeconds 0.5 and 0.25 s
    // left, alpha is 0.5.
    if (FadeSeconds > 0 && hideIn_ < FadeSeconds) alpha = std::clamp(hideIn_ / FadeSeconds, 0.0f, 1.0f);
    if (kd::Image* i = Image.get()) i->color.a = alpha;
    if (kd::Text* t = Text.get()) {
        // The text's own alpha is read once, before the first fade changes it; a later reading
        // would take a faded value as the full one.
        if (!textColorRead_) textColor_ = t->color, textColorRead_ = true;
        t->color.a = textColor_.a * alpha;
    }
}

void MoneyScoreUpdate::ActionGivenMoney(int money) {
    gameObject().setActive(true);
    if (kd::Image* i = Image.get()) i->color = money > 0 ? PositiveColor : NegativeColor;
    if (kd::Text* t = Text.get())
        t->text = (money > 0 ? GainPrefix : std::string()) + kd::NumberFormat::formatN0(money);
    popAge_ = 0;
    if (money > 0)
        if (kd::AudioSource* s = Sound.get()) s->playOneShot(SoundClip);
    // The count starts where the counter stands (a second gain mid-count rolls on from there).
    if (Balance && Counter && CountSeconds > 0 && money != 0) {
        const long long to = Utilities::GetMoney();
        // With 1,500 in the wallet after a gain of 500, a fresh count starts at 1,000.
        // counterValue() still needs the old countTo_ and countLeft_, so it is read before both
        // are replaced.
        countFrom_ = countLeft_ > 0 ? counterValue() : to - money;
        countTo_ = to;
        countLeft_ = CountSeconds;
        Balance->setEnabled(false);
        Counter->gameObject().setActive(true);
        Counter->text = kd::NumberFormat::formatN0(static_cast<int>(countFrom_));
    }
    // The running timer, if any, is replaced by a full one.
    hideIn_ = Wait > 0 ? Wait : 0;
    // Without a positive Wait the display hides at once; -1 is stored because 0 would still count
    // as a running timer.
    if (hideIn_ == 0) {
        hideIn_ = -1;
        gameObject().setActive(false);
    }
}

KD_COMPONENT(MoneyScoreUpdate) {
    t.field("Text", &MoneyScoreUpdate::Text);
    t.field("Image", &MoneyScoreUpdate::Image);
    t.field("Wait", &MoneyScoreUpdate::Wait);
    t.field("PositiveColor", &MoneyScoreUpdate::PositiveColor);
    t.field("NegativeColor", &MoneyScoreUpdate::NegativeColor);
    t.field("GainPrefix", &MoneyScoreUpdate::GainPrefix);
    t.field("PopSeconds", &MoneyScoreUpdate::PopSeconds);
    t.field("FadeSeconds", &MoneyScoreUpdate::FadeSeconds);
    t.field("Balance", &MoneyScoreUpdate::Balance);
    t.field("Counter", &MoneyScoreUpdate::Counter);
    t.field("CountSeconds", &MoneyScoreUpdate::CountSeconds);
    t.field("Sound", &MoneyScoreUpdate::Sound);
    t.field("SoundClip", &MoneyScoreUpdate::SoundClip);
    t.handler("ActionGivenMoney", &MoneyScoreUpdate::ActionGivenMoney);
}
