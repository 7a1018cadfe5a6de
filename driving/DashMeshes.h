#pragma once
// The dashboard the interior view shows: the two dials' faces, marks and needles and the
// steering wheel, made by code and added to the mesh library before the first frame (names
// below). Each dial is a row of `dials()`: where its zero sits and how far the needle turns per
// unit, the same rule the engine-sound component turns the needles by, so a mark for 6000 rpm
// is where the needle points at 6000 rpm.
//
// Dial axes: the face lies in the dial object's x-y plane facing -z (towards the driver), +x
// to the driver's right, +y up. An angle is measured clockwise from straight up as the driver
// sees it.

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace kd {

struct DashDial {
    const char* name;        ///< "rev", "speed": meshes "gauge_marks_<name>", "gauge_red_<name>"
    float zeroAngle;         ///< degrees, clockwise from up, where 0 sits
    float degreesPerUnit;    ///< needle turn per rpm or km/h
    float maximum;           ///< the last mark's value
    float majorStep;         ///< long marks every this many units
    float minorStep;         ///< short marks every this many units
    float redFrom;           ///< marks from here on are red; at or above maximum: none
};

class DashMeshes {
public:
    static constexpr float kDialRadius = 0.055f;  ///< m

    static const std::vector<DashDial>& dials();
    /// The dial row called `name`, or null.
    static const DashDial* dial(const std::string& name);
    /// Degrees clockwise from up of `value` on `d`.
    static float angleOf(const DashDial& d, float value);
    /// Where on the face (dial axes, z = 0) the value's mark points, at `radius` from the centre.
    static Vec3 pointOn(const DashDial& d, float value, float radius);
    /// Every mesh name this adds.
    static std::vector<std::string> meshNames();
    /// Adds them to the mesh library; calling it again changes nothing.
    static void install();
};

}  // namespace kd
