// The play car's look on a small car of its own: the part lists made from the garage's tables
// and hidden until the start shows the saved item, the stock stand-ins put away, camber added to
// the wheels' own orientation, the in-level window tints, the suspension sliders that store
// nothing, and the driver's figure with its shift gesture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "garage/DriverInstantiate.h"
#include "garage/Drivers.h"
#include "garage/Modifiye.h"
#include "garage/look/CarParts.h"
#include "platform/physics/WheelCollider.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Slider.h"
#include "tests/platform/EngineFixture.h"
#include "vehicle/DriverAnimation.h"

namespace {

// "Parts" is empty because the start fills it. The front wheels are turned 10 degrees about y so
// that a camber which replaced their orientation, instead of adding to it, would be noticed. The
// sliders call the component through onValueChanged, as a player's drag would, and their range of
// 0 to 0.3 holds every travel used below without clamping.
const char* kCar = R"({"objects": [
  {"name": "Car", "components": [
     {"type": "Modifiye", "body": "Car/Parts", "standIns": ["Car/stock_spoiler"],
      "wheels": ["Car/FL/Visual", "Car/FR/Visual", "Car/RL/Visual", "Car/RR/Visual"],
      "wc": ["Car/FL", "Car/FR", "Car/RL", "Car/RR"],
      "slid_left": "Sliders/Front", "slid_right": "Sliders/Rear"}],
   "children": [{"name": "Parts"}, {"name": "stock_spoiler"},
     {"name": "FL", "euler": [0, 10, 0], "components": [{"type": "WheelCollider"}], "children": [{"name": "Visual"}]},
     {"name": "FR", "euler": [0, 10, 0], "components": [{"type": "WheelCollider"}], "children": [{"name": "Visual"}]},
     {"name": "RL", "components": [{"type": "WheelCollider"}], "children": [{"name": "Visual"}]},
     {"name": "RR", "components": [{"type": "WheelCollider"}], "children": [{"name": "Visual"}]},
     {"name": "Seat", "position": [0, 0.2, 0], "components": [{"type": "DriverInstantiate", "drivers": "Car/Data"}]},
     {"name": "Data", "components": [{"type": "Drivers"}]}]},
  {"name": "Sliders", "children": [
     {"name": "Front", "components": [{"type": "Slider", "minValue": 0, "maxValue": 0.3,
        "onValueChanged": [{"target": "Car", "call": "Modifiye.Slider_Left"}]}]},
     {"name": "Rear", "components": [{"type": "Slider", "minValue": 0, "maxValue": 0.3,
        "onValueChanged": [{"target": "Car", "call": "Modifiye.Slider_Right"}]}]}]}
]})";

// Each test runs on its own memory store, and the store in use before is kept and put back. The
// shift request is static and outlives the scene, so it is cleared too, or a pending one would
// move the next test's driver.
class ModifiyeTest : public kd::test::EngineFixture {
protected:
    void SetUp() override { previous_ = kd::installSavedStore(kd::makeMemoryStore()); }
    void TearDown() override {
        kd::installSavedStore(std::move(previous_));
        DriverAnimation::shiftRequested = false;
    }
    // Saved values must be written before this call: the start reads them once, and the step makes
    // sure it has run.
    void load() {
        loadScene("car", kCar);
        step();
    }
    Modifiye& look() { return *comp<Modifiye>("Car"); }
    kd::WheelCollider& wheel(const char* n) { return *comp<kd::WheelCollider>(std::string("Car/") + n); }
    kd::Slider& slider(const char* n) { return *comp<kd::Slider>(std::string("Sliders/") + n); }
    // Counts the objects whose own active flag is set; an empty reference counts as not shown.
    int shown(const Modifiye::ObjectList& l) {
        int n = 0;
        for (const auto& o : l) n += o && o->activeSelf() ? 1 : 0;
        return n;
    }
    std::unique_ptr<kd::SavedStore> previous_;
};

TEST_F(ModifiyeTest, EveryListIsAsLongAsTheGaragesAndShowsOnlyTheSavedItem) {
    kd::savedStore().setInt("spoyler", 12);
    kd::savedStore().setInt("hood", 300);  // outside the list: item 0
    load();
    struct Row { const char* key; int shownItem; } rows[] = {
        {"spoyler", 12}, {"ton", 0}, {"tarka", 0}, {"tyan", 0}, {"roof", 0}, {"guard", 0}, {"anten", 0},
        {"decal", 0}, {"hood", 0}, {"flag", 0}, {"detail", 0}, {"detailon", 0}, {"egzoz", 0}};
    for (const Row& r : rows) {
        // The key names the failing list, since all thirteen go through the same checks.
        SCOPED_TRACE(r.key);
        Modifiye::ObjectList* l = look().list(r.key);
        ASSERT_NE(l, nullptr);
        ASSERT_EQ(static_cast<int>(l->size()), kd::CarParts::count(r.key));
        // Exactly one active object, and the next check that it is the right one, together rule
        // out a second item left on show.
        EXPECT_EQ(shown(*l), 1);
        EXPECT_TRUE((*l)[static_cast<std::size_t>(r.shownItem)]->activeSelf());
    }
    // The driver is seated by DriverInstantiate, not shown from a list.
    EXPECT_EQ(look().list("driver"), nullptr);
    // Each rim model holds four objects, one for each wheel, so a model is shown or hidden as a
    // set. No rim is saved here, so model 0 shows all 4 and the others none.
    for (int r = 0; r < Modifiye::kRimModels; ++r) {
        ASSERT_EQ(look().j[static_cast<std::size_t>(r)].size(), 4u) << r;
        EXPECT_EQ(shown(look().j[static_cast<std::size_t>(r)]), r == 0 ? 4 : 0) << r;
    }
    EXPECT_EQ(look().cover.size(), static_cast<std::size_t>(kd::CarParts::count("cover")));
    EXPECT_FALSE(at("Car/stock_spoiler")->activeSelf());
}

TEST_F(ModifiyeTest, WindowTintTableOfTheLevels) {
    // Indexes 1 to 20 have rows of their own; 0, -1 and 21 all give the same default row, so an
    // index beyond either end still gets a usable tint. The function is static and needs no loaded
    // car.
    struct Row { int index; std::array<int, 4> tint; } rows[] = {
        {0, {255, 255, 255, 20}},   {-1, {255, 255, 255, 20}}, {21, {255, 255, 255, 20}},
        {1, {100, 100, 100, 30}},   {2, {0, 0, 0, 80}},        {7, {255, 69, 0, 30}},
        {13, {28, 15, 69, 30}},     {19, {100, 149, 237, 30}}, {20, {47, 79, 79, 30}},
    };
    for (const Row& r : rows) EXPECT_EQ(Modifiye::windowTintRow(r.index), r.tint) << r.index;
}

TEST_F(ModifiyeTest, CamberTurnsEachWheelOnTopOfItsOwnOrientation) {
    kd::savedStore().setFloat("camber_on", 5);
    kd::savedStore().setFloat("camber_arka", -3);
    load();
    struct Row { const char* wheel; kd::Vec3 scene; float camber; } rows[] = {
        {"FL", {0, 10, 0}, -5}, {"FR", {0, 10, 0}, 5}, {"RL", {0, 0, 0}, 3}, {"RR", {0, 0, 0}, -3}};
    for (const Row& r : rows) {
        // The order of the product matters: the scene's turn stands on the left, so the camber
        // rolls the wheel about its own, already turned z axis. Swapped, the front wheels would
        // lean about the car's axis instead. A stored 5 gives FL -5 and FR 5; a stored -3 gives RL
        // 3 and RR -3.
        const kd::Quat expected = kd::Quat::euler(r.scene) * kd::Quat::euler(0, 0, r.camber);
        // The angle between the two rotations is compared, which avoids the several Euler readings
        // one rotation can have. 0.25 degrees is far below the smallest camber here, 3.
        EXPECT_LT(kd::Quat::angle(wheel(r.wheel).transform().localRotation(), expected), 0.25f) << r.wheel;
    }
}

TEST_F(ModifiyeTest, TheSuspensionSlidersMoveTheWheelsAndStoreNothing) {
    kd::savedStore().setFloat("sus_on", 0.1f);
    kd::savedStore().setFloat("sus_arka", 0.2f);
    load();
    EXPECT_FLOAT_EQ(slider("Front").value(), 0.1f);
    EXPECT_FLOAT_EQ(slider("Rear").value(), 0.2f);
    EXPECT_FLOAT_EQ(wheel("FL").suspensionDistance, 0.1f);
    EXPECT_FLOAT_EQ(wheel("RR").suspensionDistance, 0.2f);
    // The rows are one sequence, each beginning where the last left both sliders, so their order
    // cannot be changed freely. The drop of the front to 0.06 pulls the rear to 0.18 only because
    // the row before put the rear at 0.2; later, the rear's move to 0.05 finds the front at 0.25
    // and brings it to 0.07.
    struct Row { const char* what; const char* moved; float value; float front, rear; } rows[] = {
        {"front alone", "Front", 0.12f, 0.12f, 0.2f},
        {"rear alone", "Rear", 0.15f, 0.12f, 0.15f},
        {"rear up again", "Rear", 0.2f, 0.12f, 0.2f},
        {"front very low under a high rear: the rear comes to 0.18", "Front", 0.06f, 0.06f, 0.18f},
        {"rear down, front left alone", "Rear", 0.1f, 0.06f, 0.1f},
        {"front very high over a low rear: the rear comes to 0.18", "Front", 0.25f, 0.25f, 0.18f},
        {"rear very low: the front comes to 0.07", "Rear", 0.05f, 0.07f, 0.05f},
        {"rear very high over a low front: the front comes to 0.13", "Rear", 0.25f, 0.13f, 0.25f},
    };
    for (const Row& r : rows) {
        // A notifying set, so the handler named in the scene runs and makes any correction before
        // the values are read.
        slider(r.moved).setValue(r.value);
        EXPECT_NEAR(slider("Front").value(), r.front, 1e-5f) << r.what;
        EXPECT_NEAR(slider("Rear").value(), r.rear, 1e-5f) << r.what;
        // One wheel of each pair is enough here, and it is the partner of the one checked after
        // loading, so all four are covered over the test.
        EXPECT_NEAR(wheel("FR").suspensionDistance, r.front, 1e-5f) << r.what;
        EXPECT_NEAR(wheel("RL").suspensionDistance, r.rear, 1e-5f) << r.what;
    }
    // After eight moves the store still holds the values from before loading. The garage's sliders
    // write these same keys; the ones in a level must not.
    EXPECT_FLOAT_EQ(kd::savedStore().getFloat("sus_on", -1), 0.1f);
    EXPECT_FLOAT_EQ(kd::savedStore().getFloat("sus_arka", -1), 0.2f);
}

TEST_F(ModifiyeTest, TheSavedDriverSitsAtTheSeatAndItsArmMovesOnAShift) {
    kd::savedStore().setInt("driver", 4);
    load();
    EXPECT_EQ(comp<DriverInstantiate>("Car/Seat")->driverIndex, 4);
    kd::GameObject* figure = at("Car/Seat/driver_4");
    ASSERT_NE(figure, nullptr);
    // The seat is raised by 0.2, so a figure left at the car's origin would fail this.
    EXPECT_LT((figure->transform().position() - at("Car/Seat")->transform().position()).length(), 1e-5f);
    // The figure is the garage's item: the same pieces, in the same places.
    const std::vector<kd::PartPiece> pieces = kd::CarParts::pieces("driver", 4);
    ASSERT_EQ(figure->transform().childCount(), static_cast<int>(pieces.size()));
    auto* animation = figure->getComponent<DriverAnimation>();
    ASSERT_NE(animation, nullptr);
    // Asserted, not just expected, because both entries are indexed below.
    ASSERT_EQ(animation->arm.size(), 2u);  // the right arm and hand
    kd::GameObject* arm = animation->arm[0].get();
    // The pose before any shift; every later angle is measured against it.
    const kd::Quat rest = arm->transform().localRotation();

    step(10);
    EXPECT_LT(kd::Quat::angle(arm->transform().localRotation(), rest), 0.01f) << "no shift, no move";
    DriverAnimation::shiftRequested = true;
    // The request is a one-time flag: the first frame after it is set takes it and begins the
    // gesture.
    step(1);
    EXPECT_FALSE(DriverAnimation::shiftRequested) << "the figure takes the request";
    // With the frame above this is the gesture's twelfth frame.
    step(11);  // about the gesture's deepest point
    const float deepest = kd::Quat::angle(arm->transform().localRotation(), rest);
    EXPECT_GT(deepest, 20);
    // Hand and arm move together.
    EXPECT_LT(kd::Quat::angle(animation->arm[1]->transform().localRotation(), arm->transform().localRotation()), 0.01f);
    // By the 42nd frame the gesture must be over and the arm exactly back, not left with a small
    // remaining turn.
    step(30);
    EXPECT_LT(kd::Quat::angle(arm->transform().localRotation(), rest), 0.01f) << "back on the wheel";
    // A negative time means that no gesture is running.
    EXPECT_LT(animation->gestureTime, 0);
}

TEST_F(ModifiyeTest, EveryDriverItemHasItsFigureTemplate) {
    load();
    Drivers* d = comp<Drivers>("Car/Data");
    ASSERT_EQ(d->count(), kd::CarParts::count("driver"));
    for (int i = 0; i < d->count(); ++i) {
        kd::GameObject* f = d->figure(i);
        ASSERT_NE(f, nullptr) << i;
        // The name carries the item's number, and the seated figure is looked up by such a name
        // under the seat.
        EXPECT_EQ(f->name(), "driver_" + std::to_string(i));
        EXPECT_EQ(f->transform().childCount(), static_cast<int>(kd::CarParts::pieces("driver", i).size())) << i;
    }
    // One step beyond either end gives null; count() itself is already past the last figure.
    EXPECT_EQ(d->figure(-1), nullptr);
    EXPECT_EQ(d->figure(d->count()), nullptr);
}

}  // namespace
