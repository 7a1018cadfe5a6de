#pragma once
// Draws the interface over the 3D scene: the widgets of UiSystem's draw list (canvases scaled from
// their reference resolution), then the immediate-mode Gui commands of this frame. Everything goes
// into one vertex buffer per frame and is drawn in as few calls as texture changes allow: shapes,
// code-drawn sprites and text share their textures, so a screen of buttons is one or two draws.
// Plates have rounded corners and borders from a signed-distance fragment shader.
//
// Blending is straight (not premultiplied) alpha throughout. Needs a current GL context; include
// only from platform/window/*.cpp and tests/window.

#include <cstddef>

namespace kd {

struct UiRenderStats {
    std::size_t quads = 0;      ///< quads drawn in the last frame
    std::size_t drawCalls = 0;  ///< draw calls of the last frame
};

class UiRenderer {
public:
    /// Draws into the bound framebuffer of `width` x `height` pixels.
    static void render(int width, int height);
    /// Frees the GL objects (before the context goes away).
    static void shutdown();
    static UiRenderStats lastStats();
};

}  // namespace kd
