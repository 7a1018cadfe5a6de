#pragma once
// The debug log. Lines go to standard error (when echo is on) and are kept in memory so tests and
// scripts can read what was written.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

class Log {
public:
    static void info(std::string_view line);
    static void warning(std::string_view line);
    static void error(std::string_view line);
    /// A line for whoever debugs the game ("enter Car_0"): kept like every line, printed only
    /// when verbose (`--verbose`).
    static void debug(std::string_view line);

    /// Every line written since start (or the last clear), oldest first, without a level prefix.
    static const std::vector<std::string>& lines();
    static std::size_t lineCount();
    /// True when `line` was written at index `from` or later.
    static bool contains(std::string_view line, std::size_t from = 0);
    static void clear();
    /// Whether lines are also printed to standard error (on by default).
    static void setEcho(bool echo);
    /// Whether debug lines are printed too (off by default).
    static void setVerbose(bool verbose);
    static bool verbose();
    /// Keeps at most this many lines in memory (oldest dropped first); 0 means no limit.
    static void setCapacity(std::size_t lines);
};

}  // namespace kd
