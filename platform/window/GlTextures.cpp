#include "platform/window/GlTextures.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/window/GlUtil.h"

namespace kd {

namespace {

struct Entry {
    std::weak_ptr<Texture> picture;
    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLuint depth = 0;
    std::uint64_t version = ~std::uint64_t(0);
    int width = 0, height = 0;
    bool target = false;
    GlTextureOptions options;
};

std::unordered_map<const Texture*, Entry>& entries() {
    static std::unordered_map<const Texture*, Entry> e;
    return e;
}
GLuint gWhite = 0;

void release(Entry& e) {
    if (e.framebuffer) glDeleteFramebuffers(1, &e.framebuffer);
    if (e.depth) glDeleteRenderbuffers(1, &e.depth);
    if (e.texture) glDeleteTextures(1, &e.texture);
    e.framebuffer = e.depth = e.texture = 0;
}

void applyFilters(const GlTextureOptions& o, bool haveMips) {
    GLint wrap = o.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint mag = o.nearest ? GL_NEAREST : GL_LINEAR;
    GLint min = o.nearest    ? GL_NEAREST
               : !haveMips  ? GL_LINEAR
               : o.nearestMip ? GL_LINEAR_MIPMAP_NEAREST
                            : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    // Anisotropic filtering stays off: Mesa's software renderer can hang a draw with it, and
    // the game's textures are flat enough not to need it.
}

// The smaller levels of a texture, each a 2x2 box filter of the one above (colour weighted by
// alpha, so transparent pixels do not darken edges). Made here rather than by glGenerateMipmap:
// Mesa's software renderer compiles shaders for that, which costs a start-up a tenth of a second.
void uploadMipmaps(int w, int h, std::vector<std::uint8_t> level) {
    for (int lod = 1; w > 1 || h > 1; ++lod) {
        int nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
        std::vector<std::uint8_t> next(static_cast<std::size_t>(nw) * nh * 4);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x) {
                int sum[4] = {0, 0, 0, 0};
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        int sx = std::min(x * 2 + dx, w - 1), sy = std::min(y * 2 + dy, h - 1);
                        const std::uint8_t* p = &level[(static_cast<std::size_t>(sy) * w + sx) * 4];
                        for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
                        sum[3] += p[3];
                    }
                std::uint8_t* q = &next[(static_cast<std::size_t>(y) * nw + x) * 4];
                for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>(sum[3] ? sum[c] / sum[3] : 0);
                q[3] = static_cast<std::uint8_t>((sum[3] + 2) / 4);
            }
        glTexImage2D(GL_TEXTURE_2D, lod, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
        level = std::move(next);
        w = nw;
        h = nh;
    }
}

// The picture's first row is its top; GL's first row is the bottom: flip while uploading.
void upload(Entry& e, const Texture& t) {
    if (!e.texture) glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> flipped(t.rgba.size());
    gl::flipRows(t.rgba.data(), flipped.data(), t.width, t.height);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    bool mips = e.options.mipmaps && !e.options.nearest;
    if (mips) uploadMipmaps(t.width, t.height, std::move(flipped));
    applyFilters(e.options, mips);
    e.version = t.version;
    e.width = t.width;
    e.height = t.height;
}

}  // namespace

unsigned GlTextures::get(const TextureRef& t, const GlTextureOptions& options) {
    if (!t) return 0;
    t->ensurePixels();
    auto& map = entries();
    auto it = map.find(t.get());
    if (it != map.end() && it->second.picture.expired()) {
        // A freed picture whose address came back: start over.
        release(it->second);
        map.erase(it);
        it = map.end();
    }
    if (it == map.end()) {
        if (t->empty() || t->rgba.size() < static_cast<std::size_t>(t->width) * t->height * 4)
            return 0;
        Entry e;
        e.picture = t;
        e.options = options;
        it = map.emplace(t.get(), std::move(e)).first;
    }
    Entry& e = it->second;
    if (e.target) return e.texture;
    if (e.version != t->version || !e.texture) {
        if (t->empty() || t->rgba.size() < static_cast<std::size_t>(t->width) * t->height * 4)
            return e.texture;
        upload(e, *t);
    }
    return e.texture;
}

unsigned GlTextures::renderTarget(const TextureRef& t, int width, int height) {
    if (!t || width <= 0 || height <= 0) return 0;
    auto& map = entries();
    auto it = map.find(t.get());
    if (it != map.end() && (it->second.picture.expired() || !it->second.target)) {
        release(it->second);
        map.erase(it);
        it = map.end();
    }
    if (it == map.end()) {
        Entry e;
        e.picture = t;
        e.target = true;
        e.options.mipmaps = false;
        e.options.repeat = false;
        it = map.emplace(t.get(), std::move(e)).first;
    }
    Entry& e = it->second;
    if (e.framebuffer && e.width == width && e.height == height) return e.framebuffer;
    release(e);
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    applyFilters(e.options, false);
    glGenRenderbuffers(1, &e.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, e.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &e.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, e.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, e.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("render target " + t->name + " is incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        release(e);
        return 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    e.width = width;
    e.height = height;
    t->width = width;
    t->height = height;
    return e.framebuffer;
}

unsigned GlTextures::white() {
    if (!gWhite) {
        const std::uint8_t px[4] = {255, 255, 255, 255};
        glGenTextures(1, &gWhite);
        glBindTexture(GL_TEXTURE_2D, gWhite);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return gWhite;
}

void GlTextures::collect() {
    auto& map = entries();
    for (auto it = map.begin(); it != map.end();) {
        if (it->second.picture.expired()) {
            release(it->second);
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

void GlTextures::clear() {
    for (auto& [k, e] : entries()) release(e);
    entries().clear();
    if (gWhite) glDeleteTextures(1, &gWhite);
    gWhite = 0;
}

std::size_t GlTextures::count() { return entries().size(); }

}  // namespace kd
