/*
 * Turns a component's plain fields into a mesh and keeps the result. mesh() hashes the fields on
 * each call and returns the kept mesh while the hash is unchanged. Otherwise it asks describe()
 * for a text key, and if that differs too it gets a mesh through MeshCache or, for unframed
 * library shapes, straight from build(). build() picks the MeshBuilder call or the MeshLibrary
 * entry and then applies the frame. A field that build() reads must therefore reach both the hash
 * and the key, or edits to it go unnoticed.
 */
#include "platform/render/MeshFilter.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "platform/core/Log.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshLibrary.h"

namespace kd {

namespace {

// A cheap fingerprint of the fields, so mesh() notices changes without formatting text.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the bit pattern, not the value: going from 0 to -0 counts as a change, while an
    // unchanged NaN does not.
    void f(float v) { bytes(&v, sizeof v); }
    void v3(Vec3 v) { f(v.x), f(v.y), f(v.z); }
    void s(const std::string& t) {
        bytes(t.data(), t.size());
        // The closing zero byte makes the place where the text stops part of the hash.
        bytes("\0", 1);
    }
};

// Six significant digits go into the key, so radii of 0.33 and 0.3300001 give the same text and
// share a mesh.
void put(std::string& out, float v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, " %.6g", static_cast<double>(v));
    out += buf;
}
void put(std::string& out, Vec3 v) {
    put(out, v.x), put(out, v.y), put(out, v.z);
}

// Must list the same names as the branches of build(): a built-in shape left out here would bypass
// MeshCache when unframed, and each filter would hold its own copy.
bool builtIn(const std::string& shape) {
    static const std::set<std::string> shapes = {"box",     "roundedBox", "cylinder", "wedge",
                                                 "extrude", "lathe",      "sphere",   "plane",
                                                 "arc"};
    return shapes.count(shape) != 0;
}

std::vector<Vec2> flat(const std::vector<Vec3>& pts) {
    std::vector<Vec2> out;
    out.reserve(pts.size());
    for (Vec3 p : pts) out.push_back({p.x, p.y});
    return out;
}

}  // namespace

// Writes only the fields listed for the shape, so changing the radius of a box leaves its key as
// it was. A capped cylinder of radius 0.33, height 0.2 and 16 segments along x gives "cylinder
// 0.33 0.2 16 c x".
std::string MeshFilter::describe() const {
    std::string k = shape;
    if (shape == "box" || shape == "wedge")
        put(k, size);
    else if (shape == "roundedBox")
        put(k, size), put(k, radius), put(k, static_cast<float>(segments));
    else if (shape == "cylinder")
        put(k, radius), put(k, height), put(k, static_cast<float>(segments)),
            k += capped ? " c " : " o ", k += axis;
    else if (shape == "sphere")
        put(k, radius), put(k, static_cast<float>(segments));
    else if (shape == "plane")
        put(k, size), put(k, tiling);
    else if (shape == "arc")
        put(k, radius), put(k, width), put(k, angle), put(k, static_cast<float>(segments)),
            put(k, static_cast<float>(dashes)), put(k, tiling);
    else if (shape == "extrude" || shape == "lathe") {
        k += " " + axis;
        if (shape == "extrude")
            put(k, depth), put(k, bevel), put(k, static_cast<float>(bevelSegments));
        else
            put(k, static_cast<float>(segments));
        put(k, smoothAngle);
        k += " |";
        for (Vec3 p : profile) put(k, p.x), put(k, p.y);
    }
    // With a zero frameSize the centre is left out as well, since build() ignores it then.
    if (frameSize != Vec3{}) k += " in", put(k, frameCenter), put(k, frameSize);
    return k;
}

MeshRef MeshFilter::build() const {
    MeshAxis ax = MeshAxis::Y;
    // Only these three shapes read the axis, so a box with a bad axis text still builds.
    if ((shape == "cylinder" || shape == "extrude" || shape == "lathe") &&
        !parseMeshAxis(axis, ax)) {
        Log::warning("MeshFilter: unknown axis \"" + axis +
                     "\" (use x, y or z); the mesh is empty");
        return MeshBuilder::empty(shape);
    }
    // An arc's radius is that of its middle line: radius 5 and width 2 make a strip from 4 to 6. A
    // sphere gets half as many rings as segments, but at least 2.
    MeshRef m;
    if (shape == "box")
        m = MeshBuilder::box(size);
    else if (shape == "roundedBox")
        m = MeshBuilder::roundedBox(size, radius, segments);
    else if (shape == "cylinder")
        m = MeshBuilder::cylinder(radius, height, segments, capped, ax);
    else if (shape == "wedge")
        m = MeshBuilder::wedge(size);
    else if (shape == "extrude")
        m = MeshBuilder::extrude(flat(profile), depth, ax, bevel, smoothAngle, bevelSegments);
    else if (shape == "lathe")
        m = MeshBuilder::lathe(flat(profile), segments, smoothAngle, ax);
    else if (shape == "sphere")
        m = MeshBuilder::sphere(radius, segments, std::max(2, segments / 2));
    else if (shape == "plane")
        m = MeshBuilder::plane({size.x, size.z}, {tiling.x, tiling.y});
    else if (shape == "arc")
        m = MeshBuilder::arc(radius - width * 0.5f, radius + width * 0.5f, angle, segments, dashes,
                             {tiling.x, tiling.y});
    else {
        m = MeshLibrary::get(shape);
        if (!m) {
            // Shared by all filters, so an unknown name is logged once per run, not once per
            // object.
            static std::set<std::string> warned;
            if (warned.insert(shape).second)
                Log::warning("MeshFilter: no mesh named \"" + shape + "\"; the mesh is empty");
            return MeshBuilder::empty(shape);
        }
    }
    if (frameSize != Vec3{} && !m->empty()) {
        if (frameSize.x == 0 || frameSize.y == 0 || frameSize.z == 0) {
            Log::warning("MeshFilter: frameSize must have no zero side; the mesh is empty");
            return MeshBuilder::empty(shape);
        }
        // Maps a point p to (p - frameCenter) / frameSize. The scale is applied before the move,
        // so the centre has to be divided by the size too: with centre 1 and size 2 on one axis, p
        // = 2 becomes 2 * 0.5 - 0.5 = 0.5. The zero check above has to come first, as this divides
        // by each side.
        const Vec3 inv{1 / frameSize.x, 1 / frameSize.y, 1 / frameSize.z};
        MeshRef framed =
            MeshBuilder::transformed(*m, Vec3::scale(-frameCenter, inv), Quat::identity(), inv);
        // The framed mesh is a new copy, so naming it leaves the shared library mesh untouched.
        framed->name = m->name;
        m = framed;
    }
    return m;
}

MeshRef MeshFilter::mesh() const {
    if (explicit_) return explicit_;
    Fnv f;
    f.s(shape), f.v3(size), f.f(radius), f.f(height), f.f(depth), f.f(static_cast<float>(segments));
    f.s(axis), f.f(capped ? 1.0f : 0.0f), f.f(bevel), f.f(static_cast<float>(bevelSegments)),
        f.f(smoothAngle), f.v3(tiling), f.v3(frameCenter), f.v3(frameSize), f.f(width), f.f(angle),
        f.f(static_cast<float>(dashes));
    for (Vec3 p : profile) f.v3(p);
    if (cached_ && f.h == cachedStamp_) return cached_;
    const std::string key = describe();
    // The hash covers fields the shape may not read. When it changes but the key does not, as
    // after editing a box's radius, the mesh stays and only the stored hash is updated.
    if (!cached_ || key != cachedKey_) {
        // Library meshes without a frame are shared by the library itself.
        if (!builtIn(shape) && frameSize == Vec3{})
            cached_ = build();
        else
            cached_ = MeshCache::get(key, [this] { return build(); });
        cachedKey_ = key;
    }
    cachedStamp_ = f.h;
    return cached_;
}

// The described mesh stays cached meanwhile, so going back to it with null needs no rebuild if the
// fields are the same.
void MeshFilter::setMesh(MeshRef m) {
    explicit_ = std::move(m);
}

KD_COMPONENT(MeshFilter) {
    t.field("shape", &MeshFilter::shape);
    t.field("size", &MeshFilter::size);
    t.field("radius", &MeshFilter::radius);
    t.field("height", &MeshFilter::height);
    t.field("depth", &MeshFilter::depth);
    t.field("segments", &MeshFilter::segments);
    t.field("profile", &MeshFilter::profile);
    t.field("axis", &MeshFilter::axis);
    t.field("capped", &MeshFilter::capped);
    t.field("bevel", &MeshFilter::bevel);
    t.field("bevelSegments", &MeshFilter::bevelSegments);
    t.field("smoothAngle", &MeshFilter::smoothAngle);
    t.field("tiling", &MeshFilter::tiling);
    t.field("width", &MeshFilter::width);
    t.field("angle", &MeshFilter::angle);
    t.field("dashes", &MeshFilter::dashes);
    t.field("frameCenter", &MeshFilter::frameCenter);
    t.field("frameSize", &MeshFilter::frameSize);
}

}  // namespace kd
