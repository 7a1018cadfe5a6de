/*
 * Converts between PNG or JPEG bytes in memory and RGBA textures through stb. Decoding goes from
 * cheap checks to costly ones: byte count, signature, header size, then the pixels. The target is
 * written only after the last check, so a failed decode leaves it unchanged. Encoding validates
 * the texture first, then collects stb's output in a string through a callback.
 */
#include "platform/services/ImageCodec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

// The decoder and encoder bodies come from the system's stb library, linked with the platform.

namespace kd {
namespace {

enum class Format { Unknown, Png, Jpeg };

// Looks only at the leading bytes. stb can read further formats, so this check is what limits
// input to these two.
Format sniff(std::string_view b) {
    static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) return Format::Png;
    // Plain char may be signed, and 0xFF would then compare as -1; hence the casts.
    if (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF &&
        static_cast<unsigned char>(b[1]) == 0xD8 && static_cast<unsigned char>(b[2]) == 0xFF)
        return Format::Jpeg;
    return Format::Unknown;
}

// Pixels from stb must go back through its own free function, not delete.
struct StbFree {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
};

// stb may have no reason to give, and callers append the result to a std::string, which must not
// get null.
const char* reason() {
    const char* r = stbi_failure_reason();
    return r ? r : "unknown error";
}

// Guards both encoders. Sides of 30000 x 20000 pass the 16-bit test but need 2,400,000,000 bytes,
// over INT_MAX; the product is widened first so that it cannot overflow int.
Result<void> checkEncodable(const Texture& t) {
    if (t.empty()) return fail("the texture is empty");
    // JPEG stores each side in 16 bits; stb takes the byte count as an int.
    if (t.width > 65535 || t.height > 65535 ||
        static_cast<long long>(t.width) * t.height * 4 > INT_MAX)
        return fail("the texture is too large to encode");
    // stb reads width * height * 4 bytes through a bare pointer, so a shorter vector would be read
    // past its end.
    if (t.rgba.size() != static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4)
        return fail("the texture's pixels do not match its size");
    return {};
}

// stb may deliver a file in several pieces, so each is appended to the string passed as context.
void appendBytes(void* context, void* data, int size) {
    if (size > 0)
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
}

}  // namespace

Result<void> ImageCodec::decodeInto(Texture& target, std::string_view bytes) {
    if (bytes.empty()) return fail("no picture data");
    if (bytes.size() > kMaxInputBytes)
        return fail("picture file of " + std::to_string(bytes.size()) + " bytes is over the " +
                    std::to_string(kMaxInputBytes) + "-byte limit");
    if (sniff(bytes) == Format::Unknown) return fail("not a JPEG or PNG picture");

    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    // The header alone tells the size: refuse a huge picture before allocating its pixels.
    if (!stbi_info_from_memory(data, len, &w, &h, &comp))
        return fail(std::string("unreadable picture: ") + reason());
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return fail("picture of " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels is over the " + std::to_string(kMaxSide) + " x " +
                    std::to_string(kMaxSide) + " limit");

    int dw = 0, dh = 0;
    // The final 4 asks for RGBA whatever the file holds; comp still reports the file's own channel
    // count.
    std::unique_ptr<unsigned char, StbFree> pixels(
        stbi_load_from_memory(data, len, &dw, &dh, &comp, 4));
    if (!pixels) return fail(std::string("unreadable picture: ") + reason());
    // The copy length below comes from the header's size, so the decoded size has to agree with
    // it.
    if (dw != w || dh != h) return fail("picture size changed while decoding");

    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    target.rgba.assign(pixels.get(), pixels.get() + n);
    target.width = w;
    target.height = h;
    target.touch();
    return {};
}

Result<TextureRef> ImageCodec::decode(std::string_view bytes) {
    auto t = std::make_shared<Texture>();
    Result<void> r = decodeInto(*t, bytes);
    if (!r) return fail(r.error());
    return t;
}

// Quality is clamped, so 0 becomes 1 and 150 becomes 100. JPEG has no alpha, so the fourth channel
// is lost.
Result<std::string> ImageCodec::encodeJpeg(const Texture& texture, int quality) {
    if (Result<void> r = checkEncodable(texture); !r) return fail(r.error());
    std::string out;
    if (!stbi_write_jpg_to_func(&appendBytes, &out, texture.width, texture.height, 4,
                                texture.rgba.data(), std::clamp(quality, 1, 100)) ||
        out.empty())
        return fail("JPEG encoding failed");
    return out;
}

Result<std::string> ImageCodec::encodePng(const Texture& texture) {
    if (Result<void> r = checkEncodable(texture); !r) return fail(r.error());
    std::string out;
    // The last argument is the row stride in bytes: rows are packed, so 100 pixels take 400.
    if (!stbi_write_png_to_func(&appendBytes, &out, texture.width, texture.height, 4,
                                texture.rgba.data(), texture.width * 4) ||
        out.empty())
        return fail("PNG encoding failed");
    return out;
}

}  // namespace kd
