#include "modes/MoneyScoreUpdate.h"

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
    if (hideIn_ < 0) return;
    hideIn_ -= kd::Time::deltaTime();
    if (hideIn_ > 0) return;
    hideIn_ = -1;
    gameObject().setActive(false);
}

void MoneyScoreUpdate::ActionGivenMoney(int money) {
    gameObject().setActive(true);
    if (kd::Image* i = Image.get()) i->color = money > 0 ? PositiveColor : NegativeColor;
    if (kd::Text* t = Text.get()) t->text = kd::NumberFormat::formatN0(money);
    // The running timer, if any, is replaced by a full one.
    hideIn_ = Wait > 0 ? Wait : 0;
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
    t.handler("ActionGivenMoney", &MoneyScoreUpdate::ActionGivenMoney);
}
