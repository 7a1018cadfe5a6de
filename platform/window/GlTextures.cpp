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
    bool stored = false;  // immutable storage (glTexStorage2D): refilled in place, never resized
    GlTextureOptions options;
};

std::unordered_map<const Texture*, Entry>& entries() {
    static std::unordered_map<const Texture*, Entry> e;
    return e;
}
GLuint gWhite = 0;

// Zeroing the names makes a second call harmless and tells get and renderTarget that the GL
// objects must be made again.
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

// How many levels a full chain down to 1x1 has.
int levelCount(int w, int h) {
    int n = 1;
    while (w > 1 || h > 1) {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        ++n;
    }
    return n;
}

// Storage made once for every level (immutable), then filled level by level: defining the
// levels one at a time with glTexImage2D makes Mesa keep each level's own image beside the
// complete texture it assembles for drawing, so a big picture (the sprite atlas) sat in memory
// twice. Older desktop GL without texture storage falls back to glTexImage2D.
bool haveTextureStorage() {
    static const int have = gl::isGles() ? (epoxy_gl_version() >= 30 ? 1 : 0)
                                         : (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage") ? 1 : 0);
    return have == 1;
}

void putLevel(bool stored, int lod, int w, int h, const std::uint8_t* px) {
    if (stored)
        glTexSubImage2D(GL_TEXTURE_2D, lod, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px);
    else
        glTexImage2D(GL_TEXTURE_2D, lod, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
}

// The next smaller level of a w x h level: a 2x2 box filter (colour weighted by alpha, so
// transparent pixels do not darken edges), in GL's row order. `topDown` reads a level stored
// with its first row at the top (a kd::Texture), as if it had been flipped first.
std::vector<std::uint8_t> halve(const std::uint8_t* level, int w, int h, bool topDown) {
    int nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
    std::vector<std::uint8_t> next(static_cast<std::size_t>(nw) * nh * 4);
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    int sx = std::min(x * 2 + dx, w - 1), sy = std::min(y * 2 + dy, h - 1);
                    if (topDown) sy = h - 1 - sy;
                    const std::uint8_t* p = &level[(static_cast<std::size_t>(sy) * w + sx) * 4];
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
                    sum[3] += p[3];
                }
            std::uint8_t* q = &next[(static_cast<std::size_t>(y) * nw + x) * 4];
            for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>(sum[3] ? sum[c] / sum[3] : 0);
            q[3] = static_cast<std::uint8_t>((sum[3] + 2) / 4);
        }
    return next;
}

// The smaller levels, made here rather than by glGenerateMipmap: Mesa's software renderer
// compiles shaders for that, which costs a start-up a tenth of a second. The first comes
// straight from the picture's top-down rows, so no flipped copy of a big picture is made.
void uploadMipmaps(bool stored, const Texture& t) {
    int w = t.width, h = t.height;
    std::vector<std::uint8_t> level;
    for (int lod = 1; w > 1 || h > 1; ++lod) {
        std::vector<std::uint8_t> next = halve(lod == 1 ? t.rgba.data() : level.data(), w, h, lod == 1);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        putLevel(stored, lod, w, h, next.data());
        level.swap(next);
    }
}

// The picture's first row is its top; GL's first row is the bottom: flipped while uploading, a
// band of rows at a time into storage made for it, so a big picture (the sprite atlas, 7 MB)
// is not copied whole. A picture whose size (and so whose storage) is unchanged goes into the
// storage it has.
void upload(Entry& e, const Texture& t) {
    const bool mips = e.options.mipmaps && !e.options.nearest;
    const bool storage = haveTextureStorage();
    const bool reuse = storage && e.texture && e.stored && e.width == t.width && e.height == t.height;
    if (e.texture && !reuse && e.stored) {
        // Immutable storage cannot change size: a picture that did gets a new texture name.
        glDeleteTextures(1, &e.texture);
        e.texture = 0;
    }
    if (!e.texture) glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (storage) {
        if (!reuse) glTexStorage2D(GL_TEXTURE_2D, mips ? levelCount(t.width, t.height) : 1, GL_RGBA8, t.width, t.height);
        constexpr int kBand = 64;  // rows
        const std::size_t row = static_cast<std::size_t>(t.width) * 4;
        std::vector<std::uint8_t> band(row * static_cast<std::size_t>(std::min(kBand, t.height)));
        for (int y0 = 0; y0 < t.height; y0 += kBand) {  // y0: GL row, from the bottom
            const int rows = std::min(kBand, t.height - y0);
            for (int r = 0; r < rows; ++r)
                std::copy_n(&t.rgba[static_cast<std::size_t>(t.height - 1 - (y0 + r)) * row], row, &band[r * row]);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, t.width, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
        }
    } else {
        std::vector<std::uint8_t> flipped(t.rgba.size());
        gl::flipRows(t.rgba.data(), flipped.data(), t.width, t.height);
        putLevel(false, 0, t.width, t.height, flipped.data());
    }
    e.stored = storage;
    if (mips) uploadMipmaps(storage, t);
    if (!reuse) applyFilters(e.options, mips);
    e.version = t.version;
    e.width = t.width;
    e.height = t.height;
}

}  // namespace

unsigned GlTextures::get(const TextureRef& t, const GlTextureOptions& options) {
    if (!t) return 0;
    auto& map = entries();
    auto it = map.find(t.get());
    if (it != map.end() && it->second.picture.expired()) {
        // A freed picture whose address came back: start over.
        release(it->second);
        map.erase(it);
        it = map.end();
    }
    // Up to date in GPU memory: its pixels are not needed (a picture whose pixels were let go
    // after its upload keeps them so until it changes).
    if (it != map.end() && it->second.texture && (it->second.target || it->second.version == t->version))
        return it->second.texture;
    t->ensurePixels();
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
        if (t->refill) {
            std::vector<std::uint8_t>().swap(t->rgba);
            t->fill = t->refill;
        }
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
    const gl::ColorTarget target = gl::makeColorTarget(width, height, !e.options.nearest, true);
    if (!target.framebuffer) {
        Log::error("render target " + t->name + " is incomplete");
        return 0;
    }
    e.framebuffer = target.framebuffer;
    e.texture = target.color;
    e.depth = target.depth;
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

// Render targets are included; the white texture is not.
std::size_t GlTextures::count() { return entries().size(); }

}  // namespace kd
