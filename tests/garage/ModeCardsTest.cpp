// The mode screen's cards show the player's progress: levels done out of 40 from the saved
// results, stars for the two parking modes, owned or locked for the maps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "freeroam/Reward_Free.h"
#include "garage/ModeCards.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Localization.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Text.h"
#include "tests/platform/EngineFixture.h"

namespace {

// The expected texts depend on the saved store, the language and the maps' video flags, so all
// three are put into a known state before each test.
class ModeCardsTest : public kd::test::EngineFixture {
protected:
    void SetUp() override {
        kd::installSavedStore(kd::makeMemoryStore());
        engine().setAssetDir((std::filesystem::path(KESTRALA_SOURCE_DIR) / "assets").string());
        kd::Localization::reset();
        kd::Localization::setCurrentLanguage("English");
        // The flags live outside the saved store, so a fresh store does not clear them. They are
        // reset before and after each test, or a map unlocked by video in one test would show as
        // owned in another.
        for (const Reward_Free::MapRow& r : Reward_Free::maps()) *r.flag = false;
    }
    void TearDown() override {
        for (const Reward_Free::MapRow& r : Reward_Free::maps()) *r.flag = false;
        kd::Localization::reset();
    }
    // Finds a row by its card name. An unknown name records a failure and gives the first row, so
    // that callers always get a valid reference; this needs a table that is not empty.
    static const ModeCards::Card& card(const std::string& name) {
        for (const ModeCards::Card& c : ModeCards::table())
            if (name == c.card) return c;
        ADD_FAILURE() << "no card " << name;
        return ModeCards::table().front();
    }
    // The store is looked up at each call, so the value goes into whichever store was installed
    // last.
    static void set(const std::string& key, int v) { kd::savedStore().setInt(key, v); }
};

TEST_F(ModeCardsTest, ProgressFromTheSavedResults) {
    struct Row {
        const char* what;
        const char* card;
        std::vector<std::pair<std::string, int>> saved;
        // The parking cards add the stars out of 40 levels times 3, which is 120. For the saved 3,
        // 1 and 2 that is three levels done and 3 + 1 + 2 = 6 stars. The other cards show levels
        // only.
        const char* expected;
    } rows[] = {
        {"nothing played", "Parking", {}, "0/40  \u2605 0/120"},
        {"stars add up, a level with any star is done", "Parking", {{"p_0", 3}, {"p_1", 1}, {"p_39", 2}}, "3/40  \u2605 6/120"},
        {"a saved 7 counts three stars", "Parkfloor", {{"pf_4", 7}}, "1/40  \u2605 3/120"},
        {"0 and below are not done", "Parkfloor", {{"pf_0", 0}, {"pf_1", -2}}, "0/40  \u2605 0/120"},
        {"index 40 is no level", "Parking", {{"p_40", 3}}, "0/40  \u2605 0/120"},
        {"the lists' own prefixes", "Lap", {{"lap_0", 1}, {"lap_1", 1}, {"p_2", 3}}, "2/40"},
        {"mountain laps", "Lapnew", {{"lapnew_10", 1}}, "1/40"},
        {"ramps", "Ramp", {{"ramps_0", 1}}, "1/40"},
        {"braking", "Breake", {{"break_3", 1}}, "1/40"},
        {"career", "Career", {{"career_0", 1}}, "1/40"},
        {"the new career", "CareerNew", {{"careerNew_0", 1}, {"career_1", 1}}, "1/40"},
        {"checkpoints", "Checkpoint", {{"cp_0", 1}}, "1/40"},
        {"the new checkpoints", "CheckpointNew", {{"cpNew_5", 1}, {"cpNew_6", 1}}, "2/40"},
        {"every level done", "Checkpoint", {}, "40/40"},
    };
    for (const Row& r : rows) {
        // Each row gets an empty store; otherwise the parking results of an earlier row would be
        // counted again in the next.
        kd::installSavedStore(kd::makeMemoryStore());
        for (const auto& [k, v] : r.saved) set(k, v);
        // The full row is filled by a loop instead of forty listed pairs. The loop writes the
        // checkpoint prefix, so this expected text fits only the "Checkpoint" card.
        if (std::string(r.expected) == "40/40")
            for (int i = 0; i < 40; ++i) set("cp_" + std::to_string(i), 1);
        EXPECT_EQ(ModeCards::progressText(card(r.card)), r.expected) << r.what;
    }
}

TEST_F(ModeCardsTest, MapsShowOwnedOrLocked) {
    EXPECT_EQ(ModeCards::progressText(card("Night_Mode")), "LOCKED");
    set("LockNight", 1);
    EXPECT_EQ(ModeCards::progressText(card("Night_Mode")), "OWNED") << "bought for good";
    EXPECT_EQ(ModeCards::progressText(card("Snow_Mode")), "LOCKED");
    // This unlock sets only the flag in memory; no key is stored, unlike the purchase above.
    Reward_Free::izlendimi_snow = true;
    EXPECT_EQ(ModeCards::progressText(card("Snow_Mode")), "OWNED") << "unlocked by a video";
    kd::Localization::setCurrentLanguage("Turkish");
    // Compared with the language table rather than a literal, so rewording the translation does
    // not break the test. The next check makes sure the text is not simply the English one.
    EXPECT_EQ(ModeCards::progressText(card("Airport_Mode")), kd::Localization::get("card_locked"));
    EXPECT_NE(kd::Localization::get("card_locked"), "LOCKED") << "the Turkish table has its own";
}

TEST_F(ModeCardsTest, EveryCardOfTheTableHasARowToReadFrom) {
    // The size is pinned, so adding or removing a card means changing this number too.
    EXPECT_EQ(ModeCards::table().size(), 21u);
    // A card whose kind progressText does not handle would show up here as an empty text.
    for (const ModeCards::Card& c : ModeCards::table())
        EXPECT_FALSE(ModeCards::progressText(c).empty()) << c.card;
}

TEST_F(ModeCardsTest, TheCardsTextsFollowABoughtMap) {
    // The component finds each card by its child's name and writes into that child's "Progress"
    // text, so the names here must match the table's.
    loadScene("modes", R"({"objects": [
        {"name": "Cards", "components": [{"type": "ModeCards", "cards": "Cards"}], "children": [
            {"name": "Parking", "children": [{"name": "Progress", "components": [{"type": "Text"}]}]},
            {"name": "City", "children": [{"name": "Progress", "components": [{"type": "Text"}]}]}]}]})");
    set("p_0", 2);
    // The first frame fills the texts from the results saved before it: one level done with 2
    // stars.
    step();
    EXPECT_EQ(comp<kd::Text>("Cards/Parking/Progress")->text, "1/40  \u2605 2/120");
    EXPECT_EQ(comp<kd::Text>("Cards/City/Progress")->text, "LOCKED");
    set("LockCity", 1);
    // One more frame is enough for a purchase to show; the scene is not loaded again.
    step();
    EXPECT_EQ(comp<kd::Text>("Cards/City/Progress")->text, "OWNED");
}

}  // namespace
