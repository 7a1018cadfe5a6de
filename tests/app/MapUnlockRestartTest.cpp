// What the map locks and the link gifts keep over a restart of the game: a map opened by a video
// is locked again, a bought map stays open, and a link gift once given (or lost to a closed game)
// is never paid again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/GameProcess.h"
#include "tests/platform/TempDir.h"

namespace fs = std::filesystem;

namespace {

using kd::test::GameRun;
using kd::test::shellQuote;

// Plays `script` headless on the save folder `dir`, with the internet up.
GameRun play(const fs::path& dir, const std::string& script) {
    // Two calls with the same `dir` share one save, which is how the tests restart the game. The
    // added first line shifts the script: a failure reported at stdin:5 is the fourth line written
    // in the test.
    return kd::test::runGame(dir / "run", "--headless --data-dir " + shellQuote(dir.string()) + " --script -",
                             "net online\n" + script);
}

// Opens the mode screen, which runs the map locks' start-up.
const char* const kOpenModes = "click Canvas/Main/Play\nseconds 1.1\nexpect field Menu.modes.active true\n";

// A video opens the city map only for the running process. The first run sees the static turn true
// while the store still has no money key; the second starts with the static false, the lock back
// and no LockCity key.
TEST(MapUnlockRestart, AMapOpenedByAVideoIsLockedAgainAfterARestart) {
    kd::test::TempDir dir;
    GameRun first = play(dir.path(), std::string(kOpenModes) +
                                         "expect field Reward_Free.Lock_city.active true\n"
                                         "ad complete\n"
                                         "click Canvas/Modes/Cards/City/Lock\n"
                                         "click Popups/BuyPanelCity/Box/Video\n"
                                         "frames 2\n"
                                         "expect static Reward_Free.izlendimi_city true\n"
                                         "expect field Reward_Free.Lock_city.active false\n"
                                         "expect has money false\n");
    // An assertion, because a failed first run leaves a save from which the second run could prove
    // nothing.
    ASSERT_EQ(first.status, 0) << first.err;
    GameRun second = play(dir.path(), std::string(kOpenModes) +
                                          "expect static Reward_Free.izlendimi_city false\n"
                                          "expect field Reward_Free.Lock_city.active true\n"
                                          "expect has LockCity false\n");
    EXPECT_EQ(second.status, 0) << second.err;
}

// The purchase takes the balance from 20000 to 0 and writes LockCity, and that stored key is what
// must carry the unlock into the next run.
TEST(MapUnlockRestart, ABoughtMapStaysOpenAfterARestart) {
    kd::test::TempDir dir;
    GameRun first = play(dir.path(), std::string("set int money 20000\n") + kOpenModes +
                                         "click Canvas/Modes/Cards/City/Lock\n"
                                         "click Popups/BuyPanelCity/Box/Buy\n"
                                         "expect int money 0\n"
                                         "expect int LockCity 1\n"
                                         "expect field Reward_Free.Lock_city.active false\n");
    ASSERT_EQ(first.status, 0) << first.err;
    // The static is checked on both sides of opening the mode screen: false in the fresh process,
    // then true once the locks' start-up has run. The night lock must stay active, which shows
    // that buying one map does not open the other.
    GameRun second = play(dir.path(), "expect static Reward_Free.izlendimi_city false\n" + std::string(kOpenModes) +
                                          "expect static Reward_Free.izlendimi_city true\n"
                                          "expect field Reward_Free.Lock_city.active false\n"
                                          "expect field Reward_Free.Lock_night.active true\n"
                                          "expect int LockCity 1\n"
                                          "expect int money 0\n");
    EXPECT_EQ(second.status, 0) << second.err;
}

// An untouched wallet counts as 17500 (Utilities::DefaultMoney), so reaching 30000 means a gift of
// 12500. The second link is cut off after 2 seconds: its flag is already 1 while the money has not
// moved, so the flag is stored ahead of the payment.
TEST(MapUnlockRestart, ALinkGiftGivenStaysGivenAfterARestart) {
    kd::test::TempDir dir;
    GameRun first = play(dir.path(), "click Canvas/Main/Social/Facebook\n"
                                     "seconds 4.1\n"
                                     "expect int money 30000\n"
                                     "expect int face 1\n"
                                     // closed during the wait: the gift is lost, as the flag says
                                     "click Canvas/Main/Social/More\n"
                                     "seconds 2\n"
                                     "expect int more 1\n"
                                     "expect int money 30000\n");
    ASSERT_EQ(first.status, 0) << first.err;
    // Tags 0 and 4 are gone after the restart, while tag 1, whose link was not clicked, serves as
    // the control. Clicking a used link still opens its address, and the 10 seconds leave more
    // than the earlier 4.1 for a second payment to show up.
    GameRun second = play(dir.path(), "expect int face 1\n"
                                      "expect int more 1\n"
                                      "expect int money 30000\n"
                                      "expect field GiftSocial.giftTags[0].active false\n"
                                      "expect field GiftSocial.giftTags[4].active false\n"
                                      "expect field GiftSocial.giftTags[1].active true\n"
                                      "click Canvas/Main/Social/Facebook\n"
                                      "expect link \"https://www.facebook.com/kestraladrive\"\n"
                                      "click Canvas/Main/Social/More\n"
                                      "seconds 10\n"
                                      "expect int money 30000\n");
    EXPECT_EQ(second.status, 0) << second.err;
}

}  // namespace
