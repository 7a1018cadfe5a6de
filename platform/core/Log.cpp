/*
 * Keeps one process-wide list of log lines and optionally echoes them to standard error. All four
 * levels go through one write function, which also trims the oldest lines and counts them, so line
 * indices stay stable while the front of the list is removed.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace kd {
namespace {

struct LogState {
    std::vector<std::string> lines;
    std::size_t dropped = 0;  // lines removed from the front by the capacity limit
    std::size_t capacity = 100000;
    bool echo = true;
    bool verbose = false;
};

LogState& state() {
    static LogState s;
    return s;
}

void write(const char* level, std::string_view line, bool printed = true) {
    LogState& s = state();
    // The view need not end in a null character, so its length is passed as the precision.
    if (s.echo && printed) std::fprintf(stderr, "%s%.*s\n", level, static_cast<int>(line.size()), line.data());
    s.lines.emplace_back(line);
    if (s.capacity != 0 && s.lines.size() > s.capacity) {
        std::size_t drop = s.lines.size() - s.capacity;
        s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>(drop));
        // With capacity 3, a fourth line removes the first and makes dropped 1; lineCount() then
        // gives 3 + 1 = 4.
        s.dropped += drop;
    }
}

}  // namespace

void Log::info(std::string_view line) { write("", line); }
void Log::warning(std::string_view line) { write("warning: ", line); }
void Log::error(std::string_view line) { write("error: ", line); }
void Log::debug(std::string_view line) { write("", line, state().verbose); }

const std::vector<std::string>& Log::lines() { return state().lines; }
std::size_t Log::lineCount() { return state().lines.size() + state().dropped; }

bool Log::contains(std::string_view line, std::size_t from) {
    const LogState& s = state();
    // Turns a running index into a position in the list: with 3 dropped, from 5 starts at 2, and
    // from 1 starts at 0.
    std::size_t start = from > s.dropped ? from - s.dropped : 0;
    for (std::size_t i = start; i < s.lines.size(); ++i)
        if (s.lines[i] == line) return true;
    return false;
}

void Log::clear() {
    state().lines.clear();
    state().dropped = 0;
}
void Log::setEcho(bool echo) { state().echo = echo; }
void Log::setVerbose(bool verbose) { state().verbose = verbose; }
bool Log::verbose() { return state().verbose; }
// Takes effect at the next write, which trims the list.
void Log::setCapacity(std::size_t lines) { state().capacity = lines; }

}  // namespace kd
