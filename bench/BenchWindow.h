#pragma once
// The hidden window (and its GL context) of the benchmarks that draw, at the game's default size,
// without vsync. Null where no display can be opened (DISPLAY unset): the benchmark skips.

#include <memory>
#include <string>

#include "platform/window/GlWindow.h"

namespace kd::bench {

inline WindowSettings benchWindowSettings() {
    WindowSettings ws;
    ws.hidden = true;
    ws.vsync = false;
    return ws;
}

inline std::unique_ptr<GlWindow> openBenchWindow(const WindowSettings& ws = benchWindowSettings()) {
    std::string error;
    return GlWindow::open(ws, error);
}

}  // namespace kd::bench
