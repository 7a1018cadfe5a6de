#pragma once
// The menu's five link buttons: the maker's pages (Facebook, Instagram, YouTube, the store's
// developer page) and the game's own store page for rating. The first press of each pays a
// one-time gift a few seconds later; the saved flag is set as the wait starts, so a wait cut
// short (the menu left, the object hidden) loses that gift for good. A press while the object is
// hidden starts no wait and so saves nothing: that gift stays for a later press.
//
// The five addresses are settings of the component: filled with the maker's addresses when it is
// constructed, and set again by the scene. Only http and https links are opened.

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/core/Routine.h"

namespace kd {
class GameObject;
}

class GiftSocial : public kd::Component {
public:
    static constexpr int Gift = 12500;     ///< money for Facebook, Instagram, YouTube and Rate
    static constexpr int MidGift = 25000;  ///< money for More
    static constexpr float WaitSeconds = 4;     ///< game time before the small gift
    static constexpr float MidWaitSeconds = 8;  ///< game time before the larger gift

    kd::Ref<kd::GameObject> NetConnetError;  ///< the no-connection notice, inactive as authored
    /// The gift badges of the five buttons (Facebook, instagram, Youtube, Rate, More), hidden
    /// once that gift is given. Optional.
    std::vector<kd::Ref<kd::GameObject>> giftTags;

    GiftSocial();
    /// Hides the badges of gifts already given.
    void onCreate() override;

    void Facebook();
    void instagram();
    void Youtube();
    void Rate();
    void More();

    /// Pays Gift and refreshes the menu's balance.
    void moneyAdd();
    /// Pays MidGift and refreshes the menu's balance.
    void moneyMidAdd();

private:
    // In declaration order: the maker's Facebook page, Instagram profile, store developer page,
    // YouTube channel and the game's own store page.
    std::string face, insta, more, tube, rate;

    /// The shared press of the button `tag` (the order of giftTags): reachability, the link,
    /// the saved flag, the timed gift.
    void press(const std::string& link, int tag);
    void refreshTags();
    kd::Routine Wait();
    kd::Routine waitMid();

    friend struct GiftSocialAccess;
};
