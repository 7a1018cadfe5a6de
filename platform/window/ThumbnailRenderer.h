#pragma once
// Draws the garage's part thumbnails ("thumb_<category>_<index>", platform/render/Thumbnails.h)
// on the GPU. The interface renderer asks `show` for the GL texture of every RawImage it draws:
// a thumbnail not drawn yet gets its item's pieces drawn into it then, lit by a key light and
// framed from their bounds, on a transparent background, at most `kPerFrame` in one frame (the
// rest show blank and are drawn on the next frames, so opening a panel never stalls). Once
// drawn, a thumbnail keeps its picture: a later change of a part's mesh or material is not
// redrawn (the garage's parts do not change while the game runs). Pieces in the body paint
// ("mat", "mat3") are drawn in one neutral silver paint, so every picture looks alike whatever
// the car's colour or wrap. A part made of a left and a right half (side skirts, twin exhausts)
// shows its near, right-hand half, large. Include only from platform/window/*.cpp; needs a
// current GL context.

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
