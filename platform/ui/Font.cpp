#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/core/Log.h"

// The rasteriser's body lives in this file only, private to it.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wcast-qual"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace kd {

namespace {

// Glyphs are rasterised at the first of these sizes at or above the wanted one and drawn scaled
// down (at most by a quarter), so edges stay sharp; above the last they are scaled up.
constexpr float kBuckets[] = {12, 16, 20, 24, 30, 36, 44, 54, 64, 80, 96, 120, 150};
constexpr int kBucketCount = static_cast<int>(sizeof(kBuckets) / sizeof(kBuckets[0]));
constexpr int kPad = 1;  // empty pixels around each glyph so filtering never bleeds
constexpr int kAtlasWidth = 1024;
// One fixed size: growing would move every glyph's v coordinate under quads already laid out
// this frame. When it is full it starts over (rare: it holds some 800 glyphs of menu sizes).
constexpr int kAtlasStartHeight = 1024;
constexpr int kAtlasMaxHeight = 1024;
constexpr char32_t kReplacement = 0xFFFD;

const char* const kSearchDirs[] = {
    "/usr/share/fonts/truetype/dejavu/",
    "/usr/share/fonts/dejavu/",
    "/usr/share/fonts/TTF/",
    "/usr/share/fonts/truetype/",
    "/usr/local/share/fonts/",
};

int bucketFor(float px) {
    for (int i = 0; i < kBucketCount; ++i)
        if (kBuckets[i] >= px * 0.98f) return i;
    return kBucketCount - 1;
}

/// The atlas both faces share, packed in shelves (rows of glyphs of similar height).
struct Atlas {
    TextureRef texture;
    std::uint64_t generation = 1;
    int shelfX = 0, shelfY = 0, shelfH = 0;

    Atlas() { reset(kAtlasStartHeight); }

    void reset(int height) {
        if (!texture) {
            texture = std::make_shared<Texture>();
            texture->name = "font atlas";
        }
        texture->width = kAtlasWidth;
        texture->height = height;
        texture->rgba.assign(static_cast<std::size_t>(kAtlasWidth) * height * 4, 0);
        for (std::size_t i = 0; i < texture->rgba.size(); i += 4)
            texture->rgba[i] = texture->rgba[i + 1] = texture->rgba[i + 2] = 255;
        shelfX = shelfY = shelfH = 0;
        texture->touch();
        ++generation;
    }

    /// Doubles the height keeping every glyph where it is (their v coordinates change).
    bool grow() {
        if (texture->height >= kAtlasMaxHeight) return false;
        int old = texture->height;
        texture->height = old * 2;
        texture->rgba.resize(static_cast<std::size_t>(kAtlasWidth) * texture->height * 4, 0);
        for (std::size_t i = static_cast<std::size_t>(kAtlasWidth) * old * 4;
             i < texture->rgba.size(); i += 4)
            texture->rgba[i] = texture->rgba[i + 1] = texture->rgba[i + 2] = 255;
        texture->touch();
        ++generation;
        return true;
    }

    /// A free w x h place; false when the atlas is full at its largest.
    bool place(int w, int h, int& x, int& y) {
        if (w > kAtlasWidth) return false;
        if (shelfX + w > kAtlasWidth) {
            shelfY += shelfH;
            shelfX = shelfH = 0;
        }
        while (shelfY + h > texture->height)
            if (!grow()) return false;
        x = shelfX;
        y = shelfY;
        shelfX += w;
        shelfH = std::max(shelfH, h);
        return true;
    }
};

Atlas& atlasStore() {
    static Atlas a;
    return a;
}

std::mutex& fontMutex() {
    static std::mutex m;
    return m;
}

bool readFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    // One read of the whole file: the faces are read while the first frame waits.
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    if (in.gcount() != static_cast<std::streamsize>(size)) {
        out.clear();
        return false;
    }
    return true;
}

struct Metrics {
    int index = 0;
    float advance = 0;  // font units
};

struct Line {
    std::size_t begin = 0, end = 0;  // codepoints [begin, end) drawn on the line
    float width = 0;                 // font units, without trailing spaces
};

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0xA0; }

}  // namespace

// ---- UTF-8 ---------------------------------------------------------------------------------------

std::vector<char32_t> Font::decodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int need = 0;
        char32_t cp = 0, min = 0;
        if (b >= 0xC2 && b <= 0xDF) need = 1, cp = b & 0x1F, min = 0x80;
        else if (b >= 0xE0 && b <= 0xEF) need = 2, cp = b & 0x0F, min = 0x800;
        else if (b >= 0xF0 && b <= 0xF4) need = 3, cp = b & 0x07, min = 0x10000;
        if (need == 0) {  // a stray continuation byte, C0/C1 or F5..FF
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
        }
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            // One replacement for the lead byte and the continuation bytes that followed it.
            out.push_back(kReplacement);
            std::size_t k = i + 1;
            while (k < j && k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80) ++k;
            i = k;
            continue;
        }
        out.push_back(cp);
        i = j;
    }
    return out;
}

// ---- the face ------------------------------------------------------------------------------------

struct Font::Impl {
    bool bold = false;
    bool loaded = false;
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float unitsPerEm = 2048;
    int ascent = 0, descent = 0, lineGap = 0;  // font units
    std::unordered_map<char32_t, Metrics> metrics;
    std::unordered_map<std::uint64_t, float> kerning;  // glyph pair -> font units

    struct AtlasGlyph {
        std::uint64_t generation = 0;
        int x = 0, y = 0, w = 0, h = 0;  // atlas pixels, padding included
        float offX = 0, offY = 0;        // bitmap corner from the pen at the bucket size, px
    };
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs;  // (glyph index, bucket)

    const Metrics& metricsOf(char32_t c) {
        auto it = metrics.find(c);
        if (it != metrics.end()) return it->second;
        Metrics m;
        m.index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, m.index, &adv, &lsb);
        m.advance = static_cast<float>(adv);
        return metrics.emplace(c, m).first->second;
    }

    float kern(int a, int b) {
        std::uint64_t key = (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b);
        auto it = kerning.find(key);
        if (it != kerning.end()) return it->second;
        float k = static_cast<float>(stbtt_GetGlyphKernAdvance(&info, a, b));
        kerning.emplace(key, k);
        return k;
    }

    /// The glyph's place in the atlas at `bucket`, rasterising it when needed. False when the
    /// atlas had to be cleared to make room (everything placed before is gone).
    bool ensure(int index, int bucket, const AtlasGlyph*& out) {
        Atlas& atlas = atlasStore();
        std::uint64_t key = (static_cast<std::uint64_t>(index) << 8) | static_cast<unsigned>(bucket);
        auto it = glyphs.find(key);
        if (it != glyphs.end() && it->second.generation != 0) {
            // Entries made before the atlas was cleared are stale.
            if (it->second.generation >= clearedAt()) {
                out = &it->second;
                return true;
            }
        }
        float scale = stbtt_ScaleForMappingEmToPixels(&info, kBuckets[bucket]);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
        AtlasGlyph g;
        g.generation = atlas.generation;
        int bw = x1 - x0, bh = y1 - y0;
        bool cleared = false;
        if (bw > 0 && bh > 0) {
            g.w = bw + 2 * kPad;
            g.h = bh + 2 * kPad;
            if (!atlas.place(g.w, g.h, g.x, g.y)) {
                atlas.reset(kAtlasStartHeight);
                markCleared(atlas.generation);
                cleared = true;
                g.generation = atlas.generation;
                if (!atlas.place(g.w, g.h, g.x, g.y)) g.w = g.h = 0;  // larger than the atlas
            }
            if (g.w > 0) {
                std::vector<unsigned char> cov(static_cast<std::size_t>(bw) * bh);
                stbtt_MakeGlyphBitmap(&info, cov.data(), bw, bh, bw, scale, scale, index);
                Texture& t = *atlas.texture;
                for (int row = 0; row < bh; ++row)
                    for (int col = 0; col < bw; ++col) {
                        std::size_t p = (static_cast<std::size_t>(g.y + kPad + row) * t.width +
                                         (g.x + kPad + col)) * 4;
                        t.rgba[p + 3] = cov[static_cast<std::size_t>(row) * bw + col];
                    }
                t.touch();
            }
            g.offX = static_cast<float>(x0 - kPad);
            g.offY = static_cast<float>(y0 - kPad);
        }
        // Refresh generation stamps so a later clear is detected.
        g.generation = atlas.generation;
        auto& slot = glyphs[key];
        slot = g;
        out = &slot;
        return !cleared;
    }

    // Generation at which the atlas was last cleared (entries older than that are gone).
    static std::uint64_t& clearedRef() {
        static std::uint64_t c = 0;
        return c;
    }
    static std::uint64_t clearedAt() { return clearedRef(); }
    static void markCleared(std::uint64_t gen) { clearedRef() = gen; }

    /// Breaks `cps` into lines within `maxWidth` font units (0: no wrapping).
    void breakLines(const std::vector<char32_t>& cps, float maxWidth, std::vector<Line>& lines) {
        lines.clear();
        if (cps.empty()) return;
        std::size_t i = 0;
        while (true) {
            Line line;
            line.begin = i;
            float pen = 0;         // width up to the end of the last glyph
            float trimmed = 0;     // width without trailing spaces
            std::size_t lastBreak = 0;  // index after a space run on this line (0: none)
            float widthAtBreak = 0;
            int prev = -1;
            bool newline = false;
            std::size_t j = i;
            for (; j < cps.size(); ++j) {
                char32_t c = cps[j];
                if (c == '\n') {
                    newline = true;
                    break;
                }
                if (c < 0x20 && c != '\t') continue;  // other control characters draw nothing
                const Metrics& m = metricsOf(isSpace(c) ? U' ' : c);
                float k = prev >= 0 ? kern(prev, m.index) : 0;
                float next = pen + k + m.advance;
                if (maxWidth > 0 && !isSpace(c) && next > maxWidth && j > line.begin) {
                    if (lastBreak > line.begin) {
                        line.end = lastBreak;
                        line.width = widthAtBreak;
                        i = lastBreak;
                    } else {  // one word wider than the line: break between letters
                        line.end = j;
                        line.width = trimmed;
                        i = j;
                    }
                    // Spaces at the start of the next line are dropped.
                    while (i < cps.size() && isSpace(cps[i])) ++i;
                    break;
                }
                pen = next;
                prev = m.index;
                if (isSpace(c)) {
                    if (j + 1 < cps.size() && !isSpace(cps[j + 1])) {
                        lastBreak = j + 1;
                        widthAtBreak = trimmed;
                    }
                } else {
                    trimmed = pen;
                }
            }
            if (j >= cps.size() || newline) {
                line.end = j;
                line.width = trimmed;
                lines.push_back(line);
                if (!newline) return;
                i = j + 1;
                if (i >= cps.size()) {  // a final '\n' leaves an empty last line
                    lines.push_back(Line{i, i, 0});
                    return;
                }
                continue;
            }
            lines.push_back(line);
            if (i >= cps.size()) return;
        }
    }
};

namespace {

Font::Impl* loadFace(Font::Impl& f) {
    const char* file = f.bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    for (const char* dir : kSearchDirs) {
        std::string path = std::string(dir) + file;
        if (!readFile(path, f.data)) continue;
        int offset = stbtt_GetFontOffsetForIndex(f.data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&f.info, f.data.data(), offset)) continue;
        f.loaded = true;
        stbtt_GetFontVMetrics(&f.info, &f.ascent, &f.descent, &f.lineGap);
        float em = stbtt_ScaleForMappingEmToPixels(&f.info, 1.0f);
        f.unitsPerEm = em > 0 ? 1.0f / em : 2048;
        return &f;
    }
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::warning(std::string("font ") + file +
                     " not found (install fonts-dejavu-core): texts will not show");
    }
    f.data.clear();
    return nullptr;
}

}  // namespace

Font::Font(bool bold) : impl_(std::make_unique<Impl>()) {
    impl_->bold = bold;
    loadFace(*impl_);
}

Font::~Font() = default;

Font& Font::get(bool bold) {
    static Font regular(false);
    static Font boldFace(true);
    return bold ? boldFace : regular;
}

const TextureRef& Font::atlas() {
    std::lock_guard<std::mutex> lock(fontMutex());
    return atlasStore().texture;
}

bool Font::loaded() const { return impl_->loaded; }

bool Font::hasGlyph(char32_t c) const {
    if (!impl_->loaded) return false;
    std::lock_guard<std::mutex> lock(fontMutex());
    return impl_->metricsOf(c).index != 0;
}

std::uint64_t Font::layoutGeneration() const {
    std::lock_guard<std::mutex> lock(fontMutex());
    return atlasStore().generation;
}

float Font::lineHeight(float px) {
    if (!impl_->loaded) return px * 1.17f;
    return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * px /
           impl_->unitsPerEm;
}

float Font::ascent(float px) {
    if (!impl_->loaded) return px * 0.93f;
    return static_cast<float>(impl_->ascent) * px / impl_->unitsPerEm;
}

Vec2 Font::measure(std::string_view utf8, float px, float maxWidth) {
    if (!impl_->loaded || !(px > 0) || !std::isfinite(px) || utf8.empty()) return {0, 0};
    std::lock_guard<std::mutex> lock(fontMutex());
    float scale = px / impl_->unitsPerEm;  // the same arithmetic as layout's
    std::vector<Line> lines;
    impl_->breakLines(decodeUtf8(utf8), maxWidth > 0 ? maxWidth / scale : 0, lines);
    float w = 0;
    for (const Line& l : lines) w = std::max(w, l.width * scale);
    return {w, static_cast<float>(lines.size()) * lineHeight(px)};
}

Vec2 Font::layout(std::string_view utf8, float px, std::vector<GlyphQuad>& out, float maxWidth,
                  TextAlign align) {
    out.clear();
    if (!impl_->loaded || !(px > 0) || !std::isfinite(px) || utf8.empty()) return {0, 0};
    std::lock_guard<std::mutex> lock(fontMutex());
    Impl& f = *impl_;
    std::vector<char32_t> cps = decodeUtf8(utf8);
    float scale = px / f.unitsPerEm;  // pixels per font unit
    std::vector<Line> lines;
    f.breakLines(cps, maxWidth > 0 ? maxWidth / scale : 0, lines);

    int bucket = bucketFor(px);
    float down = px / kBuckets[bucket];  // layout pixels per atlas pixel

    // Rasterise first: if the atlas has to be cleared on the way, start again so every quad
    // refers to the atlas as it ends up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool clean = true;
        for (const Line& l : lines)
            for (std::size_t i = l.begin; i < l.end && clean; ++i) {
                if (cps[i] < 0x21 || isSpace(cps[i])) continue;
                const Impl::AtlasGlyph* g = nullptr;
                clean = f.ensure(f.metricsOf(cps[i]).index, bucket, g);
            }
        if (clean) break;
    }

    const Texture& atlas = *atlasStore().texture;
    float invW = 1.0f / static_cast<float>(atlas.width);
    float invH = 1.0f / static_cast<float>(atlas.height);
    float blockW = 0;
    for (const Line& l : lines) blockW = std::max(blockW, l.width * scale);
    float boxW = maxWidth > 0 ? maxWidth : blockW;
    float lh = lineHeight(px), asc = ascent(px);

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float lineW = l.width * scale;
        float x = 0;
        if (align == TextAlign::Center) x = (boxW - lineW) * 0.5f;
        else if (align == TextAlign::Right) x = boxW - lineW;
        float baseline = asc + static_cast<float>(li) * lh;
        int prev = -1;
        for (std::size_t i = l.begin; i < l.end; ++i) {
            char32_t c = cps[i];
            if (c < 0x20 && c != '\t') continue;
            const Metrics& m = f.metricsOf(isSpace(c) ? U' ' : c);
            if (prev >= 0) x += f.kern(prev, m.index) * scale;
            prev = m.index;
            if (!isSpace(c)) {
                const Impl::AtlasGlyph* g = nullptr;
                f.ensure(m.index, bucket, g);
                if (g && g->w > 0) {
                    GlyphQuad q;
                    q.x0 = x + g->offX * down;
                    q.y0 = baseline + g->offY * down;
                    q.x1 = q.x0 + static_cast<float>(g->w) * down;
                    q.y1 = q.y0 + static_cast<float>(g->h) * down;
                    q.u0 = static_cast<float>(g->x) * invW;
                    q.v0 = static_cast<float>(g->y) * invH;
                    q.u1 = static_cast<float>(g->x + g->w) * invW;
                    q.v1 = static_cast<float>(g->y + g->h) * invH;
                    out.push_back(q);
                }
            }
            x += m.advance * scale;
        }
    }
    return {blockW, static_cast<float>(lines.size()) * lh};
}

}  // namespace kd
