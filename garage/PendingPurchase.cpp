/*
 * Passes the buyer's answer for one offered item to the menu's shop.
 */
#include "garage/PendingPurchase.h"

#include "garage/Menu.h"
#include "garage/ShopTable.h"

PendingPurchase::PendingPurchase(Menu* menu, int category, int index)
    : menu_(menu), category_(category), index_(index) {}

void PendingPurchase::Confirm() {
    Menu* m = menu_.get();
    if (settled_ || !m) return;
    // Set before the shop is called, so a press arriving during that call finds the record
    // settled.
    settled_ = true;
    m->shop().confirm(static_cast<std::size_t>(category_), index_);
}

void PendingPurchase::Cancel() {
    Menu* m = menu_.get();
    if (settled_ || !m) return;
    settled_ = true;
    m->shop().cancel(static_cast<std::size_t>(category_));
}
