// The menu's link buttons: each opens its link, and its first press pays a one-time gift after a
// wait of game time that ends with the component (object hidden, menu left).

#include <gtest/gtest.h>

#include <set>

#include "tests/freeroam/FreeroamFixture.h"

namespace {

using namespace freeroamtest;

// Each test starts with the menu already loaded by SetUp. A test that needs other saved data
// writes the store and calls loadMenu() again where the badges matter, because a badge takes its
// state from the saved flag when the menu loads.
class GiftSocialTest : public SocialFixture {
protected:
    void SetUp() override { loadMenu(); }
};

// Every link is tried alone on an empty store: open, save, wait, pay. The flag must be in the
// store before the money, so a wait that is lost can't be turned into a second gift.
TEST_F(GiftSocialTest, TheFirstPressOpensTheLinkSavesTheFlagAtOnceAndPaysAfterTheWait) {
    for (const LinkRow& r : linkRows()) {
        SCOPED_TRACE(r.handler);
        wipeStore();
        store().setInt("money", 500);
        kd::LinkOpener::clearOpened();
        // The menu is loaded after the wipe, so the badge of this row comes up from an empty store
        // and not from the previous pass.
        loadMenu();
        ASSERT_TRUE(badgeShown(r));
        press(r);
        EXPECT_EQ(kd::LinkOpener::opened(), std::vector<std::string>{r.link()});
        EXPECT_EQ(store().getInt(r.flag, 0), 1) << "saved before the gift is paid";
        EXPECT_FALSE(badgeShown(r));
        // Rows are told apart by address, which relies on linkRows() handing out the same rows on
        // each call.
        for (const LinkRow& o : linkRows())
            if (&o != &r) {
                EXPECT_FALSE(store().hasKey(o.flag)) << o.flag;
                EXPECT_TRUE(badgeShown(o)) << o.flag;
            }
        // Not a frame early, and on the frame the wait ends.
        step(r.seconds * 60 - 1);
        EXPECT_EQ(Utilities::GetMoney(), 500);
        EXPECT_EQ(menuMoneyText(), "500");
        step(1);
        EXPECT_EQ(Utilities::GetMoney(), 500 + r.gift);
        EXPECT_EQ(menuMoneyText(), kd::NumberFormat::formatN0(500 + r.gift));
        // Paid once.
        seconds(10);
        EXPECT_EQ(Utilities::GetMoney(), 500 + r.gift);
        EXPECT_FALSE(noticeShown());
    }
}

// The amounts are written out here as literals because the other loops compare with r.gift.
TEST_F(GiftSocialTest, TheGiftsAreTwelveThousandFiveHundredAndTwentyFiveThousandForMore) {
    EXPECT_EQ(GiftSocial::Gift, 12500);
    EXPECT_EQ(GiftSocial::MidGift, 25000);
    store().setInt("money", 0);
    press(linkRows()[0]);
    seconds(4);
    EXPECT_EQ(menuMoneyText(), "12,500");
    press(linkRows()[4]);
    // The fifth link waits eight seconds instead of four and adds to the first gift: 12,500 +
    // 25,000 = 37,500.
    seconds(8);
    EXPECT_EQ(menuMoneyText(), "37,500");
}

TEST_F(GiftSocialTest, ASecondPressOpensTheLinkAgainAndPaysNothing) {
    for (const LinkRow& r : linkRows()) {
        SCOPED_TRACE(r.handler);
        wipeStore();
        store().setInt("money", 0);
        press(r);
        seconds(r.seconds + 1);
        ASSERT_EQ(Utilities::GetMoney(), r.gift);
        // Clearing the list drops the link of the first press, so the next check sees the second
        // press alone.
        kd::LinkOpener::clearOpened();
        press(r);
        EXPECT_EQ(kd::LinkOpener::opened(), std::vector<std::string>{r.link()});
        seconds(10);
        EXPECT_EQ(Utilities::GetMoney(), r.gift);
        EXPECT_EQ(store().getInt(r.flag, 0), 1);
    }
    // A press during the first wait pays nothing more either.
    wipeStore();
    store().setInt("money", 0);
    const LinkRow& more = linkRows()[4];
    // This gift was already given in the last pass of the loop, and the menu has not been reloaded
    // since. It can be paid again only because the press looks at the store, which was just wiped.
    press(more);
    seconds(2);
    press(more);
    // Twelve seconds have now passed since the first press. A second wait started at two seconds
    // would have ended at ten, so a double payment would show as 50000.
    seconds(10);
    EXPECT_EQ(Utilities::GetMoney(), 25000);
}

// A saved key counts as a given gift even when it holds 2 or -1, so the check can't be narrowed to
// the value 1.
TEST_F(GiftSocialTest, AFlagSavedInAnEarlierRunPaysNothingWhateverItsValue) {
    for (int saved : {1, 2, -1}) {
        SCOPED_TRACE(saved);
        wipeStore();
        store().setInt("money", 0);
        for (const LinkRow& r : linkRows()) store().setInt(r.flag, saved);
        // Without this the links of the previous value would still be counted, and the second pass
        // would find ten instead of five.
        kd::LinkOpener::clearOpened();
        loadMenu();
        for (const LinkRow& r : linkRows()) {
            EXPECT_FALSE(badgeShown(r)) << r.flag;
            press(r);
        }
        seconds(10);
        EXPECT_EQ(Utilities::GetMoney(), 0);
        EXPECT_EQ(linksOpened(), 5u) << "the links open all the same";
        // The press must leave the old value alone: a saved 2 stays 2 and is not overwritten with
        // 1.
        for (const LinkRow& r : linkRows()) EXPECT_EQ(store().getInt(r.flag, 0), saved) << r.flag;
    }
}

// An offline press must leave no trace but the notice. If it saved the flag, the online press that
// follows would find the gift already given.
TEST_F(GiftSocialTest, OfflineThePressShowsTheNoticeAndALaterOnlinePressStillPays) {
    for (const LinkRow& r : linkRows()) {
        SCOPED_TRACE(r.handler);
        wipeStore();
        store().setInt("money", 0);
        kd::LinkOpener::clearOpened();
        // The previous row left the notice showing, so it is hidden first; otherwise the check
        // below would pass without the press doing anything.
        at("Popups/NetConnetError")->setActive(false);
        setOnline(false);
        press(r);
        EXPECT_TRUE(noticeShown());
        EXPECT_EQ(linksOpened(), 0u);
        EXPECT_FALSE(store().hasKey(r.flag));
        EXPECT_TRUE(badgeShown(r));
        seconds(10);
        EXPECT_EQ(Utilities::GetMoney(), 0);
        setOnline(true);
        press(r);
        EXPECT_EQ(lastLink(), r.link());
        seconds(r.seconds);
        EXPECT_EQ(Utilities::GetMoney(), r.gift);
    }
}

// The five waits run side by side in one component. All start on the same frame, four end at 4 s
// with 50000 paid, and the last ends at 8 s with 75000.
TEST_F(GiftSocialTest, AllFiveButtonsPayFourSmallGiftsAndOneLargeOne) {
    store().setInt("money", 0);
    for (const LinkRow& r : linkRows()) press(r);
    seconds(4);
    EXPECT_EQ(Utilities::GetMoney(), 4 * 12500);
    seconds(4);
    EXPECT_EQ(Utilities::GetMoney(), 4 * 12500 + 25000);
    EXPECT_EQ(menuMoneyText(), "75,000");
    // The set merges equal links, so its size falls below five if two buttons share one.
    std::set<std::string> links(kd::LinkOpener::opened().begin(), kd::LinkOpener::opened().end());
    EXPECT_EQ(links.size(), 5u) << "each button opens its own link";
    for (const LinkRow& r : linkRows()) {
        EXPECT_EQ(store().getInt(r.flag, 0), 1) << r.flag;
        EXPECT_FALSE(badgeShown(r)) << r.flag;
    }
}

TEST_F(GiftSocialTest, ThePausedGameHoldsTheWait) {
    store().setInt("money", 0);
    press(linkRows()[1]);
    seconds(1);
    kd::Time::setTimeScale(0);
    seconds(30);
    EXPECT_EQ(Utilities::GetMoney(), 0);
    kd::Time::setTimeScale(1);
    // One second, or 60 frames, was counted before the pause. These 179 frames make 239, one short
    // of the 240 of a four second wait, so the thirty paused seconds added nothing.
    step(3 * 60 - 1);
    EXPECT_EQ(Utilities::GetMoney(), 0);
    step(1);
    EXPECT_EQ(Utilities::GetMoney(), 12500);
    // At half speed the wait takes twice the real time.
    kd::Time::setTimeScale(0.5f);
    press(linkRows()[4]);
    // At scale 0.5 these 15.9 seconds count as 7.95 of the eight needed; the next 0.2 bring the
    // total to 8.05.
    seconds(15.9);
    EXPECT_EQ(Utilities::GetMoney(), 12500);
    seconds(0.2);
    EXPECT_EQ(Utilities::GetMoney(), 37500);
}

TEST_F(GiftSocialTest, AWaitCutShortPaysNothingAndTheGiftIsGone) {
    const LinkRow& face = linkRows()[0];
    const LinkRow& more = linkRows()[4];
    store().setInt("money", 0);
    // The object hidden during the wait, then shown again.
    press(face);
    seconds(2);
    // Hiding the object ends the wait halfway through its four seconds. Showing it again doesn't
    // resume the wait, and the flag saved at the press stays, so the gift is lost.
    at("GiftSocial")->setActive(false);
    seconds(1);
    at("GiftSocial")->setActive(true);
    seconds(10);
    EXPECT_EQ(Utilities::GetMoney(), 0);
    EXPECT_EQ(store().getInt(face.flag, 0), 1);
    // The menu left during the wait, then loaded again.
    press(more);
    seconds(5);
    // The scene change comes after five of the eight seconds, so the wait ends with its component
    // and the new menu has nothing to continue.
    ASSERT_TRUE(engine().loadNow("elsewhere"));
    seconds(5);
    loadMenu();
    seconds(10);
    EXPECT_EQ(Utilities::GetMoney(), 0);
    EXPECT_EQ(store().getInt(more.flag, 0), 1);
    EXPECT_FALSE(badgeShown(more)) << "the new menu shows the gift as given";
    EXPECT_FALSE(badgeShown(face));
    // A link that was never pressed keeps its badge, so the reload hides badges by flag and not
    // all at once.
    EXPECT_TRUE(badgeShown(linkRows()[2]));
    press(more);
    seconds(10);
    EXPECT_EQ(Utilities::GetMoney(), 0);
}

TEST_F(GiftSocialTest, APressWhileTheObjectIsHiddenKeepsTheGiftForLater) {
    // A widget still reaches a hidden object's handlers; no wait can run there, so the gift must
    // not be marked as given.
    const LinkRow& tube = linkRows()[2];
    store().setInt("money", 0);
    at("GiftSocial")->setActive(false);
    press(tube);
    EXPECT_EQ(lastLink(), tube.link());
    EXPECT_FALSE(store().hasKey(tube.flag));
    EXPECT_TRUE(badgeShown(tube));
    at("GiftSocial")->setActive(true);
    seconds(10);
    // Showing the object again doesn't start the wait that the hidden press skipped; it takes a
    // new press.
    EXPECT_EQ(Utilities::GetMoney(), 0);
    press(tube);
    EXPECT_EQ(store().getInt(tube.flag, 0), 1);
    seconds(4);
    EXPECT_EQ(Utilities::GetMoney(), 12500);
}

// The gift goes to the saved balance, so that is what is checked here and not the menu's text.
TEST_F(GiftSocialTest, TheGiftIsPaidWithoutAMenuToShowIt) {
    loadMenu(false);
    store().setInt("money", 0);
    press(linkRows()[3]);
    seconds(4);
    EXPECT_EQ(Utilities::GetMoney(), 12500);
}

TEST_F(GiftSocialTest, TheMakersAddressesAreTheDefaultsAndAreOpenable) {
    // The component is given no fields at all, so the links it opens can come only from its own
    // defaults.
    addScene("bare", R"({"objects": [{"name": "GiftSocial", "components": [{"type": "GiftSocial"}]}]})");
    ASSERT_TRUE(engine().loadNow("bare"));
    step();
    GiftSocial* bare = scene().findObjectOfType<GiftSocial>(true);
    ASSERT_NE(bare, nullptr);
    store().setInt("money", 0);
    // This scene has no buttons to press, so the handlers are called directly on the component.
    for (const LinkRow& r : linkRows()) callOn("GiftSocial", *bare, r.handler);
    const std::vector<std::string>& opened = kd::LinkOpener::opened();
    // This stops the test on a wrong count, because entries 3 and 4 are indexed below.
    ASSERT_EQ(opened.size(), 5u) << "every default address is accepted";
    std::set<std::string> distinct(opened.begin(), opened.end());
    EXPECT_EQ(distinct.size(), 5u);
    for (const std::string& l : opened) EXPECT_EQ(kd::LinkOpener::refusal(l), "") << l;
    // Rate and More lead to the store; the rating page is the game's own.
    EXPECT_NE(opened[3].find("details"), std::string::npos) << opened[3];
    EXPECT_NE(opened[4].find("dev"), std::string::npos) << opened[4];
    // Eight seconds cover the longest wait, so all five gifts are in: 4 * 12500 + 25000.
    seconds(8);
    EXPECT_EQ(Utilities::GetMoney(), 75000) << "no notice and no badges are needed";
}

}  // namespace
