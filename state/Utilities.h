#pragma once
// The wallet and the lock states of bought items. Static only; all state is in the saved store.

#include <string>

class Utilities {
public:
    Utilities() = delete;

    /// The balance of a player who has never earned or spent.
    static constexpr int DefaultMoney = 17500;

    /// The stored "money", or DefaultMoney when absent.
    static int GetMoney();
    /// Stores "money" = GetMoney() + amount. The sum saturates at the int range instead of
    /// overflowing.
    static void AddMoney(int amount);
    /// Stores "money" = GetMoney() - amount, unchecked: callers compare GetMoney() with the price
    /// first. Saturates like AddMoney.
    static void RemoveMoney(int amount);

    /// True when the int under `prefsKey` (default 0) is not 0: an item or map bought.
    static bool GetLockState(const std::string& prefsKey);
};
