// The part shop: what an item press does in each of its paths, the buy and store panels, the
// purchase landing in the saved store as one batch, and the restore of the saved selection.

#include <gtest/gtest.h>

#include <stdexcept>

#include "garage/ItemNames.h"
#include "state/Utilities.h"
#include "tests/garage/MenuFixture.h"

namespace {

using namespace menutest;

// Shared base of the shop tests. Each test presses an item through the fixture, then compares the
// saved store, the balance, the visible part and the panels. The batch tests derive from it and
// install their own store before its SetUp starts the menu.
class MenuShopTest : public MenuFixture {
protected:
    void SetUp() override { startMenu(); }

    // The unlock flag's key is the category prefix followed by the item index, so rim 1 is stored
    // under "j_1".
    std::string flagKey(const Cat& c, int i) { return c.prefix + std::to_string(i); }
    // Reads the padlock object of one item. The bounds-checked at() makes a lock list that is too
    // short fail with an exception instead of reading past its end.
    bool lockShown(const Cat& c, int i) { return listField(c.locks).at(static_cast<std::size_t>(i))->activeSelf(); }
    // True only when both popups are hidden and the main canvas is back. The canvas matters
    // because an open popup hides it, so closing the popup alone would leave an empty menu.
    bool panelsClosed() {
        return !menu().buyPanel->activeSelf() && !menu().storePanel->activeSelf() && menu().mainCanvas->activeSelf();
    }
};

// Categories that show their item in different ways: rim models, colour tables, textures,
// object lists, flares, and the sound categories that show nothing.
const char* const kShopRows[] = {"JantClick",   "ColorClick",     "WindowClick", "NeonClick",
                                 "coverClick",  "camurlukLClick", "ExhaustClick", "SpoilerClick",
                                 "TamponOnClick", "DriverClick",  "FarClick",    "SisClick",
                                 "HornClick",   "DetailonClick"};

TEST_F(MenuShopTest, ItemZeroIsSelectedWithoutAMoneyCheckEvenOnABalanceOfZero) {
    for (const char* h : kShopRows) {
        SCOPED_TRACE(h);
        const Cat& c = cat(h);
        store().setInt("money", 0);
        // Starting from selection 5 makes the 0 expected below prove that the press wrote the key,
        // rather than that it was 0 already.
        store().setInt(c.key, 5);
        press(h, 0);
        EXPECT_EQ(store().getInt(c.key, -1), 0);
        EXPECT_EQ(Utilities::GetMoney(), 0);
        EXPECT_FALSE(store().hasKey(flagKey(c, 0)));
        EXPECT_TRUE(panelsClosed());
        int s = shown(c);
        // A result of -3 means the category has nothing visible to compare. Neon is left out
        // because its item 0 hides the mesh, which the neon test further down checks directly.
        if (s != -3 && std::string(h) != "NeonClick") {
            EXPECT_EQ(s, 0);
        }
    }
}

TEST_F(MenuShopTest, ABoughtItemIsSelectedWithoutTheBuyPanelAndWithoutCharge) {
    for (const char* h : kShopRows) {
        SCOPED_TRACE(h);
        const Cat& c = cat(h);
        store().setInt("money", 100);
        // The flag is written straight into the store, so the press finds an owned item without an
        // earlier purchase in this test.
        store().setInt(flagKey(c, 3), 1);
        press(h, 3);
        EXPECT_EQ(store().getInt(c.key, -1), 3);
        EXPECT_EQ(Utilities::GetMoney(), 100);
        EXPECT_TRUE(panelsClosed());
        int s = shown(c);
        if (s != -3) {
            EXPECT_EQ(s, 3);
        }
    }
    // The bought rim is the current one: a later restore brings it back.
    EXPECT_EQ(menu().lastJant.at(0).get(), menu().allJants[3].jant[0].get());
}

TEST_F(MenuShopTest, FrontBumperOneAndDriverElevenAreFreeAndStoreNoUnlockFlag) {
    // With a balance of 0, any price check would open the store panel, so a successful selection
    // shows that these two items skip the check. No flag is written either: they are free by rule,
    // not by a recorded unlock.
    store().setInt("money", 0);
    struct Row {
        const char* handler;
        int item;
    } rows[] = {{"TamponOnClick", 1}, {"DriverClick", 11}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.handler);
        const Cat& c = cat(r.handler);
        press(r.handler, r.item);
        EXPECT_EQ(store().getInt(c.key, -1), r.item);
        EXPECT_EQ(shown(c), r.item);
        EXPECT_FALSE(store().hasKey(flagKey(c, r.item)));
        EXPECT_TRUE(panelsClosed());
    }
}

TEST_F(MenuShopTest, AnAffordableItemIsPreviewedAndConfirmPaysRecordsAndSelects) {
    for (const char* h : kShopRows) {
        SCOPED_TRACE(h);
        const Cat& c = cat(h);
        const int price = prices(c).at(2);
        // The balance is set to the price plus 700, so every category must end at exactly 700
        // whatever its item costs.
        store().setInt("money", price + 700);
        store().setInt(c.key, 0);
        press(h, 2);
        // The question is open over a hidden main canvas; nothing is paid or stored yet.
        EXPECT_TRUE(menu().buyPanel->activeSelf());
        EXPECT_FALSE(menu().mainCanvas->activeSelf());
        EXPECT_EQ(Utilities::GetMoney(), price + 700);
        EXPECT_EQ(store().getInt(c.key, -1), 0);
        int s = shown(c);
        if (s != -3) {
            EXPECT_EQ(s, 2) << "the car previews the item";
        }
        EXPECT_EQ(menu().buyPriceText->text, kd::NumberFormat::formatN0(price));

        buyButton(0)->click();
        EXPECT_EQ(Utilities::GetMoney(), 700);
        EXPECT_EQ(store().getInt(flagKey(c, 2), 0), 1);
        EXPECT_EQ(store().getInt(c.key, -1), 2);
        EXPECT_FALSE(lockShown(c, 2));
        // The neighbouring item keeps its lock, so the purchase opened the bought item only and
        // did not refresh the whole list as owned.
        EXPECT_TRUE(lockShown(c, 1));
        EXPECT_TRUE(panelsClosed());
        EXPECT_EQ(moneyText(), "700");
        s = shown(c);
        if (s != -3) {
            EXPECT_EQ(s, 2);
        }
    }
}

TEST_F(MenuShopTest, CancelPutsTheSavedSelectionBackAndStoresNothing) {
    for (const char* h : kShopRows) {
        SCOPED_TRACE(h);
        const Cat& c = cat(h);
        store().setInt("money", 900000);
        // Owning item 3 gives the cancel a saved selection other than 0. A restore that merely
        // fell back to the stock part would then fail the checks below.
        store().setInt(flagKey(c, 3), 1);
        press(h, 3);  // bought: selected
        press(h, 4);
        ASSERT_TRUE(menu().buyPanel->activeSelf());
        buyButton(1)->click();
        EXPECT_TRUE(panelsClosed());
        EXPECT_EQ(Utilities::GetMoney(), 900000);
        EXPECT_FALSE(store().hasKey(flagKey(c, 4)));
        EXPECT_EQ(store().getInt(c.key, -1), 3);
        EXPECT_TRUE(lockShown(c, 4));
        int s = shown(c);
        if (s != -3) {
            EXPECT_EQ(s, 3);
        }
    }
}

TEST_F(MenuShopTest, AnUnaffordableItemOpensTheStorePanelAndShowsTheSelectionAgain) {
    for (const char* h : kShopRows) {
        SCOPED_TRACE(h);
        const Cat& c = cat(h);
        // Item 1 is owned and selected first, so the refused press has a visible selection to
        // return to.
        store().setInt(flagKey(c, 1), 1);
        press(h, 1);
        // One unit below the price is the closest balance that must still be refused.
        store().setInt("money", prices(c).at(2) - 1);
        press(h, 2);
        EXPECT_TRUE(menu().storePanel->activeSelf());
        EXPECT_FALSE(menu().buyPanel->activeSelf());
        EXPECT_FALSE(menu().mainCanvas->activeSelf());
        EXPECT_EQ(store().getInt(c.key, -1), 1);
        EXPECT_EQ(Utilities::GetMoney(), prices(c).at(2) - 1);
        int s = shown(c);
        if (s != -3) {
            EXPECT_EQ(s, 1);
        }
        // The store panel's close button gives the menu back.
        kd::Button* close = menu().storePanel->getComponentInChildren<kd::Button>(true);
        close->click();
        EXPECT_TRUE(panelsClosed());
    }
}

TEST_F(MenuShopTest, AnEqualBalanceBuysAndLeavesZero) {
    // Rim 1 costs 15000, so this balance equals the price: the comparison has to accept equality,
    // and 15000 - 15000 leaves 0.
    store().setInt("money", 15000);
    press("JantClick", 1);
    ASSERT_TRUE(menu().buyPanel->activeSelf());
    buyButton(0)->click();
    EXPECT_EQ(Utilities::GetMoney(), 0);
    EXPECT_EQ(store().getInt("j_1", 0), 1);
    EXPECT_EQ(store().getInt("jant", 0), 1);
    EXPECT_EQ(moneyText(), "0");

    store().setInt("money", 14999);
    press("JantClick", 2);
    EXPECT_TRUE(menu().storePanel->activeSelf());
    // The refused rim 2 must not stay on the car; the rim bought just before is shown.
    EXPECT_EQ(shown(cat("JantClick")), 1);
}

TEST_F(MenuShopTest, AfterBuyingRimFiveAnUnaffordableRimShowsRimFiveAgain) {
    // Exactly the price of rim 5, so the purchase leaves 0 and the next rim cannot be afforded.
    store().setInt("money", 24000);
    press("JantClick", 5);
    buyButton(0)->click();
    ASSERT_EQ(store().getInt("jant", 0), 5);
    press("JantClick", 30);  // 43000, the balance is 0
    EXPECT_TRUE(menu().storePanel->activeSelf());
    EXPECT_EQ(shown(cat("JantClick")), 5);
    // A preview followed by a cancel also returns to rim 5, not to the stock rim.
    menu().StorePanel_back();
    store().setInt("money", 50000);
    press("JantClick", 9);
    EXPECT_EQ(shown(cat("JantClick")), 9);
    buyButton(1)->click();
    EXPECT_EQ(shown(cat("JantClick")), 5);
}

TEST_F(MenuShopTest, BuyingAnExhaustAlsoStoresItsSound) {
    store().setInt("money", 30000);
    press("ExhaustClick", 7);
    buyButton(0)->click();
    // Exhaust 7 costs 26000, hence the 4000 left from 30000. The exhaust index goes under two
    // keys, and both must change together or the car would look like one exhaust and have another
    // saved as its sound.
    EXPECT_EQ(store().getInt("egzoz", 0), 7);
    EXPECT_EQ(store().getInt("egzozSound", 0), 7);
    EXPECT_EQ(Utilities::GetMoney(), 4000);
    // Selecting a bought exhaust stores both keys as well.
    press("ExhaustClick", 0);
    // The default of -1 separates a stored 0 from a missing key.
    EXPECT_EQ(store().getInt("egzoz", -1), 0);
    EXPECT_EQ(store().getInt("egzozSound", -1), 0);
}

// Restoring and selecting neon 0 are different paths. A cancel only sets the tint back to fully
// transparent and leaves the mesh active, while pressing item 0 switches the mesh object off.
TEST_F(MenuShopTest, CancellingNeonThreeWithSavedNeonZeroLeavesATransparentTintAndTheMeshShown) {
    store().setInt("money", 50000);
    ASSERT_FALSE(menu().neonMesh->activeSelf());
    press("NeonClick", 3);
    EXPECT_TRUE(menu().neonMesh->activeSelf());
    buyButton(1)->click();
    EXPECT_EQ(menu().neon->getColor("_TintColor"), kd::Color::fromBytes(0, 0, 0, 0));
    EXPECT_TRUE(menu().neonMesh->activeSelf());
    // Selecting neon 0 hides the mesh.
    press("NeonClick", 0);
    EXPECT_FALSE(menu().neonMesh->activeSelf());
}

TEST_F(MenuShopTest, AnUnaffordableCoverRestoresTheSavedCover) {
    store().setInt("money", 0);
    press("coverClick", 4);
    EXPECT_EQ(menu().mat->getTexture("_MainTex"), nullptr) << "saved cover 0: no texture";
    menu().StorePanel_back();
    // Cover 3 is marked as owned by hand, so it can be selected on a balance of 0. The refused
    // cover 4 must then bring back texture 3 instead of clearing it.
    store().setInt("v_3", 1);
    press("coverClick", 3);
    press("coverClick", 4);
    EXPECT_EQ(menu().mat->getTexture("_MainTex"), menu().cover[3]);
}

TEST_F(MenuShopTest, MudguardPressesShowTheObjectAndItemZeroHidesIt) {
    store().setInt("money", 50000);
    ASSERT_FALSE(menu().ObjCamurlukL->activeSelf());
    press("camurlukLClick", 6);
    EXPECT_TRUE(menu().ObjCamurlukL->activeSelf()) << "the preview shows the mudguard";
    buyButton(1)->click();
    // Unlike neon, a cancelled mudguard preview also hides its object when the saved item is 0.
    EXPECT_FALSE(menu().ObjCamurlukL->activeSelf()) << "cancel restores the saved mudguard 0";
    press("camurlukLClick", 6);
    buyButton(0)->click();
    EXPECT_TRUE(menu().ObjCamurlukL->activeSelf());
    EXPECT_EQ(menu().matCamurlukL->getTexture("_MainTex"), menu().TexCamurlukL[6]);
    press("camurlukLClick", 0);
    EXPECT_FALSE(menu().ObjCamurlukL->activeSelf());
    EXPECT_EQ(menu().matCamurlukL->getTexture("_MainTex"), nullptr);
}

TEST_F(MenuShopTest, TheBuyPanelActsOnTheLatestOfferAndOnlyOnce) {
    store().setInt("money", 100000);
    press("SpoilerClick", 3);
    press("SpoilerClick", 12);  // a newer offer replaces the first one's listeners
    // One listener per button shows that the old offer's handlers were removed. If they piled up,
    // a single tap would also buy spoiler 3.
    EXPECT_EQ(buyButton(0)->listenerCount(), 1u);
    EXPECT_EQ(buyButton(1)->listenerCount(), 1u);
    buyButton(0)->click();
    EXPECT_EQ(store().getInt("s_12", 0), 1);
    EXPECT_FALSE(store().hasKey("s_3"));
    EXPECT_EQ(Utilities::GetMoney(), 100000 - 35000);
    // A second tap on the same offer (the panel shown again by hand) pays nothing more.
    menu().buyPanel->setActive(true);
    buyButton(0)->click();
    EXPECT_EQ(Utilities::GetMoney(), 100000 - 35000);
    // The settled state belongs to the offer, not to the panel's visibility, which is why showing
    // the panel again cannot charge twice.
    EXPECT_TRUE(menu().pendingPurchase()->settled());
}

TEST_F(MenuShopTest, TheFrontBumperRestoreReadsTheSavedKeyWithDefaultZero) {
    // Nothing saved: the start shows bumper 1, but a cancelled offer goes back to bumper 0.
    ASSERT_FALSE(store().hasKey("ton"));
    ASSERT_EQ(shown(cat("TamponOnClick")), 1);
    store().setInt("money", 90000);
    press("TamponOnClick", 5);
    EXPECT_EQ(shown(cat("TamponOnClick")), 5);
    buyButton(1)->click();
    // The start and the restore treat a missing key differently: the start shows bumper 1, while
    // the restore reads the key with default 0.
    EXPECT_EQ(shown(cat("TamponOnClick")), 0);
}

TEST_F(MenuShopTest, TheBuyPanelNamesTheItem) {
    store().setInt("money", 100000);
    press("JantClick", 12);
    // The item's own name, not the category and a number.
    EXPECT_EQ(menu().buyItemText->text, ItemNames::name("jant", 12));
    EXPECT_NE(menu().buyItemText->text, kd::Localization::get("cat_jant") + " 12");
    // Without this check the name comparison above would also pass if both texts were empty.
    EXPECT_FALSE(menu().buyItemText->text.empty());
    EXPECT_EQ(menu().buyPriceText->text, "32,000");
}

// ---- the purchase as one batch ------------------------------------------------------------------

/// A store that passes everything to a memory store, and can refuse to commit a batch or throw
/// inside one at a chosen key (a kill in the middle of the purchase).
class FailingStore : public kd::SavedStore {
public:
    std::unique_ptr<kd::SavedStore> inner = kd::makeMemoryStore();
    bool refuseCommit = false;
    std::string throwAt;  // key whose write throws while a batch runs
    // Above 0 while a batch runs. It limits the throw to writes inside a batch, so plain writes
    // such as a test's own setup still go through.
    int depth = 0;

    int32_t getInt(std::string_view k, int32_t d) const override { return inner->getInt(k, d); }
    float getFloat(std::string_view k, float d) const override { return inner->getFloat(k, d); }
    std::string getText(std::string_view k, std::string_view d) const override { return inner->getText(k, d); }
    bool hasKey(std::string_view k) const override { return inner->hasKey(k); }
    std::optional<kd::SavedKind> kindOf(std::string_view k) const override { return inner->kindOf(k); }
    void setInt(std::string_view k, int32_t v) override {
        if (depth > 0 && k == throwAt) throw std::runtime_error("killed");
        inner->setInt(k, v);
    }
    void setFloat(std::string_view k, float v) override { inner->setFloat(k, v); }
    void setText(std::string_view k, std::string_view v) override { inner->setText(k, v); }
    // Wraps the writes and hands them to the inner store's batch. Both failures leave as
    // exceptions from inside that batch, so the inner store is the one that must undo the writes.
    // A refusal is turned into false here, while the simulated kill travels on to the caller.
    bool batch(const std::function<void()>& writes) override {
        // A type local to this function, so the catch below can only match a refusal raised here
        // and never an exception from the writes themselves.
        struct Refused {};
        try {
            return inner->batch([&] {
                ++depth;
                try {
                    writes();
                } catch (...) {
                    // The count must also drop on the throwing path; otherwise later writes
                    // outside a batch would still count as inside one.
                    --depth;
                    throw;
                }
                --depth;
                // Thrown after all the writes have run, so a refusal tests the undoing of a
                // complete purchase, not of a partial one.
                if (refuseCommit) throw Refused{};
            });
        } catch (const Refused&) {
            return false;
        }
    }
};

class MenuPurchaseBatchTest : public MenuShopTest {
protected:
    void SetUp() override {
        auto s = std::make_unique<FailingStore>();
        // The raw pointer is taken before ownership moves to the installed store. It lets a test
        // switch the failures on, and it is valid only while that store stays installed.
        failing_ = s.get();
        before_ = kd::installSavedStore(std::move(s));
        // The menu starts after the swap, so it already runs on the failing store. The balance and
        // selection set next are the old state that expectOldState compares with.
        MenuShopTest::SetUp();
        store().setInt("money", 20000);
        store().setInt("jant", 0);
    }
    void TearDown() override { kd::installSavedStore(std::move(before_)); }

    void expectOldState() {
        EXPECT_EQ(Utilities::GetMoney(), 20000);
        EXPECT_FALSE(store().hasKey("j_1"));
        EXPECT_EQ(store().getInt("jant", -1), 0);
    }

    FailingStore* failing_ = nullptr;
    std::unique_ptr<kd::SavedStore> before_;
};

TEST_F(MenuPurchaseBatchTest, AKillAtAnyWriteOfThePurchaseLeavesTheOldState) {
    // Each write of the purchase in turn: the balance first, the selection last.
    for (const char* key : {"money", "j_1", "jant"}) {
        SCOPED_TRACE(key);
        press("JantClick", 1);
        failing_->throwAt = key;
        EXPECT_THROW(buyButton(0)->click(), std::runtime_error);
        failing_->throwAt.clear();
        expectOldState();
    }
}

TEST_F(MenuPurchaseBatchTest, ARefusedCommitKeepsMoneyAndShowsTheSavedSelection) {
    press("JantClick", 1);
    failing_->refuseCommit = true;
    buyButton(0)->click();
    // Commits are allowed again before the second attempt, which needs a new press and so a new
    // offer. It pays 15000 out of the untouched 20000 and leaves 5000.
    failing_->refuseCommit = false;
    expectOldState();
    EXPECT_TRUE(panelsClosed());
    EXPECT_TRUE(lockShown(cat("JantClick"), 1)) << "the item is still for sale";
    EXPECT_EQ(shown(cat("JantClick")), 0);
    EXPECT_EQ(moneyText(), "20,000");
    // The next try goes through whole.
    press("JantClick", 1);
    buyButton(0)->click();
    EXPECT_EQ(Utilities::GetMoney(), 5000);
    EXPECT_EQ(store().getInt("j_1", 0), 1);
    EXPECT_EQ(store().getInt("jant", 0), 1);
}

}  // namespace
