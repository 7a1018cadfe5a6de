// The time pickup: its start slot, where it jumps when the car drives through, the time bar it
// fills, and a car of several colliders taking it once.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/core/Random.h"
#include "platform/ui/Image.h"
#include "tests/modes/MissionFixture.h"

namespace kd::test {
namespace {

// Most of these tests call the pickup's trigger hooks by hand through enter and leave, and one
// lets the physics move a car through it. The scene tests build their yard, step once, and only
// then read the drawn slot or trigger a take. Where the pickup stands is told by comparing its
// position with this table, so the table must list the same four points in the same order as the
// pos field written in pickupYard.
const Vec3 kSlot[4] = {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}};

// The comparison is exact, with no tolerance. A position off the table gives -1, which matches no
// slot index and so fails the checks on it.
int slotOf(GameObject* g) {
    for (int i = 0; i < 4; ++i)
        if (g->transform().position() == kSlot[i]) return i;
    return -1;
}

class AddTimeTest : public MissionFixture {
protected:
    // A fixed seed makes the draws repeat from run to run, so the shares measured below cannot
    // pass once and fail the next time.
    void SetUp() override { Random::seed(20240611); }
    /// The pickup with its four slots, the car far away, and a time bar when asked.
    void pickupYard(bool withTimeBar) {
        yard(car("[0, 1, -100]") + R"(,
            {"name": "clock", "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3], "center": [0, 1.5, 0]},
                {"type": "AddTime", "pos": [[10, 0, 0], [20, 0, 0], [30, 0, 0], [40, 0, 0]]}]})" +
             (withTimeBar ? R"(, {"name": "timeBar", "components": [{"type": "Image"}]})" : ""));
    }
    AddTime* pickup() { return comp<AddTime>("clock"); }
    void enter(GameObject* who) { pickup()->onTriggerEnter({who}); }
    void leave(GameObject* who) { pickup()->onTriggerExit({who}); }
};

// Slot s lies opposite slot 3 - s, so 0 pairs with 3 and 1 with 2. Only a draw equal to the start
// is redirected: start 0 drawn 0 gives 3, while start 0 drawn 1 stays 1.
TEST(AddTimeSlots, TheStartSlotIsTakenByTheOneOppositeIt) {
    struct Case {
        int start, drawn, to;
    } cases[] = {
        // Starting in slot 1: a draw of 1 goes to 2, any other draw to itself.
        {1, 0, 0}, {1, 1, 2}, {1, 2, 2}, {1, 3, 3}, {0, 0, 3}, {0, 1, 1},
        {0, 2, 2}, {0, 3, 3}, {2, 2, 1}, {2, 0, 0}, {3, 3, 0}, {3, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddTime::slotAfter(c.start, c.drawn), c.to) << c.start << " drawn " << c.drawn;
}

TEST_F(AddTimeTest, TheStartDrawsASlotAndJumpsNeverReturnToIt) {
    // Seeded draws: how often each slot follows each start, over many runs of the pickup.
    std::array<std::array<int, 4>, 4> seen{};
    std::array<int, 4> starts{};
    // 80 runs of 25 takes give 2000 jumps, about 500 for each start if the starts come up evenly.
    for (int run = 0; run < 80; ++run) {
        pickupYard(true);
        step();
        const int start = pickup()->rnd;
        ASSERT_GE(start, 0);
        ASSERT_LE(start, 3);
        ASSERT_EQ(slotOf(at("clock")), start) << "the pickup stands in its start slot";
        ++starts[static_cast<std::size_t>(start)];
        for (int take = 0; take < 25; ++take) {
            enter(theCar());
            const int now = slotOf(at("clock"));
            ASSERT_EQ(now, AddTime::slotAfter(start, pickup()->rnd2)) << "drawn " << pickup()->rnd2;
            ASSERT_NE(now, start);
            ASSERT_EQ(pickup()->rnd, start) << "the start slot never changes";
            ++seen[static_cast<std::size_t>(start)][static_cast<std::size_t>(now)];
            // The car has to leave before the next take, because a pickup that still holds the car
            // ignores another enter.
            leave(theCar());
        }
    }
    for (int s = 0; s < 4; ++s) {
        // An even draw would give about 20 of the 80 runs to each start, so 8 is a loose lower
        // bound.
        EXPECT_GT(starts[static_cast<std::size_t>(s)], 8) << "each start slot comes up: " << s;
        const auto& row = seen[static_cast<std::size_t>(s)];
        const int total = row[0] + row[1] + row[2] + row[3];
        // The check above does not stop the test, so a start that was not drawn must be skipped
        // here to avoid dividing by zero.
        if (total == 0) continue;
        const int opposite = 3 - s;
        // Two of the four draws lead to the opposite slot, its own number and the start's, hence a
        // share of one half.
        EXPECT_NEAR(static_cast<double>(row[static_cast<std::size_t>(opposite)]) / total, 0.5, 0.08)
            << s;
        for (int t = 0; t < 4; ++t) {
            if (t == s || t == opposite) continue;
            // The other two slots are each reached by one draw in four.
            EXPECT_NEAR(static_cast<double>(row[static_cast<std::size_t>(t)]) / total, 0.25, 0.08)
                << s << "->" << t;
        }
    }
}

TEST_F(AddTimeTest, TakingItFillsTheTimeBarAgain) {
    pickupYard(true);
    step();
    Image* bar = comp<Image>("timeBar");
    ASSERT_EQ(pickup()->timeBar.get(), bar);
    EXPECT_EQ(pickup()->time_.get(), at("timeBar"));
    // A partly empty bar lets a refill to 1 show, and an ignored contact leaves it at 0.3.
    bar->setFillAmount(0.3f);
    enter(at("Ground"));   // no such object: a null contact is ignored
    enter(at("timeBar"));  // untagged
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.3f);
    enter(theCar());
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1);
}

TEST_F(AddTimeTest, WithoutATimeBarItStillJumps) {
    pickupYard(false);
    step();
    EXPECT_EQ(pickup()->timeBar.get(), nullptr);
    const int start = pickup()->rnd;
    enter(theCar());
    EXPECT_EQ(slotOf(at("clock")), AddTime::slotAfter(start, pickup()->rnd2));
    EXPECT_NE(slotOf(at("clock")), start);
    EXPECT_FALSE(pickup()->next);
}

TEST_F(AddTimeTest, TheCarDrivingThroughTakesItOnce) {
    pickupYard(true);
    step();
    Image* bar = comp<Image>("timeBar");
    // Straight through the start slot at 10 m/s: the body box and the cabin both enter.
    const Vec3 slot = at("clock")->transform().position();
    CarPosition::place(*theCar(), {slot.x, 1, slot.z - 6}, Quat::identity());
    drive({0, 0, 10});
    int jumps = 0;
    Vec3 last = slot;
    for (int i = 0; i < 60; ++i) {
        // Resetting the bar before every step makes a take visible as a full bar in just the step
        // where it happens, so the steps with a full bar can be counted.
        bar->setFillAmount(0.5f);
        run(1);
        if (bar->fillAmount() == 1) ++jumps;
        if (!(at("clock")->transform().position() == last))
            last = at("clock")->transform().position();
    }
    EXPECT_EQ(jumps, 1) << "one take for the car's two colliders";
    EXPECT_FALSE(last == slot);
    EXPECT_TRUE(pickup()->next) << "the car has left the slot it jumped from";
}

TEST_F(AddTimeTest, ASecondColliderOrAReturnBeforeLeavingTakesNothing) {
    pickupYard(true);
    step();
    Image* bar = comp<Image>("timeBar");
    GameObject* cabin = at("Car_0/cabin_shell");
    enter(theCar());
    const int after = slotOf(at("clock"));
    bar->setFillAmount(0.4f);
    enter(cabin);
    // The cabin is still inside when the body leaves, so the body's return belongs to the same
    // visit and must not refill the bar.
    leave(theCar());
    enter(theCar());
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.4f);
    EXPECT_EQ(slotOf(at("clock")), after);
    leave(theCar());
    leave(cabin);
    EXPECT_TRUE(pickup()->next);
    // Both colliders have left, so the pickup is ready again, and the cabin alone is enough to
    // take it.
    enter(cabin);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1);
}

TEST_F(AddTimeTest, AnotherCountOfSlotsIsReportedAndThePickupStays) {
    yard(car() + R"(, {"name": "clock", "position": [5, 0, 5], "components": [
        {"type": "AddTime", "pos": [[10, 0, 0], [20, 0, 0]]}]})");
    step();
    EXPECT_EQ(at("clock")->transform().position(), (Vec3{5, 0, 5}));
    EXPECT_TRUE(Log::contains(
        "AddTime on clock: 2 slots in pos, expected 4; the pickup stays where it is"));
    // This pickup has no collider, so the hook is called by hand to show that a take does not move
    // it either.
    pickup()->onTriggerEnter({theCar()});
    EXPECT_EQ(at("clock")->transform().position(), (Vec3{5, 0, 5}));
}

}  // namespace
}  // namespace kd::test
