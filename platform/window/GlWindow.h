#pragma once
// The game's window and its OpenGL context, on SDL2 and libepoxy. OpenGL 3.3 core on desktops,
// OpenGL ES 3.0 where that is all there is (phones); shaders are written to compile as both
// (see GlUtil.h).

#include <memory>
#include <string>

struct SDL_Window;

namespace kd {

struct WindowSettings {
    int width = 1280;        ///< pixels
    int height = 720;        ///< pixels
    bool fullscreen = false; ///< desktop-sized borderless full screen
    bool vsync = true;       ///< wait for the display's refresh on swap
    bool hidden = false;     ///< no window on screen (tests that draw off screen)
    std::string title = "Kestrala Drive";
};

class GlWindow {
public:
    /// Opens the window and makes its context current. Null with `error` set when there is no
    /// display or no usable OpenGL.
    static std::unique_ptr<GlWindow> open(const WindowSettings& settings, std::string& error);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    /// Size of the default framebuffer in pixels (may differ from the window size on high-DPI
    /// screens).
    int drawableWidth() const;
    int drawableHeight() const;
    void swap();
    /// Vsync on or off; false when the driver refuses.
    bool setVsync(bool on);

    SDL_Window* sdl() const { return window_; }
    bool isGles() const { return gles_; }
    /// The driver's renderer string ("llvmpipe (LLVM 15.0.6, 256 bits)", ...).
    const std::string& rendererName() const { return renderer_; }
    /// Mesa's software renderers: no anisotropic filtering there (it can hang a draw).
    bool softwareRenderer() const { return software_; }

private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool gles_ = false;
    bool software_ = false;
    std::string renderer_;
};

}  // namespace kd
