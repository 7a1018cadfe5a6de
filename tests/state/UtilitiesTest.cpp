// The wallet and lock checks of Utilities, on a fresh in-memory store per test.

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "platform/store/SavedStore.h"
#include "state/Utilities.h"

namespace {

// Checks the money balance and the lock flags that Utilities keeps in the saved store. The fixture
// swaps an empty in-memory store in before a test and puts the former one back afterwards, so no
// balance or lock leaks from one test into the next. The tests seed and inspect the store directly
// through store() and compare that with what Utilities reports, which makes the key names and the
// kinds of the stored values part of what is checked.
class UtilitiesTest : public ::testing::Test {
protected:
    // Installing a store hands back the one it replaces; the fixture owns that one until TearDown
    // gives it back.
    void SetUp() override { previous_ = kd::installSavedStore(kd::makeMemoryStore()); }
    void TearDown() override { kd::installSavedStore(std::move(previous_)); }
    kd::SavedStore& store() { return kd::savedStore(); }

private:
    std::unique_ptr<kd::SavedStore> previous_;
};

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST_F(UtilitiesTest, AFreshInstallHasTheDefaultBalanceWithoutStoringIt) {
    EXPECT_EQ(Utilities::DefaultMoney, 17500);
    EXPECT_EQ(Utilities::GetMoney(), 17500);
    EXPECT_FALSE(store().hasKey("money"));
}

TEST_F(UtilitiesTest, MoneyChangesAreOneReadAndOneWriteOfTheMoneyKey) {
    struct Step {
        int start;  // the stored balance before; kMin+1 marks "fresh install, key absent"
        bool add;
        int amount;
        int expected;
        const char* why;
    };
    const Step steps[] = {
        {kMin + 1, true, 100, 17600, "first AddMoney on a fresh install starts from 17500"},
        {kMin + 1, false, 1500, 16000, "first RemoveMoney likewise"},
        {500, false, 500, 0, "an equal balance may be spent down to 0"},
        {500, false, 501, -1, "no check: the balance goes negative"},
        {-1, true, 1, 0, "a negative balance can be paid back"},
        {100, true, -30, 70, "negative amounts are not refused"},
        {100, true, 0, 100, "a zero change still stores the key"},
        {kMax - 10, true, 100, kMax, "a sum above the int range stays at its top"},
        {kMin + 10, false, 100, kMin, "and below it at its bottom"},
        {0, false, kMin, kMax, "removing the lowest int does not overflow either"},
        {kMax, true, kMax, kMax, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        // A new store per row keeps the rows independent. The store it replaces is dropped here,
        // while previous_ still holds the one from before the test.
        kd::installSavedStore(kd::makeMemoryStore());
        // kMin + 1 is a marker, so a row cannot use that number as a real stored balance; kMin
        // itself and kMin + 10 remain usable.
        if (s.start != kMin + 1) store().setInt("money", s.start);
        if (s.add) {
            Utilities::AddMoney(s.amount);
        } else {
            Utilities::RemoveMoney(s.amount);
        }
        // Reading with a fallback of 0 would also give 0 for a key that was not written, which
        // some rows expect as their balance. Checking the kind first shows that an int was stored.
        EXPECT_EQ(store().kindOf("money"), kd::SavedKind::Int);
        EXPECT_EQ(store().getInt("money", 0), s.expected);
        EXPECT_EQ(Utilities::GetMoney(), s.expected);
    }
}

TEST_F(UtilitiesTest, ABalanceIsCurrentRightAfterEachCall) {
    Utilities::AddMoney(12500);  // a social gift
    // 17500 + 12500: the gift is added to the default balance, although no balance was stored
    // before.
    EXPECT_EQ(Utilities::GetMoney(), 30000);
    Utilities::RemoveMoney(30000);  // a map priced at the whole balance
    EXPECT_EQ(Utilities::GetMoney(), 0);
    Utilities::AddMoney(9500);  // the gift video
    EXPECT_EQ(Utilities::GetMoney(), 9500);
}

TEST_F(UtilitiesTest, GetMoneyReadsOnlyTheIntUnderMoney) {
    store().setInt("Money", 1);  // keys are case-sensitive
    EXPECT_EQ(Utilities::GetMoney(), 17500);
    store().setText("money", "99999");  // the wrong kind reads as the default
    EXPECT_EQ(Utilities::GetMoney(), 17500);
    // Writing an int over the text replaces its kind too, so the balance is readable again.
    store().setInt("money", 42);
    EXPECT_EQ(Utilities::GetMoney(), 42);
}

TEST_F(UtilitiesTest, LockStateIsTrueWhileTheIntIsNotZero) {
    const std::string key = "j_" + std::to_string(3);
    EXPECT_FALSE(Utilities::GetLockState(key)) << "fresh install";
    store().setInt(key, 1);
    EXPECT_TRUE(Utilities::GetLockState(key));
    store().setInt(key, 2);
    EXPECT_TRUE(Utilities::GetLockState(key)) << "any value but 0 counts as bought";
    store().setInt(key, -1);
    EXPECT_TRUE(Utilities::GetLockState(key));
    store().setInt(key, 0);
    EXPECT_FALSE(Utilities::GetLockState(key)) << "only 0 locks again";

    EXPECT_FALSE(Utilities::GetLockState("j_30")) << "another index is another key";
    EXPECT_FALSE(Utilities::GetLockState("J_3")) << "case-sensitive";
    store().setFloat("c_2", 1.0f);
    EXPECT_FALSE(Utilities::GetLockState("c_2")) << "a float reads as the default 0";
}

}  // namespace
