#pragma once
// Opens a web link in the system browser (or the store app a link hands over to).
//
// Only http and https links go out: the scheme is checked without regard to case, a host is
// required, and spaces or control characters anywhere refuse the link. Anything else is refused
// with a log line. A link is opened by starting `xdg-open` with the link as its one argument (no
// shell ever sees it); the child is reaped in the background, so the frame never waits for it.
//
// Headless runs (the default until the game turns launching on, see app/main.cpp) only record the
// link. Every link that was accepted is recorded, in both modes, for scripts (`expect link`).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

class LinkOpener {
public:
    /// Opens an http or https link. Returns true when the link was accepted and opened (or, when
    /// launching is off, recorded); false when it was refused or the browser could not be started.
    static bool open(std::string_view url);

    /// Why `url` is refused, or empty when it may be opened.
    static std::string refusal(std::string_view url);

    /// Whether accepted links start the browser (a windowed run) or are only recorded (headless).
    static void setLaunching(bool launch);
    static bool launching();
    /// The program started with the link as its one argument; "xdg-open" unless a test changes it.
    static void setProgram(std::string program);

    /// Every link accepted since start (or the last clear), oldest first.
    static const std::vector<std::string>& opened();
    static void clearOpened();

    /// Browser processes started and not yet finished.
    static std::size_t runningChildren();
};

}  // namespace kd
