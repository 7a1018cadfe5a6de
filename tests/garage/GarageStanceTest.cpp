// The garage car's stance: suspension travel lifts and pitches the body while the tyres stay on
// the floor, with the wheels beside the body or under it, on a turned turntable; camber is left
// to the wheel objects; nothing is redone while nothing changes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "garage/GarageStance.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/physics/WheelCollider.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

constexpr float kRadius = 0.33f;
constexpr float kWheelbase = 2.7f;
constexpr float kCarHeight = 0.63f;  // tyres touch the floor (y = 0) with no travel
const char* const kWheels[4] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
const Vec3 kHardPoints[4] = {{-0.78f, -0.3f, 1.35f}, {0.78f, -0.3f, 1.35f}, {-0.78f, -0.3f, -1.35f}, {0.78f, -0.3f, -1.35f}};

// A turntable turned 30 degrees carrying the car; the wheels are the car's children beside the
// body, or the body's own.
std::string carScene(bool wheelsUnderBody) {
    const std::string base = wheelsUnderBody ? "Platform/Car/Body/" : "Platform/Car/";
    std::string wheels;
    for (int i = 0; i < 4; ++i) {
        const Vec3& p = kHardPoints[i];
        if (i) wheels += ",";
        wheels += std::string(R"({"name": ")") + kWheels[i] + R"(", "position": [)" + std::to_string(p.x) + ", " +
                  std::to_string(p.y) + ", " + std::to_string(p.z) +
                  R"(], "components": [{"type": "WheelCollider", "radius": 0.33, "suspensionDistance": 0.15}],
                     "children": [{"name": "mesh"}]})";
    }
    std::string refs;
    for (int i = 0; i < 4; ++i) refs += std::string(i ? ", " : "") + "\"" + base + kWheels[i] + "\"";
    const std::string markers = R"({"name": "Nose", "position": [0, 0, 2]}, {"name": "Tail", "position": [0, 0, -2]})";
    return R"({"objects": [{"name": "Platform", "position": [3, 0, -1], "euler": [0, 30, 0], "children": [
        {"name": "Car", "position": [0, 0.63, 0],
         "components": [{"type": "GarageStance", "body": "Platform/Car/Body", "wheels": [)" + refs + R"(]}],
         "children": [{"name": "Body", "children": [)" + markers + (wheelsUnderBody ? "," + wheels : "") + "]}" +
           (wheelsUnderBody ? "" : "," + wheels) + "]}]}]}";
}

class GarageStanceTest : public EngineFixture {
protected:
    void load(bool wheelsUnderBody) {
        loadScene("garage", carScene(wheelsUnderBody));
        const std::string base = wheelsUnderBody ? "Platform/Car/Body/" : "Platform/Car/";
        for (int i = 0; i < 4; ++i) wheel[i] = comp<WheelCollider>(base + kWheels[i]);
        body = at("Platform/Car/Body");
        car = at("Platform/Car");
        stance = comp<GarageStance>("Platform/Car");
        ASSERT_TRUE(wheel[0] && wheel[3] && body && stance);
        step();
    }
    void setTravel(float front, float rear, float target) {
        for (int i = 0; i < 4; ++i) {
            wheel[i]->suspensionDistance = i < 2 ? front : rear;
            wheel[i]->targetPosition = target;
        }
        step();
    }
    /// Height above the floor of a place on the body given in the body's own (authored) frame.
    float bodyPointHeight(Vec3 local) { return body->transform().transformPoint(local).y; }
    /// The body's nose-up angle against the car, in degrees.
    float bodyPitch() {
        Vec3 f = car->transform().inverseTransformDirection(body->transform().forward());
        return std::atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z)) * kRad2Deg;
    }
    float tyreBottom(int i) { return wheel[i]->visualObject()->transform().position().y - kRadius; }

    WheelCollider* wheel[4] = {};
    GameObject* body = nullptr;
    GameObject* car = nullptr;
    GarageStance* stance = nullptr;
};

TEST_F(GarageStanceTest, TravelLiftsAndPitchesTheBodyWhileTheTyresStayOnTheFloor) {
    struct Case {
        float front, rear, target;
        float frontTravel, rearTravel;  // expected, m
        const char* why;
    };
    const Case cases[] = {
        {0.15f, 0.15f, 0.5f, 0.075f, 0.075f, "equal travel lifts the body evenly"},
        {0.30f, 0.10f, 0.5f, 0.15f, 0.05f, "longer front travel raises the nose"},
        {0.05f, 0.25f, 1.0f, 0.05f, 0.25f, "longer rear travel raises the tail"},
        {0.20f, 0.20f, 0.0f, 0.0f, 0.0f, "a wheel at the top of its travel does not lift"},
        {0.20f, 0.10f, 1.5f, 0.20f, 0.10f, "a target past the bottom of the travel counts as the bottom"},
    };
    for (bool underBody : {false, true}) {
        load(underBody);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.why) + (underBody ? " (wheels under the body)" : " (wheels beside the body)"));
            setTravel(c.front, c.rear, c.target);
            const float axleHeight = kCarHeight - 0.3f;
            EXPECT_NEAR(bodyPointHeight({0, -0.3f, 1.35f}) - axleHeight, c.frontTravel, 1e-3f) << "front axle";
            EXPECT_NEAR(bodyPointHeight({0, -0.3f, -1.35f}) - axleHeight, c.rearTravel, 1e-3f) << "rear axle";
            const float pitch = std::atan((c.frontTravel - c.rearTravel) / kWheelbase) * kRad2Deg;
            EXPECT_NEAR(bodyPitch(), pitch, 0.01f);
            EXPECT_NEAR(stance->pitch, pitch, 0.01f);
            EXPECT_NEAR(stance->frontTravel, c.frontTravel, 1e-5f);
            EXPECT_NEAR(stance->rearTravel, c.rearTravel, 1e-5f);
            if (c.frontTravel > c.rearTravel) {
                EXPECT_GT(at("Platform/Car/Body/Nose")->transform().position().y,
                          at("Platform/Car/Body/Tail")->transform().position().y);
            }
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(tyreBottom(i), 0.0f, 1e-3f) << kWheels[i] << ": the tyre stays on the floor";
                // Its travel below its hard point, which the body carries.
                Vec3 hardPoint = body->transform().transformPoint(kHardPoints[i]);
                float travel = (i < 2 ? c.frontTravel : c.rearTravel);
                EXPECT_NEAR(hardPoint.y - wheel[i]->visualObject()->transform().position().y, travel, 1e-4f)
                    << kWheels[i];
            }
        }
    }
}

TEST_F(GarageStanceTest, CamberStaysTheWheelObjectsOwn) {
    load(false);
    const Quat camber = Quat::euler(0, 0, -4);
    wheel[0]->transform().setLocalRotation(camber);
    setTravel(0.2f, 0.2f, 0.5f);
    EXPECT_NEAR(wheel[0]->camber(), -4.0f, 1e-3f) << "the stance leaves the roll the Menu set";
    const Quat visual = wheel[0]->visualObject()->transform().localRotation();
    EXPECT_TRUE(visual.x == 0 && visual.y == 0 && visual.z == 0 && visual.w == 1)
        << "the visual keeps its own rotation, so it leans with its wheel";
    EXPECT_NEAR(tyreBottom(0), 0.0f, 1e-3f);
}

TEST_F(GarageStanceTest, WorksOnlyWhenAValueChanged) {
    load(false);
    setTravel(0.2f, 0.2f, 0.5f);
    Transform& vis = wheel[0]->visualObject()->transform();
    vis.setLocalPosition({0, 1, 0});  // moved by hand: a frame without a change leaves it there
    step(3);
    EXPECT_EQ(vis.localPosition(), (Vec3{0, 1, 0}));
    struct Change {
        void (*apply)(WheelCollider&);
        const char* what;
    };
    // Each changed on both front wheels, as the Menu's sliders do.
    const Change changes[] = {
        {[](WheelCollider& w) { w.suspensionDistance = 0.25f; }, "suspension distance"},
        {[](WheelCollider& w) { w.targetPosition = 0.6f; }, "target position"},
        {[](WheelCollider& w) { w.transform().setLocalEulerAngles({0, 0, 3}); }, "camber"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        vis.setLocalPosition({0, 1, 0});
        c.apply(*wheel[0]);
        c.apply(*wheel[1]);
        step();
        EXPECT_NEAR(tyreBottom(0), 0.0f, 1e-3f) << "placed again after the change";
    }
}

TEST_F(GarageStanceTest, ACarWithoutRearWheelsOrBodyIsHandled) {
    load(false);
    stance->wheels.resize(2);  // front wheels only: lifted evenly by their travel
    setTravel(0.2f, 0.4f, 0.5f);
    EXPECT_NEAR(stance->pitch, 0.0f, 1e-4f);
    EXPECT_NEAR(bodyPointHeight({0, -0.3f, -1.35f}) - (kCarHeight - 0.3f), 0.1f, 1e-3f);
    EXPECT_NEAR(tyreBottom(0), 0.0f, 1e-3f);

    stance->body = nullptr;  // nothing to lift: the wheels still hang their travel below the hard points
    wheel[0]->suspensionDistance = 0.3f;
    step();
    Vec3 hardPoint = wheel[0]->transform().position();
    EXPECT_NEAR(hardPoint.y - wheel[0]->visualObject()->transform().position().y, 0.15f, 1e-4f);
}

}  // namespace
}  // namespace kd::test
