/*
 * Turns a price into its label. refresh writes it and records the price and language version used,
 * which lateUpdate compares to decide on a rewrite.
 */
#include "garage/PriceTag.h"

#include "garage/Catalogue.h"

#include "platform/scene/GameObject.h"
#include "platform/services/Localization.h"
#include "platform/services/NumberFormat.h"
#include "platform/scene/TypeRegistry.h"

std::string PriceTag::label(int price) {
    if (price == 0) return kd::Localization::get("free");
    return kd::NumberFormat::formatN0(price);
}

void PriceTag::refresh() {
    if (!map.empty()) {
        // A negative result keeps the present price; otherwise the field itself is overwritten, so
        // lateUpdate compares the map's price too.
        if (int p = Catalogue::game().mapPrice(map); p >= 0) price = p;
    }
    kd::Text* t = text ? text.get() : gameObject().getComponent<kd::Text>();
    shownPrice_ = price;
    shownLanguage_ = kd::Localization::version();
    shown_ = true;
    if (t) t->text = label(price);
}

void PriceTag::onEnable() { refresh(); }

void PriceTag::lateUpdate() {
    // Only the word for free depends on the language.
    if (!shown_ || price != shownPrice_ || (price == 0 && kd::Localization::version() != shownLanguage_))
        refresh();
}

KD_COMPONENT(PriceTag) {
    t.field("price", &PriceTag::price);
    t.field("text", &PriceTag::text);
    t.field("map", &PriceTag::map);
}
