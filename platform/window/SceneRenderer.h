#pragma once
// Draws the 3D scene: every enabled Camera by depth, those with a target texture first (mirrors),
// then the screen's. Forward drawing in one pass per camera: opaque meshes front to back, blob
// shadows, transparent and additive meshes back to front, sprites, 3D texts, lens flares.
// Lighting is per vertex (sun, ambient and up to 8 point or spot lights), with linear or
// exponential fog, so that software GL keeps the frame rate. Include only from
// platform/window/*.cpp; needs a current GL context.

#include <cstdint>

namespace kd {

class Scene;

struct SceneRenderStats {
    int cameras = 0;        ///< cameras drawn last frame
    int drawCalls = 0;
    std::uint64_t triangles = 0;
    int meshesCulled = 0;   ///< outside a camera's view volume (far clip included)
    int gpuMeshes = 0;      ///< meshes with GPU buffers now
};

class SceneRenderer {
public:
    /// Draws `scene` into the default framebuffer of `width` x `height` pixels (and the
    /// cameras' target textures). Without any camera it clears to a dark blue.
    static void render(Scene& scene, int width, int height);
    /// Frees every GL object (before the context goes away).
    static void shutdown();
    static SceneRenderStats lastStats();
};

}  // namespace kd
