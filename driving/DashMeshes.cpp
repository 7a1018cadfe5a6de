#include "driving/DashMeshes.h"

#include <cmath>

#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshLibrary.h"

namespace kd {
namespace {

constexpr float kDegPerRpm = 1 / 57.2958f;

// A thin bar whose length runs from `inner` to `outer` along the direction of `angle` on the
// face, `width` across, standing `lift` in front of it.
MeshRef bar(float angle, float inner, float outer, float width, float lift) {
    const float a = angle * kDeg2Rad;
    const Vec3 dir{std::sin(a), std::cos(a), 0};
    const Vec3 centre = dir * ((inner + outer) * 0.5f) + Vec3{0, 0, -lift};
    // The bar's length is its local y; turn that onto the mark's direction, keeping +z.
    return MeshBuilder::transformed(*MeshBuilder::box({width, outer - inner, 0.001f}), centre,
                                    Quat::lookRotation(Vec3::forward(), dir));
}

bool isRed(const DashDial& d, float v) { return d.redFrom < d.maximum && v >= d.redFrom - 1e-3f; }

MeshRef marks(const DashDial& d, bool red) {
    std::vector<MeshRef> parts;
    const float r = DashMeshes::kDialRadius;
    const int steps = static_cast<int>(std::lround(d.maximum / d.minorStep));
    for (int i = 0; i <= steps; ++i) {
        const float v = static_cast<float>(i) * d.minorStep;
        if (isRed(d, v) != red) continue;
        const bool major = std::fabs(std::remainder(v, d.majorStep)) < 1e-3f;
        parts.push_back(bar(DashMeshes::angleOf(d, v), r * (major ? 0.68f : 0.80f), r * 0.92f,
                            major ? 0.0035f : 0.002f, 0.001f));
    }
    if (red) {
        // A band along the rim over the red part, in steps of a degree.
        const float from = DashMeshes::angleOf(d, d.redFrom), to = DashMeshes::angleOf(d, d.maximum);
        for (float a = from; a < to; a += 1.0f)
            parts.push_back(bar(a + 0.5f, r * 0.93f, r * 0.99f, r * 0.02f, 0.0008f));
    }
    return MeshBuilder::merge(parts, std::string(red ? "gauge_red_" : "gauge_marks_") + d.name);
}

MeshRef face() {
    // A dark disc with a raised rim, its front at z = 0.
    std::vector<MeshRef> parts;
    parts.push_back(MeshBuilder::transformed(
        *MeshBuilder::cylinder(DashMeshes::kDialRadius * 1.04f, 0.006f, 40, true, MeshAxis::Z), {0, 0, 0.003f}));
    std::vector<Vec2> rim;
    for (int i = 0; i <= 10; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / 10;
        rim.push_back({DashMeshes::kDialRadius * 1.06f + 0.004f * std::cos(t), 0.004f * std::sin(t)});
    }
    parts.push_back(MeshBuilder::lathe(rim, 40, 60, MeshAxis::Z));
    return MeshBuilder::merge(parts, "gauge_face");
}

MeshRef needle() {
    // Along +y from a short tail behind the pivot to near the marks, with a hub over the pivot.
    const float r = DashMeshes::kDialRadius;
    std::vector<MeshRef> parts;
    parts.push_back(bar(0, -0.18f * r, 0.86f * r, 0.0028f, 0.002f));
    parts.push_back(MeshBuilder::transformed(*MeshBuilder::cylinder(0.0065f, 0.003f, 16, true, MeshAxis::Z),
                                             {0, 0, -0.003f}));
    return MeshBuilder::merge(parts, "gauge_needle");
}

MeshRef steeringWheel() {
    // Ring, hub and three spokes (left and right, dipping a little, and down) in the wheel's own axes: it faces -z (the
    // driver) and turns about z.
    const float ringRadius = 0.16f, tube = 0.021f;
    std::vector<MeshRef> parts;
    std::vector<Vec2> ring;
    for (int i = 0; i <= 12; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / 12;
        ring.push_back({ringRadius + tube * std::cos(t), tube * std::sin(t)});
    }
    parts.push_back(MeshBuilder::lathe(ring, 28, 60, MeshAxis::Z));
    parts.push_back(MeshBuilder::transformed(*MeshBuilder::cylinder(0.036f, 0.05f, 20, true, MeshAxis::Z),
                                             {0, 0, 0.01f}));
    for (float angle : {-100.0f, 100.0f, 180.0f})
        parts.push_back(bar(angle, 0.03f, ringRadius - 0.01f, 0.03f, 0.0f));
    return MeshBuilder::merge(parts, "steering_wheel");
}

}  // namespace

const std::vector<DashDial>& DashMeshes::dials() {
    // The rev dial is centred on the top (its 140 degrees of travel from -70), the speed dial
    // runs from eight o'clock to four.
    static const std::vector<DashDial> list = {
        {"rev", -70, kDegPerRpm, 8000, 1000, 500, 6500},
        {"speed", -120, 1, 240, 20, 10, 1e9f},
    };
    return list;
}

const DashDial* DashMeshes::dial(const std::string& name) {
    for (const DashDial& d : dials())
        if (name == d.name) return &d;
    return nullptr;
}

float DashMeshes::angleOf(const DashDial& d, float value) { return d.zeroAngle + value * d.degreesPerUnit; }

Vec3 DashMeshes::pointOn(const DashDial& d, float value, float radius) {
    const float a = angleOf(d, value) * kDeg2Rad;
    return {std::sin(a) * radius, std::cos(a) * radius, 0};
}

std::vector<std::string> DashMeshes::meshNames() {
    std::vector<std::string> out{"gauge_face", "gauge_needle", "steering_wheel"};
    for (const DashDial& d : dials()) {
        out.push_back(std::string("gauge_marks_") + d.name);
        if (d.redFrom < d.maximum) out.push_back(std::string("gauge_red_") + d.name);
    }
    return out;
}

void DashMeshes::install() {
    static const bool installed = [] {
        MeshLibrary::addProvider([] {
            MeshLibrary::add("gauge_face", &face);
            MeshLibrary::add("gauge_needle", &needle);
            MeshLibrary::add("steering_wheel", &steeringWheel);
            for (const DashDial& d : dials()) {
                MeshLibrary::add(std::string("gauge_marks_") + d.name, [&d] { return marks(d, false); });
                if (d.redFrom < d.maximum)
                    MeshLibrary::add(std::string("gauge_red_") + d.name, [&d] { return marks(d, true); });
            }
        });
        return true;
    }();
    (void)installed;
}

namespace {
// Before main: the car's template names these meshes.
const bool kInstalled = (DashMeshes::install(), true);
}  // namespace

}  // namespace kd
