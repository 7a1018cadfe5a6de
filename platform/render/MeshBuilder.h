#pragma once
// Procedural meshes: every shape the game draws is built here from a few numbers, so no model
// files are needed. All shapes are centred on the origin (the wedge stands on y = 0), in the
// engine's axes (Y up, +Z forward, +X right), and wound clockwise seen from outside (the cross
// product of the first two edges points out of the surface).
//
// Normals are flat across hard edges and smooth over curved surfaces; UVs run 0..1 over each box
// face, wrap once around cylinders and lathes, and tile over planes.
//
// Bad parameters (zero, negative or non-finite sizes, fewer than 3 segments, a profile with fewer
// than 3 points) give an empty mesh and a warning naming the builder; they never crash.
// The builders return a new mesh each call; share meshes through MeshCache or MeshFilter.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace kd {

/// The axis a cylinder, extrusion or lathe runs along.
enum class MeshAxis { X, Y, Z };

/// "x", "y", "z" (upper case accepted); false for anything else.
bool parseMeshAxis(const std::string& text, MeshAxis& out);

class MeshBuilder {
public:
    /// The most segments (sides around, or steps per quarter round) a shape takes: more, from
    /// scene data, is refused like too few, so a typing slip cannot build a mesh of gigabytes.
    static constexpr int kMaxSegments = 256;
    /// The fewest sides a coarser version of a cylinder, lathe or sphere takes.
    static constexpr int kFewestRoundSides = 6;
    /// Spheres, cylinders, lathes and rounded boxes carry coarser versions of themselves
    /// (`Mesh::lods`); this picks the one to draw: the coarsest whose error stays within
    /// `maxPixels` when a metre of the mesh covers `pixelsPerMetre` pixels on screen, built on
    /// first use; `mesh` itself when none is coarse enough, or it has none.
    static MeshRef levelOfDetail(const MeshRef& mesh, float pixelsPerMetre, float maxPixels = 0.5f);

    /// A box of `size` metres with flat faces; 12 triangles, UVs 0..1 on each face.
    static MeshRef box(Vec3 size);
    /// A box of `size` whose edges and corners are rounded with `radius` (clamped to half the
    /// smallest side), `segments` steps per quarter round (at least 1); smooth normals. A radius
    /// of 0 gives the plain box.
    static MeshRef roundedBox(Vec3 size, float radius, int segments = 4);
    /// A cylinder of `radius` and `height` along `axis` (Y stands it up, X makes a wheel),
    /// `segments` sides (at least 3), smooth sides; `capped` closes both ends with flat discs.
    static MeshRef cylinder(float radius, float height, int segments = 24, bool capped = true,
                            MeshAxis axis = MeshAxis::Y);
    /// A ramp: the floor spans x and z at y = 0, rising along +z from height 0 at z = -size.z/2
    /// to size.y at z = +size.z/2, with a vertical high end (the shape of MeshData::ramp).
    static MeshRef wedge(Vec3 size);
    /// A prism: `profile` is a simple polygon in the XY plane (either turning sense, concave
    /// allowed, e.g. a car's side view), extruded by `depth` centred on the origin along `axis`
    /// (Z keeps the profile's x as x; X lays the profile's x along +Z, as a side view). `bevel`
    /// (metres, 0 for none) takes off the cap edges: a flat chamfer, or with `bevelSegments` > 1
    /// a round of that many steps. Side normals are smoothed between edges that turn by less than
    /// `smoothAngle` degrees; sharper corners stay hard.
    static MeshRef extrude(const std::vector<Vec2>& profile, float depth,
                           MeshAxis axis = MeshAxis::Z, float bevel = 0, float smoothAngle = 30,
                           int bevelSegments = 1);
    /// A surface of revolution around `axis` (Y by default): `profile` holds (radius, height)
    /// points, radius >= 0. A profile that starts and ends on the axis, or whose last point equals
    /// its first, is a closed solid and may run in either sense; an open profile keeps its outside
    /// on the right of its direction (bottom to top for a vase). Normals are smoothed between
    /// profile edges that turn by less than `smoothAngle` degrees.
    static MeshRef lathe(const std::vector<Vec2>& profile, int segments = 24,
                         float smoothAngle = 40, MeshAxis axis = MeshAxis::Y);
    /// A sphere of `radius`, `segments` around (at least 3) and `rings` from pole to pole (at
    /// least 2).
    static MeshRef sphere(float radius, int segments = 24, int rings = 12);
    /// A one-sided quad facing up at y = 0, `size` along x and z, UVs running 0..tiling.
    static MeshRef plane(Vec2 size, Vec2 tiling = {1, 1});
    /// A flat strip bent round the origin, facing up at y = 0 (a road bend, a kerb, a painted
    /// arc): between `innerRadius` (0 or more; 0 gives a pie slice) and `outerRadius`, from the
    /// +Z side of the origin round by `degrees` (positive turns towards +X, as a heading does;
    /// at most a full turn either way) in `segments` steps (1 or more). With `dashes` above 0 the
    /// sweep is cut into twice that many equal pieces and every other one is kept, the first
    /// included: a dashed line. UVs: u runs 0..tiling.x from the inner edge to the outer, v
    /// along the middle line, tiling.y per strip's width (so 1 keeps texels square, and a texture
    /// painted for a plane of the same width and tiling continues round the bend).
    static MeshRef arc(float innerRadius, float outerRadius, float degrees, int segments = 32,
                       int dashes = 0, Vec2 tiling = {1, 1});

    /// A copy of `mesh` scaled, then rotated, then moved (a mirroring scale keeps the winding
    /// outward). Null gives an empty mesh.
    static MeshRef transformed(const Mesh& mesh, Vec3 position, Quat rotation = Quat::identity(),
                               Vec3 scale = {1, 1, 1});
    /// One mesh holding every triangle of `meshes` (nulls are skipped).
    static MeshRef merge(const std::vector<MeshRef>& meshes, const std::string& name = "");

    /// An empty mesh (what bad parameters give).
    static MeshRef empty(const std::string& name = "");
    /// Signed volume enclosed by a closed mesh: positive when it is wound outward.
    static double signedVolume(const Mesh& mesh);
};

/// Meshes shared by a key made of their parameters: a scene with 300 boxes of one size holds
/// one mesh. Entries live as long as something uses them.
class MeshCache {
public:
    /// The mesh stored under `key`, or the result of `build` stored under it.
    static MeshRef get(const std::string& key, const std::function<MeshRef()>& build);
    /// Number of meshes alive in the cache.
    static std::size_t size();
    static void clear();
};

}  // namespace kd
