#pragma once
// An item button's price: `price` (or, when `map` names a free-roam map, that map's price in the
// Catalogue) in the "N0" format of the device's culture (digit groups, no
// decimals), or the current language's word for free when the price is 0. Written into `text`,
// or the Text on its own object, whenever it is enabled and when the price or the language
// changes.

#include <cstdint>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Text.h"

class PriceTag : public kd::Component {
public:
    int price = 0;           ///< in money units; 0 shows the word for free
    kd::Ref<kd::Text> text;  ///< optional: else the Text beside it
    std::string map;         ///< optional: a map's name ("Night"); its catalogue price replaces `price`

    /// The text shown for `price` now.
    static std::string label(int price);
    /// Writes the label into the text.
    void refresh();

    void onEnable() override;
    void lateUpdate() override;

private:
    int shownPrice_ = 0;
    uint64_t shownLanguage_ = 0;
    bool shown_ = false;
};
