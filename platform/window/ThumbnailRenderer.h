#pragma once
// Draws the pictures of the thumbnail families (platform/render/ThumbnailStudio.h) on the GPU.
// The interface renderer asks `show` for the GL texture of every RawImage it draws: a thumbnail
// not drawn yet gets its family's shot drawn into it then, lit by a key light and framed from the
// pieces' outline, on a transparent background, at most `kPerFrame` in one frame (the rest show
// blank and are drawn on the next frames, so opening a panel never stalls). Once drawn, a
// thumbnail keeps its picture: a later change of a piece's mesh or material is not redrawn.
// Include only from platform/window/*.cpp; needs a current GL context.

#include <cstdint>

#include "platform/core/Texture.h"
#include "platform/window/GlTextures.h"

namespace kd {

struct ThumbnailStats {
    std::uint64_t drawn = 0;  ///< thumbnails drawn since start (or `shutdown`)
    int drawnThisFrame = 0;   ///< in the current frame
    int waiting = 0;          ///< asked for in the current frame but left for a later one
};

class ThumbnailRenderer {
public:
    static constexpr int kPerFrame = 4;

    /// Starts a frame: the budget of `kPerFrame` draws is full again. Calls releaseBlankPixels.
    static void beginFrame();
    /// Lets go of the CPU pictures of the thumbnails made so far that are still blank and
    /// untouched (a scene's ~400 part pictures hold 25 MB of zeros): the window keeps them on
    /// the GPU only. Such a thumbnail keeps its size; its GL texture is made from zeros when
    /// first asked for. Runs once per scene load; cheap to call every frame.
    static void releaseBlankPixels();
    /// GlTextures::get(t, options), also for a thumbnail whose blank CPU picture was let go;
    /// never draws a thumbnail.
    static unsigned texture(const TextureRef& t, const GlTextureOptions& options = {});
    /// The GL texture that shows `t`. A thumbnail is drawn first when it has not been and the
    /// frame's budget allows; other textures are GlTextures::get(t, options). Leaves framebuffer 0
    /// bound; the caller sets its own viewport, program and blending afterwards.
    static unsigned show(const TextureRef& t);
    /// Draws thumbnail `t` now, whatever the frame's budget and whether it was drawn before
    /// (benchmarks, tools); false when `t` is no thumbnail or has no render target.
    static bool redraw(const TextureRef& t);
    /// Whether `t` is a thumbnail with its picture drawn.
    static bool isDrawn(const TextureRef& t);
    static ThumbnailStats stats();
    /// Forgets every drawn picture (the GL context is going away).
    static void shutdown();
};

}  // namespace kd
