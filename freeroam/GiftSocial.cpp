/*
 * Opens one of five links per button press and pays a one-time money gift for the first press that
 * counts. The five handlers differ only in the address and button number they pass to press, which
 * checks the network, opens the link, looks up the saved flag and starts a timed routine. That
 * routine later pays through the menu, or straight into the wallet. The button number indexes both
 * the saved flags and the badge list, so these must keep one order.
 */
#include "freeroam/GiftSocial.h"

#include <iterator>

#include "garage/Menu.h"
#include "platform/scene/GameObject.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/Reachability.h"
#include "platform/store/SavedStore.h"
#include "platform/scene/TypeRegistry.h"
#include "state/Utilities.h"

// Hands the registration below a pointer to each address string; they are private, so a plain
// member pointer cannot be named there.
struct GiftSocialAccess {
    static std::string* face(GiftSocial& g) { return &g.face; }
    static std::string* insta(GiftSocial& g) { return &g.insta; }
    static std::string* more(GiftSocial& g) { return &g.more; }
    static std::string* tube(GiftSocial& g) { return &g.tube; }
    static std::string* rate(GiftSocial& g) { return &g.rate; }
};

// Initialised in the order of declaration, which is not the button order.
GiftSocial::GiftSocial()
    : face("https://www.facebook.com/kestraladrive"),
      insta("https://www.instagram.com/kestraladrive"),
      more("https://play.google.com/store/apps/dev?id=kestrala.studio"),
      tube("https://www.youtube.com/@kestraladrive"),
      rate("https://play.google.com/store/apps/details?id=com.kestrala.drive") {}

namespace {
// The buttons in the order of giftTags, and their saved flags.
enum Button { kFacebook, kInstagram, kYoutube, kRate, kMore, kButtons };
// Indexed by Button, so kYoutube (2) reads "tube". These strings are the saved keys: changing one
// forgets that its gift was given.
constexpr const char* kFlags[kButtons] = {"face", "insta", "tube", "rate", "more"};
}  // namespace

void GiftSocial::onCreate() { refreshTags(); }

// Only hides badges, never shows one. A short badge list or an empty entry is skipped.
void GiftSocial::refreshTags() {
    for (std::size_t i = 0; i < giftTags.size() && i < std::size(kFlags); ++i)
        if (kd::GameObject* tag = giftTags[i].get())
            if (kd::savedStore().getInt(kFlags[i], 0) != 0) tag->setActive(false);
}

void GiftSocial::Facebook() { press(face, kFacebook); }
void GiftSocial::instagram() { press(insta, kInstagram); }
void GiftSocial::Youtube() { press(tube, kYoutube); }
void GiftSocial::Rate() { press(rate, kRate); }
void GiftSocial::More() { press(more, kMore); }

void GiftSocial::press(const std::string& link, int tag) {
    const char* flag = kFlags[tag];
    // Offline, the press ends here: no link, no flag, no gift.
    if (!kd::Reachability::online()) {
        if (kd::GameObject* n = NetConnetError.get()) n->setActive(true);
        return;
    }
    // A refused address is logged by the opener; the gift still follows the press, as the
    // player did what was asked.
    kd::LinkOpener::open(link);
    // Tested after the link is opened, so later presses still open the page but pay nothing.
    if (kd::savedStore().getInt(flag, 0) != 0) return;
    // A wait that cannot start (this object is hidden) would mark the gift as given without ever
    // paying it: the gift then stays for a later press.
    if (startRoutine(tag == kMore ? waitMid() : Wait()) == 0) return;
    // Saved now and not at payment, so a second press during the 4 or 8 second wait cannot start a
    // second gift.
    kd::savedStore().setInt(flag, 1);
    if (static_cast<std::size_t>(tag) < giftTags.size())
        if (kd::GameObject* badge = giftTags[static_cast<std::size_t>(tag)].get()) badge->setActive(false);
}

kd::Routine GiftSocial::Wait() {
    co_await kd::Wait::seconds(WaitSeconds);
    moneyAdd();
}

kd::Routine GiftSocial::waitMid() {
    co_await kd::Wait::seconds(MidWaitSeconds);
    moneyMidAdd();
}

// The menu is looked up when the wait ends, not at the press.
void GiftSocial::moneyAdd() {
    if (Menu* m = Menu::instance)
        m->ActionGiveMoney(Gift);
    else
        Utilities::AddMoney(Gift);
}

void GiftSocial::moneyMidAdd() {
    if (Menu* m = Menu::instance)
        m->ActionGiveMoney(MidGift);
    else
        Utilities::AddMoney(MidGift);
}

// The once-only rule lives in press; moneyAdd and moneyMidAdd pay on each call.
KD_COMPONENT(GiftSocial) {
    t.field("NetConnetError", &GiftSocial::NetConnetError);
    t.field("giftTags", &GiftSocial::giftTags);
    t.fieldAt("face", &GiftSocialAccess::face);
    t.fieldAt("insta", &GiftSocialAccess::insta);
    t.fieldAt("more", &GiftSocialAccess::more);
    t.fieldAt("tube", &GiftSocialAccess::tube);
    t.fieldAt("rate", &GiftSocialAccess::rate);
    t.handler("Facebook", &GiftSocial::Facebook);
    t.handler("instagram", &GiftSocial::instagram);
    t.handler("Youtube", &GiftSocial::Youtube);
    t.handler("Rate", &GiftSocial::Rate);
    t.handler("More", &GiftSocial::More);
    t.handler("moneyAdd", &GiftSocial::moneyAdd);
    t.handler("moneyMidAdd", &GiftSocial::moneyMidAdd);
}
