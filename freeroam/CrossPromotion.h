#pragma once
// A panel advertising another of the maker's games. Each time the menu starts with the internet
// reachable, the promotion document is fetched from `jsonRawURL`; the player's earlier answer
// (saved under the promotion's "id") decides whether it is shown; the picture is read from the
// cache in the persistent data folder's "Kestrala" folder or downloaded and cached; then the panel
// shows, except on the first display of a run.

#include <string>

#include "freeroam/CrossPromotion_Game.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Result.h"
#include "platform/Routine.h"

namespace kd {
class GameObject;
class RawImage;
class Text;
}  // namespace kd

class CrossPromotion : public kd::Component {
public:
    std::string jsonRawURL;                        ///< address of the promotion document (scene data)
    kd::Ref<kd::GameObject> Panel_CrossPromotion;  ///< the panel, inactive as authored
    kd::Ref<kd::RawImage> Image_Background;        ///< shows the picture
    kd::Ref<kd::Text> buttonText;                  ///< the store button's caption

    /// True at program start; false after the first display step of the run.
    static bool isFirstOpen;
    /// When not empty, used in place of every scene's `jsonRawURL` (the --promo-url option).
    static std::string urlOverride;

    void start() override;

    /// The document's text as a record; fails, leaving nothing half-read, when it is not one
    /// JSON object of the right kinds.
    [[nodiscard]] static kd::Result<CrossPromotion_Game> ParseJSON_ToGame(const std::string& json);
    /// The cache path of a picture: "{cache folder}/{name}.jpg".
    static std::string GetImagePath(const std::string& name);

    /// The store button: opens the store link, saves the answer 1, hides the panel.
    void OpenPlatformStore();
    /// The close button: hides the panel, saves the answer 2.
    void CloseCrossPromotion();

private:
    std::string gameId, global_playStoreID, global_appStoreID;
    bool isReward = false;
    int rewardAmount = 0;

    kd::Routine Load_CrossPromotion();
    kd::Routine DisplayCrossPromotion(CrossPromotion_Game game);
    kd::Routine WaitAndGivePrize();

    friend struct CrossPromotionAccess;
};
