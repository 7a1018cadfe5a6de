#pragma once
// One promotion of another of the maker's games, as the promotion document describes it. The
// document is one JSON object mapped onto this record by key; missing keys keep these defaults.

#include <string>

#include "platform/scene/TypeRegistry.h"

struct CrossPromotion_Game {
    bool showPromo = false;   ///< whether any promotion is to be shown now
    std::string id;           ///< the promotion's identity; also the saved key of the answer
    std::string name;         ///< file name (no extension) of the cached picture
    std::string playStoreID;  ///< the link the store button opens on this platform
    std::string appStoreID;   ///< the other mobile platform's link: read, never opened
    std::string btnText;      ///< the store button's caption
    bool isReward = false;    ///< the promotion carries a prize
    int rewardAmount = 0;     ///< the prize, in money units
    std::string image;        ///< address of the promotion picture (JPEG or PNG)

    static void reflect(kd::RecordBuilder<CrossPromotion_Game>& r);
};
