// Rewarded videos: one result per shown video, delivered on the frame loop, on unscaled time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/core/GameTime.h"
#include "platform/ui/Image.h"
#include "platform/input/Input.h"
#include "platform/services/RewardedVideo.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/VideoPanel.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

// Plays rewarded videos on a nearly empty scene and checks that a request gets at most one result,
// handed over by the frame loop and not from inside show() or a click. Tests go through request(),
// which collects results in a vector, then step the engine by a known number of frames and look at
// the vector, the panel and the objects under "RewardedVideo". The service is static and outlives
// any one engine, so the fixture resets it before and after each test. At the default step of 1/60
// s the five-second clip takes 300 frames.
constexpr const char* kEmptyScene = R"({"objects": [{"name": "Ground"}]})";

class RewardedVideoTest : public EngineFixture {
protected:
    RewardedVideoTest() {
        // Comes before the load, so a request left from earlier is gone before this test's scene
        // exists.
        RewardedVideo::reset();
        loadScene("play", kEmptyScene);
    }
    ~RewardedVideoTest() override { RewardedVideo::reset(); }

    /// Requests a video whose results land in `results`; checks that none arrives inside show().
    void request(std::vector<bool>& results) {
        // The callback keeps a reference to the caller's vector, which must therefore live until
        // the video has reported or been reset.
        RewardedVideo::show([&results](bool watched) { results.push_back(watched); });
        // Also means that `results` has to be empty when passed in; use a new vector for each
        // request.
        EXPECT_TRUE(results.empty()) << "the result arrived inside show()";
    }
    VideoPanel* panel() { return scene().findObjectOfType<VideoPanel>(); }
};

TEST_F(RewardedVideoTest, WatchedToTheEndReportsTrueOnceAfterFiveSecondsOfUnscaledTime) {
    struct Case {
        float timeScale;
        double frameTime;
    };
    // The frame count must come out the same at scale 1 and at scale 0, and at half speed with
    // frames twice as long it depends on the frame time alone: 300, 300 and 150 frames.
    for (Case c : {Case{1, 1.0 / 60}, Case{0, 1.0 / 60}, Case{0.5f, 1.0 / 30}}) {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << ", frame " << c.frameTime);
        Time::setTimeScale(c.timeScale);
        std::vector<bool> results;
        request(results);
        ASSERT_TRUE(RewardedVideo::showing());
        EXPECT_FALSE(RewardedVideo::isReady());
        // Rounded rather than cut, as the division may land a hair under the whole number and a
        // plain cast would then lose a frame.
        int frames = static_cast<int>(std::lround(RewardedVideo::kLength / c.frameTime));
        step(frames - 1, c.frameTime);
        EXPECT_TRUE(results.empty()) << "ended one frame early";
        ASSERT_NE(panel(), nullptr);
        step(1, c.frameTime);
        EXPECT_EQ(results, std::vector<bool>{true});
        // Runs on for twice the clip's length, so a late second result would show.
        step(2 * frames, c.frameTime);
        EXPECT_EQ(results, std::vector<bool>{true}) << "exactly once";
        EXPECT_EQ(panel(), nullptr) << "the panel closes itself";
        EXPECT_EQ(at("RewardedVideo"), nullptr);
        EXPECT_TRUE(RewardedVideo::isReady());
    }
    Time::setTimeScale(1);
}

TEST_F(RewardedVideoTest, ClosingEarlyReportsFalseOnceOnTheNextFrame) {
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        Time::setTimeScale(timeScale);
        std::vector<bool> results;
        request(results);
        // One second in, well before the clip could end by itself.
        step(60);
        GameObject* close = at("RewardedVideo/Close");
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(EventSystem::click(*close));
        EXPECT_TRUE(results.empty()) << "the result waits for the frame loop";
        step(1);
        EXPECT_EQ(results, std::vector<bool>{false});
        // Goes past frame 300, where the clip would have ended had it not been closed.
        step(400);
        EXPECT_EQ(results, std::vector<bool>{false}) << "no second result at the clip's end";
        EXPECT_EQ(panel(), nullptr);
    }
    Time::setTimeScale(1);
}

TEST_F(RewardedVideoTest, ARequestWhileOneShowsIsIgnored) {
    std::vector<bool> first, second;
    request(first);
    step(10);
    request(second);
    step(1);
    request(second);
    step(400);
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_TRUE(second.empty());
    // By now 411 frames have passed. Had a second request been queued, its clip would have started
    // around frame 300 and still be playing, so an empty `second` alone would not reveal it; the
    // missing panel does.
    EXPECT_EQ(scene().findObjectOfType<VideoPanel>(true), nullptr);

    // Once it has reported, the next request shows a video again, also one asked from the
    // callback itself.
    std::vector<bool> chained;
    // A scripted result arrives after one frame without a clip, so the callback's own request is
    // reached quickly. The mode is used up by that first request, and the chained one plays the
    // real clip.
    RewardedVideo::setNext(RewardedVideo::Next::Complete);
    RewardedVideo::show([&](bool watched) {
        first.push_back(watched);
        // For this to be accepted, the first video must no longer count as showing by the time its
        // callback runs.
        RewardedVideo::show([&](bool w) { chained.push_back(w); });
    });
    step(1);
    EXPECT_EQ(first, (std::vector<bool>{true, true}));
    ASSERT_TRUE(RewardedVideo::showing());
    // One frame more than the clip's 300, because the chained clip began in the middle of a frame.
    step(301);
    EXPECT_EQ(chained, std::vector<bool>{true});
}

TEST_F(RewardedVideoTest, ScriptedModesDecideTheNextRequestOnly) {
    struct Case {
        RewardedVideo::Next next;
        std::vector<bool> expected;  // after the next frame
    };
    const Case cases[] = {
        {RewardedVideo::Next::Complete, {true}},
        {RewardedVideo::Next::Abort, {false}},
        {RewardedVideo::Next::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.next));
        // With game time stopped, a scripted result still has to arrive on the next frame.
        Time::setTimeScale(0);
        RewardedVideo::setNext(c.next);
        // Only None makes the service report that no video is ready; the request below is made all
        // the same and must stay unanswered.
        EXPECT_EQ(RewardedVideo::isReady(), c.next != RewardedVideo::Next::None);
        std::vector<bool> results;
        request(results);
        EXPECT_EQ(at("RewardedVideo/Close"), nullptr) << "no clip plays for a scripted result";
        step(1);
        EXPECT_EQ(results, c.expected);
        step(400);
        EXPECT_EQ(results, c.expected) << "one result at most";
        EXPECT_FALSE(RewardedVideo::showing());

        // The request after it plays the real clip.
        EXPECT_EQ(RewardedVideo::next(), RewardedVideo::Next::Play);
        std::vector<bool> later;
        request(later);
        EXPECT_NE(at("RewardedVideo/Close"), nullptr);
        // Ends the real clip before `later`, which its callback refers to, goes out of scope at
        // the end of this pass.
        RewardedVideo::reset();
        step(1);
    }
    Time::setTimeScale(1);
}

TEST_F(RewardedVideoTest, ASceneLoadWhileShowingDropsTheResult) {
    addScene("other", kEmptyScene);
    std::vector<bool> results;
    request(results);
    step(30);
    engine().requestLoad("other");
    step(2);
    ASSERT_EQ(engine().activeSceneName(), "other");
    EXPECT_FALSE(RewardedVideo::showing());
    EXPECT_EQ(panel(), nullptr);
    // Longer than the whole clip, so a result that was merely delayed by the load would turn up
    // here.
    step(400);
    EXPECT_TRUE(results.empty()) << "the scene that asked is gone";
    EXPECT_TRUE(Log::contains("rewarded video ended without a result: its scene was unloaded"));

    // A dropped video must not block the service: the new scene's request gets its full 300 frames
    // and its result.
    std::vector<bool> next;
    request(next);
    step(300);
    EXPECT_EQ(next, std::vector<bool>{true});
}

TEST_F(RewardedVideoTest, TheClipAnimatesAndCountsDown) {
    std::vector<bool> results;
    request(results);
    VideoPanel* p = panel();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->countdown && p->title && p->car && p->sky);
    EXPECT_EQ(p->title->text, "Kestrala Drive");
    EXPECT_EQ(p->countdown->text, "5");
    float carX = p->car->transform().localPosition().x;
    Color sky = p->sky->color;
    step(90);  // 1.5 s
    // The countdown rounds up: 3.5 s left reads "4", and the last 0.017 s still reads "1".
    EXPECT_EQ(p->countdown->text, "4");
    EXPECT_NEAR(p->remaining, 3.5f, 0.01f);
    EXPECT_GT(p->car->transform().localPosition().x, carX) << "the car crosses the screen";
    EXPECT_NE(p->sky->color, sky) << "the sky changes colour";
    step(209);  // 4.983 s
    EXPECT_EQ(p->countdown->text, "1");
    EXPECT_TRUE(results.empty());
}

TEST_F(RewardedVideoTest, TheClipCoversTheWholeScreenOnEveryShape) {
    // Sky and road together run from the top edge to the bottom edge: nothing of the game under
    // the clip shows through, on a wide or a tall screen.
    std::vector<bool> results;
    request(results);
    GameObject* sky = at("RewardedVideo/Sky");
    GameObject* road = at("RewardedVideo/Road");
    ASSERT_TRUE(sky && road);
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        // No frame is stepped after the resize, so the rectangles have to follow the new size at
        // once.
        Input::setScreenSize(w, h);
        Rect top, bottom;
        ASSERT_TRUE(UiSystem::screenRect(*sky, top));
        ASSERT_TRUE(UiSystem::screenRect(*road, bottom));
        // y is measured from the bottom of the screen upwards, so the road's lower edge is near 0
        // and the sky's top is near h. Half a pixel of rounding is allowed at each edge.
        EXPECT_LE(bottom.y, 0.5f) << "the road reaches the bottom edge";
        // Sky and road may overlap; just a gap between them fails.
        EXPECT_GE(bottom.y + bottom.height, top.y - 0.5f) << "no gap between road and sky";
        EXPECT_GE(top.y + top.height, h - 0.5f) << "the sky reaches the top edge";
    }
    Input::setScreenSize(1280, 720);
}

TEST_F(RewardedVideoTest, ARequestWithoutACallbackShowsNothing) {
    // Without a callback nobody could receive the result, so no clip is begun.
    RewardedVideo::show(nullptr);
    EXPECT_FALSE(RewardedVideo::showing());
    EXPECT_EQ(panel(), nullptr);
}

}  // namespace
}  // namespace kd::test
