#include "freeroam/CrossPromotion.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/JsonRecord.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/ImageCodec.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/OutsideText.h"
#include "platform/services/PersistentData.h"
#include "platform/services/Reachability.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

bool CrossPromotion::isFirstOpen = true;
std::string CrossPromotion::urlOverride;

// Friend of the component that hands out the addresses of its private members, so the registration
// at the end can reach them while they stay private to other code.
struct CrossPromotionAccess {
    static std::string* gameId(CrossPromotion& c) { return &c.gameId; }
    static std::string* playStore(CrossPromotion& c) { return &c.global_playStoreID; }
    static std::string* appStore(CrossPromotion& c) { return &c.global_appStoreID; }
    static bool* isReward(CrossPromotion& c) { return &c.isReward; }
    static int* rewardAmount(CrossPromotion& c) { return &c.rewardAmount; }
};

// The strings are the JSON keys of the document. A key that no longer matches raises no error for
// a missing entry: the member just keeps its default.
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

namespace {

/// Outside text made fit for one log line: control bytes escaped, cut after 80 bytes.
std::string shown(std::string_view text) {
    std::string out(1, '"');
    out += kd::shownText(text);
    out += '"';
    return out;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

/// A path written into a file address: every byte but letters, digits, "-._~" and "/" is
/// percent-encoded, so the path names exactly that file ("%2e", "?" and "#" stay literal).
std::string encodePath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : path) {
        // Must be unsigned before the shift below, since a negative char would give a negative
        // index into kHex. A space (0x20) becomes "%20", and the byte 0xC3 becomes "%C3".
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

/// The cache file of a picture, relative to the persistent data folder.
std::string cacheRelative(const std::string& name) {
    return std::string(CrossPromotion::kCacheFolder) + "/" + name + ".jpg";
}

/// One answer slot shared by a request's callback and the routine waiting for it: the callback
/// never reaches into a routine that may have ended.
using AnswerSlot = std::shared_ptr<std::optional<kd::WebResponse>>;

kd::WebCallback fillSlot(const AnswerSlot& slot) {
    // The lambda owns a share of the slot, so an answer that arrives after the routine's frame is
    // destroyed still lands in live memory.
    return [slot](kd::WebResponse& r) { *slot = std::move(r); };
}

}  // namespace

kd::Result<std::string> CrossPromotion::resolveAddress(const std::string& address, bool fileAllowed,
                                                       const std::string& assetDir) {
    if (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://"))
        return address;
    if (!startsWithNoCase(address, "file://")) {
        return kd::fail("address not allowed (" +
                        std::string(fileAllowed ? "http, https and file" : "http and https") +
                        " only): " + shown(address));
    }
    if (!fileAllowed)
        return kd::fail("a file address is allowed only in a document read from a file: " +
                        shown(address));
    const std::string_view path = std::string_view(address).substr(7);
    if (!path.empty() && path.front() == '/') return address;  // file:///absolute/path

    // A relative path names a file under the assets folder.
    if (path.empty()) return kd::fail("a file address without a path: " + shown(address));
    // A backslash separates folders on some platforms, where the split on "/" below would not see
    // a ".." next to it; a NUL would end the path early in C file calls.
    if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos)
        return kd::fail("a file address with a NUL or a backslash: " + shown(address));
    // Compares whole segments: "promo/../x" is refused while "a..b" is an ordinary name. The <=
    // lets the empty segment after a trailing slash be visited, and the last step sets from to
    // size + 1, which ends the loop.
    for (std::size_t from = 0; from <= path.size();) {
        std::size_t slash = path.find('/', from);
        if (slash == std::string_view::npos) slash = path.size();
        if (path.substr(from, slash - from) == "..")
            return kd::fail("a file address that climbs out of the assets folder: " +
                            shown(address));
        from = slash + 1;
    }
    std::error_code ec;
    // If the absolute path cannot be found, the folder is used as given. lexically_normal resolves
    // dots in the text alone and may leave a trailing slash, which is trimmed before the path is
    // joined on.
    std::filesystem::path dir = std::filesystem::absolute(assetDir, ec);
    std::string base = (ec ? std::filesystem::path(assetDir) : dir).lexically_normal().string();
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // Encoding happens after the ".." test and turns "%" into "%25", so a segment written "%2e%2e"
    // stays a literal file name and is not decoded into a climb.
    return "file://" + encodePath(base + "/" + std::string(path));
}

// Tries the exact names, then an indexed family, then the gift prefix. A key the game starts to
// save must be added here, because idRefusal can recognise an unwritten key only through these
// lists.
bool CrossPromotion::isGameKey(std::string_view key) {
    // The keys the game itself keeps, written or not yet: an answer stored under one of them
    // would overwrite the wallet, a selection, a setting or a purchase.
    static constexpr std::string_view kKeys[] = {
        "money", "jant", "renk", "renkCam", "neon", "spoyler", "ton", "tarka", "tyan", "roof",
        "guard", "anten", "decal", "hood", "flag", "detail", "detailon", "cover", "camurlukL",
        "egzoz", "egzozSound", "driver", "horn", "engine", "far", "sis", "plaka", "camon",
        "camarka", "sus_on", "sus_arka", "camber_on", "camber_arka", "control", "sound",
        "manuelGear", "language", "LockFree", "LockNight", "LockSnow", "LockCity", "LockAirport",
        "LockDrift", "LockStunt", "LockRace", "LockOffroad", "LockMountain", "LockSeaport", "face",
        "insta", "tube", "rate", "more"};
    // Families: a prefix followed by an index (bought items, level records).
    static constexpr std::string_view kIndexed[] = {
        "j_", "c_", "w_", "e_", "s_", "to_", "ta_", "ty_", "r_", "g_", "t_", "d_", "h_", "z_",
        "q_", "v_", "fg_", "cL_", "n_", "a_", "o_", "es_", "f_", "sis_", "p_", "pf_", "break_",
        "lap_", "lapnew_", "ramps_", "career_", "careerNew_", "cp_", "cpNew_"};
    for (std::string_view k : kKeys)
        if (key == k) return true;
    for (std::string_view prefix : kIndexed) {
        // A bare prefix is not a match, as an index has to follow it.
        if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) continue;
        std::string_view rest = key.substr(prefix.size());
        // Digits and "-" count as an index: "lap_12" and "lap_1-3" are game keys, "lap_x" is not.
        // A failed match goes on to the next prefix instead of ending the search.
        if (rest.find_first_not_of("0123456789-") == std::string_view::npos) return true;
    }
    // With start position 0, rfind tests only the beginning of the key, so this is a prefix check
    // whatever follows.
    return key.rfind("_PrizeGivenPlate_", 0) == 0;
}

// An empty return means the id is accepted. The tests on the text come first and the saved store
// is consulted last.
std::string CrossPromotion::idRefusal(const std::string& id) {
    if (id.empty()) return "it is empty";
    if (id.size() > kMaxIdBytes)
        return "it is longer than " + std::to_string(kMaxIdBytes) + " bytes";
    for (char c : id)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "it holds a control character";
    if (isGameKey(id)) return "it is one of the game's own keys";
    // Only answers are kept under a promotion's key: a key holding anything else is the game's
    // own (a key named by scene data) and must not be overwritten by a downloaded document.
    kd::SavedStore& store = kd::savedStore();
    if (std::optional<kd::SavedKind> kind = store.kindOf(id)) {
        // Non-integer data becomes -1 and is refused. A stored 2 passes as an earlier answer,
        // while a stored 5 is taken for game data. The range 0 to 2 must grow if the buttons ever
        // save another answer value.
        const int value = *kind == kd::SavedKind::Int ? store.getInt(id, 0) : -1;
        if (value < 0 || value > 2) return "the key already holds the game's own data";
    }
    return {};
}

void CrossPromotion::start() {
    // Reachability is tested once; if the device is offline, nothing is fetched until start runs
    // again.
    if (kd::Reachability::online()) startRoutine(Load_CrossPromotion());
}

void CrossPromotion::onDisable() {
    // Either request may never have been submitted, for example when the picture came from the
    // cache, so cancel also runs on default-constructed requests.
    documentRequest_.cancel();
    pictureRequest_.cancel();
}

kd::Result<CrossPromotion_Game> CrossPromotion::ParseJSON_ToGame(const std::string& json) {
    CrossPromotion_Game game;
    if (kd::Result<void> r = kd::fromJson(json, game); !r) return kd::fail(r.error());
    return game;
}

std::string CrossPromotion::GetImagePath(const std::string& name) {
    // The full path, used here as the texture's name; the PersistentData calls take the relative
    // form from cacheRelative instead. The name is not checked here, so test it before using the
    // result as a file.
    return kd::PersistentData::path() + "/" + cacheRelative(name);
}

kd::Routine CrossPromotion::Load_CrossPromotion() {
    const std::string address = urlOverride.empty() ? jsonRawURL : urlOverride;
    kd::Engine* engine = kd::Engine::currentOrNull();
    kd::Result<std::string> where =
        resolveAddress(address, true, engine ? engine->assetDir() : std::string());
    if (!where) {
        kd::Log::warning("Load json file error: " + where.error());
        co_return;
    }
    const bool local = startsWithNoCase(address, "file://");

    kd::WebRequestOptions options;
    options.owner = this;
    AnswerSlot answer = std::make_shared<std::optional<kd::WebResponse>>();
    documentRequest_ = kd::WebRequest::getText(where.value(), fillSlot(answer), options);
    // The wait's test captures plain pointers only (a shared pointer held by a lambda inside the
    // co_await expression is released twice by g++ 12).
    const std::optional<kd::WebResponse>* slot = answer.get();
    co_await kd::Wait::until(
        [this, slot] { return slot->has_value() || !documentRequest_.pending(); });
    if (!answer->has_value()) co_return;  // cancelled
    const kd::WebResponse& response = **answer;
    if (!response.success) {
        kd::Log::warning("Load json file error: " + response.error);
        co_return;
    }

    kd::Result<CrossPromotion_Game> parsed = ParseJSON_ToGame(response.body);
    if (!parsed) {
        kd::Log::warning("Promotion document " + shown(address) + " not read: " + parsed.error());
        co_return;
    }
    CrossPromotion_Game game = std::move(parsed.value());
    if (!game.showPromo) co_return;
    if (std::string why = idRefusal(game.id); !why.empty()) {
        kd::Log::warning("Promotion document " + shown(address) + ": the id " + shown(game.id) +
                         " is not used: " + why);
        co_return;
    }

    documentIsLocal_ = local;
    gameId = game.id;
    global_appStoreID = game.appStoreID;
    global_playStoreID = game.playStoreID;
    if (kd::Text* caption = buttonText.get())
        caption->text = kd::cutText(game.btnText, kMaxCaptionBytes);
    rewardAmount = game.rewardAmount;
    isReward = game.isReward;

    const int answered = kd::savedStore().getInt(gameId, 0);
    if (answered == 1) co_return;                                  // opened: final
    if (answered == 2 && kd::Random::range(0, 2) != 1) co_return;  // closed: one time in three
    startRoutine(DisplayCrossPromotion(std::move(game)));
}

kd::Routine CrossPromotion::DisplayCrossPromotion(CrossPromotion_Game game) {
    // The name becomes a file name only when it already is a safe one.
    const bool cacheable =
        !game.name.empty() && kd::PersistentData::safeFileName(game.name) == game.name;
    if (!cacheable)
        kd::Log::warning("Promotion picture not cached: the name " + shown(game.name) +
                         " is not a safe file name");
    const std::string relative = cacheable ? cacheRelative(game.name) : std::string();

    kd::WebRequestOptions options;
    options.owner = this;
    options.maxBytes = kd::ImageCodec::kMaxInputBytes;
    AnswerSlot answer = std::make_shared<std::optional<kd::WebResponse>>();
    const std::optional<kd::WebResponse>* slot = answer.get();
    if (cacheable && kd::PersistentData::exists(relative)) {
        // The cached copy is read and decoded by the web worker, as a download is.
        pictureRequest_ = kd::WebRequest::getTexture(
            "file://" + encodePath(GetImagePath(game.name)), fillSlot(answer), options);
        co_await kd::Wait::until(
            [this, slot] { return slot->has_value() || !pictureRequest_.pending(); });
        if (!answer->has_value()) co_return;  // cancelled
        kd::WebResponse& response = **answer;
        // A file that does not decode shows as a blank picture, as a fresh texture would.
        kd::TextureRef texture = response.success && response.texture
                                     ? response.texture
                                     : kd::Texture::solid(8, 8, 255, 255, 255);
        texture->name = GetImagePath(game.name);
        if (kd::RawImage* image = Image_Background.get()) image->texture = texture;
    } else {
        kd::Engine* engine = kd::Engine::currentOrNull();
        kd::Result<std::string> where = resolveAddress(game.image, documentIsLocal_,
                                                       engine ? engine->assetDir() : std::string());
        if (!where) {
            // Treated as a failed picture request: nothing requested, nothing cached.
            kd::Log::warning("Promotion picture not requested: " + where.error());
        } else {
            // The worker writes the cached copy before the answer comes back.
            if (cacheable) options.saveJpegTo = GetImagePath(game.name);
            pictureRequest_ = kd::WebRequest::getTexture(where.value(), fillSlot(answer), options);
            co_await kd::Wait::until(
                [this, slot] { return slot->has_value() || !pictureRequest_.pending(); });
            if (!answer->has_value()) co_return;  // cancelled
            kd::WebResponse& response = **answer;
            if (!response.success) kd::Log::info("Promotion picture not loaded: " + response.error);
            if (response.success && response.texture) {
                if (kd::RawImage* image = Image_Background.get()) image->texture = response.texture;
                if (!response.saveError.empty())
                    kd::Log::warning("Promotion picture not cached: " + response.saveError);
            }
        }
    }

    if (!isFirstOpen)
        if (kd::GameObject* panel = Panel_CrossPromotion.get()) panel->setActive(true);
    isFirstOpen = false;
}

void CrossPromotion::OpenPlatformStore() {
    // LinkOpener opens only http and https links and logs why it refuses anything else; the
    // answer is saved and the panel hidden either way.
    kd::LinkOpener::open(global_playStoreID);
    // gameId is empty until a document has been accepted, and an empty key must not be written.
    // The value 1 stops later loads of this id for good.
    if (!gameId.empty()) kd::savedStore().setInt(gameId, 1);
    if (kd::GameObject* panel = Panel_CrossPromotion.get()) panel->setActive(false);
    if (isReward) startRoutine(WaitAndGivePrize());
}

void CrossPromotion::CloseCrossPromotion() {
    if (kd::GameObject* panel = Panel_CrossPromotion.get()) panel->setActive(false);
    // The value 2 keeps the promotion eligible, and Load_CrossPromotion then leaves a repeat
    // showing to chance.
    if (!gameId.empty()) kd::savedStore().setInt(gameId, 2);
}

kd::Routine CrossPromotion::WaitAndGivePrize() {
    // The prize is not paid: the wait is kept so a payment can be added at its end.
    co_await kd::Wait::seconds(PrizeWaitSeconds);
}

// Public members are registered by member pointer, private ones through the accessor functions
// above. The strings are the names they are looked up by, so renaming one breaks data that uses
// the old name.
KD_COMPONENT(CrossPromotion) {
    t.field("jsonRawURL", &CrossPromotion::jsonRawURL);
    t.field("Panel_CrossPromotion", &CrossPromotion::Panel_CrossPromotion);
    t.field("Image_Background", &CrossPromotion::Image_Background);
    t.field("buttonText", &CrossPromotion::buttonText);
    t.fieldAt("gameId", &CrossPromotionAccess::gameId);
    t.fieldAt("global_playStoreID", &CrossPromotionAccess::playStore);
    t.fieldAt("global_appStoreID", &CrossPromotionAccess::appStore);
    t.fieldAt("isReward", &CrossPromotionAccess::isReward);
    t.fieldAt("rewardAmount", &CrossPromotionAccess::rewardAmount);
    t.staticField("isFirstOpen", &CrossPromotion::isFirstOpen);
    t.staticField("urlOverride", &CrossPromotion::urlOverride);
    t.handler("OpenPlatformStore", &CrossPromotion::OpenPlatformStore);
    t.handler("CloseCrossPromotion", &CrossPromotion::CloseCrossPromotion);
}
