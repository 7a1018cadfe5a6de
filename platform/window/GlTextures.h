#pragma once
// OpenGL textures for the engine's kd::Texture pictures, shared by every renderer (scene,
// interface, immediate drawing). A picture is uploaded on first use and again when its
// `version` changes; its GL texture goes away once the last TextureRef to it is gone
// (`collect()` once a frame). A camera's target picture is a render target: its pixels live on
// the GPU only, and every renderer that shows the TextureRef shows the GL texture it draws into.
// Include only from platform/window/*.cpp; needs a current GL context.

#include <cstdint>

#include "platform/core/Texture.h"

namespace kd {

struct GlTextureOptions {
    bool mipmaps = true;  ///< trilinear filtering with mipmaps; false: plain bilinear
    /// With mipmaps: bilinear within the nearest level instead of blending two levels (as cheap
    /// as plain bilinear on a software renderer, without the shimmer of far textures).
    bool nearestMip = false;
    bool repeat = true;   ///< wrap coordinates outside 0..1; false: clamp to the edge
    bool nearest = false; ///< no filtering (pixel art, probes)
};

class GlTextures {
public:
    /// The GL texture name showing `t` (0 for a null or empty picture).
    static unsigned get(const TextureRef& t, const GlTextureOptions& options = {});
    /// A framebuffer that draws into `t`, sized `width` x `height` pixels with a depth buffer;
    /// `t`'s width and height are set to match. Returns the framebuffer name (0 on failure).
    static unsigned renderTarget(const TextureRef& t, int width, int height);
    /// A plain white 1x1 texture, for untextured draws.
    static unsigned white();
    /// Frees GL textures of pictures nobody holds any more.
    static void collect();
    /// Frees everything (before the context goes away).
    static void clear();
    /// Textures held now, for the statistics.
    static std::size_t count();
};

}  // namespace kd
