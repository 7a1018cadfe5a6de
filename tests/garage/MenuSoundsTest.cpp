// The menu's sounds: every button press taps, slides swoosh, gains chime, and the music loop
// plays at its share of the volume setting, following it live.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "garage/MenuSounds.h"
#include "modes/MoneyScoreUpdate.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/Utilities.h"
#include "tests/platform/EngineFixture.h"

namespace {

// Builds a small scene around a MenuSounds object and a canvas, then drives it frame by frame and
// reads back what the effects source was asked to play. A button press, a cue or a gain ends up as
// a one-shot on Sounds/Effects, and played() collects those clip names. The saved store and the
// AudioListener are global state, so both are set fresh before each test. The expected numbers
// rest on the default balance of 17,500 and on frames of 1/60 s.
class MenuSoundsTest : public kd::test::EngineFixture {
protected:
    void SetUp() override {
        kd::installSavedStore(kd::makeMemoryStore());
        kd::AudioListener::resetGlobals();
        loadScene("sounds", R"({"objects": [
            {"name": "Sounds", "components": [{"type": "MenuSounds", "music": "Sounds/Music",
                "effects": "Sounds/Effects", "musicVolume": 0.45}],
             "children": [
                {"name": "Music", "components": [{"type": "AudioSource", "clip": "music", "playOnAwake": false}]},
                {"name": "Effects", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Ok", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
                {"name": "Later", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
                {"name": "Balance", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "17,500"}]},
                {"name": "Count", "active": false, "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                {"name": "Gain", "components": [{"type": "RectTransform"}, {"type": "Image"},
                    {"type": "MoneyScoreUpdate", "Text": "Canvas/Gain/Amount", "Image": "Canvas/Gain",
                     "Wait": 1.5, "GainPrefix": "+", "PopSeconds": 0.25, "FadeSeconds": 0.3,
                     "Balance": "Canvas/Balance", "Counter": "Canvas/Count", "CountSeconds": 0.8,
                     "Sound": "Sounds/Effects"}],
                 "children": [{"name": "Amount", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]})");
        step();
    }
    void TearDown() override { kd::AudioListener::resetGlobals(); }

    // Taking the one-shots also empties the list, so each call returns just what was played since
    // the last one. Tests therefore call it once up front to drop anything left from the scene's
    // start.
    std::vector<std::string> played() {
        std::vector<std::string> out;
        for (const auto& o : comp<kd::AudioSource>("Sounds/Effects")->takeOneShots()) out.push_back(o.clip);
        return out;
    }
    MenuSounds& sounds() { return *comp<MenuSounds>("Sounds"); }
    MoneyScoreUpdate& gain() { return *comp<MoneyScoreUpdate>("Canvas/Gain"); }
    std::string text(const char* path) { return comp<kd::Text>(path)->text; }
};

TEST_F(MenuSoundsTest, EveryButtonPressTapsOnce) {
    played();
    comp<kd::Button>("Canvas/Ok")->click();
    EXPECT_EQ(played(), std::vector<std::string>{"ui_click"});
    // A button that appears later (a part grid's items) taps too: the observer is the interface's.
    at("Canvas/Later")->setActive(true);
    // This button was inactive when the scene started, so the tap cannot depend on a list of
    // buttons gathered at that moment.
    comp<kd::Button>("Canvas/Later")->click();
    comp<kd::Button>("Canvas/Ok")->click();
    EXPECT_EQ(played(), (std::vector<std::string>{"ui_click", "ui_click"}));
    // A disabled button makes no click and no tap.
    comp<kd::Button>("Canvas/Ok")->interactable = false;
    comp<kd::Button>("Canvas/Ok")->click();
    EXPECT_TRUE(played().empty());
}

TEST_F(MenuSoundsTest, CuesPlayTheirClipsAndNothingWithoutAMenu) {
    struct Row {
        MenuSounds::Cue cue;
        const char* clip;
    } rows[] = {{MenuSounds::Cue::Open, "ui_open"}, {MenuSounds::Cue::Close, "ui_close"},
                {MenuSounds::Cue::Coin, "ui_coin"}, {MenuSounds::Cue::Click, "ui_click"}};
    played();
    for (const Row& r : rows) {
        MenuSounds::play(r.cue);
        EXPECT_EQ(played(), std::vector<std::string>{r.clip});
    }
    // Destruction completes during the next step, so the instance is checked only after it.
    engine().destroy(at("Sounds"));
    step();
    EXPECT_EQ(MenuSounds::instance(), nullptr);
    comp<kd::Button>("Canvas/Ok")->click();  // no observer left behind: no crash, no sound
    // With no instance the static call has to return quietly. Nothing is asserted here: the test
    // passes if the call does not crash.
    MenuSounds::play(MenuSounds::Cue::Open);
}

TEST_F(MenuSoundsTest, TheMusicLoopsAtItsShareOfTheVolumeSettingLive) {
    const kd::AudioSource* m = comp<kd::AudioSource>("Sounds/Music");
    EXPECT_TRUE(m->isPlaying());
    EXPECT_TRUE(m->loop);
    EXPECT_EQ(m->clip, "music");
    // Taken after the music has started, so any restart during the volume changes would raise the
    // count above this value.
    const int starts = m->playCount();
    // The zero sits in the middle on purpose: the loop must go silent and come back without a new
    // start. The expected gains are 0.45, 0.225, 0 and 0.36.
    for (float setting : {1.0f, 0.5f, 0.0f, 0.8f}) {
        kd::AudioListener::setVolume(setting);  // what the settings slider does
        step();
        EXPECT_FLOAT_EQ(sounds().musicGain(), 0.45f * setting) << "setting " << setting;
    }
    EXPECT_EQ(m->playCount(), starts) << "the loop follows the setting without starting again";
}

TEST_F(MenuSoundsTest, AGainShowsAToastChimesAndCountsTheBalanceUp) {
    played();
    Utilities::AddMoney(2500);  // what the menu's ActionGiveMoney does first
    gain().ActionGivenMoney(2500);
    EXPECT_EQ(text("Canvas/Gain/Amount"), "+2,500");
    EXPECT_EQ(played(), std::vector<std::string>{"ui_coin"});
    EXPECT_TRUE(at("Canvas/Count")->activeInHierarchy());
    EXPECT_FALSE(comp<kd::Text>("Canvas/Balance")->enabled()) << "the counter is drawn in its place";
    // No frame has run since the gain, so the counter still shows the old balance although the
    // store already holds 20,000.
    EXPECT_EQ(text("Canvas/Count"), "17,500");
    long long last = 17500;
    bool between = false;
    // 47 frames at 1/60 s are about 0.783 s, one frame short of the 0.8 s in CountSeconds.
    for (int f = 0; f < 47; ++f) {  // up to just before 0.8 s
        step();
        const long long v = gain().counterValue();
        EXPECT_GE(v, last) << "the count only goes up";
        // Remembers whether any frame showed a value strictly between the two balances. A counter
        // that jumped straight from 17,500 to 20,000 would pass the check above but leave this
        // false.
        between |= v > 17500 && v < 20000;
        last = v;
    }
    EXPECT_TRUE(between);
    // Brings the total to 50 frames, about 0.833 s, so the count is over and the balance text
    // takes its place back.
    step(3);
    EXPECT_FALSE(at("Canvas/Count")->activeInHierarchy());
    EXPECT_TRUE(comp<kd::Text>("Canvas/Balance")->enabled());
    EXPECT_EQ(gain().counterValue(), 20000);
}

TEST_F(MenuSoundsTest, ASecondGainMidCountRollsOnFromWhereTheCounterStands) {
    Utilities::AddMoney(1000);
    gain().ActionGivenMoney(1000);
    step(20);
    const long long mid = gain().counterValue();
    // Both bounds are needed: if the counter had not moved yet, or had already finished, the
    // comparison with mid below would prove nothing.
    ASSERT_GT(mid, 17500);
    ASSERT_LT(mid, 18500);
    Utilities::AddMoney(500);
    gain().ActionGivenMoney(500);
    EXPECT_EQ(gain().counterValue(), mid) << "no jump back to the old balance";
    // 60 frames are a full second, longer than one whole count of 0.8 s, even when counted from
    // the second gain. The end value is 17,500 + 1,000 + 500.
    step(60);
    EXPECT_EQ(gain().counterValue(), 19000);
    EXPECT_TRUE(comp<kd::Text>("Canvas/Balance")->enabled());
}

TEST_F(MenuSoundsTest, ALossShowsNoPrefixNoChimeAndTheToastPopsAndFades) {
    played();
    Utilities::RemoveMoney(300);
    gain().ActionGivenMoney(-300);
    EXPECT_EQ(text("Canvas/Gain/Amount"), "-300");
    EXPECT_TRUE(played().empty());
    step();
    EXPECT_LT(at("Canvas/Gain")->transform().localScale().x, 1.0f) << "popping in";
    // 31 frames in all, about 0.52 s: past the 0.25 s pop and well before the fade, which begins
    // at 1.5 - 0.3 = 1.2 s.
    step(30);
    EXPECT_FLOAT_EQ(at("Canvas/Gain")->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(comp<kd::Image>("Canvas/Gain")->color.a, 1.0f);
    step(44);  // 1.25 s in: in the last 0.3 s
    const float a = comp<kd::Image>("Canvas/Gain")->color.a;
    EXPECT_GT(a, 0.0f);
    EXPECT_LT(a, 1.0f) << "fading out";
}

}  // namespace
