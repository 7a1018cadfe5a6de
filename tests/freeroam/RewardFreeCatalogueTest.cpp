// The map screen's prices come from the price book: the menu scene's Reward_Free carries every
// map's catalogue price, and a different book installed before the menu loads changes both what
// the screen holds and what a buy takes from the wallet.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "freeroam/Reward_Free.h"
#include "garage/Catalogue.h"
#include "state/Utilities.h"
#include "tests/freeroam/FreeroamFixture.h"
#include "tests/garage/OtherCatalogue.h"

namespace {

using namespace freeroamtest;

class RewardFreeCatalogueTest : public FreeroamFixture {
protected:
    void SetUp() override {
        setOnline(false);  // the promotion stays away
        engine().setAssetDir((std::filesystem::path(KESTRALA_SOURCE_DIR) / "assets").string());
        kd::Result<void> book = Catalogue::loadGame(engine().assetDir());
        ASSERT_TRUE(book) << book.error();
        shipped_ = Catalogue::game();
    }

    /// Loads the shipped menu scene; its map screen's Reward_Free.
    Reward_Free* loadShippedMenu() {
        kd::Result<void> r = engine().loadNow("menu");
        EXPECT_TRUE(r) << r.error();
        if (!r) return nullptr;
        step();
        kd::GameObject* modes = at("Canvas/Modes");
        return modes ? modes->getComponent<Reward_Free>() : nullptr;
    }

    Catalogue shipped_;
};

TEST_F(RewardFreeCatalogueTest, TheMenuScenesMapScreenCarriesEveryCataloguePrice) {
    Reward_Free* rf = loadShippedMenu();
    ASSERT_NE(rf, nullptr);
    for (const Reward_Free::MapRow& row : Reward_Free::maps()) {
        SCOPED_TRACE(row.name);
        EXPECT_GT(shipped_.mapPrice(row.name), 0);
        EXPECT_EQ(rf->*row.price, shipped_.mapPrice(row.name));
    }
}

TEST_F(RewardFreeCatalogueTest, AnotherCatalogueChangesWhatEveryMapCosts) {
    cataloguetest::ChangedCatalogue changed;
    Reward_Free* rf = loadShippedMenu();
    ASSERT_NE(rf, nullptr);
    for (std::size_t i = 0; i < Reward_Free::MapCount; ++i) {
        const Reward_Free::MapRow& row = Reward_Free::maps()[i];
        SCOPED_TRACE(row.name);
        const int price = cataloguetest::changedMapPrice(shipped_.mapPrice(row.name));
        // The scene holds no number of its own that would win over the book.
        EXPECT_EQ(rf->*row.price, price);
        // One short of the new price buys nothing; the new price exactly buys it.
        store().setInt("money", price - 1);
        callOn("Reward_Free", *rf, std::string("MapBuy") + row.name);
        EXPECT_EQ(Utilities::GetMoney(), price - 1);
        EXPECT_FALSE(store().hasKey(row.key));
        store().setInt("money", price);
        callOn("Reward_Free", *rf, std::string("MapBuy") + row.name);
        EXPECT_EQ(Utilities::GetMoney(), 0);
        EXPECT_EQ(store().getInt(row.key, 0), 1);
        EXPECT_TRUE(*row.flag);
    }
}

}  // namespace
