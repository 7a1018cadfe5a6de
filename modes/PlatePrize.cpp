/*
 * Pays out at most once for each winning plate, using the saved store as its memory: a plate is
 * checked against the list, then against its saved key, and then the listeners are called.
 */
#include "modes/PlatePrize.h"

#include <algorithm>

#include "platform/store/SavedStore.h"

void PlatePrize::ActionGivePrizeIfNecessary(const std::string& currentPlate) {
    if (currentPlate.empty()) return;
    if (std::find(TargetPrizePlates.begin(), TargetPrizePlates.end(), currentPlate) ==
        TargetPrizePlates.end())
        return;
    const std::string key = Key_PrizeGivenPlate + currentPlate;
    kd::SavedStore& store = kd::savedStore();
    // The plate itself is the saved value, so a missing key, read as "", never equals the
    // non-empty plate.
    if (store.getText(key, "") == currentPlate) return;
    // Saved before the listeners run, so a repeated call from one of them finds the prize already
    // given.
    store.setText(key, currentPlate);
    // The listeners may load a scene or pay: call copies, as a button does.
    const std::vector<kd::HandlerBinding> listeners = PrizeMoneyGivenListeners;
    for (const kd::HandlerBinding& b : listeners) kd::invoke(b, kd::HandlerArg{PrizeMoney});
}

KD_COMPONENT(PlatePrize) {
    t.field("TargetPrizePlates", &PlatePrize::TargetPrizePlates);
    t.field("PrizeMoney", &PlatePrize::PrizeMoney);
    t.field("PrizeMoneyGivenListeners", &PlatePrize::PrizeMoneyGivenListeners);
    t.handler("ActionGivePrizeIfNecessary", &PlatePrize::ActionGivePrizeIfNecessary);
}
