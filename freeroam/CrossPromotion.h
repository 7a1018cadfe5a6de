#pragma once
// A panel advertising another of the maker's games. Each time the menu starts with the internet
// reachable, the promotion document is fetched from `jsonRawURL`; the player's earlier answer
// (saved under the promotion's "id") decides whether it is shown; the picture is read from the
// cache in the persistent data folder's "Kestrala" folder or downloaded and cached; then the panel
// shows, except on the first display of a run.
//
// The document and its picture are outside input:
// - addresses: the document may come from http, https or file; a file address whose path does
//   not start with "/" ("file://promo/promotion.json") names a file under the game's assets
//   folder and may not climb out of it with "..". The picture may come from http or https, and
//   from file (same rule) only when the document itself was read from a file. Anything else is
//   never requested.
// - "id" is only ever a saved key: an empty one, one over kMaxIdBytes, one holding control
//   characters, one of the game's own keys (the wallet, a selection, a purchase, a level
//   record; written yet or not), or one that names a key already holding something other than
//   an answer, ends the load with a log line.
// - "name" is used as a cache file name only when it already is a safe file name
//   (PersistentData::safeFileName(name) == name); otherwise the picture is shown uncached.
// - "playStoreID" is opened only as an http or https link (LinkOpener refuses the rest).
// - pictures are decoded under ImageCodec's caps; downloads under the request's byte cap.
//   Decoding (of a download or of the cached copy) and the cache's JPEG encoding run on the web
//   worker, never on the frame thread.
// - "btnText" is shown cut to kMaxCaptionBytes.
//
// The timed sequences belong to the component: leaving the scene or deactivating the object ends
// them and cancels their requests, so nothing is delivered to a component that is gone.

#include <cstddef>
#include <string>
#include <string_view>

#include "freeroam/CrossPromotion_Game.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/core/Result.h"
#include "platform/core/Routine.h"
#include "platform/services/WebRequest.h"

namespace kd {
class GameObject;
class RawImage;
class Text;
}  // namespace kd

class CrossPromotion : public kd::Component {
public:
    static constexpr const char* kCacheFolder = "Kestrala";  ///< inside the persistent data folder
    static constexpr std::size_t kMaxIdBytes = 128;          ///< longest "id" used as a saved key
    static constexpr float PrizeWaitSeconds = 2;             ///< game time of WaitAndGivePrize
    /// Longest store button caption shown, in bytes (cut on a character boundary); a document's
    /// longer "btnText" would only cost the frame that lays it out.
    static constexpr std::size_t kMaxCaptionBytes = 64;

    std::string jsonRawURL;  ///< address of the promotion document (scene data)
    kd::Ref<kd::GameObject> Panel_CrossPromotion;  ///< the panel, inactive as authored
    kd::Ref<kd::RawImage> Image_Background;        ///< shows the picture
    kd::Ref<kd::Text> buttonText;                  ///< the store button's caption

    /// True at program start; false after the first display step of the run.
    static bool isFirstOpen;
    /// When not empty, used in place of every scene's `jsonRawURL` (the --promo-url option).
    static std::string urlOverride;

    void start() override;
    /// Ends the timed sequences' requests with them.
    void onDisable() override;

    /// The document's text as a record; fails, leaving nothing half-read, when it is not one
    /// JSON object of the right kinds.
    [[nodiscard]] static kd::Result<CrossPromotion_Game> ParseJSON_ToGame(const std::string& json);
    /// The cache path of a picture: "{cache folder}/{name}.jpg".
    static std::string GetImagePath(const std::string& name);

    /// The store button: opens the store link, saves the answer 1, hides the panel.
    void OpenPlatformStore();
    /// The close button: hides the panel, saves the answer 2.
    void CloseCrossPromotion();

    /// The address a request for `address` goes to, or why it is not requested. `fileAllowed`
    /// admits file addresses; a relative one is resolved under `assetDir`.
    [[nodiscard]] static kd::Result<std::string> resolveAddress(const std::string& address,
                                                                bool fileAllowed,
                                                                const std::string& assetDir);
    /// Why `id` cannot be the saved key of an answer, or empty when it can.
    static std::string idRefusal(const std::string& id);
    /// Whether `key` is one the game keeps for itself (the wallet, selections, settings,
    /// purchases, level records, gift flags), written yet or not.
    static bool isGameKey(std::string_view key);

private:
    std::string gameId, global_playStoreID, global_appStoreID;
    bool isReward = false;
    int rewardAmount = 0;

    kd::WebRequest documentRequest_;
    kd::WebRequest pictureRequest_;
    bool documentIsLocal_ = false;  // the last document was read from a file address

    kd::Routine Load_CrossPromotion();
    kd::Routine DisplayCrossPromotion(CrossPromotion_Game game);
    kd::Routine WaitAndGivePrize();

    friend struct CrossPromotionAccess;
};
