// The loading panel shows exactly one of its nine tips, drawn when it first shows.

#include <gtest/gtest.h>

#include <set>

#include "freeroam/LoadingMassages.h"
#include "platform/core/Random.h"
#include "platform/ui/Text.h"
#include "tests/platform/EngineFixture.h"

namespace {

using namespace kd;

// Loads a panel with nine hidden tips and checks which tip its component turns on, and when.
// sceneJson writes the scene with the panel active or not, and shownTips reads the tips back once
// it has loaded. One test repeats the load under many random seeds; the other hides and shows a
// single loaded panel.
class LoadingMassagesTest : public test::EngineFixture {
protected:
    static std::string sceneJson(bool panelActive) {
        std::string s = R"({"objects": [{"name": "Loading", "active": )" + std::string(panelActive ? "true" : "false") +
                        R"(, "components": [{"type": "LoadingMassages", "massageText": [)";
        for (int i = 0; i < 9; ++i) s += (i ? ", " : "") + std::string("\"Loading/Tip") + std::to_string(i) + "\"";
        s += R"(]}], "children": [)";
        for (int i = 0; i < 9; ++i)
            s += (i ? ", " : "") + std::string(R"({"name": "Tip)") + std::to_string(i) +
                 R"(", "active": false, "components": [{"type": "Text"}]})";
        return s + "]}]}";
    }
    // Reads each tip's own flag, so a tip that was turned on counts even while the panel above it
    // is hidden.
    std::vector<int> shownTips() {
        std::vector<int> on;
        for (int i = 0; i < 9; ++i)
            if (at("Loading/Tip" + std::to_string(i))->activeSelf()) on.push_back(i);
        return on;
    }
};

TEST_F(LoadingMassagesTest, OverManyLoadingsEveryTipShowsAndNeverTwoAtOnce) {
    addScene("loading", sceneJson(true));
    std::set<int> seen;
    for (uint64_t seed = 0; seed < 200; ++seed) {
        // The draw happens inside loadNow, so the seed has to be set first. Fixed seeds make the
        // run repeatable.
        Random::seed(seed);
        ASSERT_TRUE(engine().loadNow("loading"));
        std::vector<int> on = shownTips();
        ASSERT_EQ(on.size(), 1u) << "seed " << seed;
        EXPECT_EQ(on[0], comp<LoadingMassages>("Loading")->drawn());
        seen.insert(on[0]);
    }
    EXPECT_EQ(seen.size(), 9u);
}

TEST_F(LoadingMassagesTest, TheTipIsDrawnWhenThePanelFirstShowsAndOnlyThen) {
    addScene("loading", sceneJson(false));
    ASSERT_TRUE(engine().loadNow("loading"));
    LoadingMassages* m = comp<LoadingMassages>("Loading");
    // -1 means no tip has been drawn: loading an inactive panel must not draw one.
    EXPECT_EQ(m->drawn(), -1);
    EXPECT_TRUE(shownTips().empty());
    at("Loading")->setActive(true);
    ASSERT_EQ(shownTips().size(), 1u);
    int first = m->drawn();
    // Hidden and shown again, the same panel keeps its tip.
    at("Loading")->setActive(false);
    for (int i = 0; i < 20; ++i) {
        at("Loading")->setActive(true);
        at("Loading")->setActive(false);
    }
    at("Loading")->setActive(true);
    EXPECT_EQ(m->drawn(), first);
    // Comparing the whole list also catches a second tip left on beside the first.
    EXPECT_EQ(shownTips(), std::vector<int>{first});
}

}  // namespace
