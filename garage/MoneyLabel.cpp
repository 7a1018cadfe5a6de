/*
 * Copies the balance from Utilities into the neighbouring Text; lateUpdate polls it and rewrites
 * the text only when it differs from the amount last shown.
 */
#include "garage/MoneyLabel.h"

#include "platform/scene/GameObject.h"
#include "platform/services/NumberFormat.h"
#include "platform/ui/Text.h"
#include "platform/scene/TypeRegistry.h"
#include "state/Utilities.h"

void MoneyLabel::refresh() {
    shown_ = Utilities::GetMoney();
    written_ = true;
    if (kd::Text* t = gameObject().getComponent<kd::Text>()) t->text = kd::NumberFormat::formatN0(shown_);
}

void MoneyLabel::onEnable() { refresh(); }

void MoneyLabel::lateUpdate() {
    if (!written_ || Utilities::GetMoney() != shown_) refresh();
}

KD_COMPONENT(MoneyLabel) {}
