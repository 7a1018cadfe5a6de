// The checkpoint chain and its gates: the chain's statics at creation and at the start, the
// marker walking the chain as the car drives through the gates, and a car of several colliders
// counting once per gate.

#include <gtest/gtest.h>

#include <string>

#include "tests/modes/MissionFixture.h"

namespace kd::test {
namespace {

void expectAt(GameObject* g, Vec3 want, const std::string& what) {
    ASSERT_NE(g, nullptr) << what;
    const Vec3 p = g->transform().position();
    EXPECT_NEAR(p.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(p.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(p.z, want.z, 1e-3f) << what;
}

const Vec3 kPt[3] = {{0, 0, 20}, {0, 0, 50}, {0, 0, 80}};

class CheckpointTest : public MissionFixture {
protected:
    /// A straight chain of three gates along +z, the marker far away, the car's start at the
    /// origin facing +z and the car itself parked off to the side, turned.
    void SetUp() override {
        Checkpoint::time = Checkpoint::cp_point = Checkpoint::cp_total = -1;
        point::point_number = 7;  // left over from an earlier run
        std::string gates;
        for (int i = 0; i < 3; ++i) {
            const std::string z = std::to_string(static_cast<int>(kPt[i].z));
            gates +=
                R"(, {"name": "gate_)" + std::to_string(i) + R"(", "position": [0, 0, )" + z + R"(],
                "components": [{"type": "BoxCollider", "isTrigger": true, "size": [12, 4, 2], "center": [0, 2, 0]},
                               {"type": "point"}]})";
        }
        yard(car("[40, 1, -30]") + R"(,
            {"name": "marker", "tag": "cp", "position": [100, 0, 100]},
            {"name": "level", "components": [{"type": "Checkpoint", "levelTime": 75, "carPos": "level/carPos",
                "pt": ["level/chain/pt_0", "level/chain/pt_1", "level/chain/pt_2"]}],
             "children": [{"name": "carPos", "position": [0, 1, 0]},
                          {"name": "chain", "children": [{"name": "pt_0", "position": [0, 0, 20]},
                                                         {"name": "pt_1", "position": [0, 0, 50]},
                                                         {"name": "pt_2", "position": [0, 0, 80]}]}]})" +
             gates);
        theCar()->transform().setEulerAngles({0, 120, 0});
    }
    Checkpoint* chain() { return comp<Checkpoint>("level"); }
};

TEST_F(CheckpointTest, CreationTakesTheLevelTimeTheCarAndTheChainLength) {
    // The scene is created but has run no frame yet.
    EXPECT_EQ(Checkpoint::time, 75);
    EXPECT_EQ(Checkpoint::cp_total, 3);
    EXPECT_EQ(chain()->car.get(), theCar());
    EXPECT_EQ(Checkpoint::cp_point, -1) << "the run has not started";
}

TEST_F(CheckpointTest, TheStartPutsTheCarAtItsStartAndTheMarkerOnTheFirstPosition) {
    body()->setVelocity({3, 0, 3});
    step();
    EXPECT_EQ(Checkpoint::cp_point, 0);
    EXPECT_EQ(point::point_number, 0);
    EXPECT_EQ(chain()->current_point.get(), at("marker"));
    expectAt(at("marker"), kPt[0], "marker on the first position");
    expectAt(theCar(), {0, 1, 0}, "car at its start");
    EXPECT_NEAR(theCar()->transform().eulerAngles().y, 0, 1e-3f) << "and facing along it";
    EXPECT_NEAR(body()->velocity().z, 0, 1e-4f) << "at rest";
    for (int i = 0; i < 3; ++i) {
        point* gate = comp<point>("gate_" + std::to_string(i));
        EXPECT_TRUE(gate->next) << i;
        EXPECT_EQ(gate->cp.get(), chain()) << i;
    }
}

TEST_F(CheckpointTest, AChainOfThreeWalksTheMarkerAndWrapsAfterTheLastPass) {
    step();  // the run starts: the car at the origin
    drive({0, 0, 15});
    struct Pass {
        float until;      // m along z the car has driven past
        int cpPoint;      // checkpoints passed
        int pointNumber;  // passes since the chain last wrapped
        int markerAt;     // the chain position the marker stands on
    } passes[] = {
        {10, 0, 0, 0},  // before the first gate
        {30, 1, 1, 1},  // through gate 0: the marker on to position 1
        {60, 2, 2, 2},  // through gate 1
        {95, 3, 0, 0},  // through the last: three passed, the marker back at position 0
    };
    for (const Pass& p : passes) {
        SCOPED_TRACE(p.until);
        while (theCar()->transform().position().z < p.until) run(1);
        EXPECT_EQ(Checkpoint::cp_point, p.cpPoint)
            << "each gate counted once for the car's two colliders";
        EXPECT_EQ(point::point_number, p.pointNumber);
        expectAt(at("marker"), kPt[p.markerAt], "marker");
    }
    EXPECT_EQ(Checkpoint::cp_point, Checkpoint::cp_total)
        << "the checkpoint managers finish the run here";
}

// The gate's hooks as the physics calls them, one per pair of colliders.
TEST_F(CheckpointTest, TheCarCountsOnceUntilAllItsCollidersHaveLeft) {
    step();
    point* gate = comp<point>("gate_1");
    GameObject* body = theCar();
    GameObject* cabin = at("Car_0/cabin_shell");
    GameObject* stranger = at("marker");  // untagged
    struct Step {
        const char* what;
        bool enter;
        GameObject* who;
        int passes;  // point_number after it
        bool next;
    } steps[] = {
        {"something else enters", true, stranger, 0, true},
        {"the body box enters", true, body, 1, false},
        {"the cabin enters in the same step", true, cabin, 1, false},
        {"the body box backs out", false, body, 1, false},
        {"and drives in again while the cabin is still inside", true, body, 1, false},
        {"the body box leaves", false, body, 1, false},
        {"the cabin leaves: the car is out", false, cabin, 1, true},
        {"something else leaves", false, stranger, 1, true},
        {"the car comes back", true, cabin, 2, false},
    };
    for (const Step& s : steps) {
        if (s.enter)
            gate->onTriggerEnter({s.who});
        else
            gate->onTriggerExit({s.who});
        EXPECT_EQ(point::point_number, s.passes) << s.what;
        EXPECT_EQ(gate->next, s.next) << s.what;
    }
    EXPECT_EQ(Checkpoint::cp_point, 2);
    expectAt(at("marker"), kPt[2], "the second pass moves the marker to position 2");
}

TEST_F(CheckpointTest, AGateSwitchedOffWhileTheCarIsInsideCountsAgainWhenBack) {
    step();
    point* gate = comp<point>("gate_0");
    gate->onTriggerEnter({theCar()});
    ASSERT_EQ(point::point_number, 1);
    // The gate hears no leave while it is off.
    at("gate_0")->setActive(false);
    at("gate_0")->setActive(true);
    gate->onTriggerEnter({theCar()});
    EXPECT_EQ(point::point_number, 2);
}

TEST_F(CheckpointTest, AChainWithoutMarkerOrCarStillCounts) {
    at("marker")->setTag("Untagged");
    chain()->car = nullptr;
    step();
    expectAt(theCar(), {40, 1, -30}, "the car stays where it is");
    EXPECT_EQ(chain()->current_point.get(), nullptr);
    comp<point>("gate_0")->onTriggerEnter({at("level")});  // untagged: nothing
    EXPECT_EQ(Checkpoint::cp_point, 0);
    at("level")->setTag("Player");
    comp<point>("gate_0")->onTriggerEnter({at("level")});
    EXPECT_EQ(Checkpoint::cp_point, 1);
    // A marker that turns up later is found on the next pass.
    at("marker")->setTag("cp");
    comp<point>("gate_1")->onTriggerEnter({at("level")});
    EXPECT_EQ(Checkpoint::cp_point, 2);
    EXPECT_EQ(chain()->current_point.get(), at("marker"));
    expectAt(at("marker"), kPt[2], "the marker on the position after the second pass");
}

}  // namespace
}  // namespace kd::test
