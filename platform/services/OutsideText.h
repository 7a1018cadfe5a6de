#pragma once
// Outside text (a script's words, a downloaded document's fields, a link) made fit for one
// message line: a 10 MB word or a word full of control bytes must not flood or garble the log.

#include <cstddef>
#include <string>
#include <string_view>

namespace kd {

/// Longest stretch of outside text a message shows, in bytes.
inline constexpr std::size_t kShownTextBytes = 80;

/// `text` cut after `maxBytes` bytes (never inside a UTF-8 sequence; "..." marks the cut), with
/// control bytes written as \xNN. Nothing else changes.
std::string shownText(std::string_view text, std::size_t maxBytes = kShownTextBytes);

/// `text` cut after `maxBytes` bytes, never inside a UTF-8 sequence, with nothing added: for
/// outside text shown on screen, where a megabyte of caption would stall the frame that lays it
/// out.
std::string cutText(std::string_view text, std::size_t maxBytes);

/// shownText in double quotes, with `"` and `\` escaped as \" and \\ (the script syntax).
std::string quotedText(std::string_view text, std::size_t maxBytes = kShownTextBytes);

}  // namespace kd
