#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include "tests/platform/physics/VehicleRig.h"
namespace kd::test {
TEST(VehicleDebug, Print) {
    VehicleRig rig;
    if (getenv("ARB0")) rig.vc->settings.antiRollFront = rig.vc->settings.antiRollRear = 0;
    if (getenv("LIFT")) rig.vc->settings.tyreForceLift = atof(getenv("LIFT"));
    float mx = 0, fzmin = 1e9, fzmax = 0;
    for (int s = 0; s < 200; ++s) {
        rig.run(1);
        if (s > 100) { mx = std::max(mx, rig.rb->velocity().length()); fzmin = std::min(fzmin, rig.wheel(0).suspensionForce); fzmax = std::max(fzmax, rig.wheel(0).suspensionForce);}
    }
    fprintf(stderr, "maxv %.4f fz %.0f..%.0f c0=%.4f\n", mx, fzmin, fzmax, rig.wheel(0).compression);
}
}
