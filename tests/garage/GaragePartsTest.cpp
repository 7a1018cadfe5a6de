// The garage car's part objects made at load: one object per item of every body part category in
// its group, every rim model on each wheel, the texture lists, all in the Menu's lists before the
// Menu's start dresses the car from the saved game.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "garage/GarageParts.h"
#include "garage/Menu.h"
#include "garage/look/CarParts.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/TextureLibrary.h"
#include "platform/store/SavedStore.h"
#include "tests/platform/EngineFixture.h"

namespace {

using kd::test::EngineFixture;
using ObjectList = std::vector<kd::Ref<kd::GameObject>>;

// Loads this scene text and compares what GarageParts made with the CarParts tables and the Menu's
// lists. Only an empty body, four wheel visuals and a tyre under each are authored here, so
// further children of these come from the component. Each test finds objects by path once
// loadScene has returned. The saved-game test also steps a frame, since its checks depend on the
// Menu's start.
const char* kCar = R"({"objects": [
  {"name": "Menu", "components": [{"type": "Menu"}]},
  {"name": "Car", "components": [
     {"type": "GarageParts", "menu": "Menu", "body": "Car/Body",
      "wheels": ["Car/FL/Visual", "Car/FR/Visual", "Car/RL/Visual", "Car/RR/Visual"]}],
   "children": [{"name": "Body"},
     {"name": "FL", "children": [{"name": "Visual", "children": [{"name": "tyre"}]}]},
     {"name": "FR", "children": [{"name": "Visual", "children": [{"name": "tyre"}]}]},
     {"name": "RL", "children": [{"name": "Visual", "children": [{"name": "tyre"}]}]},
     {"name": "RR", "children": [{"name": "Visual", "children": [{"name": "tyre"}]}]}]}
]})";

// Ties a category to the two places where its objects must appear. The list is a pointer to
// member, so one loop reaches a different Menu field for each row through menu().*r.list.
struct BodyRow {
    const char* key;    // CarParts category
    const char* group;  // its group under the body
    ObjectList Menu::*list;
};
// Key and group differ in three rows: ton, tarka and tyan go under tamponOn, tamponArka and
// tamponYan, while the item names keep the key, as in tamponOn/ton_0. The last test expects
// exactly as many groups under the body as there are rows, so a new group needs its row here.
const BodyRow kBody[] = {
    {"egzoz", "egzoz", &Menu::egzoz},        {"spoyler", "spoyler", &Menu::spoyler},
    {"ton", "tamponOn", &Menu::tamponOn},    {"tarka", "tamponArka", &Menu::tamponArka},
    {"tyan", "tamponYan", &Menu::tamponYan}, {"roof", "roof", &Menu::roof},
    {"guard", "guard", &Menu::guard},        {"anten", "anten", &Menu::anten},
    {"decal", "decal", &Menu::decal},        {"hood", "hood", &Menu::hood},
    {"detail", "detail", &Menu::detail},     {"detailon", "detailon", &Menu::detailon},
    {"flag", "flag", &Menu::flag},           {"driver", "driver", &Menu::driver},
};

class GaragePartsTest : public EngineFixture {
protected:
    // The memory store goes in before a scene loads, so choices saved elsewhere cannot dress the
    // car. The call hands back the store it replaced, which is kept for TearDown.
    void SetUp() override { previous_ = kd::installSavedStore(kd::makeMemoryStore()); }
    void TearDown() override { kd::installSavedStore(std::move(previous_)); }
    Menu& menu() { return *comp<Menu>("Menu"); }
    std::unique_ptr<kd::SavedStore> previous_;
};

TEST_F(GaragePartsTest, EveryBodyItemHasItsObjectInItsGroupAndTheMenusList) {
    loadScene("car", kCar);
    for (const BodyRow& r : kBody) {
        SCOPED_TRACE(r.key);
        kd::GameObject* group = at(std::string("Car/Body/") + r.group);
        ASSERT_NE(group, nullptr);
        const int n = kd::CarParts::count(r.key);
        // With a single item the activeSelf check below could not tell a shown item from a hidden
        // one.
        ASSERT_GT(n, 1);
        ASSERT_EQ(group->transform().childCount(), n);
        const ObjectList& list = menu().*r.list;
        ASSERT_EQ(static_cast<int>(list.size()), n);
        // Child order, name and list position must agree on i: child 3 of the spoyler group is
        // named spoyler_3 and is the very object at list[3], not a copy.
        for (int i = 0; i < n; ++i) {
            kd::GameObject* item = group->transform().child(i);
            EXPECT_EQ(item->name(), std::string(r.key) + "_" + std::to_string(i));
            EXPECT_EQ(list[static_cast<std::size_t>(i)].get(), item);
            // No frame has been stepped, so this is the state as built, before the Menu has chosen
            // anything.
            EXPECT_EQ(item->activeSelf(), i == 0) << i;
            // Its pieces' meshes, on itself or one child each.
            const auto pieces = kd::CarParts::pieces(r.key, i);
            // The argument true takes in inactive objects; without it the hidden items, those from
            // 1 up, would yield no meshes.
            std::vector<kd::MeshFilter*> meshes =
                item->getComponentsInChildren<kd::MeshFilter>(true);
            ASSERT_EQ(meshes.size(), pieces.size()) << i;
            // Compared in order, so the search must meet the children in the order of the pieces
            // table.
            for (std::size_t k = 0; k < pieces.size(); ++k)
                EXPECT_EQ(meshes[k]->shape, pieces[k].mesh);
        }
    }
}

TEST_F(GaragePartsTest, EveryRimModelSitsOnAllFourWheelsFacingOutwards) {
    loadScene("car", kCar);
    // The rims have no row in kBody because they hang on the wheels: allJants has one entry per
    // model, and each entry holds its four objects.
    const int rims = kd::CarParts::count("jant");
    ASSERT_EQ(static_cast<int>(menu().allJants.size()), rims);
    // Same order as the wheels in kCar. It ties w to a side: 0 and 2 are left wheels, 1 and 3
    // right ones.
    const char* wheels[] = {"Car/FL/Visual", "Car/FR/Visual", "Car/RL/Visual", "Car/RR/Visual"};
    for (int r = 0; r < rims; ++r) {
        SCOPED_TRACE(r);
        const ObjectList& four = menu().allJants[static_cast<std::size_t>(r)].jant;
        ASSERT_EQ(four.size(), 4u);
        for (int w = 0; w < 4; ++w) {
            kd::GameObject* rim = four[static_cast<std::size_t>(w)].get();
            ASSERT_NE(rim, nullptr);
            EXPECT_EQ(rim->transform().parent(), at(wheels[w]));
            EXPECT_EQ(rim->name(), "rim_" + std::to_string(r));
            EXPECT_EQ(rim->activeSelf(), r == 0);
            // The left wheels' rims are turned round to face out of the car.
            const kd::Vec3 e = rim->transform().localEulerAngles();
            // fabs accepts a half turn reported as 180 or as -180.
            EXPECT_NEAR(std::fabs(e.y), w == 0 || w == 2 ? 180.0f : 0.0f, 0.01f) << w;
        }
    }
    EXPECT_EQ(at("Car/FL/Visual")->transform().child(0)->name(), "tyre") << "the tyre stays first";
}

TEST_F(GaragePartsTest, TheTextureListsHoldNoneThenEveryItemsTexture) {
    loadScene("car", kCar);
    const struct {
        const char* key;
        std::vector<kd::TextureRef> Menu::*list;
    } rows[] = {{"cover", &Menu::cover}, {"camurlukL", &Menu::TexCamurlukL}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        const auto& list = menu().*r.list;
        ASSERT_EQ(static_cast<int>(list.size()), kd::CarParts::count(r.key));
        // Slot 0 is included in CarParts::count, so item i is at list index i with no offset, and
        // the loop below starts at 1.
        EXPECT_EQ(list[0], nullptr);
        for (std::size_t i = 1; i < list.size(); ++i) {
            ASSERT_NE(list[i], nullptr) << i;
            // Comparing pointers shows that the list shares the library's own texture for that
            // name.
            EXPECT_EQ(list[i].get(),
                      kd::TextureLibrary::get(kd::CarParts::textureName(r.key, static_cast<int>(i)))
                          .get());
        }
    }
}

TEST_F(GaragePartsTest, TheMenusStartDressesTheMadeObjectsFromTheSavedGame) {
    // Set before the load, so the values are there whenever they are read. Neither is 0, the item
    // shown as built, so the checks below pass only if the Menu has switched the objects.
    kd::savedStore().setInt("spoyler", 3);
    kd::savedStore().setInt("jant", 5);
    loadScene("car", kCar);
    step();  // the Menu's start
    EXPECT_FALSE(at("Car/Body/spoyler/spoyler_0")->activeSelf());
    EXPECT_TRUE(at("Car/Body/spoyler/spoyler_3")->activeSelf());
    EXPECT_TRUE(at("Car/RR/Visual/rim_5")->activeSelf());
    EXPECT_FALSE(at("Car/RR/Visual/rim_0")->activeSelf());
}

TEST_F(GaragePartsTest, BuildingAgainAddsNothingAndNoMenuStillMakesTheCar) {
    loadScene("car", kCar);
    auto* parts = comp<GarageParts>("Car");
    // The load has already built the parts, which makes the call below a second build.
    ASSERT_TRUE(parts->built());
    const int before = at("Car/Body/spoyler")->transform().childCount();
    parts->build();
    EXPECT_EQ(at("Car/Body/spoyler")->transform().childCount(), before);
    EXPECT_EQ(at("Car/Body")->transform().childCount(), static_cast<int>(std::size(kBody)));

    // This car has no Menu and one wheel without a tyre, so the children of W are the rims alone
    // and their number can be compared with the table directly.
    loadScene("bare", R"({"objects": [{"name": "Car", "components": [
        {"type": "GarageParts", "body": "Car/Body", "wheels": ["Car/W"]}],
        "children": [{"name": "Body"}, {"name": "W"}]}]})");
    EXPECT_EQ(at("Car/Body/egzoz")->transform().childCount(), kd::CarParts::count("egzoz"));
    EXPECT_EQ(at("Car/W")->transform().childCount(), kd::CarParts::count("jant"));
    // Neither the name W nor a position tells the side here; the half turn follows from the wheel
    // being first in the list.
    EXPECT_NEAR(std::fabs(at("Car/W/rim_0")->transform().localEulerAngles().y), 180.0f, 0.01f)
        << "a first wheel is a left one";
}

}  // namespace
