// Internet reachability: the rule over the interface list, the overrides, and `--offline`.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/services/Reachability.h"
#include "tests/app/GameProcess.h"
#include "tests/platform/TempDir.h"

namespace kd::test {
namespace {

using R = NetworkReachability;

// Tests how reachability is decided at three depths: the rule applied to hand-made interface
// lists, the override set against the real probe, and a scripted run of the game itself. The
// override and the cached probe answer are static state shared by the whole process, so the
// fixture clears both as each test ends, and a forced status does not carry over into the next
// one.
class ReachabilityTest : public ::testing::Test {
protected:
    ~ReachabilityTest() override {
        Reachability::setOverride(std::nullopt);
        Reachability::forgetCache();
    }
};

// The values are name, up, loopback and has-address, in that order. Passing false for `address`
// gives a cable that is plugged in but has no address yet.
NetInterface up(std::string name, bool address = true) {
    return {std::move(name), true, false, address};
}

TEST_F(ReachabilityTest, AnUpNonLoopbackInterfaceWithAnAddressMeansOnline) {
    NetInterface lo{"lo", true, true, true};
    NetInterface downEth{"eth0", false, false, true};
    struct Case {
        const char* what;
        std::vector<NetInterface> interfaces;
        R expected;
    };
    // Interface names matter only after the up, loopback and address checks: "eth9" marked as
    // loopback is still offline, and "rmnet0" without an address is too. The row with wwan0 listed
    // before wlan0 expects the local network, so taking the first usable entry would fail it.
    const Case cases[] = {
        {"no interfaces", {}, R::NotReachable},
        {"loopback only", {lo}, R::NotReachable},
        {"loopback named otherwise", {{"eth9", true, true, true}}, R::NotReachable},
        {"cable but no address", {lo, up("eth0", false)}, R::NotReachable},
        {"address but down", {lo, downEth}, R::NotReachable},
        {"wired", {lo, downEth, up("eth1")}, R::ReachableViaLocalAreaNetwork},
        {"wireless", {lo, up("wlp2s0")}, R::ReachableViaLocalAreaNetwork},
        {"mobile broadband", {lo, up("wwan0")}, R::ReachableViaCarrierDataNetwork},
        {"modem", {up("ppp0")}, R::ReachableViaCarrierDataNetwork},
        {"wireless wins over mobile data", {up("wwan0"), up("wlan0")}, R::ReachableViaLocalAreaNetwork},
        {"mobile data without an address", {lo, up("rmnet0", false)}, R::NotReachable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reachability::classify(c.interfaces), c.expected) << c.what;
}

TEST_F(ReachabilityTest, AnOverrideReplacesTheProbeUntilCleared) {
    for (R forced : {R::NotReachable, R::ReachableViaCarrierDataNetwork, R::ReachableViaLocalAreaNetwork}) {
        SCOPED_TRACE(reachabilityName(forced));
        Reachability::setOverride(forced);
        EXPECT_EQ(Reachability::status(), forced);
        EXPECT_EQ(Reachability::online(), forced != R::NotReachable);
        EXPECT_EQ(Reachability::forcedStatus(), forced);
    }
    Reachability::setOverride(std::nullopt);
    EXPECT_EQ(Reachability::forcedStatus(), std::nullopt);
    // Drops any remembered answer, so the status() compared below cannot be one taken before this
    // probe.
    Reachability::forgetCache();
    R probed = Reachability::probe();
    // The real answer depends on the machine running the test, so any of the three known values
    // passes.
    EXPECT_TRUE(probed == R::NotReachable || probed == R::ReachableViaCarrierDataNetwork ||
                probed == R::ReachableViaLocalAreaNetwork)
        << static_cast<int>(probed);
    EXPECT_EQ(Reachability::status(), probed) << "without an override the probe answers";
}

TEST_F(ReachabilityTest, TheOfflineOptionAndTheNetCommandDecideWhatTheGameSees) {
    TempDir dir;
    // The probe's fields are read after a CheckNet call, so each change of the net state needs a
    // new call before its expect lines. The later `net online` must win over the `--offline`
    // option given at launch.
    const std::string script =
        "load sandbox_services\n"
        "call ServiceProbe.CheckNet\n"
        "expect field ServiceProbe.online false\n"
        "expect field ServiceProbe.reachability 0\n"
        "net online\n"
        "call ServiceProbe.CheckNet\n"
        "expect field ServiceProbe.reachability 2\n"
        "net offline\n"
        "call ServiceProbe.CheckNet\n"
        "expect field ServiceProbe.online false\n";
    // The script's expect lines are judged through the exit status; the error output is printed to
    // show which one failed.
    GameRun r = runGame(dir.path(), "--headless --memory-store --offline --script -", script);
    EXPECT_EQ(r.status, 0) << r.err;

    GameRun help = runGame(dir.path(), "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--offline"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace kd::test
