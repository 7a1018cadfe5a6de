// The money-change display and the plate prize: what a given amount shows and for how long, and
// which plate texts pay their prize through the listeners, once each.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modes/MoneyScoreUpdate.h"
#include "modes/PlatePrize.h"
#include "platform/core/GameTime.h"
#include "platform/services/NumberFormat.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/platform/UiFixture.h"

namespace kd::test {
namespace {

// Two fixtures build small scenes from JSON, call the component's action directly and read back
// what changed. The money tests then step frames, 60 to the second, to watch the display hide
// again. The prize tests need no frames: a probe listener records each payment as an event, and a
// store in memory holds the plates already paid. Time scale, number culture and saved store are
// shared by the whole process, so each fixture puts back what it changed in TearDown.
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};

class MoneyScoreUpdateTest : public UiFixture {
protected:
    // The culture is fixed first so that amounts group as "2,500" on every machine. "Gain" keeps
    // the default wait, which the timing tests take as one second, while "Bare" has neither text
    // nor picture and waits 0.5 s.
    void SetUp() override {
        NumberFormat::setCulture("en-US");
        loadScene("gain", R"({"objects": [
          {"name": "Gain", "components": [
            {"type": "Image"},
            {"type": "MoneyScoreUpdate", "Text": "Gain/Amount", "Image": "Gain"}],
           "children": [{"name": "Amount", "components": [{"type": "Text"}]}]},
          {"name": "Bare", "components": [{"type": "MoneyScoreUpdate", "Wait": 0.5}]}]})");
        // One frame lets the components start, which is when they hide themselves.
        step();
        gain = comp<MoneyScoreUpdate>("Gain");
        ASSERT_NE(gain, nullptr);
    }
    // Runs even when an ASSERT ends a test early, so a time scale of 0 cannot leak into later
    // tests.
    void TearDown() override {
        Time::setTimeScale(1);
        NumberFormat::setCulture("");
    }
    bool shown() { return at("Gain")->activeSelf(); }

    MoneyScoreUpdate* gain = nullptr;
};

TEST_F(MoneyScoreUpdateTest, HiddenWhenTheSceneStarts) {
    EXPECT_FALSE(shown());
    EXPECT_FALSE(at("Bare")->activeSelf());
}

TEST_F(MoneyScoreUpdateTest, AnAmountShowsInItsColour) {
    struct Row {
        int money;
        const char* text;
        Color colour;
    };
    // The colour changes between 1 and 0. The rows reuse a display that is still showing, so each
    // amount must replace both the text and the colour of the one before.
    const std::vector<Row> rows = {
        {2500, "2,500", kGreen},
        {1, "1", kGreen},
        {0, "0", kRed},  // nothing gained counts as a loss
        {-17500, "-17,500", kRed},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.money);
        gain->ActionGivenMoney(r.money);
        EXPECT_TRUE(shown());
        EXPECT_EQ(comp<Text>("Gain/Amount")->text, r.text);
        EXPECT_EQ(comp<Image>("Gain")->color, r.colour);
    }
}

TEST_F(MoneyScoreUpdateTest, ItHidesAfterWaitAndASecondAmountRestartsTheTime) {
    gain->ActionGivenMoney(100);
    step(30);  // 0.5 s
    ASSERT_TRUE(shown());
    gain->ActionGivenMoney(200);
    // This is 1.4 s after the first amount, whose own second ended at 1.0 s; still being shown
    // proves the restart.
    step(54);  // 0.9 s after the second
    EXPECT_TRUE(shown()) << "the second amount starts the full second again";
    // 61 frames in total, one more than a second, so rounding in the summed frame times cannot
    // decide the result.
    step(7);
    EXPECT_FALSE(shown());
    EXPECT_LT(gain->hideIn(), 0) << "the timer forgets itself";
    step(60);
    EXPECT_FALSE(shown());
}

TEST_F(MoneyScoreUpdateTest, ItStaysWhileTheTimeScaleIsZero) {
    gain->ActionGivenMoney(100);
    Time::setTimeScale(0);
    // Five seconds' worth of frames at scale 0 use up none of the wait; the full second is still
    // to run afterwards.
    step(300);
    EXPECT_TRUE(shown());
    Time::setTimeScale(1);
    step(61);
    EXPECT_FALSE(shown());
}

TEST_F(MoneyScoreUpdateTest, ADisplayWithoutTextOrPictureStillShowsAndHides) {
    auto* bare = comp<MoneyScoreUpdate>("Bare");
    bare->ActionGivenMoney(5);
    EXPECT_TRUE(at("Bare")->activeSelf());
    // 31 frames are about 0.517 s, just past this display's 0.5 s.
    step(31);
    EXPECT_FALSE(at("Bare")->activeSelf());
}

class PlatePrizeTest : public UiFixture {
protected:
    void SetUp() override {
        // The memory store goes in before the scene loads, and the previous one is kept so
        // TearDown can hand it back.
        previousStore_ = installSavedStore(makeMemoryStore());
        loadScene("prize", R"({"objects": [
          {"name": "Probe", "components": [{"type": "UiTestProbe"}]},
          {"name": "Prize", "components": [{"type": "PlatePrize",
            "TargetPrizePlates": ["DRIVE", "RALLY"], "PrizeMoneyGivenListeners": [{"target": "Probe", "call": "UiTestProbe.Hit"}]}]}]})");
        prize = comp<PlatePrize>("Prize");
        ASSERT_NE(prize, nullptr);
    }
    void TearDown() override { installSavedStore(std::move(previousStore_)); }

    PlatePrize* prize = nullptr;
    std::unique_ptr<SavedStore> previousStore_;
};

TEST_F(PlatePrizeTest, EachPrizePlatePaysOnceThroughTheListeners) {
    EXPECT_EQ(prize->PrizeMoney, 100) << "the code's default";
    struct Row {
        const char* plate;
        bool pays;
    };
    // Order matters, as all rows share one store: the second "DRIVE" pays nothing only because the
    // first was remembered.
    const std::vector<Row> rows = {
        {"", false},       {"KESTRALA", false},  // not a prize plate
        {"drive", false},                        // case counts
        {"DRIVE ", false},                       // exactly
        {"DRIVE", true},   {"DRIVE", false},     // once
        {"RALLY", true},                         // another plate pays once more
        {"RALLY", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("\"") + r.plate + "\"");
        // Cleared so that each row sees its own payment alone.
        events().clear();
        prize->ActionGivePrizeIfNecessary(r.plate);
        EXPECT_EQ(events(),
                  r.pays ? std::vector<std::string>{"Hit 100"} : std::vector<std::string>{});
    }
    // The key is the prefix plus the plate and the value is the plate itself. A plate that wins
    // nothing leaves no key.
    EXPECT_EQ(savedStore().getText("_PrizeGivenPlate_DRIVE", ""), "DRIVE");
    EXPECT_FALSE(savedStore().hasKey("_PrizeGivenPlate_KESTRALA"));
}

TEST_F(PlatePrizeTest, APlateRememberedFromAnEarlierGamePaysNothing) {
    // Written after the scene has loaded, so the component has to consult the store at the time of
    // the call. The same goes for the amount set next, which the listener receives as 2500.
    savedStore().setText("_PrizeGivenPlate_RALLY", "RALLY");
    prize->PrizeMoney = 2500;
    prize->ActionGivePrizeIfNecessary("RALLY");
    EXPECT_TRUE(events().empty());
    prize->ActionGivePrizeIfNecessary("DRIVE");
    EXPECT_EQ(events(), std::vector<std::string>{"Hit 2500"});
}

}  // namespace
}  // namespace kd::test
