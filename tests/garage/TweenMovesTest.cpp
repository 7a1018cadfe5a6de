// TweenMoves::MoveX: shows the object and slides its local position to (x, y, 0) in one second
// with the tweens' default curve.

#include <gtest/gtest.h>

#include "garage/TweenMoves.h"
#include "platform/core/Tween.h"
#include "tests/platform/EngineFixture.h"

namespace {

using namespace kd;

class MoveXTest : public test::EngineFixture {
protected:
    MoveXTest() {
        loadScene("movex", R"({"objects": [
            {"name": "Canvas", "position": [400, 300, 0], "children": [
                {"name": "Box", "active": false, "position": [100, 50, 8]}
            ]}
        ]})");
    }
};

TEST_F(MoveXTest, ActivatesAndSlidesTheLocalPositionToXYZeroInOneSecond) {
    GameObject* box = at("Canvas/Box");
    ASSERT_NE(box, nullptr);
    TweenMoves::MoveX(box, -20, 30);
    EXPECT_TRUE(box->activeInHierarchy());
    EXPECT_EQ(box->transform().localPosition(), (Vec3{100, 50, 8}));
    step(2, 0.25);
    // Half way in time is 1 - 2^-5 of the way along the default ease-out curve.
    const float k = 0.96875f;
    const Vec3 half = box->transform().localPosition();
    EXPECT_NEAR(half.x, 100 + (-20 - 100) * k, 1e-3f);
    EXPECT_NEAR(half.y, 50 + (30 - 50) * k, 1e-3f);
    EXPECT_NEAR(half.z, 8 - 8 * k, 1e-3f);
    step(2, 0.25);
    EXPECT_EQ(box->transform().localPosition(), (Vec3{-20, 30, 0}));
    EXPECT_EQ(Tween::count(box), 0u);
}

TEST_F(MoveXTest, ASecondMoveXTakesOverAndANullObjectDoesNothing) {
    GameObject* box = at("Canvas/Box");
    TweenMoves::MoveX(box, 0, 0);
    step(2, 0.25);
    TweenMoves::MoveX(box, 10, 10);
    EXPECT_EQ(Tween::count(box), 1u);
    step(4, 0.25);
    EXPECT_EQ(box->transform().localPosition(), (Vec3{10, 10, 0}));
    TweenMoves::MoveX(nullptr, 1, 2);
    EXPECT_EQ(Tween::count(), 0u);
}

}  // namespace
