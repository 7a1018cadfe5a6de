#include "state/Utilities.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/store/SavedStore.h"

namespace {

constexpr const char* kMoneyKey = "money";

// The sum is taken in 64 bits and held at the int range: overflowing an int is undefined, and
// wrapping would turn a huge balance into a huge debt.
void storeMoney(int64_t balance) {
    const int64_t clamped = std::clamp<int64_t>(balance, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max());
    kd::savedStore().setInt(kMoneyKey, static_cast<int32_t>(clamped));
}

}  // namespace

int Utilities::GetMoney() {
    return kd::savedStore().getInt(kMoneyKey, DefaultMoney);
}

void Utilities::AddMoney(int amount) {
    storeMoney(int64_t{GetMoney()} + amount);
}

void Utilities::RemoveMoney(int amount) {
    storeMoney(int64_t{GetMoney()} - amount);
}

bool Utilities::GetLockState(const std::string& prefsKey) {
    return kd::savedStore().getInt(prefsKey, 0) != 0;
}
