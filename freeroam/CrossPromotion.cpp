#include "freeroam/CrossPromotion.h"

#include "platform/GameObject.h"
#include "platform/RawImage.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

// Placeholder bodies: the promotion's load and display are being written.

bool CrossPromotion::isFirstOpen = true;
std::string CrossPromotion::urlOverride;

void CrossPromotion_Game::reflect(kd::RecordBuilder<CrossPromotion_Game>& r) {
    r.field("showPromo", &CrossPromotion_Game::showPromo);
    r.field("id", &CrossPromotion_Game::id);
    r.field("name", &CrossPromotion_Game::name);
    r.field("playStoreID", &CrossPromotion_Game::playStoreID);
    r.field("appStoreID", &CrossPromotion_Game::appStoreID);
    r.field("btnText", &CrossPromotion_Game::btnText);
    r.field("isReward", &CrossPromotion_Game::isReward);
    r.field("rewardAmount", &CrossPromotion_Game::rewardAmount);
    r.field("image", &CrossPromotion_Game::image);
}

void CrossPromotion::start() {}
kd::Result<CrossPromotion_Game> CrossPromotion::ParseJSON_ToGame(const std::string&) {
    return CrossPromotion_Game{};
}
std::string CrossPromotion::GetImagePath(const std::string& name) { return name; }
void CrossPromotion::OpenPlatformStore() {}
void CrossPromotion::CloseCrossPromotion() {}
kd::Routine CrossPromotion::Load_CrossPromotion() { co_return; }
kd::Routine CrossPromotion::DisplayCrossPromotion(CrossPromotion_Game) { co_return; }
kd::Routine CrossPromotion::WaitAndGivePrize() { co_return; }

KD_COMPONENT(CrossPromotion) {
    t.field("jsonRawURL", &CrossPromotion::jsonRawURL);
    t.field("Panel_CrossPromotion", &CrossPromotion::Panel_CrossPromotion);
    t.field("Image_Background", &CrossPromotion::Image_Background);
    t.field("buttonText", &CrossPromotion::buttonText);
    t.staticField("isFirstOpen", &CrossPromotion::isFirstOpen);
    t.handler("OpenPlatformStore", &CrossPromotion::OpenPlatformStore);
    t.handler("CloseCrossPromotion", &CrossPromotion::CloseCrossPromotion);
}
