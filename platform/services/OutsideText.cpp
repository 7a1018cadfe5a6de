#include "platform/services/OutsideText.h"

#include <cstdio>

namespace kd {

namespace {

/// Where to cut `text` so at most `maxBytes` bytes stay and no UTF-8 sequence is split.
std::size_t cutAt(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    std::size_t end = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the sequence they belong to.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}

std::string shown(std::string_view text, std::size_t maxBytes, bool escapeQuotes) {
    const std::size_t end = cutAt(text, maxBytes);
    std::string out;
    out.reserve(end + 8);
    for (std::size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            if (escapeQuotes && (c == '"' || c == '\\')) out += '\\';
            out += static_cast<char>(c);
        }
    }
    if (end < text.size()) out += "...";
    return out;
}

}  // namespace

std::string cutText(std::string_view text, std::size_t maxBytes) {
    return std::string(text.substr(0, cutAt(text, maxBytes)));
}

std::string shownText(std::string_view text, std::size_t maxBytes) {
    return shown(text, maxBytes, false);
}

std::string quotedText(std::string_view text, std::size_t maxBytes) {
    // Appended piece by piece: GCC 12 at -O3 misreads "\"" + s + "\"" as an overlapping copy.
    std::string out(1, '"');
    out += shown(text, maxBytes, true);
    out += '"';
    return out;
}

}  // namespace kd
