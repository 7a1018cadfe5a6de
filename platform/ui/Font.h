#pragma once
// The game's one font family (DejaVu Sans, regular and bold), rasterised on the CPU into a shared
// glyph atlas. Works headless: nothing here touches the GPU. Glyphs are rasterised on demand at
// a few fixed pixel sizes; a text is laid out at the next size up and scaled down, so it stays
// crisp from 12 px to about 150 px.
//
// Coordinates: pixels, origin at the top-left of the text block, y down. UVs are 0..1 in the
// atlas with v = 0 at its top row (kd::Texture's first row is its top).
//
// If the font files are missing, one warning is logged and every text lays out as nothing
// (empty quads, zero size): the game runs on without text.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Text.h"  // TextAlign
#include "platform/core/Texture.h"

namespace kd {

struct GlyphQuad {
    float x0, y0, x1, y1;  ///< pixels in the text block, y down
    float u0, v0, u1, v1;  ///< atlas UV, v = 0 at the top row
};

class Font {
public:
    /// The shared regular or bold face (created on first use).
    static Font& get(bool bold);

    /// The glyph atlas: white RGB, coverage in alpha. Its `version` bumps whenever glyphs are
    /// added. Shared by both faces.
    const TextureRef& atlas();

    /// Lays `utf8` out at `pixelSize` into `out` (cleared first) and returns the block's size.
    /// With `maxWidth` > 0, lines wrap at spaces (a word longer than the width breaks between
    /// letters) and alignment is inside `maxWidth`; otherwise inside the widest line.
    /// '\n' starts a new line. Invalid UTF-8 shows as U+FFFD.
    Vec2 layout(std::string_view utf8, float pixelSize, std::vector<GlyphQuad>& out,
                float maxWidth = 0, TextAlign align = TextAlign::Left);
    /// The size `layout` would return, without producing quads or rasterising glyphs.
    Vec2 measure(std::string_view utf8, float pixelSize, float maxWidth = 0);
    /// Distance between two baselines at `px`.
    float lineHeight(float px);
    /// Distance from the top of a line to its baseline at `px`.
    float ascent(float px);

    /// False when the font file could not be loaded (text draws nothing).
    bool loaded() const;
    /// True when the face has a glyph of its own for `codepoint` (not the missing-glyph box).
    bool hasGlyph(char32_t codepoint) const;

    /// Changes whenever UVs of already laid-out quads stop being valid (the full atlas was
    /// cleared to make room). Cache quads only together with this number; a renderer whose
    /// frame saw it change lays that frame's texts out again.
    std::uint64_t layoutGeneration() const;

    /// Decodes UTF-8; each invalid, overlong, surrogate or truncated sequence gives one U+FFFD.
    static std::vector<char32_t> decodeUtf8(std::string_view utf8);

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    struct Impl;

private:
    explicit Font(bool bold);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kd
