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
#include "platform/render/TextureLibrary.h"
#include "platform/render/ThumbnailStudio.h"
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
    gl::ColorTarget target;
    int framebufferSize = 0;  // pixels; made again for a family of another size
    bool framebufferFailed = false;
    GameObject* cameraObject = nullptr;  // outside every scene; freed by shutdown()
    Camera* camera = nullptr;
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

void deleteFramebuffer(Studio& st) {
    gl::freeColorTarget(st.target);
    st.framebufferSize = 0;
}

// The shared framebuffer of `size` x `size` pixels, made on first use; 0 when it cannot be made.
unsigned studioFramebuffer(Studio& st, int size) {
    if (st.framebufferFailed) return 0;
    if (st.target.framebuffer && st.framebufferSize == size) return st.target.framebuffer;
    deleteFramebuffer(st);
    st.target = gl::makeColorTarget(size, size, false, true);
    if (!st.target.framebuffer) {
        Log::error("thumbnails: the drawing framebuffer is incomplete; the pictures stay blank");
        st.framebufferFailed = true;
        return 0;
    }
    st.framebufferSize = size;
    return st.target.framebuffer;
}

// A thumbnail with no blank CPU picture (never made, or let go by releaseBlankPixels): its size
// stays.
bool released(const Texture& t) {
    if (!t.rgba.empty() || t.width != t.height || t.width <= 0) return false;
    return ThumbnailStudio::sizeOf(t.name) == t.width;
}

// GlTextures::get, giving a thumbnail without pixels its blank picture for the upload alone: a
// picture nobody wrote into (version 0) never keeps CPU pixels once its GL texture exists.
unsigned glTexture(const TextureRef& t, const GlTextureOptions& o) {
    if (!t) return GlTextures::get(t, o);
    if (released(*t)) t->ensurePixels();
    if (released(*t)) t->rgba.assign(static_cast<std::size_t>(t->width) * t->height * 4, 0);
    unsigned tex = GlTextures::get(t, o);
    if (t->version == 0 && ThumbnailStudio::isThumbnail(*t)) std::vector<std::uint8_t>().swap(t->rgba);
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

// Draws thumbnail `name` (`size` pixels square) into the shared framebuffer and copies it into
// the GL texture `target`; leaves framebuffer 0 bound.
void drawInto(Studio& st, unsigned fbo, unsigned target, const std::string& name, int size) {
    const ThumbnailShot shot = ThumbnailStudio::compose(name);
    std::vector<StudioPiece> pieces;
    for (const ThumbnailPiece& p : shot.pieces) {
        if (!p.mesh || p.mesh->empty()) continue;
        pieces.push_back(StudioPiece{p.mesh, p.material, p.model});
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
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The copy: whatever the texture's filtering was made with, only its top level is shown.
    auto copy = [&] {
        glBindTexture(GL_TEXTURE_2D, target);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, size, size);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };
    if (pieces.empty()) {  // a bare item ("nothing fitted"): it stays transparent
        copy();
        return;
    }

    // Framing: look from the shot's side at the middle of the part's outline, from as far
    // as makes the outline fill the picture; refined twice, as perspective shifts and grows the
    // near side.
    Camera& cam = studioCamera(st);
    const Vec3 from = shot.viewFrom.sqrLength() > 1e-8f ? shot.viewFrom.normalized() : ThumbnailShot{}.viewFrom.normalized();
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
    SceneRenderer::renderStudio(cam, pieces, light, size, size);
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
    const std::vector<std::string> prefixes = ThumbnailStudio::prefixes();
    for (const std::string& name : TextureLibrary::names()) {
        if (std::none_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return name.rfind(p, 0) == 0; }))
            continue;
        TextureRef t = TextureLibrary::get(name);
        // Only pictures nobody wrote into: blank, never touched.
        if (!t || t->version != 0 || t->rgba.empty() || !ThumbnailStudio::isThumbnail(*t)) continue;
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
    const int size = ThumbnailStudio::sizeOf(t->name);
    if (size <= 0) return GlTextures::get(t);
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
    if (!tex) return tex;
    if (s.thisFrame >= kPerFrame) {
        ++s.waiting;
        return tex;  // blank until its turn
    }
    unsigned fbo = studioFramebuffer(s, size);
    if (!fbo) return tex;
    ++s.thisFrame;
    ++s.total;
    drawInto(s, fbo, tex, t->name, size);
    s.drawn[t.get()] = Drawn{t, tex};
    gl::checkErrors(("thumbnail " + t->name).c_str());
    return tex;
}

bool ThumbnailRenderer::redraw(const TextureRef& t) {
    const int size = t ? ThumbnailStudio::sizeOf(t->name) : 0;
    if (size <= 0) return false;
    Studio& s = studio();
    const unsigned tex = pictureTexture(t);
    const unsigned fbo = studioFramebuffer(s, size);
    if (!tex || !fbo) return false;
    ++s.total;
    drawInto(s, fbo, tex, t->name, size);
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
    deleteFramebuffer(s);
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
