#pragma once
// The item an item press offered: which menu, which row of the shop table, which index; the
// menu's shop table holds the latest one. The buy panel's confirm and cancel buttons are bound
// to this record's operations, so they always act on the item offered last. Each acts once: a
// second Confirm or Cancel of the same record does nothing, so a double tap cannot pay twice.

#include "platform/scene/Handle.h"

class Menu;

class PendingPurchase {
public:
    PendingPurchase(Menu* menu, int category, int index);

    /// Pays, records the purchase and selects the item (the buy panel's first button).
    void Confirm();
    /// Puts the saved selection back (the buy panel's second button).
    void Cancel();

    /// The row of ShopTable::categories().
    int category() const { return category_; }
    int index() const { return index_; }
    /// Confirm or Cancel has run.
    bool settled() const { return settled_; }

private:
    kd::Ref<Menu> menu_;
    int category_;
    int index_;
    bool settled_ = false;
};
