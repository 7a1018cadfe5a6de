// The cross-promotion panel: documents from temporary folders (file://) and from a local HTTP
// server that counts its requests; the player's answers, the picture cache, and outside input
// that must not reach a path, a saved key or a link it should not.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "freeroam/CrossPromotion.h"
#include "platform/services/ImageCodec.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/PersistentData.h"
#include "platform/core/Random.h"
#include "platform/ui/RawImage.h"
#include "platform/services/Reachability.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Text.h"
#include "platform/services/WebRequest.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/TempDir.h"
#include "tests/platform/TinyServer.h"

namespace fs = std::filesystem;

namespace kd::test {
namespace {

// The three paths must match the object names that sceneJson writes, because the helpers find the
// panel, the picture and the caption by walking these names. Renaming a node there without
// changing it here breaks the lookups, not the code under test.
constexpr const char* kPanel = "Popups/Panel_CrossPromotion";
constexpr const char* kPicture = "Popups/Panel_CrossPromotion/Box/Picture";
constexpr const char* kLabel = "Popups/Panel_CrossPromotion/Box/Store/Label";

/// PNG bytes of a w x h picture with a gradient, so sizes and contents can be told apart.
std::string pngOf(int w, int h, std::uint8_t tint) {
    // Red keeps the tint over the whole picture, because the loop overwrites only green and blue.
    // That makes red the channel a test can still check after the lossy JPEG step.
    auto t = Texture::solid(w, h, tint, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Four bytes per pixel, row by row. For w = 48, the pixel at x = 1, y = 2 starts at (2
            // * 48 + 1) * 4 = 388. The cast makes the whole index a size_t product instead of an
            // int one.
            std::uint8_t* p = &t->rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // The quotient stays below 255 because x is at most w - 1: for w = 48 the last column
            // gets 47 * 255 / 48 = 249. The narrowing cast therefore loses nothing.
            p[1] = static_cast<std::uint8_t>(x * 255 / w);
            p[2] = static_cast<std::uint8_t>(y * 255 / h);
        }
    Result<std::string> png = ImageCodec::encodePng(*t);
    // EXPECT rather than ASSERT, since a function that returns a value cannot use the ASSERT
    // macros. A failed encode is reported here and the caller goes on with an empty string.
    EXPECT_TRUE(png) << png.error();
    return png ? png.value() : std::string();
}

/// A promotion document; every key set, as the maker's server sends it.
nlohmann::json promo(const std::string& id, const std::string& name, const std::string& image) {
    // Returned by value, so a test takes this full document and overwrites just the keys it is
    // about, such as isReward or btnText, before serving it.
    return {{"showPromo", true},
            {"id", id},
            {"name", name},
            {"playStoreID", "https://play.example.com/store/apps/details?id=com.kestrala.rally"},
            {"appStoreID", "https://apps.example.com/app/kestrala-rally/id1"},
            {"btnText", "PLAY FREE"},
            {"isReward", false},
            {"rewardAmount", 0},
            {"image", image}};
}

// Collects the paths of regular files only, so an empty folder does not count as something
// written. The set is sorted, which lets two snapshots be compared directly. A folder that cannot
// be opened gives an empty set instead of an exception, because the error code form of the
// iterator is used.
std::set<std::string> filesUnder(const fs::path& dir) {
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->is_regular_file()) out.insert(it->path().string());
    return out;
}

// Each test builds a document with promo(), publishes it through served() or fileDoc(), and plays
// an opening with open(), which loads the scene and runs frames until the requests are done.
// Answers persist in the saved store under the promotion's id: 1 after the store was opened, 2
// after the panel was closed. isFirstOpen and urlOverride are static and outlive a scene load, so
// openings within a test build on each other and the constructor must reset them for the next
// test.
class CrossPromotionTest : public EngineFixture {
protected:
    CrossPromotionTest() {
        // The call hands back the store that was installed before. It is kept so that the
        // destructor can put it back, and the test's answers live only in the memory store.
        oldStore_ = installSavedStore(makeMemoryStore());
        data_ = root_.path() / "data";
        assets_ = root_.path() / "assets";
        docs_ = root_.path() / "docs";
        // The Kestrala cache folder is deliberately absent from this list. Several tests take its
        // absence as proof that no picture was cached, so creating it here would break them.
        for (const fs::path& d : {data_, assets_ / "promo", docs_}) fs::create_directories(d);
        PersistentData::setPath(data_);
        engine().setAssetDir(assets_.string());
        // A fixed answer keeps the tests independent of the network of the machine they run on.
        // The test without internet replaces it with NotReachable.
        Reachability::setOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        LinkOpener::setLaunching(false);
        LinkOpener::clearOpened();
        // True means that the first display step of the run is still to come, and that step shows
        // no panel. Tests that need the panel on their first opening set this to false themselves.
        CrossPromotion::isFirstOpen = true;
        CrossPromotion::urlOverride.clear();
        Random::seed(1);
        picture_ = pngOf(48, 27, 200);
        server_.serve("/pic.png", 200, picture_);
        // A scene without any promotion object. Loading it is how a test leaves the promotion
        // scene while a request is still pending.
        addScene("other", R"({"objects": [{"name": "Elsewhere"}]})");
    }
    ~CrossPromotionTest() override {
        // The statics are put back to their starting values here too, so a test outside this
        // fixture does not inherit an override or a used-up first opening.
        CrossPromotion::isFirstOpen = true;
        CrossPromotion::urlOverride.clear();
        Reachability::setOverride(std::nullopt);
        LinkOpener::clearOpened();
        (void)PersistentData::useTemporaryFolder();
        // The earlier store moves back in. The memory store that the call returns is not kept, so
        // this test's answers are destroyed with it.
        installSavedStore(std::move(oldStore_));
    }

    /// The promotion's corner of the menu: the panel with its picture, store button and caption,
    /// and the component on its own root object.
    static std::string sceneJson(const std::string& url) {
        // dump() yields a quoted and escaped JSON string, so the scene text below must not add
        // quotes of its own. An address with a backslash or a quote in it stays valid, and an
        // empty address becomes an empty JSON string.
        const std::string u = nlohmann::json(url).dump();
        return R"({"objects": [
          {"name": "Popups", "components": [{"type": "Canvas"}], "children": [
            {"name": "Panel_CrossPromotion", "active": false, "children": [
              {"name": "Box", "children": [
                {"name": "Picture", "components": [{"type": "RawImage"}]},
                {"name": "Store", "components": [{"type": "Button", "onClick":
                    [{"target": "CrossPromotion", "call": "CrossPromotion.OpenPlatformStore"}]}],
                 "children": [{"name": "Label", "components": [{"type": "Text", "text": "PLAY"}]}]},
                {"name": "Close", "components": [{"type": "Button", "onClick":
                    [{"target": "CrossPromotion", "call": "CrossPromotion.CloseCrossPromotion"}]}]}
              ]}
            ]}
          ]},
          {"name": "CrossPromotion", "components": [{"type": "CrossPromotion", "jsonRawURL": )" +
               u + R"(,
            "Panel_CrossPromotion": "Popups/Panel_CrossPromotion",
            "Image_Background": "Popups/Panel_CrossPromotion/Box/Picture",
            "buttonText": "Popups/Panel_CrossPromotion/Box/Store/Label"}]}
        ]})";
    }

    /// Loads the scene with the document at `url` (an opening of the menu); nothing is run yet.
    void enter(const std::string& url) {
        // The scene is registered anew under the same name on each call, which is how successive
        // openings in one test can carry different document addresses.
        addScene("promo", sceneJson(url));
        Result<void> r = engine().loadNow("promo");
        // ASSERT returns from this helper only. A test that calls it runs on after a failed load,
        // with the failure recorded.
        ASSERT_TRUE(r) << r.error();
    }
    /// Runs frames until no request is pending (bounded far past any local answer).
    void settle() {
        // Loading the scene runs nothing, so this frame has to come first to let the component
        // send its request. Without it the pending count would still be zero and the loop below
        // would end before anything had started.
        step();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // One opening can need two requests in a row, the document and then its picture. The loop
        // waits for an answer outside the frame and then steps so that the component can act on it
        // and send the next request. The deadline turns a hang into a failed expectation.
        while (WebRequest::pendingCount() > 0 && std::chrono::steady_clock::now() < until) {
            WebRequest::waitForAnswer(0.05);
            step();
        }
        EXPECT_EQ(WebRequest::pendingCount(), 0u) << "a request never finished";
        step();
    }
    /// One whole opening of the scene.
    void open(const std::string& url) {
        enter(url);
        settle();
    }
    /// Runs frames until `done` holds or 20 s passed.
    template <class Pred>
    bool pumpUntil(Pred done) {
        // The condition is tested before the first frame is run and then once after each frame, so
        // a predicate may count frames by counting its own calls. A timeout returns false, which
        // callers turn into a failure with ASSERT_TRUE.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            WebRequest::waitForAnswer(0.02);
            step();
        }
        return true;
    }

    /// Serves `doc` at /PATH and returns its address.
    std::string served(const std::string& path, const nlohmann::json& doc) {
        // Serving a path again replaces what it answers, which lets a test change a promotion
        // without changing its address.
        server_.serve(path, 200, doc.dump());
        return server_.url(path);
    }
    /// Writes `text` to docs/FILE and returns its file:// address.
    std::string fileDoc(const std::string& file, const std::string& text) {
        // The stream is a temporary, destroyed at the end of this statement. The file is therefore
        // flushed and closed before its address is handed out and the component can read it.
        std::ofstream(docs_ / file, std::ios::binary) << text;
        return "file://" + (docs_ / file).string();
    }
    /// A copy of the test picture under assets/promo/FILE.
    void assetPicture(const std::string& file) {
        std::ofstream(assets_ / "promo" / file, std::ios::binary) << picture_;
    }

    // Looked up on each call and not kept, because every open() loads the scene again and a
    // reference from an earlier opening would point into the scene that was left.
    CrossPromotion& promotion() { return *comp<CrossPromotion>("CrossPromotion"); }
    bool panelShown() { return at(kPanel)->activeSelf(); }
    TextureRef shownPicture() { return comp<RawImage>(kPicture)->texture; }
    std::string caption() { return comp<Text>(kLabel)->text; }
    // Builds the expected path by hand rather than by asking GetImagePath, so that the file checks
    // do not lean on the function under test.
    fs::path cacheFile(const std::string& name) { return data_ / "Kestrala" / (name + ".jpg"); }
    bool anyLogLine(const std::string& piece) {
        for (const std::string& l : Log::lines())
            if (l.find(piece) != std::string::npos) return true;
        return false;
    }
    // Counts lines, not occurrences: a line that holds the text twice adds one. Tests use it where
    // a message must appear exactly once per opening.
    int logLinesWith(const std::string& piece) {
        int n = 0;
        for (const std::string& l : Log::lines())
            if (l.find(piece) != std::string::npos) ++n;
        return n;
    }

    TempDir root_;
    fs::path data_, assets_, docs_;
    TinyServer server_;
    std::string picture_;
    std::unique_ptr<SavedStore> oldStore_;
};

// ---- the document ---------------------------------------------------------------------------

TEST_F(CrossPromotionTest, TheDocumentMapsOntoTheRecordByKey) {
    Result<CrossPromotion_Game> full =
        CrossPromotion::ParseJSON_ToGame(promo("p1", "pic", "https://x.example/p.jpg").dump());
    ASSERT_TRUE(full) << full.error();
    EXPECT_TRUE(full->showPromo);
    EXPECT_EQ(full->id, "p1");
    EXPECT_EQ(full->name, "pic");
    EXPECT_EQ(full->playStoreID,
              "https://play.example.com/store/apps/details?id=com.kestrala.rally");
    EXPECT_EQ(full->appStoreID, "https://apps.example.com/app/kestrala-rally/id1");
    EXPECT_EQ(full->btnText, "PLAY FREE");
    EXPECT_EQ(full->image, "https://x.example/p.jpg");

    // Missing keys keep their defaults, unknown ones are ignored.
    Result<CrossPromotion_Game> partial = CrossPromotion::ParseJSON_ToGame(
        R"({"isReward": true, "rewardAmount": 500, "extra": [1]})");
    // A document with missing keys is still a success. showPromo falls back to false, so a
    // document that forgets it shows nothing.
    ASSERT_TRUE(partial) << partial.error();
    EXPECT_FALSE(partial->showPromo);
    EXPECT_TRUE(partial->isReward);
    EXPECT_EQ(partial->rewardAmount, 500);
    EXPECT_EQ(partial->id, "");

    // An empty errorPart is found at position 0 of any message, so for those entries only the
    // refusal is checked. The others must name the key or the expected kind of value.
    struct Bad {
        const char* text;
        const char* errorPart;
    };
    // Values of the wrong kind are refused instead of converted: 1.5 is not cut to 1, and
    // 4294967296, which is 2 to the power 32, is not wrapped to 0 in a 32-bit integer.
    for (const Bad& b :
         {Bad{"not json", ""}, Bad{R"([{"showPromo": true}])", "object"},
          Bad{R"("showPromo")", "object"}, Bad{R"({"showPromo": "yes"})", "showPromo"},
          Bad{R"({"rewardAmount": 1.5})", "rewardAmount"},
          Bad{R"({"rewardAmount": 4294967296})", "rewardAmount"}, Bad{R"({"id": 7})", "id"},
          Bad{"", ""}}) {
        SCOPED_TRACE(b.text);
        Result<CrossPromotion_Game> r = CrossPromotion::ParseJSON_ToGame(b.text);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find(b.errorPart), std::string::npos) << r.error();
    }
}

TEST_F(CrossPromotionTest, TheCachePathIsTheNameInTheDataFoldersKestralaFolder) {
    EXPECT_EQ(CrossPromotion::GetImagePath("kestrala_rally"),
              PersistentData::path() + "/Kestrala/kestrala_rally.jpg");
    // Ties the fixture's cacheFile() to the real path. If the two drifted apart, the tests that
    // expect a file not to exist would pass while looking in the wrong place.
    EXPECT_EQ(CrossPromotion::GetImagePath("kestrala_rally"), cacheFile("kestrala_rally").string());
}

// ---- openings and answers -------------------------------------------------------------------

TEST_F(CrossPromotionTest, TheFirstOpeningCachesThePictureAndTheSecondShowsItFromTheCache) {
    const std::string doc =
        served("/doc.json", promo("promo_rally", "rally", server_.url("/pic.png")));

    open(doc);
    EXPECT_FALSE(panelShown()) << "the first display of a run shows no panel";
    EXPECT_FALSE(CrossPromotion::isFirstOpen);
    // The panel stays hidden on this opening, yet the picture is downloaded, put on the widget and
    // cached. Only the last step, showing the panel, is left out.
    EXPECT_EQ(server_.hits("/pic.png"), 1);
    EXPECT_EQ(caption(), "PLAY FREE");
    ASSERT_NE(shownPicture(), nullptr);
    EXPECT_EQ(shownPicture()->width, 48);
    ASSERT_TRUE(fs::is_regular_file(cacheFile("rally")));
    Result<std::string> cached = PersistentData::readAll("Kestrala/rally.jpg");
    ASSERT_TRUE(cached) << cached.error();
    // FF D8 is the marker every JPEG begins with. The server sent a PNG, so the picture was
    // encoded again for the cache and not copied byte for byte.
    EXPECT_EQ(cached.value().substr(0, 2), "\xFF\xD8") << "the cache holds a JPEG";
    EXPECT_FALSE(savedStore().hasKey("promo_rally")) << "showing writes no answer";

    open(doc);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(server_.hits("/doc.json"), 2) << "every opening loads the document again";
    EXPECT_EQ(server_.hits("/pic.png"), 1) << "the cached picture is not fetched again";
    ASSERT_NE(shownPicture(), nullptr);
    EXPECT_EQ(shownPicture()->width, 48);
    EXPECT_EQ(shownPicture()->height, 27);
    // JPEG is lossy: the red tint of the picture is still there.
    EXPECT_NEAR(shownPicture()->rgba[0], 200, 24);
}

TEST_F(CrossPromotionTest, OpeningTheStoreIsFinalEvenWhenTheDocumentChanges) {
    // Skips the silent first display, so that a single opening is enough to have a panel whose
    // button can be used.
    CrossPromotion::isFirstOpen = false;
    open(served("/doc.json", promo("promo_rally", "rally", server_.url("/pic.png"))));
    ASSERT_TRUE(panelShown());

    promotion().OpenPlatformStore();
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(savedStore().getInt("promo_rally", 0), 1);
    EXPECT_EQ(LinkOpener::opened(),
              std::vector<std::string>{
                  "https://play.example.com/store/apps/details?id=com.kestrala.rally"});

    // Every other field changes: new picture, new name, new caption, new link.
    nlohmann::json changed = promo("promo_rally", "rally_v2", server_.url("/pic2.png"));
    changed["btnText"] = "NEW SEASON";
    changed["playStoreID"] = "https://play.example.com/other";
    server_.serve("/pic2.png", 200, pngOf(16, 9, 10));
    // The id is the same and only the other fields differ, so the saved 1 must end each load.
    // Several openings rule out a random draw like the one a closed promotion gets.
    for (int i = 0; i < 5; ++i) {
        open(served("/doc.json", changed));
        EXPECT_FALSE(panelShown());
    }
    EXPECT_EQ(server_.hits("/pic2.png"), 0);
    EXPECT_FALSE(fs::exists(cacheFile("rally_v2")));
    EXPECT_EQ(savedStore().getInt("promo_rally", 0), 1);
}

TEST_F(CrossPromotionTest, APrizePromotionWaitsTwoSecondsOfGameTimeAndPaysNothing) {
    CrossPromotion::isFirstOpen = false;
    savedStore().setInt("money", 17500);
    nlohmann::json doc = promo("promo_prize", "rally", server_.url("/pic.png"));
    doc["isReward"] = true;
    doc["rewardAmount"] = 5000;
    open(served("/doc.json", doc));
    ASSERT_TRUE(panelShown());
    // Counted relative to the state before the click, because other routines may be running in the
    // scene and their number is of no interest here.
    const std::size_t before = engine().runningRoutines();
    promotion().OpenPlatformStore();
    EXPECT_EQ(engine().runningRoutines(), before + 1) << "the prize wait runs";
    step(110);  // 1.83 s
    EXPECT_EQ(engine().runningRoutines(), before + 1);
    // 110 + 15 = 125 frames of 1/60 s make about 2.08 s, just past the two-second wait, while the
    // check before it stood at 1.83 s.
    step(15);
    EXPECT_EQ(engine().runningRoutines(), before) << "ended after 2 s";
    EXPECT_EQ(savedStore().getInt("money", 0), 17500);
    EXPECT_EQ(savedStore().getInt("promo_prize", 0), 1);

    // Without a prize the store button starts no wait.
    open(served("/doc2.json", promo("promo_plain", "rally", server_.url("/pic.png"))));
    // The second promotion needs an id of its own. promo_prize now holds the final answer 1, so
    // opening it again would show no panel and leave no button to press.
    ASSERT_TRUE(panelShown());
    const std::size_t plain = engine().runningRoutines();
    promotion().OpenPlatformStore();
    EXPECT_EQ(engine().runningRoutines(), plain);
}

TEST_F(CrossPromotionTest, AClosedPromotionReturnsAboutOneTimeInThree) {
    CrossPromotion::isFirstOpen = false;
    assetPicture("pic.png");
    const std::string doc =
        fileDoc("doc.json", promo("promo_rally", "rally", "file://promo/pic.png").dump());
    open(doc);
    ASSERT_TRUE(panelShown());
    promotion().CloseCrossPromotion();
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(savedStore().getInt("promo_rally", 0), 2);

    // With a chance of one in three, 900 openings have a mean of 300 and a standard deviation of
    // about 14.1, the root of 900 * 1/3 * 2/3. The bounds of 45 either way are a little over three
    // deviations. One in two would give about 450 and one in four about 225.
    int shows = 0;
    for (int i = 0; i < 900; ++i) {
        // Each opening gets its own fixed seed, so the number of shows is the same on every run
        // and one opening's draw does not depend on how many numbers the earlier ones used.
        Random::seed(1000 + static_cast<std::uint64_t>(i));
        open(doc);
        if (!panelShown()) continue;
        ++shows;
        promotion().CloseCrossPromotion();  // closing again keeps the answer 2
        EXPECT_EQ(savedStore().getInt("promo_rally", 0), 2);
    }
    // 300 expected; a draw of one in two or one in four falls well outside.
    EXPECT_GE(shows, 255);
    EXPECT_LE(shows, 345);

    // Opening the store after closing makes the answer final.
    for (int i = 0; i < 20 && !panelShown(); ++i) open(doc);
    // The loop above does not reseed, so its draws carry on from the last seed. At one in three,
    // twenty openings without a panel have a chance of (2/3)^20, about 0.0003.
    ASSERT_TRUE(panelShown());
    promotion().OpenPlatformStore();
    EXPECT_EQ(savedStore().getInt("promo_rally", 0), 1);
    for (int i = 0; i < 10; ++i) {
        open(doc);
        EXPECT_FALSE(panelShown());
    }
}

TEST_F(CrossPromotionTest, OnlyADisplayStepEndsTheFirstOpening) {
    const std::string doc =
        served("/doc.json", promo("promo_rally", "rally", server_.url("/pic.png")));

    // A final answer: the load stops before any display step.
    savedStore().setInt("promo_rally", 1);
    // These openings end at the saved answer, so they neither fetch the picture nor use up the
    // first display.
    for (int i = 0; i < 3; ++i) open(doc);
    EXPECT_TRUE(CrossPromotion::isFirstOpen);
    EXPECT_EQ(server_.hits("/pic.png"), 0);

    // A closed promotion: openings whose draw fails leave the run's first display to come.
    savedStore().setInt("promo_rally", 2);
    int failedDraws = 0;
    // The loop stops at the first successful draw, which runs the display step and clears
    // isFirstOpen. As that step is the silent first one, the panel stays hidden in every pass,
    // including the last.
    for (int i = 0; i < 40 && CrossPromotion::isFirstOpen; ++i) {
        Random::seed(500 + static_cast<std::uint64_t>(i));
        open(doc);
        EXPECT_FALSE(panelShown());
        if (CrossPromotion::isFirstOpen) {
            ++failedDraws;
            EXPECT_EQ(server_.hits("/pic.png"), 0) << "no display step, no picture";
        }
    }
    // Without at least one failed draw the picture check inside the loop would never have run, and
    // the test would prove nothing about failed draws.
    EXPECT_GT(failedDraws, 0);
    EXPECT_FALSE(CrossPromotion::isFirstOpen) << "a draw of 1 ran the first display step";
    EXPECT_EQ(server_.hits("/pic.png"), 1);
    EXPECT_EQ(savedStore().getInt("promo_rally", 0), 2);
}

TEST_F(CrossPromotionTest, APromotionNotToBeShownLeavesTheCaptionAndWritesNothing) {
    nlohmann::json doc = promo("promo_rally", "rally", server_.url("/pic.png"));
    doc["showPromo"] = false;
    open(served("/doc.json", doc));
    // PLAY is the text written in the scene, while the document says PLAY FREE. The old text shows
    // that the load stopped before it touched the caption.
    EXPECT_EQ(caption(), "PLAY");
    EXPECT_FALSE(savedStore().hasKey("promo_rally"));
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(CrossPromotion::isFirstOpen) << "no display step ran";
    EXPECT_EQ(server_.hits("/pic.png"), 0);
    EXPECT_FALSE(fs::exists(data_ / "Kestrala"));
}

TEST_F(CrossPromotionTest, ACaptionIsCutWhereItIsShownNeverInsideACharacter) {
    CrossPromotion::isFirstOpen = false;
    // The cap counts bytes, not characters. The last case has cap - 1 single bytes and then a
    // two-byte character, cap + 1 bytes in all, so the whole character is dropped and cap - 1
    // bytes remain. The case made only of two-byte characters expects exactly cap bytes, which is
    // a whole number of characters only while the cap is even.
    const std::size_t cap = CrossPromotion::kMaxCaptionBytes;
    std::string twoByte;  // "ş" is two bytes in UTF-8
    while (twoByte.size() < 2 * cap) twoByte += "\xC5\x9F";
    struct Case {
        const char* what;
        std::string btnText;
        std::string shown;
    } cases[] = {
        {"a short caption", "PLAY FREE", "PLAY FREE"},
        {"exactly the cap", std::string(cap, 'A'), std::string(cap, 'A')},
        {"900 KB", std::string(900u << 10, 'B'), std::string(cap, 'B')},
        {"two-byte characters", twoByte, twoByte.substr(0, cap)},
        {"a character across the cap", std::string(cap - 1, 'c') + "\xC5\x9F",
         std::string(cap - 1, 'c')},
    };
    // All cases can share one id, because showing a panel writes no answer. The picture is cached
    // in the first case and reused in the others.
    for (const Case& c : cases) {
        nlohmann::json doc = promo("promo_cap", "cap", server_.url("/pic.png"));
        doc["btnText"] = c.btnText;
        open(served("/cap.json", doc));
        EXPECT_TRUE(panelShown()) << c.what;
        EXPECT_EQ(caption(), c.shown) << c.what;
    }
}

TEST_F(CrossPromotionTest, TheCachedPictureIsDecodedByTheWebWorkerNotInTheFrame) {
    const std::string doc =
        served("/doc.json", promo("promo_rally", "rally", server_.url("/pic.png")));
    open(doc);  // cached now
    ASSERT_TRUE(fs::exists(cacheFile("rally")));

    // Frame by frame: the document's caption arrives in one frame, the cached picture in a later
    // one, once the worker has read and decoded it; in between a request is pending.
    enter(doc);
    // frame counts calls of the predicate, and the first call comes before any frame has run. The
    // value -1 means not seen yet, so each event is recorded once, at the frame where it first
    // holds.
    int frame = 0, captionFrame = -1, pictureFrame = -1;
    bool pendingBetween = false;
    ASSERT_TRUE(pumpUntil([&] {
        ++frame;
        if (captionFrame < 0 && caption() == "PLAY FREE") captionFrame = frame;
        if (captionFrame >= 0 && pictureFrame < 0 && WebRequest::pendingCount() > 0)
            pendingBetween = true;
        // The width is part of the condition because a new, undecoded texture is 8 pixels wide.
        // Only the decoded 48-pixel picture counts as arrived.
        if (pictureFrame < 0 && shownPicture() && shownPicture()->width == 48) pictureFrame = frame;
        return pictureFrame >= 0;
    }));
    EXPECT_GT(captionFrame, 0);
    // Strictly later: a picture decoded within the frame that handled the document would give
    // equal numbers and fail here.
    EXPECT_GT(pictureFrame, captionFrame);
    EXPECT_TRUE(pendingBetween) << "the picture came through a request";
    // The texture carries the path of the cache file as its name, which tells it apart from one
    // that was downloaded.
    EXPECT_EQ(shownPicture()->name, CrossPromotion::GetImagePath("rally"));
    EXPECT_EQ(server_.hits("/pic.png"), 1);
}

TEST_F(CrossPromotionTest, TwoPromotionsSharingANameShareOneCachedPicture) {
    open(served("/a.json", promo("promo_a", "shared", server_.url("/pic.png"))));
    ASSERT_TRUE(fs::exists(cacheFile("shared")));
    // Remembered so that the check further down can tell a file left alone from one written again
    // with the same content.
    const auto written = fs::last_write_time(cacheFile("shared"));

    // A new picture published under the old name is not fetched while the file exists.
    server_.serve("/other.png", 200, pngOf(20, 10, 30));
    open(served("/b.json", promo("promo_b", "shared", server_.url("/other.png"))));
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(server_.hits("/other.png"), 0);
    ASSERT_NE(shownPicture(), nullptr);
    EXPECT_EQ(shownPicture()->width, 48) << "the first promotion's picture";
    EXPECT_EQ(fs::last_write_time(cacheFile("shared")), written);
    EXPECT_EQ(filesUnder(data_).size(), 1u);
}

TEST_F(CrossPromotionTest, ACachedFileThatDoesNotDecodeShowsTheNewTextureAsItIs) {
    CrossPromotion::isFirstOpen = false;
    // The file is placed before the first opening. Its mere existence makes the component take the
    // cache path, so the good picture on the server is not asked for, even though the cached bytes
    // are useless.
    ASSERT_TRUE(PersistentData::createDirectory("Kestrala"));
    ASSERT_TRUE(PersistentData::writeAll("Kestrala/rally.jpg", "not a picture"));
    open(served("/doc.json", promo("promo_rally", "rally", server_.url("/pic.png"))));
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(server_.hits("/pic.png"), 0);
    ASSERT_NE(shownPicture(), nullptr);
    // 8 x 8 is the size of the new texture into which the cached bytes should have been decoded.
    // The failed decode leaves it as created, and the panel is shown with it.
    EXPECT_EQ(shownPicture()->width, 8);
    EXPECT_EQ(shownPicture()->height, 8);
}

TEST_F(CrossPromotionTest, RelativeFileAddressesNameFilesUnderTheAssetsFolder) {
    assetPicture("pic.png");
    std::ofstream(assets_ / "promo" / "promotion.json")
        << promo("promo_rally", "rally", "file://promo/pic.png").dump();

    // The option's address wins over the scene's.
    CrossPromotion::urlOverride = "file://promo/promotion.json";
    // The scene's own address leads to a path that would be counted as a hit. Zero hits show that
    // the override replaced it before anything was requested.
    open(server_.url("/missing"));
    EXPECT_EQ(server_.totalHits(), 0);
    EXPECT_FALSE(anyLogLine("Load json file error"));
    EXPECT_TRUE(fs::exists(cacheFile("rally")));

    CrossPromotion::urlOverride.clear();
    open("file://promo/promotion.json");
    // The opening through the override already was the silent first display, so this second one
    // shows the panel.
    EXPECT_TRUE(panelShown());
}

// ---- failures -------------------------------------------------------------------------------

TEST_F(CrossPromotionTest, ADocumentThatCannotBeHadShowsNothing) {
    // Outside the assets folder, a document that a climbing address would reach.
    std::ofstream(root_.path() / "outside.json")
        << promo("promo_out", "out", server_.url("/pic.png")).dump();
    struct Case {
        const char* what;
        std::string url;
        std::string logPart;
    };
    const std::vector<Case> cases = {
        {"not found", server_.url("/missing"), "Load json file error: HTTP status 404"},
        {"missing file", "file://" + (docs_ / "absent.json").string(), "Load json file error: "},
        {"scheme not allowed", "ftp://127.0.0.1/doc.json",
         "Load json file error: address not allowed"},
        {"a script", "javascript:alert(1)", "Load json file error: address not allowed"},
        {"no address", "", "Load json file error: address not allowed"},
        {"climbing out", "file://../outside.json",
         "Load json file error: a file address that climbs"},
        {"climbing out later", "file://promo/../../outside.json",
         "Load json file error: a file address that climbs"},
        {"not JSON", fileDoc("broken.json", "{\"showPromo\": tru"), "not read: "},
        {"a list", fileDoc("list.json", "[" + promo("p", "n", "").dump() + "]"), "not read: "},
        {"a wrong kind", fileDoc("kind.json", R"({"showPromo": "yes", "id": "p"})"),
         "not read: \"showPromo\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that a message left by the previous one cannot satisfy the
        // check.
        Log::clear();
        open(c.url);
        EXPECT_TRUE(anyLogLine(c.logPart)) << (Log::lines().empty() ? "" : Log::lines().back());
        if (c.logPart == "not read: ") {
            EXPECT_TRUE(anyLogLine(c.url)) << "the address is named";
        }
        EXPECT_FALSE(panelShown());
        // Holds from case to case because none of them reaches a display step. A single one that
        // did would clear the flag for all the cases after it.
        EXPECT_TRUE(CrossPromotion::isFirstOpen);
        EXPECT_EQ(caption(), "PLAY");
    }
    EXPECT_EQ(server_.hits("/pic.png"), 0);
    EXPECT_FALSE(fs::exists(data_ / "Kestrala"));
    EXPECT_FALSE(savedStore().hasKey("promo_out"));
}

TEST_F(CrossPromotionTest, APictureRequestErrorStillShowsThePanelButNotOnTheFirstOpening) {
    const std::string doc =
        served("/doc.json", promo("promo_rally", "rally", server_.url("/missing")));
    open(doc);
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(CrossPromotion::isFirstOpen) << "the display step ran";
    open(doc);
    EXPECT_TRUE(panelShown());
    // The picture widget in the scene has no texture of its own, so a failed download leaves a
    // null one and the panel is shown without a picture.
    EXPECT_EQ(shownPicture(), nullptr) << "the picture the widget had";
    // A failed picture leaves nothing in the cache, so each opening asks the server again.
    EXPECT_EQ(server_.hits("/missing"), 2);
    EXPECT_FALSE(fs::exists(data_ / "Kestrala"));
}

TEST_F(CrossPromotionTest, PictureAddressesOutsideTheRulesAreNeverRequested) {
    assetPicture("pic.png");
    const std::string absolute = "file://" + (assets_ / "promo" / "pic.png").string();
    struct Case {
        const char* what;
        bool localDocument;
        std::string image;
        bool requested;
    };
    // What is allowed depends on where the document came from: a file picture is taken from a
    // local document but not from a served one. The climbing address would end at a picture that
    // does exist inside the assets folder, so it is refused for its form and not because the file
    // is missing.
    const std::vector<Case> cases = {
        {"http from a served document", false, server_.url("/pic.png"), true},
        {"relative file from a local document", true, "file://promo/pic.png", true},
        {"absolute file from a local document", true, absolute, true},
        {"relative file from a served document", false, "file://promo/pic.png", false},
        {"absolute file from a served document", false, absolute, false},
        {"climbing file from a local document", true, "file://promo/../promo/pic.png", false},
        {"another scheme", true, "ftp://127.0.0.1/pic.png", false},
        {"inline data", false, "data:image/png;base64,AAAA", false},
        {"no address", false, "", false},
    };
    CrossPromotion::isFirstOpen = false;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name and id for each case. With a shared name, the picture cached by the first
        // case would be shown in the later ones and hide whether their own address was refused.
        const std::string name = "pic" + std::to_string(n++);
        const nlohmann::json doc = promo("promo_" + name, name, c.image);
        Log::clear();
        open(c.localDocument ? fileDoc(name + ".json", doc.dump()) : served("/" + name, doc));
        EXPECT_TRUE(panelShown()) << "shown as after a picture request error";
        EXPECT_EQ(fs::exists(cacheFile(name)), c.requested);
        EXPECT_EQ(shownPicture() != nullptr, c.requested);
        EXPECT_EQ(anyLogLine("Promotion picture not requested"), !c.requested);
    }
    // Only the first case goes through the server. The allowed file addresses are read from disk
    // and leave no hit, and a refused address leaves none either.
    EXPECT_EQ(server_.hits("/pic.png"), 1);
}

TEST_F(CrossPromotionTest, PicturesOverTheCapsAreNeitherShownNorCached) {
    CrossPromotion::isFirstOpen = false;
    // One pixel more than the decoder's widest side and only one pixel high, so it is the side
    // limit that is crossed and not a limit on the total size.
    server_.serve("/wide.png", 200, pngOf(ImageCodec::kMaxSide + 1, 1, 50));
    struct Case {
        const char* what;
        std::string image;
        const char* errorPart;
    };
    // The limit in the second message is 8 * 1024 * 1024 bytes. The two cases fail at different
    // stages: the first downloads and is then refused by the decoder, the second is refused for
    // its size in bytes.
    const std::vector<Case> cases = {
        {"a picture wider than the decoder takes", server_.url("/wide.png"),
         "not a usable picture"},
        {"a download over the byte cap", server_.url("/big"), "larger than the 8388608-byte limit"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "capped" + std::to_string(n);
        Log::clear();
        open(served("/doc" + std::to_string(n++), promo("promo_" + name, name, c.image)));
        EXPECT_TRUE(panelShown());
        EXPECT_EQ(shownPicture(), nullptr);
        EXPECT_FALSE(fs::exists(cacheFile(name)));
        EXPECT_TRUE(anyLogLine(c.errorPart)) << (Log::lines().empty() ? "" : Log::lines().back());
    }

    // A cached file over the decoder's caps leaves the new 8 x 8 texture as it was.
    ASSERT_TRUE(PersistentData::createDirectory("Kestrala"));
    ASSERT_TRUE(
        PersistentData::writeAll("Kestrala/wide.jpg", pngOf(ImageCodec::kMaxSide + 1, 1, 50)));
    // The oversized file counts as cached, so the usable picture on the server is not requested
    // and the widget keeps the untouched new texture.
    open(served("/wide-doc", promo("promo_wide", "wide", server_.url("/pic.png"))));
    EXPECT_TRUE(panelShown());
    ASSERT_NE(shownPicture(), nullptr);
    EXPECT_EQ(shownPicture()->width, 8);
    EXPECT_EQ(server_.hits("/pic.png"), 0);
}

// ---- outside input --------------------------------------------------------------------------

TEST_F(CrossPromotionTest, UnsafeNamesSkipTheCacheButTheirPictureIsShown) {
    CrossPromotion::isFirstOpen = false;
    // The name with a NUL is built with an explicit length of 3. From a plain literal the string
    // would end at the NUL and become x, a harmless name that would test nothing.
    const std::vector<std::string> names = {
        "../x",
        "../../x",
        "/etc/passwd",
        "a/b",
        "..",
        ".",
        "",
        ".hidden",
        "a b",
        "x.jpg/../y",
        std::string(300, 'a'),
        std::string(65, 'n'),
        std::string("x\0y", 3),
        "a\\b",
        "~x",
    };
    // Taken from the root and not just from the data folder, because a name such as ../../x,
    // joined to the Kestrala folder, would land beside the data folder and be missed by a narrower
    // look.
    const std::set<std::string> before = filesUnder(root_.path());
    int n = 0;
    for (const std::string& name : names) {
        // PrintToString quotes and escapes the name, so that an empty one or one with a NUL can
        // still be recognised in a failure message.
        SCOPED_TRACE(testing::PrintToString(name));
        Log::clear();
        open(served("/doc" + std::to_string(n++),
                    promo("promo_rally", name, server_.url("/pic.png"))));
        EXPECT_TRUE(panelShown());
        ASSERT_NE(shownPicture(), nullptr);
        EXPECT_EQ(shownPicture()->width, 48) << "downloaded and shown";
        EXPECT_EQ(logLinesWith("Promotion picture not cached"), 1);
    }
    // One download per name, although all of them share the picture address, shows that no name
    // ever led to a cached copy.
    EXPECT_EQ(server_.hits("/pic.png"), static_cast<int>(names.size()))
        << "never read from a cache";
    EXPECT_EQ(filesUnder(root_.path()), before) << "nothing written anywhere";
    EXPECT_FALSE(fs::exists(data_ / "Kestrala"));

    // The longest safe name is used as it is.
    const std::string longest(PersistentData::kMaxSafeNameLength, 'n');
    Log::clear();
    open(served("/long", promo("promo_rally", longest, server_.url("/pic.png"))));
    EXPECT_TRUE(fs::exists(cacheFile(longest)));
    EXPECT_FALSE(anyLogLine("not cached"));
}

TEST_F(CrossPromotionTest, StoreLinksOtherThanWebAddressesOpenNothing) {
    CrossPromotion::isFirstOpen = false;
    const std::vector<std::string> links = {
        "javascript:alert(1)",   "file:///etc/passwd",    "; rm -rf ~", "$(reboot)",
        "https://x.example/a b", "market://details?id=x", "",           "http://",
    };
    int n = 0;
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        // Each link needs its own id, since pressing the store button saves the final answer 1 and
        // a repeated id would not show its panel again.
        nlohmann::json doc = promo("promo_" + std::to_string(n), "rally", server_.url("/pic.png"));
        doc["playStoreID"] = link;
        open(served("/doc" + std::to_string(n), doc));
        ASSERT_TRUE(panelShown());
        promotion().OpenPlatformStore();
        EXPECT_TRUE(LinkOpener::opened().empty());
        // The answer is saved even though the link was refused, so a promotion with a bad link
        // does not come back at the next opening.
        EXPECT_EQ(savedStore().getInt("promo_" + std::to_string(n), 0), 1) << "the answer is kept";
        EXPECT_FALSE(panelShown());
        ++n;
    }
}

TEST_F(CrossPromotionTest, AnIdThatCannotBeAnAnswersKeyEndsTheLoad) {
    // Real values under the two keys, so that the checks at the end can see whether an answer of 1
    // or 2 was written over them.
    savedStore().setInt("money", 17500);
    savedStore().setText("language", "Turkish");
    struct Case {
        const char* what;
        std::string id;
    };
    // The cap is exceeded by a single byte here, and the test ends with an id of exactly that
    // length, so both sides of the limit are covered. The id with a NUL is given its length of 7
    // so that the part after the NUL is kept.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"too long", std::string(CrossPromotion::kMaxIdBytes + 1, 'i')},
        {"a line break", "promo\nmoney"},
        {"a NUL", std::string("promo\0x", 7)},
        {"the wallet's key", "money"},
        {"a text key of the game", "language"},
        // The game's own keys not written yet on this save.
        {"an unbought map", "LockCity"},
        {"a link gift not given yet", "face"},
        {"a rim not bought yet", "j_12"},
        {"a level record", "careerNew_39"},
        {"a plate prize", "_PrizeGivenPlate_KESTRALA"},
    };
    CrossPromotion::isFirstOpen = false;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clear();
        open(served("/doc" + std::to_string(n++), promo(c.id, "rally", server_.url("/pic.png"))));
        EXPECT_TRUE(anyLogLine("is not used")) << (Log::lines().empty() ? "" : Log::lines().back());
        EXPECT_FALSE(panelShown());
        // The scene's caption is still there, so the id is refused before the document's button
        // text is used.
        EXPECT_EQ(caption(), "PLAY");
    }
    EXPECT_EQ(server_.hits("/pic.png"), 0);
    EXPECT_EQ(savedStore().getInt("money", 0), 17500);
    EXPECT_EQ(savedStore().getText("language", ""), "Turkish");
    EXPECT_FALSE(savedStore().hasKey(""));
    // This store has never held these keys, so the refusal has to come from the name itself.
    // Looking for a saved value would let such an id through, and a later answer would then be
    // read as the game's own record.
    for (const char* key : {"LockCity", "face", "j_12", "careerNew_39", "_PrizeGivenPlate_KESTRALA"})
        EXPECT_FALSE(savedStore().hasKey(key)) << key;
    // Names that only look like the game's keys are promotions like any other.
    for (const char* key : {"promo_kestrala_rally", "j_promo", "p_", "LockCityPromo", "moneyRain"})
        EXPECT_FALSE(CrossPromotion::isGameKey(key)) << key;

    // The longest id is a key like any other.
    const std::string longest(CrossPromotion::kMaxIdBytes, 'i');
    open(served("/long", promo(longest, "rally", server_.url("/pic.png"))));
    ASSERT_TRUE(panelShown());
    promotion().CloseCrossPromotion();
    EXPECT_EQ(savedStore().getInt(longest, 0), 2);
}

// ---- lifetime -------------------------------------------------------------------------------

TEST_F(CrossPromotionTest, WithoutInternetNothingIsRequested) {
    Reachability::setOverride(NetworkReachability::NotReachable);
    enter(served("/doc.json", promo("promo_rally", "rally", server_.url("/pic.png"))));
    // One frame gives the component its chance to send a request. Checking the count before it
    // would pass without proving anything.
    step();
    EXPECT_EQ(WebRequest::pendingCount(), 0u);
    settle();
    EXPECT_EQ(server_.totalHits(), 0);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(CrossPromotion::isFirstOpen);
    EXPECT_EQ(caption(), "PLAY");
}

TEST_F(CrossPromotionTest, LeavingTheSceneOrHidingTheObjectMidRequestDeliversNothing) {
    CrossPromotion::isFirstOpen = false;
    // The document never comes; the scene is left once the server has the request.
    enter(server_.url("/slow"));
    // Waits until the server has seen the request, so that the scene is left with a request truly
    // in flight and not one that was never sent.
    ASSERT_TRUE(pumpUntil([&] { return server_.hits("/slow") == 1; }));
    ASSERT_EQ(WebRequest::pendingCount(), 1u);
    ASSERT_TRUE(engine().loadNow("other"));
    // Checked before any further frame: the request must be gone as soon as the scene is, not at
    // some later update.
    EXPECT_EQ(WebRequest::pendingCount(), 0u);
    // A few more frames give a late answer the chance to arrive at the destroyed component. The
    // checks at the end of the test would show its traces.
    step(5);

    // The picture never comes; the scene is left while it is awaited.
    enter(served("/doc.json", promo("promo_rally", "rally", server_.url("/slow?picture"))));
    ASSERT_TRUE(pumpUntil([&] { return server_.hits("/slow?picture") == 1; }));
    // The document has been answered by now, so the single pending request is the one for the
    // picture.
    ASSERT_EQ(WebRequest::pendingCount(), 1u);
    ASSERT_TRUE(engine().loadNow("other"));
    EXPECT_EQ(WebRequest::pendingCount(), 0u);
    step(5);

    // The object is deactivated while the document is awaited: its request goes with it.
    enter(server_.url("/slow?again"));
    ASSERT_TRUE(pumpUntil([&] { return server_.hits("/slow?again") == 1; }));
    ASSERT_EQ(WebRequest::pendingCount(), 1u);
    // Deactivating the object must drop the request at once, just as destroying it does, although
    // the scene and the component still exist.
    at("CrossPromotion")->setActive(false);
    EXPECT_EQ(WebRequest::pendingCount(), 0u);
    step(5);
    EXPECT_FALSE(panelShown());

    // These checks cover all three parts together. A dropped request must not be reported as a
    // load error, leave a cache folder or write an answer.
    EXPECT_FALSE(anyLogLine("Load json file error"));
    EXPECT_FALSE(fs::exists(data_ / "Kestrala"));
    EXPECT_FALSE(savedStore().hasKey("promo_rally"));
}

// ---- the shipped sample ---------------------------------------------------------------------

TEST_F(CrossPromotionTest, TheShippedSampleIsAPromotionOfTheRules) {
    const fs::path dir = fs::path(KESTRALA_SOURCE_DIR) / "assets" / "promo";
    // The result of opening the file is not checked here. A missing file gives an empty text,
    // which the parser refuses, so the test fails at the next assertion.
    std::ifstream in(dir / "promotion.json");
    // The extra parentheses around the first iterator are needed. Without them the line could be
    // read as the declaration of a function named text.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Result<CrossPromotion_Game> game = CrossPromotion::ParseJSON_ToGame(text);
    ASSERT_TRUE(game) << game.error();
    EXPECT_TRUE(game->showPromo);
    // An empty refusal means accepted, here and for the store link below. safeFileName differs: it
    // must give the name back unchanged.
    EXPECT_EQ(CrossPromotion::idRefusal(game->id), "");
    EXPECT_EQ(PersistentData::safeFileName(game->name), game->name);
    EXPECT_EQ(LinkOpener::refusal(game->playStoreID), "");
    EXPECT_EQ(game->btnText, "PLAY FREE");
    EXPECT_EQ(game->image, "file://promo/kestrala_rally.png");

    std::ifstream pic(dir / "kestrala_rally.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(pic)), std::istreambuf_iterator<char>());
    Result<TextureRef> decoded = ImageCodec::decode(bytes);
    ASSERT_TRUE(decoded) << decoded.error();
    // Multiplied crosswise so that no division can round: 1280 x 720 gives 11520 on both sides,
    // while a height of 721 would not match.
    EXPECT_EQ(decoded.value()->width * 9, decoded.value()->height * 16) << "a 16:9 poster";

    // Played from the real assets folder: cached on the first opening, shown on the second.
    engine().setAssetDir((fs::path(KESTRALA_SOURCE_DIR) / "assets").string());
    open("file://promo/promotion.json");
    // Only the assets folder was switched to the real one. The cache file still goes to the test's
    // own data folder, so the source tree is not written to.
    EXPECT_TRUE(fs::exists(cacheFile(game->name)));
    open("file://promo/promotion.json");
    EXPECT_TRUE(panelShown());
    ASSERT_NE(shownPicture(), nullptr);
    EXPECT_EQ(shownPicture()->width, decoded.value()->width);
}

}  // namespace
}  // namespace kd::test
