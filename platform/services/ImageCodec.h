#pragma once
// Pictures to and from bytes: JPEG and PNG files decoded into RGBA textures, textures encoded
// back to JPEG or PNG. Safe to call from any thread (the download worker decodes with it).
//
// Decoding is for outside input: only JPEG and PNG are accepted, the input is capped at
// kMaxInputBytes, and the picture's size is read from its header and refused before any pixel
// is decoded when a side is over kMaxSide.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/core/Texture.h"

namespace kd {

class ImageCodec {
public:
    static constexpr int kMaxSide = 4096;                    ///< pixels, each side
    static constexpr std::size_t kMaxInputBytes = 8u << 20;  ///< bytes of a file to decode
    static constexpr int kDefaultJpegQuality = 90;           ///< 1-100

    /// A new texture holding the picture in `bytes` (JPEG or PNG), or why it could not be read.
    [[nodiscard]] static Result<TextureRef> decode(std::string_view bytes);
    /// Decodes into an existing texture, resizing it to the picture; the texture's version is
    /// bumped. On failure the texture is left as it was.
    [[nodiscard]] static Result<void> decodeInto(Texture& target, std::string_view bytes);

    /// JPEG bytes of the texture, quality 1-100 (clamped); alpha is dropped.
    [[nodiscard]] static Result<std::string> encodeJpeg(const Texture& texture,
                                                        int quality = kDefaultJpegQuality);
    /// PNG bytes of the texture, alpha kept; decodes back to exactly the same pixels.
    [[nodiscard]] static Result<std::string> encodePng(const Texture& texture);
};

}  // namespace kd
