#pragma once
// Draws the 3D scene: every enabled Camera by depth, those with a target texture first (mirrors),
// then the screen's. Forward drawing in one pass per camera: opaque meshes front to back, blob
// shadows, transparent and additive meshes back to front, sprites, 3D texts, lens flares.
// Lighting is per vertex (sun, ambient and up to 8 point or spot lights), with linear or
// exponential fog, so that software GL keeps the frame rate; materials with "_Reflect" (paint,
// chrome, glass) add a sun highlight and mirrored surroundings per pixel. Include only from
// platform/window/*.cpp; needs a current GL context.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mat4.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace kd {

class Camera;
class Scene;

/// A mesh drawn by `renderStudio`, with its material (null: plain grey) and world matrix.
struct StudioPiece {
    MeshRef mesh;
    MaterialRef material;
    Mat4 model = Mat4::identity();
};

/// The one light of a studio picture.
struct StudioLight {
    Vec3 direction{0, 1, 0};  ///< towards the light, world
    Color color{1, 1, 1, 1};
    float intensity = 1;
    Color ambient{0.35f, 0.36f, 0.4f, 1};
};

struct SceneRenderStats {
    int cameras = 0;        ///< cameras drawn last frame
    int drawCalls = 0;
    std::uint64_t triangles = 0;
    int meshesCulled = 0;   ///< outside a camera's view volume (far clip included)
    int meshesTiny = 0;     ///< inside it but under half a pixel across: not drawn
    int meshesCoarse = 0;   ///< drawn with a coarser version of their mesh (Mesh::lods)
    int gpuMeshes = 0;      ///< meshes with GPU buffers now
    int viewWidth = 0;      ///< px the screen's cameras drew at (the scaled size)
    int viewHeight = 0;
};

class SceneRenderer {
public:
    /// Draws `scene` into the default framebuffer of `width` x `height` pixels (and the
    /// cameras' target textures). Without any camera it clears to a dark blue. Below a render
    /// scale of 1 the screen's cameras draw into a picture of the scaled size, which is then
    /// stretched (linear filtering) over the whole framebuffer. `overlay` (the interface) is
    /// drawn over the picture at full size; with a scaled view and a screen that keeps alpha it
    /// is drawn first and the view is put under it, which lets software GL finish the view
    /// while the overlay is being drawn.
    static void render(Scene& scene, int width, int height, const std::function<void()>& overlay = {});
    /// The fraction of the screen's width and height the 3D view is drawn at (clamped to
    /// RenderScale::kMin..kMax; 1 until set). Screen coordinates do not change with it.
    static void setRenderScale(float scale);
    static float renderScale();
    /// Whether the stretch of a scaled view smooths jagged edges on the way (on until set off).
    /// Flat areas keep the plain stretch's colours exactly; a full-size view is not smoothed.
    static void setAntialias(bool on);
    static bool antialias();
    /// Draws `pieces` seen by `camera` (its object need not be in a scene; its clear flags are
    /// honoured, with the background's alpha kept at 1) into the bound framebuffer of `width` x
    /// `height` pixels, with the scene's mesh drawing but only `light` and no fog. Leaves the
    /// scene statistics alone. Used for pictures made by code (part thumbnails).
    static void renderStudio(Camera& camera, const std::vector<StudioPiece>& pieces, const StudioLight& light,
                             int width, int height);
    /// Frees every GL object (before the context goes away).
    static void shutdown();
    static SceneRenderStats lastStats();
};

}  // namespace kd
