/*
 * Hands one offered item back to its menu; with an empty menu handle neither call does anything.
 */
#include "garage/PendingPurchase.h"

#include "garage/Menu.h"

PendingPurchase::PendingPurchase(Menu* menu, int category, int index)
    : menu_(menu), category_(category), index_(index) {}

void PendingPurchase::Confirm() {
    Menu* m = menu_.get();
    if (settled_ || !m) return;
    // Set before the menu runs, so a nested Confirm or Cancel returns early.
    settled_ = true;
    m->confirmPurchase(static_cast<Menu::Shop>(category_), index_);
}

void PendingPurchase::Cancel() {
    Menu* m = menu_.get();
    if (settled_ || !m) return;
    settled_ = true;
    m->cancelPurchase(static_cast<Menu::Shop>(category_));
}
