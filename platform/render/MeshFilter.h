#pragma once
// The mesh of an object, described by data and built on first use:
//
//   {"type": "MeshFilter", "shape": "cylinder", "radius": 0.33, "height": 0.2, "axis": "x"}
//   {"type": "MeshFilter", "shape": "saloon_body", "frameCenter": [0, 0, 0], "frameSize": [1.8,
//   0.7, 4.1]}
//
// `shape` is one of the built-in shapes below or the name of a mesh in MeshLibrary. The fields
// each shape reads (others are ignored):
//   "box"         size
//   "roundedBox"  size, radius, segments (per quarter round)
//   "cylinder"    radius, height, segments, capped, axis
//   "wedge"       size (a ramp rising along +z, standing on y = 0)
//   "extrude"     profile (x, y of each point), depth, axis, bevel, bevelSegments, smoothAngle
//   "lathe"       profile (radius, height of each point), segments, smoothAngle, axis
//   "sphere"      radius, segments (around; rings = segments / 2)
//   "plane"       size (x and z), tiling (x and y)
//   "arc"         radius (of the middle line), width, angle, segments, dashes, tiling (a flat
//                 bent strip round the object's origin, from its +z side turning towards +x)
// `frameSize`, when not zero, maps the mesh from the parent's axes into those of an object placed
// at `frameCenter` and scaled by `frameSize` (parts authored in the car's axes shown on objects
// that are scaled boxes).
//
// Identical descriptions share one mesh (MeshCache). Bad values give an empty mesh and a warning.

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/render/Mesh.h"

namespace kd {

class MeshFilter : public Component {
public:
    std::string shape = "box";
    Vec3 size{1, 1, 1};         ///< metres
    float radius = 0.5f;        ///< metres
    float height = 1;           ///< metres (cylinders)
    float depth = 1;            ///< metres (extrusions)
    int segments = 16;          ///< sides around, or steps per quarter round
    std::vector<Vec3> profile;  ///< points of an extrusion or lathe (z unused)
    std::string axis = "y";     ///< "x", "y" or "z"
    bool capped = true;         ///< cylinders: close both ends
    float bevel = 0;            ///< metres (extrusions)
    int bevelSegments = 1;      ///< extrusions: 1 chamfers, more round the bevel
    float smoothAngle = 30;     ///< degrees: gentler turns are shaded smooth
    Vec3 tiling{1, 1, 0};       ///< planes: texture repeats along x and z; arcs: across, along
    float width = 1;            ///< metres across (arcs)
    float angle = 90;           ///< degrees swept (arcs); negative turns towards -x
    int dashes = 0;             ///< arcs: 0 solid, else that many dashes with gaps between
    Vec3 frameCenter{};         ///< see the header comment
    Vec3 frameSize{};           ///< zero: no frame

    /// The mesh: the one set by code, else built from the fields (again when they change).
    /// Never null; empty when the description is bad.
    MeshRef mesh() const;
    /// Shows `m` instead of the described mesh; null goes back to the description.
    void setMesh(MeshRef m);

    /// The text identifying the described mesh (shape and the values it reads).
    std::string describe() const;

private:
    MeshRef build() const;

    MeshRef explicit_;
    mutable MeshRef cached_;
    mutable std::string cachedKey_;
    mutable std::uint64_t cachedStamp_ = ~0ull;
};

}  // namespace kd
