// The shop table covers every part category: each row's handler, price list, lock icons,
// selection, object list and panel are registered under the row's names and reach the row's own
// members, and a press of a row's item button runs that row's preview and no other row's.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "garage/Catalogue.h"
#include "garage/ShopTable.h"
#include "state/Utilities.h"
#include "tests/garage/MenuFixture.h"
#include "tests/garage/OtherCatalogue.h"

namespace {

using namespace menutest;

class ShopTableTest : public MenuFixture {
protected:
    void SetUp() override { startMenu(); }
    static const kd::ComponentType& menuType() { return *kd::TypeRegistry::instance().find("Menu"); }
    /// The registered field `name` on the live menu, checked for its kind.
    void* fieldAddress(const char* name, const kd::TypeDesc* kind) {
        const kd::FieldInfo* f = menuType().findField(name);
        EXPECT_NE(f, nullptr) << name << " is not registered";
        if (!f) return nullptr;
        EXPECT_EQ(f->type, kind) << name;
        return f->address(&menu());
    }
};

TEST_F(ShopTableTest, EveryCategoryOfTheShopIsARow) {
    // The rows are the categories the scene wires, in the lock-table order.
    const std::vector<ShopCategory>& rows = ShopTable::categories();
    ASSERT_EQ(rows.size(), cats().size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].key);
        const Cat& c = cats()[i];
        EXPECT_STREQ(rows[i].key, c.key);
        EXPECT_STREQ(rows[i].prefix, c.prefix);
        EXPECT_STREQ(rows[i].click, c.handler);
        EXPECT_STREQ(rows[i].lockField, c.locks);
        EXPECT_STREQ(rows[i].listField ? rows[i].listField : "", c.list);
        EXPECT_EQ(ShopTable::find(c.key), &rows[i]);
    }
    EXPECT_EQ(ShopTable::find("nothing"), nullptr);
    // No two rows share a key, a prefix or a registered name.
    std::set<std::string> keys, prefixes, clicks, prices, locks, selections, panels;
    for (const ShopCategory& r : rows) {
        EXPECT_TRUE(keys.insert(r.key).second) << r.key;
        EXPECT_TRUE(prefixes.insert(r.prefix).second) << r.prefix;
        EXPECT_TRUE(clicks.insert(r.click).second) << r.click;
        EXPECT_TRUE(prices.insert(r.priceField).second) << r.priceField;
        EXPECT_TRUE(locks.insert(r.lockField).second) << r.lockField;
        EXPECT_TRUE(selections.insert(r.selectedField).second) << r.selectedField;
        EXPECT_TRUE(panels.insert(r.panelField).second) << r.panelField;
    }
}

TEST_F(ShopTableTest, EachRowsHandlerAndFieldsAreRegisteredUnderItsNames) {
    using ObjectList = std::vector<kd::Ref<kd::GameObject>>;
    for (const ShopCategory& r : ShopTable::categories()) {
        SCOPED_TRACE(r.key);
        const kd::HandlerInfo* h = menuType().findHandler(r.click);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->arg, kd::ArgKind::Int);
        EXPECT_EQ(fieldAddress(r.priceField, kd::TypeDescOf<std::vector<int>>::get()), &(menu().*r.prices));
        EXPECT_EQ(fieldAddress(r.lockField, kd::TypeDescOf<ObjectList>::get()), &(menu().*r.locks));
        EXPECT_EQ(fieldAddress(r.selectedField, kd::TypeDescOf<int>::get()), &(menu().*r.selected));
        if (r.list) {
            EXPECT_EQ(fieldAddress(r.listField, kd::TypeDescOf<ObjectList>::get()), &(menu().*r.list));
        }
        EXPECT_NE(fieldAddress(r.panelField, kd::TypeDescOf<kd::Ref<kd::GameObject>>::get()), nullptr);
        // The scene filled the row's lock icons through its registered name.
        EXPECT_EQ((menu().*r.locks).size(), (menu().*r.prices).size());
    }
}

TEST_F(ShopTableTest, EveryRowsPriceListIsFilledWithAFreeStockItem) {
    // A fresh Menu: the constructor alone gives every row its prices.
    Menu fresh;
    for (const ShopCategory& r : ShopTable::categories()) {
        SCOPED_TRACE(r.key);
        const std::vector<int>& p = fresh.*r.prices;
        ASSERT_EQ(static_cast<int>(p.size()), cat(r.click).count);
        EXPECT_EQ(p[0], 0);
        int paid = 0;
        for (int v : p) paid += v > 0 ? 1 : 0;
        EXPECT_GE(paid, static_cast<int>(p.size()) - 2) << "only the stock item and at most one more are free";
        // Filling again gives the same numbers: one source, nothing accumulates.
        std::vector<int> before = p;
        ShopTable::fillPrices(fresh);
        EXPECT_EQ(fresh.*r.prices, before);
    }
}

TEST_F(ShopTableTest, EveryRowsPricesAreTheGamesCatalogues) {
    const Catalogue& book = Catalogue::game();
    ASSERT_FALSE(book.empty());
    for (const ShopCategory& r : ShopTable::categories()) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(menu().*r.prices, book.prices(r.key));
    }
    // The shop's keys are the book's categories, one list in one order.
    ASSERT_EQ(Catalogue::partKeys().size(), ShopTable::categories().size());
    for (std::size_t i = 0; i < ShopTable::categories().size(); ++i)
        EXPECT_EQ(Catalogue::partKeys()[i], ShopTable::categories()[i].key);
}

TEST_F(ShopTableTest, AnotherCatalogueChangesWhatTheShopAsksAndCharges) {
    const Catalogue shipped = Catalogue::game();
    cataloguetest::ChangedCatalogue changed;
    Menu fresh;
    for (const ShopCategory& r : ShopTable::categories()) {
        SCOPED_TRACE(r.key);
        const std::vector<int>& now = fresh.*r.prices;
        ASSERT_EQ(now.size(), shipped.prices(r.key).size());
        for (std::size_t i = 0; i < now.size(); ++i)
            EXPECT_EQ(now[i], cataloguetest::changedPartPrice(shipped.prices(r.key)[i])) << "item " << i;
    }
    // A buy on the live menu, refilled from the changed book, asks and takes the new price.
    ShopTable::fillPrices(menu());
    const ShopCategory& rims = *ShopTable::find("jant");
    const int price = cataloguetest::changedPartPrice(shipped.price("jant", 3));
    ASSERT_NE(price, shipped.price("jant", 3));
    store().setInt("money", price + 5);
    press(rims.click, 3);
    EXPECT_EQ(menu().buyPriceText->text, kd::NumberFormat::formatN0(price));
    buyButton(0)->click();
    EXPECT_EQ(Utilities::GetMoney(), 5);
    EXPECT_EQ(store().getInt(std::string(rims.prefix) + "3", 0), 1);
}

TEST_F(ShopTableTest, AClickOnARowPreviewsThatRowOnlyAndOffersItsItem) {
    const std::vector<ShopCategory>& rows = ShopTable::categories();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const ShopCategory& r = rows[row];
        SCOPED_TRACE(r.key);
        const Cat& c = cat(r.click);
        const int price = (menu().*r.prices).at(2);
        ASSERT_GT(price, 0);
        press(r.click, 0);  // the stock item is the saved selection
        store().setInt("money", price);
        std::map<std::string, int> before;
        for (const Cat& other : cats()) before[other.key] = shown(other);

        press(r.click, 2);

        // The offer names this row and item, and the buy question shows this row's price.
        ASSERT_NE(menu().pendingPurchase(), nullptr);
        EXPECT_EQ(menu().pendingPurchase()->category(), static_cast<int>(row));
        EXPECT_EQ(menu().pendingPurchase()->index(), 2);
        EXPECT_TRUE(menu().buyPanel->activeSelf());
        EXPECT_EQ(menu().buyPriceText->text, kd::NumberFormat::formatN0(price));
        // The car previews item 2 of this row; every other row shows what it showed.
        for (const Cat& other : cats()) {
            SCOPED_TRACE(other.key);
            const int now = shown(other);
            if (&other == &c) {
                if (now != -3) {
                    EXPECT_EQ(now, 2);
                }
            } else {
                EXPECT_EQ(now, before[other.key]);
            }
        }
        // Cancel gives the saved stock item back and leaves the money.
        buyButton(1)->click();
        EXPECT_EQ(Utilities::GetMoney(), price);
        EXPECT_FALSE(menu().buyPanel->activeSelf());
        EXPECT_EQ(shown(c), before[c.key]);
    }
}

TEST_F(ShopTableTest, AnIndexPastARowsPriceListSellsNothing) {
    for (const ShopCategory& r : ShopTable::categories()) {
        SCOPED_TRACE(r.key);
        store().setInt("money", 1000000);
        store().setInt(r.key, 0);
        const int past = static_cast<int>((menu().*r.prices).size());
        press(r.click, past);
        EXPECT_FALSE(menu().buyPanel->activeSelf());
        EXPECT_FALSE(menu().storePanel->activeSelf());
        EXPECT_EQ(Utilities::GetMoney(), 1000000);
        EXPECT_EQ(store().getInt(r.key, -1), 0);
        // An offer was made and settles without effect.
        ASSERT_NE(menu().pendingPurchase(), nullptr);
        menu().pendingPurchase()->Confirm();
        EXPECT_EQ(Utilities::GetMoney(), 1000000);
        EXPECT_FALSE(store().hasKey(r.prefix + std::to_string(past)));
    }
}

}  // namespace
