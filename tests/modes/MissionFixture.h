#pragma once
// A small yard for the mission pieces: an engine with a stepped physics world and a car of two
// colliders (its body box on the root and a cabin box on a child, both tagged "Player"), as the
// play car is built, that drives itself in a straight line without gravity.

#include <string>

#include "modes/AddTime.h"
#include "modes/CarPosition.h"
#include "modes/Checkpoint.h"
#include "modes/CollisionDetect.h"
#include "modes/Finish_Collision.h"
#include "modes/MissionComplatedBreak.h"
#include "modes/TimerForMission.h"
#include "modes/mission_failed.h"
#include "modes/point.h"
#include "platform/physics/Rigidbody.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {

class MissionFixture : public EngineFixture {
protected:
    /// The car as scene data: "Car_0" at `pos` with its two colliders and the car's run
    /// components; `extra` adds more of the root's components (", {...}").
    static std::string car(const std::string& pos = "[0, 1, 0]", const std::string& extra = "") {
        return R"({"name": "Car_0", "tag": "Player", "layer": 8, "position": )" + pos + R"(,
            "components": [{"type": "Rigidbody", "mass": 1000, "useGravity": false, "canSleep": false},
                           {"type": "BoxCollider", "size": [1.8, 0.7, 4.5]},
                           {"type": "CollisionDetect"}, {"type": "mission_failed"},
                           {"type": "MissionComplatedBreak"})" +
               extra + R"(],
            "children": [{"name": "cabin_shell", "tag": "Player", "layer": 8, "position": [0, 0.6, -0.3],
                          "components": [{"type": "BoxCollider", "size": [1.6, 0.5, 2.2]}]}]})";
    }
    /// Loads a scene of the given roots.
    void yard(const std::string& roots) { loadScene("yard", R"({"objects": [)" + roots + "]}"); }

    GameObject* theCar() { return at("Car_0"); }
    Rigidbody* body() { return theCar()->getComponent<Rigidbody>(); }
    /// Sends the car along +z (or any way) at `speed` m/s.
    void drive(Vec3 velocity) { body()->setVelocity(velocity); }
    /// Physics steps are 0.02 s: frames of 0.02 s give one each.
    void run(int steps) { step(steps, 0.02); }
};

}  // namespace kd::test
