// The map screen's locks: buying a map (for good, in one saved batch), unlocking it for the run by
// a rewarded video, the locks at start-up, the gift video, and the free map's lock events.

#include <gtest/gtest.h>

#include "tests/freeroam/FreeroamFixture.h"

namespace {

using namespace freeroamtest;
using Next = kd::RewardedVideo::Next;

// SetUp gives each test a fresh run, and tests that loop over the maps call freshRun() again for
// each one. Wiping the store alone would not do, because the unlock flags live for the whole run,
// outside the store and the scene.
class RewardFreeTest : public MapScreenFixture {
protected:
    void SetUp() override { freshRun(); }
};

TEST_F(RewardFreeTest, EveryMapStartsLockedOnAFreshSave) {
    for (const MapRow& r : mapRows()) {
        SCOPED_TRACE(r.row);
        EXPECT_TRUE(lockShown(r));
        EXPECT_FALSE(flag(r));
        // The scene's prices and locks reached the registered fields.
        const kd::ComponentType* t = kd::TypeRegistry::instance().find("Reward_Free");
        // The price and lock are read by field name through the type registry, the way scene data
        // reaches them. The address is untyped, so the cast must match the field's declared type:
        // int for a price, Ref<GameObject> for a lock.
        const kd::FieldInfo* price = t->findField(r.price);
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(*static_cast<int*>(price->address(&rf())), r.cost);
        const kd::FieldInfo* lock = t->findField(r.lock);
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(static_cast<kd::Ref<kd::GameObject>*>(lock->address(&rf()))->get(), at(r.lockPath()));
    }
    // With nullptr no map is exempt, so this covers every row; elsewhere the map under test is
    // passed in and left out of the check.
    expectOthersLocked(nullptr);
    EXPECT_FALSE(storeShown());
    EXPECT_FALSE(noticeShown());
}

TEST_F(RewardFreeTest, BuyingWithABalanceEqualToThePriceUnlocksThatMapForGood) {
    for (const MapRow& r : mapRows()) {
        SCOPED_TRACE(r.row);
        freshRun();
        // A balance equal to the price is the lowest that buys, so the comparison must accept
        // equality and leave exactly 0.
        store().setInt("money", r.cost);
        call(r.buyHandler());
        EXPECT_EQ(Utilities::GetMoney(), 0);
        EXPECT_EQ(moneyText(), "0");
        EXPECT_EQ(store().getInt(r.key, 0), 1);
        EXPECT_TRUE(flag(r));
        EXPECT_FALSE(lockShown(r));
        EXPECT_FALSE(storeShown());
        EXPECT_TRUE(canvasShown());
        // One batch means the key and the money are saved together or not at all. Two writes could
        // leave a map paid for but locked, or open but unpaid.
        EXPECT_EQ(refusing().batches, 1) << "key and money are written in one batch";
        expectOthersLocked(&r);
    }
}

TEST_F(RewardFreeTest, BuyingWithABalanceOneBelowThePriceOpensTheStoreAndChangesNothing) {
    for (const MapRow& r : mapRows()) {
        SCOPED_TRACE(r.row);
        freshRun();
        store().setInt("money", r.cost - 1);
        call(r.buyHandler());
        EXPECT_EQ(Utilities::GetMoney(), r.cost - 1);
        // The label still holds the scene's own text, which shows that a refused purchase doesn't
        // refresh the balance.
        EXPECT_EQ(moneyText(), "as authored");
        EXPECT_FALSE(store().hasKey(r.key));
        EXPECT_FALSE(flag(r));
        EXPECT_TRUE(lockShown(r));
        EXPECT_TRUE(storeShown());
        // The store panel takes the place of the canvas, so the two swap only when the money falls
        // short.
        EXPECT_FALSE(canvasShown());
        EXPECT_EQ(refusing().batches, 0);
        expectOthersLocked(&r);
    }
}

TEST_F(RewardFreeTest, AnUntouchedWalletHoldsTheStartingBalanceAndBuysOnlyTheFirstMap) {
    const MapRow& freeRow = mapRows()[0];
    const MapRow& city = mapRows()[1];
    call(city.buyHandler());
    EXPECT_TRUE(storeShown());
    EXPECT_FALSE(flag(city));
    // The refused purchase left the store panel open and the canvas hidden, so the second purchase
    // starts from a fresh run. No money is saved in either case, and the balance read is
    // DefaultMoney.
    freshRun();
    call(freeRow.buyHandler());
    EXPECT_EQ(Utilities::GetMoney(), Utilities::DefaultMoney - freeRow.cost);
    EXPECT_EQ(moneyText(), "2,500");
    EXPECT_FALSE(lockShown(freeRow));
}

TEST_F(RewardFreeTest, BuyingAMapAlreadyUnlockedChargesAgain) {
    for (const MapRow& r : mapRows()) {
        SCOPED_TRACE(r.row);
        freshRun();
        // Bought, then unlocked by video in the same run: both pay again on a second buy.
        store().setInt("money", 2 * r.cost + 7);
        call(r.buyHandler());
        call(r.buyHandler());
        EXPECT_EQ(Utilities::GetMoney(), 7);
        EXPECT_EQ(moneyText(), "7");
        EXPECT_EQ(store().getInt(r.key, 0), 1);
        EXPECT_TRUE(flag(r));
    }
    freshRun();
    const MapRow& night = mapRows()[2];
    // The result handler is called directly with true, which opens the map for the run without
    // saving its key. The purchase below must still take the money and write the key.
    call(night.resultHandler(), true);
    ASSERT_TRUE(flag(night));
    store().setInt("money", night.cost);
    call(night.buyHandler());
    EXPECT_EQ(Utilities::GetMoney(), 0);
    EXPECT_EQ(store().getInt(night.key, 0), 1) << "a map watched for is bought for good";
}

TEST_F(RewardFreeTest, AVideoUnlocksOnlyWhenWatchedToTheEndAndSavesNothing) {
    struct Outcome {
        Next next;
        // Only a video watched to its end unlocks. Closing it early and having none to show must
        // both leave the map locked.
        bool unlocks;
    } outcomes[] = {{Next::Complete, true}, {Next::Abort, false}, {Next::None, false}};
    for (const MapRow& r : mapRows()) {
        for (const Outcome& o : outcomes) {
            SCOPED_TRACE(testing::Message() << r.row << ", video " << static_cast<int>(o.next));
            freshRun();
            // The balance of 100 is there to show that a video neither costs nor pays anything on
            // a map.
            store().setInt("money", 100);
            kd::RewardedVideo::setNext(o.next);
            call(r.videoHandler());
            EXPECT_FALSE(flag(r)) << "the result never arrives inside the request";
            // A request uses up the prepared outcome and sets it back to Play, so this value tells
            // whether the ad service was reached.
            EXPECT_EQ(kd::RewardedVideo::next(), Next::Play) << "the video was asked for";
            // The result comes on a later frame than the request, so a few frames must run before
            // the flag is read.
            step(3);
            EXPECT_EQ(flag(r), o.unlocks);
            EXPECT_EQ(lockShown(r), !o.unlocks);
            // No key is written, so a map opened by video is locked again in the next run, unlike
            // a bought one.
            EXPECT_FALSE(store().hasKey(r.key));
            EXPECT_EQ(Utilities::GetMoney(), 100);
            EXPECT_FALSE(noticeShown());
            EXPECT_FALSE(kd::RewardedVideo::showing());
            expectOthersLocked(&r);
        }
    }
}

TEST_F(RewardFreeTest, EachVideoRequestReportsToItsOwnMap) {
    for (const MapRow& r : mapRows()) {
        SCOPED_TRACE(r.row);
        freshRun();
        kd::RewardedVideo::setNext(Next::Complete);
        // This handler asks for the video directly, while videoHandler() checks the connection
        // first. Each map has its own result handler, so a request wired to the wrong one would
        // open another map and fail the check on the others.
        call(r.requestHandler());
        step(2);
        EXPECT_TRUE(flag(r));
        EXPECT_FALSE(lockShown(r));
        expectOthersLocked(&r);
    }
    store().setInt("money", 0);
    // The outcome must be prepared again, since the request of the last map used it up.
    kd::RewardedVideo::setNext(Next::Complete);
    call("RewardGift");
    step(2);
    EXPECT_EQ(Utilities::GetMoney(), 9500);
}

TEST_F(RewardFreeTest, TheRealVideoPanelUnlocksAfterItsFiveSeconds) {
    const MapRow& snow = mapRows()[3];
    // No outcome is prepared, so the default Play applies and the real panel runs.
    call(snow.videoHandler());
    ASSERT_TRUE(kd::RewardedVideo::showing());
    // Five seconds at 60 frames are 300, so this stops after 299 with the video still unfinished.
    // The two frames below cover its end and the delivery of the result.
    step(static_cast<int>(kd::RewardedVideo::kLength * 60) - 1);
    EXPECT_FALSE(flag(snow));
    EXPECT_TRUE(lockShown(snow));
    step(2);
    EXPECT_TRUE(flag(snow));
    EXPECT_FALSE(lockShown(snow));
}

TEST_F(RewardFreeTest, TheResultHandlersTakeTheWatchedFlag) {
    for (const MapRow& r : mapRows()) {
        SCOPED_TRACE(r.row);
        freshRun();
        // The false result comes first in the same run, which also shows that an unwatched video
        // doesn't block a later one.
        call(r.resultHandler(), false);
        EXPECT_FALSE(flag(r));
        EXPECT_TRUE(lockShown(r));
        call(r.resultHandler(), true);
        EXPECT_TRUE(flag(r));
        EXPECT_FALSE(lockShown(r));
        EXPECT_FALSE(store().hasKey(r.key));
        expectOthersLocked(&r);
    }
}

TEST_F(RewardFreeTest, OfflineTheNoticeShowsAndNoVideoIsAskedFor) {
    std::vector<std::string> handlers;
    for (const MapRow& r : mapRows()) handlers.push_back(r.videoHandler());
    // The gift video goes through the same connection check as the maps, so it joins the list.
    handlers.push_back("NetConnetcCheckGift");
    store().setInt("money", 100);
    for (const std::string& h : handlers) {
        SCOPED_TRACE(h);
        setOnline(false);
        at("Popups/NetConnetError")->setActive(false);
        // The prepared outcome serves as a probe: had the handler reached the ad service, it would
        // be back at Play, and the map or gift would be granted within the frames below.
        kd::RewardedVideo::setNext(Next::Complete);
        call(h);
        EXPECT_TRUE(noticeShown());
        EXPECT_FALSE(kd::RewardedVideo::showing());
        EXPECT_EQ(kd::RewardedVideo::next(), Next::Complete) << "the ad service was asked";
        step(3);
        expectOthersLocked(nullptr);
        EXPECT_EQ(Utilities::GetMoney(), 100);
    }
    // Back online, the waiting choice serves the next press.
    setOnline(true);
    // The outcome from the last offline pass was never used, so it completes this video without
    // another setNext().
    call(mapRows()[4].videoHandler());
    step(2);
    EXPECT_TRUE(flag(mapRows()[4]));
}

TEST_F(RewardFreeTest, StartUpUnlocksExactlyTheMapsWhoseKeyHoldsOne) {
    struct Saved {
        const char* key;
        int value;  // 0: not saved
    };
    // Keys holding 1 open their map; 2, -1 and 0 leave it locked; a missing key too.
    const std::vector<Saved> saved = {{"LockFree", 1},   {"LockCity", 2},     {"LockNight", -1},
                                      {"LockSnow", 0},   {"LockAirport", 1},  {"LockMountain", 1},
                                      {"LockSeaport", 2}, {"LockRace", 1}};
    // A missing key and a saved 0 both give 0 here. This matches the default passed to getInt()
    // below, so one comparison covers both cases.
    auto savedValue = [&](const MapRow& r) {
        for (const Saved& s : saved)
            if (std::string(s.key) == r.key) return s.value;
        return 0;
    };
    wipeStore();
    // Wiping the store doesn't touch the run's flags, so flags from earlier in the run must be
    // cleared separately.
    Reward_Free::resetRunFlags();
    for (const Saved& s : saved) store().setInt(s.key, s.value);
    // A video earlier in this run opened the offroad map and the city map (key 2).
    flag(mapRows()[1]) = true;
    flag(mapRows()[9]) = true;
    loadMenu();
    // The menu is loaded but its modes screen is still closed, so start-up has not run and even
    // the maps with key 1 show their locks.
    for (const MapRow& r : mapRows()) EXPECT_TRUE(lockShown(r)) << r.row << ": start-up ran before the screen showed";
    openModes();
    for (const MapRow& r : mapRows()) {
        SCOPED_TRACE(r.row);
        // A map is open if its key holds exactly 1 or its flag was set earlier in the run. City
        // shows that the two are joined: its key holds 2, yet the flag keeps it open, so start-up
        // must not clear flags.
        const bool open = savedValue(r) == 1 || std::string(r.row) == "City" || std::string(r.row) == "Offroad";
        EXPECT_EQ(flag(r), open);
        EXPECT_EQ(lockShown(r), !open);
        EXPECT_EQ(store().getInt(r.key, 0), savedValue(r)) << "start-up writes no key";
    }
    EXPECT_EQ(moneyText(), "as authored") << "start-up does not refresh the balance";
}

TEST_F(RewardFreeTest, StartUpRunsOnceAndAFlagLivesOnAcrossMenuLoads) {
    const MapRow& drift = mapRows()[6];
    kd::RewardedVideo::setNext(Next::Complete);
    call(drift.videoHandler());
    step(2);
    ASSERT_TRUE(flag(drift));
    // Shown again by other code, then the screen is closed and reopened: start-up does not rerun.
    at(drift.lockPath())->setActive(true);
    at("Canvas/Modes")->setActive(false);
    step();
    openModes();
    EXPECT_TRUE(lockShown(drift));
    // A new menu scene in the same run hides it again from the flag.
    loadMenu();
    openModes();
    EXPECT_TRUE(flag(drift));
    EXPECT_FALSE(lockShown(drift));
    EXPECT_FALSE(store().hasKey(drift.key));
    expectOthersLocked(&drift);
}

TEST_F(RewardFreeTest, UpdateLocksHidesFlaggedLocksAndNeverShowsOne) {
    const MapRow& stunt = mapRows()[7];
    const MapRow& race = mapRows()[8];
    // This lock is hidden while its flag is false. A refresh that set each lock from its flag in
    // both directions would bring it back, while updateLocks only hides.
    at(race.lockPath())->setActive(false);  // hidden by the scene, flag false
    flag(stunt) = true;
    call("updateLocks");
    EXPECT_FALSE(lockShown(stunt));
    EXPECT_FALSE(lockShown(race)) << "a lock whose flag is false is left as it is";
    for (const MapRow& r : mapRows()) {
        if (&r != &stunt && &r != &race) {
            EXPECT_TRUE(lockShown(r)) << r.row;
        }
    }
}

TEST_F(RewardFreeTest, TheGiftVideoPaysNineThousandFiveHundredEachTimeItIsWatched) {
    store().setInt("money", 1000);
    kd::RewardedVideo::setNext(Next::Complete);
    call("NetConnetcCheckGift");
    step(2);
    EXPECT_EQ(Utilities::GetMoney(), 1000 + Reward_Free::GiftAmount);
    EXPECT_EQ(moneyText(), "10,500");
    // Each video needs its own prepared outcome, and there is no limit on repeats: 1000 + 9500 =
    // 10500, then 20000.
    kd::RewardedVideo::setNext(Next::Complete);
    call("NetConnetcCheckGift");
    step(2);
    EXPECT_EQ(Reward_Free::GiftAmount, 9500);
    EXPECT_EQ(Utilities::GetMoney(), 1000 + 2 * 9500);
    EXPECT_EQ(moneyText(), "20,000");
    // Closed early or none available: nothing.
    for (Next n : {Next::Abort, Next::None}) {
        kd::RewardedVideo::setNext(n);
        call("NetConnetcCheckGift");
        step(3);
        EXPECT_EQ(Utilities::GetMoney(), 20000);
    }
    call("RewardedReklamGosterildiGift", false);
    EXPECT_EQ(Utilities::GetMoney(), 20000);
    expectOthersLocked(nullptr);
    // The balance follows the device's culture.
    kd::NumberFormat::setCulture("tr-TR");
    // The third gift makes 29500, and Turkish number format groups thousands with a dot, so a
    // hard-coded comma would fail here.
    call("RewardedReklamGosterildiGift", true);
    EXPECT_EQ(moneyText(), "29.500");
}

TEST_F(RewardFreeTest, ARefusedPurchaseBatchPaysNothingAndUnlocksNothing) {
    const MapRow& seaport = mapRows()[5];
    store().setInt("money", 50000);
    // The store is made to refuse the commit, so the purchase fails after the balance check has
    // passed. The flag and lock may change only once the commit succeeds, or the map would be open
    // without being paid for.
    refusing().refuseCommit = true;
    kd::Log::clear();
    call(seaport.buyHandler());
    EXPECT_EQ(Utilities::GetMoney(), 50000);
    EXPECT_FALSE(store().hasKey(seaport.key));
    EXPECT_FALSE(flag(seaport));
    EXPECT_TRUE(lockShown(seaport));
    // The money was enough, so a failed save must not be treated as a short balance and open the
    // store panel.
    EXPECT_FALSE(storeShown());
    EXPECT_TRUE(canvasShown());
    EXPECT_EQ(moneyText(), "as authored");
    EXPECT_TRUE(kd::Log::contains("map purchase not saved (LockSeaport): nothing was paid"));
    // The next try goes through.
    refusing().refuseCommit = false;
    call(seaport.buyHandler());
    // The refused try took nothing, so a single price of 40000 is missing from 50000.
    EXPECT_EQ(Utilities::GetMoney(), 10000);
    EXPECT_EQ(store().getInt(seaport.key, 0), 1);
    EXPECT_FALSE(lockShown(seaport));
}

TEST_F(RewardFreeTest, TheFreeMapsLockEventsHideAndDestroyOnlyThatLock) {
    const MapRow& freeRow = mapRows()[0];
    call("ActiveFalse");
    EXPECT_FALSE(lockShown(freeRow));
    EXPECT_FALSE(flag(freeRow)) << "hiding the lock does not unlock the map";
    // The lock is shown again first, so the check after the destroy can't pass just because it was
    // still hidden.
    at(freeRow.lockPath())->setActive(true);
    call("DestroyFreeLock");
    // Destruction takes effect when the frame runs. After that the path finds nothing and the
    // component's Ref reads null, which later handlers must check before using the lock.
    step();
    EXPECT_EQ(at(freeRow.lockPath()), nullptr);
    EXPECT_EQ(rf().Lock_free.get(), nullptr);
    expectOthersLocked(&freeRow);
    EXPECT_FALSE(flag(freeRow));
    // Everything that reaches the lock afterwards ends early.
    call("ActiveFalse");
    call("DestroyFreeLock");
    store().setInt("money", freeRow.cost);
    // Buying must still take the money and set the flag when there is no lock left to hide.
    call(freeRow.buyHandler());
    EXPECT_TRUE(flag(freeRow));
    EXPECT_EQ(Utilities::GetMoney(), 0);
}

TEST_F(RewardFreeTest, AScreenWithoutItsReferencesStillPaysAndUnlocks) {
    // Only the price is set, so the store panel, canvas, notice, balance text and locks are all
    // unset references. Each handler must skip what is missing and still do the saving and paying.
    addScene("bare", R"({"objects": [{"name": "Modes", "components": [{"type": "Reward_Free", "priceCity": 500}]}]})");
    ASSERT_TRUE(engine().loadNow("bare"));
    step();
    Reward_Free* bare = scene().findObjectOfType<Reward_Free>(true);
    ASSERT_NE(bare, nullptr);
    const MapRow& city = mapRows()[1];
    // One below the price of 500, so this takes the refused path, which would normally open the
    // store panel.
    store().setInt("money", 499);
    callOn("Reward_Free", *bare, city.buyHandler());  // no store panel, no canvas
    EXPECT_EQ(Utilities::GetMoney(), 499);
    store().setInt("money", 500);
    callOn("Reward_Free", *bare, city.buyHandler());
    EXPECT_EQ(Utilities::GetMoney(), 0);
    EXPECT_TRUE(flag(city));
    setOnline(false);
    callOn("Reward_Free", *bare, "NetConnetcCheckGift");  // no notice
    setOnline(true);
    kd::RewardedVideo::setNext(Next::Complete);
    callOn("Reward_Free", *bare, "NetConnetcCheckGift");
    step(2);
    EXPECT_EQ(Utilities::GetMoney(), 9500);
    callOn("Reward_Free", *bare, "DestroyFreeLock");
    callOn("Reward_Free", *bare, "ActiveFalse");
}

TEST_F(RewardFreeTest, AVideoResultAfterTheMenuIsLeftIsDropped) {
    const MapRow& mountain = mapRows()[10];
    kd::RewardedVideo::setNext(Next::Complete);
    call(mountain.videoHandler());
    addScene("elsewhere", R"({"objects": [{"name": "Ground"}]})");
    // The scene changes between the request and its result, so the result has no menu to return to
    // and the flag stays false although the video counts as watched.
    ASSERT_TRUE(engine().loadNow("elsewhere"));
    step(3);
    EXPECT_FALSE(flag(mountain));
    EXPECT_FALSE(kd::RewardedVideo::showing());
}

TEST_F(RewardFreeTest, AVideoResultForAScreenDestroyedMeanwhileIsDropped) {
    // The video outlives the component that asked for it (no scene load drops the result): the
    // result must find the component gone instead of reaching freed memory.
    const MapRow& race = mapRows()[8];
    call(race.videoHandler());  // the real panel: its result comes after five seconds
    ASSERT_TRUE(kd::RewardedVideo::showing());
    // Only the screen's object is destroyed, while the scene and the video panel stay. The result
    // therefore still arrives, and the callback must notice that its component is gone.
    engine().destroy(at("Canvas/Modes"));
    step();
    ASSERT_EQ(at("Canvas/Modes"), nullptr);
    ASSERT_TRUE(kd::RewardedVideo::showing());
    // This runs the full 300 frames and two more, long enough for the result to be delivered.
    step(static_cast<int>(kd::RewardedVideo::kLength * 60) + 2);
    EXPECT_FALSE(flag(race));
    EXPECT_FALSE(kd::RewardedVideo::showing());
}

}  // namespace
