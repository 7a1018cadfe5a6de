// The map screen's rows: every map of Reward_Free::maps() is registered under its own names,
// reaching that row's members, and each row's handlers act on that row alone.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "freeroam/Reward_Free.h"
#include "platform/services/RewardedVideo.h"
#include "state/Utilities.h"
#include "tests/freeroam/FreeroamFixture.h"

namespace {

using namespace freeroamtest;

// Checks the table of maps against the scene and the type registry, then drives each row by index.
// Both tests start from a fresh run: empty save, run flags false, mode screen open. The first
// pairs each table row with its fixture row and compares names and member addresses; the second
// unlocks one map at a time and confirms that the other rows stay locked.
class RewardFreeRowsTest : public MapScreenFixture {
protected:
    void SetUp() override { freshRun(); }
    static const kd::ComponentType& type() { return *kd::TypeRegistry::instance().find("Reward_Free"); }
    // Pairs the two tables by saved key, compared as text. With no match it records a failure and
    // returns the first row, so the caller still holds a valid reference.
    const MapRow& fixtureRow(const Reward_Free::MapRow& r) {
        for (const MapRow& m : mapRows())
            if (std::string(m.key) == r.key) return m;
        ADD_FAILURE() << "the screen has no map " << r.key;
        return mapRows().front();
    }
};

TEST_F(RewardFreeRowsTest, EveryMapRowIsRegisteredUnderItsNames) {
    std::set<std::string> names;
    for (const Reward_Free::MapRow& r : Reward_Free::maps()) {
        SCOPED_TRACE(r.name);
        const MapRow& m = fixtureRow(r);
        EXPECT_STREQ(r.name, m.row);
        EXPECT_STREQ(r.lockField, m.lock);
        EXPECT_STREQ(r.priceField, m.price);
        EXPECT_STREQ(r.flagName, m.flag);
        EXPECT_STREQ(r.panelField, m.panel);
        // The Free row's result handler has no suffix, while Night gives
        // RewardedReklamGosterildiNight.
        EXPECT_EQ(r.result, m.resultHandler());
        EXPECT_TRUE(names.insert(r.name).second) << "two rows named " << r.name;

        const kd::StaticInfo* s = type().findStatic(r.flagName);
        ASSERT_NE(s, nullptr);
        // Comparing addresses, not values, proves the registered name reaches the very bool the
        // row points to.
        EXPECT_EQ(s->address, r.flag);
        // Untyped addresses let lock, price and panel members of different types share one loop.
        struct Field {
            const char* name;
            void* member;
        } fields[] = {{r.lockField, &(rf().*r.lock)}, {r.priceField, &(rf().*r.price)}, {r.panelField, &(rf().*r.panel)}};
        for (const Field& f : fields) {
            const kd::FieldInfo* info = type().findField(f.name);
            ASSERT_NE(info, nullptr) << f.name;
            EXPECT_EQ(info->address(&rf()), f.member) << f.name;
        }
        struct Handler {
            std::string name;
            kd::ArgKind kind;
        } handlers[] = {{m.buyHandler(), kd::ArgKind::None},
                        {m.videoHandler(), kd::ArgKind::None},
                        {m.requestHandler(), kd::ArgKind::None},
                        {m.resultHandler(), kd::ArgKind::Bool}};
        for (const Handler& h : handlers) {
            const kd::HandlerInfo* info = type().findHandler(h.name);
            ASSERT_NE(info, nullptr) << h.name;
            EXPECT_EQ(info->arg, h.kind) << h.name;
        }
    }
    EXPECT_EQ(names.size(), Reward_Free::MapCount);
}

TEST_F(RewardFreeRowsTest, EachRowsStepsActOnThatRowAlone) {
    for (std::size_t i = 0; i < Reward_Free::MapCount; ++i) {
        const Reward_Free::MapRow& r = Reward_Free::maps()[i];
        const MapRow& m = fixtureRow(r);
        SCOPED_TRACE(r.name);
        // A watched video through the row's step unlocks this map for the run only.
        freshRun();
        // rf() is fetched again after every freshRun, because loading the menu replaces the
        // component.
        rf().mapVideoWatched(i, true);
        EXPECT_TRUE(*r.flag);
        EXPECT_FALSE(lockShown(m));
        expectOthersLocked(&m);
        EXPECT_EQ(store().getInt(r.key, 0), 0);
        // A purchase through the row's step pays this map's price.
        freshRun();
        // The 5 extra shows the exact charge: Night at 25000 starts with 25005 and must leave 5.
        store().setInt("money", rf().*r.price + 5);
        rf().buyMap(i);
        EXPECT_EQ(Utilities::GetMoney(), 5);
        EXPECT_EQ(store().getInt(r.key, 0), 1);
        expectOthersLocked(&m);
    }
    // Rows past the table are ignored.
    freshRun();
    // More than any map costs, so an unchanged balance can't be put down to lack of money.
    store().setInt("money", 1000000);
    rf().buyMap(Reward_Free::MapCount);
    rf().mapVideoWatched(Reward_Free::MapCount, true);
    EXPECT_EQ(Utilities::GetMoney(), 1000000);
    // Null excludes no row, so every map is checked.
    expectOthersLocked(nullptr);
}

}  // namespace
