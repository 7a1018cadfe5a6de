#include "garage/look/Thumbnails.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "garage/look/CarParts.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshLibrary.h"

namespace kd {

namespace {

// From the part towards the camera, in the car's axes (+x right, +y up, +z forward): each
// category from the side that shows what makes its items differ. Rims face on from their outer
// side with a hint of depth; a spoiler from behind and above, so its wing reads as a wing and
// not a line; rear bumpers and rear details from behind; decals, side skirts and mudguards flat
// on the flank; roofs, hoods and antennas from above; the rest from the front, three-quarter.
struct View {
    const char* category;
    Vec3 from;
};
const View kViews[] = {
    {"jant", {1, 0.14f, 0.3f}},
    {"spoyler", {1.2f, 0.95f, -1.1f}},
    {"tarka", {0.7f, 0.45f, -1.5f}},
    {"egzoz", {0.8f, 0.35f, -1.3f}},
    {"detail", {0.95f, 0.62f, -1.15f}},
    {"ton", {0.7f, 0.45f, 1.5f}},
    {"roof", {0.7f, 1.4f, 0.8f}},
    {"hood", {0.5f, 1.3f, 1.1f}},
    {"anten", {1.2f, 0.9f, 0.4f}},
    {"tyan", {1.6f, 0.35f, 0.35f}},
    {"decal", {1, 0.12f, 0.08f}},
    {"guard", {0.6f, 0.4f, 1.5f}},
    {"flag", {1.3f, 0.5f, 0.5f}},
    {"driver", {1.1f, 0.5f, 1.0f}},
};

Vec3 viewFrom(const std::string& category) {
    for (const View& v : kViews)
        if (category == v.category) return v.from.normalized();
    return Vec3{0.95f, 0.55f, 1.15f}.normalized();
}

bool isPaint(const std::string& material) { return material == "mat" || material == "mat3"; }

// The neutral paint of body-coloured pieces: light silver, a little glossy.
const MaterialRef& neutralPaint() {
    static const MaterialRef paint = [] {
        auto m = std::make_shared<Material>("thumbnail paint");
        m->setColor("_Color", {0.68f, 0.70f, 0.74f, 1});
        m->setFloat("_Glossiness", 0.6f);
        return m;
    }();
    return paint;
}

// Whether the pieces are a left and right pair (side skirts, twin exhausts, decals on both
// flanks): some triangles on each side of the car's middle line and none across it. A wing as
// wide as the car has its vertices only at its ends, so the vertices alone cannot tell.
bool leftRightPair(const std::vector<ThumbnailPiece>& pieces) {
    bool left = false, right = false;
    for (const ThumbnailPiece& sp : pieces) {
        const auto& idx = sp.mesh->indices;
        const auto& verts = sp.mesh->vertices;
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            int sides = 0;  // bit 1: a vertex on the left, bit 2: one on the right
            for (int k = 0; k < 3; ++k) {
                if (idx[i + k] >= verts.size()) continue;
                const float x = sp.model.transformPoint(verts[idx[i + k]].position).x;
                if (std::fabs(x) < 0.15f) return false;  // on the middle line
                sides |= x < 0 ? 1 : 2;
            }
            if (sides == 3) return false;  // a triangle across the middle
            left = left || sides == 1;
            right = right || sides == 2;
        }
    }
    return left && right;
}

// The triangles of `mesh` that lie on the car's right (+x, the side the picture shows).
MeshRef rightHalf(const Mesh& mesh, const Mat4& model) {
    auto half = std::make_shared<Mesh>();
    half->name = mesh.name + " (right)";
    half->vertices = mesh.vertices;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        bool keep = true;
        for (int k = 0; k < 3; ++k) {
            std::uint32_t v = mesh.indices[i + k];
            keep = keep && v < mesh.vertices.size() && model.transformPoint(mesh.vertices[v].position).x > 0;
        }
        if (keep) half->indices.insert(half->indices.end(), {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
    }
    return half;
}

}  // namespace

const std::vector<std::string>& Thumbnails::categories() {
    static const std::vector<std::string> list = [] {
        // The mesh categories: those whose items have pieces to draw rather than a texture.
        std::vector<std::string> out;
        for (const std::string& c : CarParts::categories())
            if (c != "cover" && c != "camurlukL") out.push_back(c);
        return out;
    }();
    return list;
}

std::string Thumbnails::name(const std::string& category, int index) {
    return kPrefix + category + "_" + std::to_string(index);
}

bool Thumbnails::parse(const std::string& name, std::string& category, int& index) {
    const std::string prefix = kPrefix;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::size_t cut = name.rfind('_');
    if (cut == std::string::npos || cut < prefix.size() || cut + 1 >= name.size()) return false;
    const std::string digits = name.substr(cut + 1);
    if (digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    if (digits.size() > 1 && digits[0] == '0') return false;  // "thumb_jant_07" is not item 7's name
    const std::string cat = name.substr(prefix.size(), cut - prefix.size());
    const auto& cats = categories();
    if (std::find(cats.begin(), cats.end(), cat) == cats.end()) return false;
    const int i = std::stoi(digits);
    if (i >= CarParts::count(cat)) return false;
    category = cat;
    index = i;
    return true;
}

bool Thumbnails::isThumbnail(const Texture& t) {
    std::string cat;
    int i = 0;
    return t.name.size() > 6 && t.name.compare(0, 6, kPrefix) == 0 && parse(t.name, cat, i);
}

ThumbnailShot Thumbnails::shot(const std::string& category, int index) {
    ThumbnailShot shot;
    shot.viewFrom = viewFrom(category);
    for (const PartPiece& p : CarParts::pieces(category, index)) {
        MeshRef mesh = MeshLibrary::get(p.mesh);
        if (!mesh || mesh->empty()) continue;
        ThumbnailPiece sp;
        sp.mesh = mesh;
        sp.material = isPaint(p.material) ? neutralPaint() : MaterialLibrary::get(p.material);
        sp.model = Mat4::trs(p.position, Quat::euler(p.euler), Vec3::one());
        shot.pieces.push_back(std::move(sp));
    }
    // A pair shows its near one, large, rather than two specks at the picture's ends.
    if (category != "jant" && leftRightPair(shot.pieces)) {
        std::vector<ThumbnailPiece> near;
        for (ThumbnailPiece& sp : shot.pieces) {
            sp.mesh = rightHalf(*sp.mesh, sp.model);
            if (!sp.mesh->empty()) near.push_back(std::move(sp));
        }
        shot.pieces = std::move(near);
    }
    return shot;
}

float Thumbnails::brightness(const std::string& category, int index) {
    double sum = 0, weight = 0;
    for (const ThumbnailPiece& p : shot(category, index).pieces) {
        const Color c = p.material ? p.material->mainColor() : Color{0.5f, 0.5f, 0.5f, 1};
        const double w = static_cast<double>(p.mesh->vertices.size());
        sum += w * (0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b);
        weight += w;
    }
    return weight > 0 ? static_cast<float>(sum / weight) : -1.0f;
}

void Thumbnails::registerFamily() {
    ThumbnailStudio::addFamily(
        kPrefix, kSize,
        [](const std::string& n) {
            std::string cat;
            int i = 0;
            return parse(n, cat, i);
        },
        [](const std::string& n) {
            std::string cat;
            int i = 0;
            return parse(n, cat, i) ? shot(cat, i) : ThumbnailShot{};
        });
}

}  // namespace kd
