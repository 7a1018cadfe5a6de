#pragma once
// A view of the scene. Cameras draw by `depth` (lower first); one with a `targetTexture` draws
// into that texture (a rear-view mirror shown by a RawImage) before the screen cameras.
// The projection is perspective with a vertical field of view; the engine's axes (+Z forward,
// left-handed) become OpenGL's by flipping z in `glView`.

#include "platform/scene/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/core/Texture.h"
#include "platform/render/Mat4.h"

namespace kd {

enum class ClearFlags { SolidColor = 0, Depth = 1, Nothing = 2 };

class Camera : public Component {
public:
    float fieldOfView = 60;       ///< degrees, vertical, 1..179
    float nearClipPlane = 0.3f;   ///< m, > 0
    float farClipPlane = 1000;    ///< m, > near; level spawners set it (198, 210, 298, 390)
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    int clearFlags = 0;           ///< ClearFlags: 0 solid colour, 1 depth only, 2 nothing
    float depth = 0;              ///< drawing order, lower first
    Rect rect{0, 0, 1, 1};        ///< viewport, fractions of the target (origin bottom left)
    TextureRef targetTexture;     ///< draw into this texture instead of the screen
    int targetWidth = 512;        ///< px of the target texture
    int targetHeight = 256;       ///< px
    int cullingMask = -1;         ///< bits of the layers drawn (all by default)
    bool mirrorImage = false;     ///< flip left and right (a mirror shows the world reversed)

    /// The main camera: the first enabled camera tagged "MainCamera", else the first enabled
    /// one without a target texture; null when there is none.
    static Camera* main();

    ClearFlags clear() const;
    /// Whether objects on `layer` (0-31) are drawn.
    bool drawsLayer(int layer) const;
    /// Near and far clip as used for drawing (kept valid: near > 0, far > near).
    float nearPlane() const;
    float farPlane() const;

    /// World -> OpenGL eye space (engine axes with z flipped, camera at the origin looking
    /// down -z). A mirror image flips x as well.
    Mat4 glView() const;
    /// Eye -> clip space for a target of `aspect` (width / height).
    Mat4 projection(float aspect) const;
    Mat4 viewProjection(float aspect) const { return projection(aspect) * glView(); }

    /// A world point in viewport coordinates: x, y in 0..1 (origin bottom left, for a full
    /// rect), z the distance in front of the camera in metres (negative behind it).
    Vec3 worldToViewportPoint(Vec3 world, float aspect) const;
    /// The same in pixels of a `width` x `height` target, honouring `rect`.
    Vec3 worldToScreenPoint(Vec3 world, int width, int height) const;
    /// Whether a world point lies inside the view volume (between the clip planes and inside
    /// the frame).
    bool sees(Vec3 world, float aspect) const;
};

}  // namespace kd
