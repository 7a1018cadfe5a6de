/*
 * Opens an SDL window with a GL context, trying desktop OpenGL first and OpenGL ES second, and
 * passes what it learned about the driver to the helpers in kd::gl. open runs in stages, display
 * check, video subsystem, window, context, and a failure at one stage undoes the earlier ones
 * before returning null. Once the GlWindow object exists, its destructor does that undoing
 * instead.
 */
#include "platform/window/GlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

#include "platform/window/GlUtil.h"

namespace kd {

namespace {

// A variable that is set but empty counts as not set.
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool tryContext(SDL_Window* w, bool gles, void*& ctx) {
    // Attributes persist between calls in SDL, so the second try would otherwise inherit settings
    // from the first.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // Alpha lets the interface be drawn before the 3D view is put under it (SceneRenderer).
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    if (gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    ctx = SDL_GL_CreateContext(w);
    return ctx != nullptr;
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::open(const WindowSettings& s, std::string& error) {
    // Without a display SDL picks its offscreen driver and opens a window no one sees: the game
    // would play on, drawing for nobody. A driver asked for by name is the user's choice.
    const bool driverChosen = envSet("SDL_VIDEODRIVER");
    if (!driverChosen && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
        error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // SDL may fall back to a driver that shows nothing even when a display variable is set, for
    // instance when that display cannot be reached; only a driver named by the user is let
    // through.
    if (const char* d = SDL_GetCurrentVideoDriver();
        !driverChosen && d && (std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0)) {
        error = std::string("no display (only SDL's ") + d + " driver could start)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= s.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // The attributes must be set before the window exists for some drivers.
    void* ctx = nullptr;
    // This is the desktop request alone; tryContext resets the attributes and sets the full list
    // again for each context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    // A width or height of zero or less is replaced on its own, so 0 x 600 opens as 1280 x 600.
    SDL_Window* w = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     s.width > 0 ? s.width : 1280, s.height > 0 ? s.height : 720, flags);
    if (!w) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    bool gles = false;
    if (!tryContext(w, false, ctx)) {
        gles = true;
        if (!tryContext(w, true, ctx)) {
            // SDL_GetError describes the ES attempt here, as the desktop error has been followed
            // by a second try.
            error = std::string("no OpenGL 3.3 or OpenGL ES 3.0 context: ") + SDL_GetError();
            SDL_DestroyWindow(w);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
    }
    // The constructor is private, which rules out std::make_unique. From here on the object owns
    // the window, the context and one reference to the video subsystem.
    std::unique_ptr<GlWindow> out(new GlWindow());
    out->window_ = w;
    out->context_ = ctx;
    out->gles_ = gles;
    // Must be set before any shader is compiled, as compileProgram reads it to choose the GLSL
    // version.
    gl::setGles(gles);
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, and a std::string must not be built from that.
    out->renderer_ = r ? r : "";
    out->software_ = out->renderer_.find("llvmpipe") != std::string::npos ||
                     out->renderer_.find("softpipe") != std::string::npos ||
                     out->renderer_.find("Software") != std::string::npos;
    gl::setSoftwareRenderer(out->software_);
    // The result is ignored: a driver that refuses vsync does not stop the window from opening.
    out->setVsync(s.vsync);
    return out;
}

GlWindow::~GlWindow() {
    // The context goes before the window it was made for. SDL counts subsystem starts, so the quit
    // below balances the one made in open.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int GlWindow::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int GlWindow::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void GlWindow::swap() { SDL_GL_SwapWindow(window_); }

bool GlWindow::setVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

}  // namespace kd
