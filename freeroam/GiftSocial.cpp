#include "freeroam/GiftSocial.h"

#include "garage/Menu.h"
#include "platform/GameObject.h"
#include "platform/LinkOpener.h"
#include "platform/Reachability.h"
#include "platform/SavedStore.h"
#include "platform/TypeRegistry.h"
#include "state/Utilities.h"

struct GiftSocialAccess {
    static std::string* face(GiftSocial& g) { return &g.face; }
    static std::string* insta(GiftSocial& g) { return &g.insta; }
    static std::string* more(GiftSocial& g) { return &g.more; }
    static std::string* tube(GiftSocial& g) { return &g.tube; }
    static std::string* rate(GiftSocial& g) { return &g.rate; }
};

GiftSocial::GiftSocial()
    : face("https://www.facebook.com/kestraladrive"),
      insta("https://www.instagram.com/kestraladrive"),
      more("https://play.google.com/store/apps/dev?id=kestrala.studio"),
      tube("https://www.youtube.com/@kestraladrive"),
      rate("https://play.google.com/store/apps/details?id=com.kestrala.drive") {}

void GiftSocial::Facebook() { press(face, "face", false); }
void GiftSocial::instagram() { press(insta, "insta", false); }
void GiftSocial::Youtube() { press(tube, "tube", false); }
void GiftSocial::Rate() { press(rate, "rate", false); }
void GiftSocial::More() { press(more, "more", true); }

void GiftSocial::press(const std::string& link, const char* flag, bool mid) {
    if (!kd::Reachability::online()) {
        if (kd::GameObject* n = NetConnetError.get()) n->setActive(true);
        return;
    }
    // A refused address is logged by the opener; the gift still follows the press, as the
    // player did what was asked.
    kd::LinkOpener::open(link);
    if (kd::savedStore().getInt(flag, 0) != 0) return;
    startRoutine(mid ? waitMid() : Wait());
    kd::savedStore().setInt(flag, 1);
}

kd::Routine GiftSocial::Wait() {
    co_await kd::Wait::seconds(WaitSeconds);
    moneyAdd();
}

kd::Routine GiftSocial::waitMid() {
    co_await kd::Wait::seconds(MidWaitSeconds);
    moneyMidAdd();
}

void GiftSocial::moneyAdd() {
    Utilities::AddMoney(Gift);
    if (Menu* m = Menu::instance) m->UpdateMoneyText();
}

void GiftSocial::moneyMidAdd() {
    Utilities::AddMoney(MidGift);
    if (Menu* m = Menu::instance) m->UpdateMoneyText();
}

KD_COMPONENT(GiftSocial) {
    t.field("NetConnetError", &GiftSocial::NetConnetError);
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
