// Exponential fogs with a density written below zero in scene data: what is left of a surface's
// colour stays within 0..1 (a negative density fogs nothing), instead of growing with distance.

#include <gtest/gtest.h>

#include "platform/render/RenderSettings.h"

namespace kd::test {
namespace {

TEST(RenderSettingsFogTest, ANegativeDensityLeavesEverySurfaceAtMostItsOwnColour) {
    RenderSettings rs, clear;
    rs.fog = clear.fog = true;
    rs.fogDensity = -0.05f;
    clear.fogDensity = 0;
    for (int mode : {1, 2}) {
        rs.fogMode = clear.fogMode = mode;
        for (float d : {0.0f, 10.0f, 40.0f, 300.0f}) {
            float f = rs.fogFactor(d);
            EXPECT_GE(f, 0.0f) << "mode " << mode << " at " << d;
            EXPECT_LE(f, 1.0f) << "mode " << mode << " at " << d;
            EXPECT_FLOAT_EQ(f, clear.fogFactor(d)) << "mode " << mode << " at " << d;
        }
    }
}

}  // namespace
}  // namespace kd::test
