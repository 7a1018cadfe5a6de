#include "platform/window/ThumbnailRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CarParts.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/Thumbnails.h"
#include "platform/window/GlTextures.h"
#include "platform/window/GlUtil.h"
#include "platform/window/SceneRenderer.h"

namespace kd {

namespace {

constexpr float kFieldOfView = 24;  // degrees: a long lens, so parts keep their proportions
constexpr float kFill = 0.86f;      // of the picture's half size the part's outline may reach

struct Drawn {
    std::weak_ptr<Texture> picture;
    unsigned texture = 0;  // the GL texture the picture was copied into
};

struct Studio {
    std::unordered_map<const Texture*, Drawn> drawn;
    // One framebuffer of the pictures' size that every picture is drawn in, then copied from
    // into the picture's own texture: a thumbnail then costs its colour alone, without a depth
    // buffer and framebuffer of its own.
    unsigned framebuffer = 0, color = 0, depth = 0;
    bool framebufferFailed = false;
    GameObject* cameraObject = nullptr;  // outside every scene; freed by shutdown()
    Camera* camera = nullptr;
    MaterialRef paint;
    std::uint64_t total = 0;
    int thisFrame = 0;
    int waiting = 0;
    std::uint64_t releasedLoad = 0;  // the engine's scene load + 1 whose blank pictures were let go
};

Studio& studio() {
    static Studio s;
    return s;
}

Camera& studioCamera(Studio& s) {
    if (!s.camera) {
        s.cameraObject = new GameObject("thumbnail camera");
        s.camera = s.cameraObject->addComponent<Camera>();
        s.camera->fieldOfView = kFieldOfView;
        s.camera->clearFlags = static_cast<int>(ClearFlags::Depth);  // the colour is cleared transparent first
    }
    return *s.camera;
}

// The neutral paint of body-coloured pieces: light silver, a little glossy.
const MaterialRef& neutralPaint(Studio& s) {
    if (!s.paint) {
        s.paint = std::make_shared<Material>("thumbnail paint");
        s.paint->setColor("_Color", {0.68f, 0.70f, 0.74f, 1});
        s.paint->setFloat("_Glossiness", 0.6f);
    }
    return s.paint;
}

// From the part towards the camera, in the car's axes (+x right, +y up, +z forward): rims face
// on from their outer side with a hint of depth; parts at the back from behind, the rest from
// the front, three-quarter; parts as wide as the car more from the side, so they do not shrink
// to a line across the picture.
Vec3 viewFrom(const std::string& category) {
    if (category == "jant") return Vec3{1, 0.14f, 0.3f}.normalized();
    if (category == "spoyler" || category == "tarka") return Vec3{1.5f, 0.75f, -1.0f}.normalized();
    if (category == "egzoz" || category == "detail") return Vec3{0.95f, 0.62f, -1.15f}.normalized();
    if (category == "ton") return Vec3{1.5f, 0.6f, 1.0f}.normalized();
    if (category == "roof" || category == "hood") return Vec3{0.9f, 1.1f, 1.0f}.normalized();
    if (category == "tyan") return Vec3{0.9f, 0.55f, 1.7f}.normalized();  // along the sill
    if (category == "decal") return Vec3{1, 0.3f, 0.3f}.normalized();     // flat on the flank
    return Vec3{0.95f, 0.55f, 1.15f}.normalized();
}

bool isPaint(const std::string& material) { return material == "mat" || material == "mat3"; }

// Whether the pieces are a left and right pair (side skirts, twin exhausts, decals on both
// flanks): every vertex well off the car's middle line, some on each side.
bool leftRightPair(const std::vector<StudioPiece>& pieces) {
    bool left = false, right = false;
    for (const StudioPiece& sp : pieces)
        for (const Vertex& v : sp.mesh->vertices) {
            float x = sp.model.transformPoint(v.position).x;
            if (std::fabs(x) < 0.15f) return false;
            (x < 0 ? left : right) = true;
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

// The shared framebuffer, made on first use; 0 when it cannot be made.
unsigned studioFramebuffer(Studio& st) {
    if (st.framebuffer || st.framebufferFailed) return st.framebuffer;
    glGenTextures(1, &st.color);
    glBindTexture(GL_TEXTURE_2D, st.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Thumbnails::kSize, Thumbnails::kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &st.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, st.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, Thumbnails::kSize, Thumbnails::kSize);
    glGenFramebuffers(1, &st.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, st.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, st.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, st.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::error("thumbnails: the drawing framebuffer is incomplete; part pictures stay blank");
        glDeleteFramebuffers(1, &st.framebuffer);
        glDeleteRenderbuffers(1, &st.depth);
        glDeleteTextures(1, &st.color);
        st.framebuffer = st.depth = st.color = 0;
        st.framebufferFailed = true;
    }
    return st.framebuffer;
}

// A thumbnail with no blank CPU picture (never made, or let go by releaseBlankPixels): its size
// stays.
bool released(const Texture& t) {
    return t.rgba.empty() && t.width == Thumbnails::kSize && t.height == Thumbnails::kSize &&
           Thumbnails::isThumbnail(t);
}

// GlTextures::get, giving a thumbnail without pixels its blank picture for the upload alone: a
// picture nobody wrote into (version 0) never keeps CPU pixels once its GL texture exists.
unsigned glTexture(const TextureRef& t, const GlTextureOptions& o) {
    if (!t) return GlTextures::get(t, o);
    if (released(*t)) t->ensurePixels();
    if (released(*t)) t->rgba.assign(static_cast<std::size_t>(Thumbnails::kSize) * Thumbnails::kSize * 4, 0);
    unsigned tex = GlTextures::get(t, o);
    if (t->version == 0 && Thumbnails::isThumbnail(*t)) std::vector<std::uint8_t>().swap(t->rgba);
    return tex;
}

// The GL texture of a thumbnail: its blank picture uploaded once, without mipmaps (only the
// top level is drawn into).
unsigned pictureTexture(const TextureRef& t) {
    GlTextureOptions o;
    o.mipmaps = false;
    o.repeat = false;
    return glTexture(t, o);
}

// Draws one thumbnail into the shared framebuffer and copies it into the GL texture `target`;
// leaves framebuffer 0 bound.
void drawInto(Studio& st, unsigned fbo, unsigned target, const std::string& category, int index) {
    std::vector<StudioPiece> pieces;
    for (const PartPiece& p : CarParts::pieces(category, index)) {
        MeshRef mesh = MeshLibrary::get(p.mesh);
        if (!mesh || mesh->empty()) continue;
        StudioPiece sp;
        sp.mesh = mesh;
        sp.material = isPaint(p.material) ? neutralPaint(st) : MaterialLibrary::get(p.material);
        sp.model = Mat4::trs(p.position, Quat::euler(p.euler), Vec3::one());
        pieces.push_back(std::move(sp));
    }
    // A pair shows its near one, large, rather than two specks at the picture's ends.
    if (category != "jant" && leftRightPair(pieces)) {
        std::vector<StudioPiece> near;
        for (StudioPiece& sp : pieces) {
            sp.mesh = rightHalf(*sp.mesh, sp.model);
            if (!sp.mesh->empty()) near.push_back(std::move(sp));
        }
        pieces = std::move(near);
    }
    // Framed by the vertices themselves: a box round a round or slanted part is larger than what
    // shows of it.
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    std::vector<Vec3> corners;
    for (const StudioPiece& sp : pieces) {
        const Mesh& mesh = *sp.mesh;
        std::vector<bool> used(mesh.vertices.size(), false);
        for (std::uint32_t i : mesh.indices)
            if (i < used.size()) used[i] = true;
        const std::size_t stride = std::max<std::size_t>(1, mesh.vertices.size() / 4000);
        for (std::size_t v = 0; v < mesh.vertices.size(); v += stride) {
            if (!used[v]) continue;
            Vec3 w = sp.model.transformPoint(mesh.vertices[v].position);
            corners.push_back(w);
            lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
            hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
        }
    }
    if (corners.empty()) pieces.clear();

    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, Thumbnails::kSize, Thumbnails::kSize);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The copy: whatever the texture's filtering was made with, only its top level is shown.
    auto copy = [&] {
        glBindTexture(GL_TEXTURE_2D, target);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, Thumbnails::kSize, Thumbnails::kSize);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };
    if (pieces.empty()) {  // a bare item ("nothing fitted"): it stays transparent
        copy();
        return;
    }

    // Framing: look from the category's side at the middle of the part's outline, from as far
    // as makes the outline fill the picture; refined twice, as perspective shifts and grows the
    // near side.
    Camera& cam = studioCamera(st);
    const Vec3 from = viewFrom(category);
    const Quat look = Quat::lookRotation(-from, Vec3::up());
    const Vec3 right = look * Vec3::right(), up = look * Vec3::up(), fwd = look * Vec3::forward();
    const float tanHalf = std::tan(kFieldOfView * 0.5f * kPi / 180.0f) * kFill;
    Vec3 aim = (lo + hi) * 0.5f;
    float xMin = 1e30f, xMax = -1e30f, yMin = 1e30f, yMax = -1e30f;
    for (const Vec3& c : corners) {
        xMin = std::min(xMin, Vec3::dot(c - aim, right)), xMax = std::max(xMax, Vec3::dot(c - aim, right));
        yMin = std::min(yMin, Vec3::dot(c - aim, up)), yMax = std::max(yMax, Vec3::dot(c - aim, up));
    }
    aim = aim + right * ((xMin + xMax) * 0.5f) + up * ((yMin + yMax) * 0.5f);
    float distance = std::max({xMax - xMin, yMax - yMin, 0.02f}) * 0.5f / tanHalf + (hi - lo).length() * 0.5f;
    float zMin = 1e30f, zMax = -1e30f;
    for (int pass = 0; pass < 3; ++pass) {
        // The outline as seen: directions from the camera in units of the half field of view.
        float u0 = 1e30f, u1 = -1e30f, v0 = 1e30f, v1 = -1e30f;
        zMin = 1e30f, zMax = -1e30f;
        for (const Vec3& c : corners) {
            Vec3 d = c - aim;
            float z = Vec3::dot(d, fwd);
            float depth = std::max(distance + z, 1e-3f);
            float u = Vec3::dot(d, right) / depth, v = Vec3::dot(d, up) / depth;
            u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
            zMin = std::min(zMin, z), zMax = std::max(zMax, z);
        }
        aim = aim + right * ((u0 + u1) * 0.5f * distance) + up * ((v0 + v1) * 0.5f * distance);
        const float half = std::max(u1 - u0, v1 - v0) * 0.5f;
        distance = std::max(distance * half / tanHalf, -zMin + 0.02f);
    }
    cam.transform().setPosition(aim - fwd * distance);
    cam.transform().setRotation(look);
    cam.nearClipPlane = std::max(0.005f, (distance + zMin) * 0.5f);
    cam.farClipPlane = distance + zMax + 1.0f;

    // A key light from above, over the camera's left shoulder, and a soft ambient.
    StudioLight light;
    light.direction = (up * 0.8f - right * 0.45f - fwd * 0.7f).normalized();
    light.color = {1.0f, 0.97f, 0.92f, 1};
    light.intensity = 0.8f;
    light.ambient = {0.42f, 0.43f, 0.47f, 1};
    SceneRenderer::renderStudio(cam, pieces, light, Thumbnails::kSize, Thumbnails::kSize);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    copy();
}

}  // namespace

void ThumbnailRenderer::releaseBlankPixels() {
    Studio& s = studio();
    Engine* e = Engine::currentOrNull();
    const std::uint64_t load = e ? e->loadCount() : 0;
    if (s.releasedLoad == load + 1) return;  // done for this scene
    s.releasedLoad = load + 1;
    for (const std::string& name : TextureLibrary::names()) {
        if (name.rfind(Thumbnails::kPrefix, 0) != 0) continue;
        TextureRef t = TextureLibrary::get(name);
        // Only pictures nobody wrote into: blank, never touched.
        if (!t || t->version != 0 || t->rgba.empty() || !Thumbnails::isThumbnail(*t)) continue;
        if (!std::all_of(t->rgba.begin(), t->rgba.end(), [](std::uint8_t b) { return b == 0; })) continue;
        std::vector<std::uint8_t>().swap(t->rgba);
    }
}

unsigned ThumbnailRenderer::texture(const TextureRef& t, const GlTextureOptions& options) {
    return glTexture(t, options);
}

void ThumbnailRenderer::beginFrame() {
    releaseBlankPixels();
    Studio& s = studio();
    s.thisFrame = 0;
    s.waiting = 0;
}

unsigned ThumbnailRenderer::show(const TextureRef& t) {
    if (!t) return 0;
    if (t->name.rfind(Thumbnails::kPrefix, 0) != 0) return GlTextures::get(t);
    std::string category;
    int index = 0;
    Studio& s = studio();
    auto it = s.drawn.find(t.get());
    if (it != s.drawn.end() && it->second.picture.lock() != t) {  // a freed picture's address came back
        s.drawn.erase(it);
        it = s.drawn.end();
    }
    const unsigned tex = pictureTexture(t);
    if (it != s.drawn.end()) {
        if (tex && tex == it->second.texture) return tex;
        s.drawn.erase(it);  // its GL texture was made again (blank): draw it again
    }
    if (!tex || !Thumbnails::parse(t->name, category, index)) return tex;
    if (s.thisFrame >= kPerFrame) {
        ++s.waiting;
        return tex;  // blank until its turn
    }
    unsigned fbo = studioFramebuffer(s);
    if (!fbo) return tex;
    ++s.thisFrame;
    ++s.total;
    drawInto(s, fbo, tex, category, index);
    s.drawn[t.get()] = Drawn{t, tex};
    gl::checkErrors(("thumbnail " + t->name).c_str());
    return tex;
}

bool ThumbnailRenderer::redraw(const TextureRef& t) {
    std::string category;
    int index = 0;
    if (!t || !Thumbnails::parse(t->name, category, index)) return false;
    Studio& s = studio();
    const unsigned tex = pictureTexture(t);
    const unsigned fbo = studioFramebuffer(s);
    if (!tex || !fbo) return false;
    ++s.total;
    drawInto(s, fbo, tex, category, index);
    s.drawn[t.get()] = Drawn{t, tex};
    return true;
}

bool ThumbnailRenderer::isDrawn(const TextureRef& t) {
    if (!t) return false;
    Studio& s = studio();
    auto it = s.drawn.find(t.get());
    return it != s.drawn.end() && it->second.picture.lock() == t;
}

ThumbnailStats ThumbnailRenderer::stats() {
    const Studio& s = studio();
    return {s.total, s.thisFrame, s.waiting};
}

void ThumbnailRenderer::shutdown() {
    Studio& s = studio();
    s.drawn.clear();
    if (s.framebuffer) glDeleteFramebuffers(1, &s.framebuffer);
    if (s.depth) glDeleteRenderbuffers(1, &s.depth);
    if (s.color) glDeleteTextures(1, &s.color);
    s.framebuffer = s.depth = s.color = 0;
    s.framebufferFailed = false;
    delete s.cameraObject;
    s.cameraObject = nullptr;
    s.camera = nullptr;
    s.total = 0;
    s.thisFrame = 0;
    s.waiting = 0;
    s.releasedLoad = 0;
}

}  // namespace kd
