/*
 * Chooses the main camera and turns a camera's settings into matrices and point projections.
 * Points go through `glView` and `projection` to viewport coordinates, which the pixel conversion
 * and the visibility test both build on. Out-of-range settings are corrected on use, so the stored
 * fields keep what the scene gave them.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

Camera* Camera::main() {
    Engine* e = Engine::currentOrNull();
    if (!e) return nullptr;
    Camera* fallback = nullptr;
    for (Component* c : e->scene().components()) {
        // Most of a menu's components sit on inactive objects: skip them before the cast.
        if (!c->isActiveAndEnabled()) continue;
        auto* cam = dynamic_cast<Camera*>(c);
        if (!cam) continue;
        // A tagged camera wins at once, even after a fallback was found and even if it draws into
        // a texture.
        if (cam->gameObject().compareTag("MainCamera")) return cam;
        if (!fallback && !cam->targetTexture) fallback = cam;
    }
    return fallback;
}

// Values other than 1 and 2 fall back to a solid colour.
ClearFlags Camera::clear() const {
    return clearFlags == 1 ? ClearFlags::Depth : clearFlags == 2 ? ClearFlags::Nothing : ClearFlags::SolidColor;
}

bool Camera::drawsLayer(int layer) const {
    // Shifting a 32-bit value by a negative amount or by 32 or more is undefined, so such layers
    // are refused first.
    if (layer < 0 || layer > 31) return false;
    return (static_cast<unsigned>(cullingMask) >> layer) & 1u;
}

float Camera::nearPlane() const { return nearClipPlane > 0.001f ? nearClipPlane : 0.001f; }

// Far must stay beyond near or the projection's depth range collapses: near 0.3 with far 0.2 gives
// about 0.31.
float Camera::farPlane() const {
    float n = nearPlane();
    return farClipPlane > n * 1.001f ? farClipPlane : n * 1.001f + 0.01f;
}

Mat4 Camera::glView() const {
    const Transform& t = transform();
    Mat4 view = Mat4::inverseRigid(t.position(), t.rotation());
    // The flip is applied after the world-to-camera transform, so it acts along the camera's own
    // axes, not the world's.
    return Mat4::scale({mirrorImage ? -1.0f : 1.0f, 1, -1}) * view;
}

Mat4 Camera::projection(float aspect) const {
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    return Mat4::perspective(fov, aspect > 0 ? aspect : 1.0f, nearPlane(), farPlane());
}

Vec3 Camera::worldToViewportPoint(Vec3 world, float aspect) const {
    Vec3 eye = glView().transformPoint(world);
    Vec4 clip = projection(aspect) * Vec4{eye.x, eye.y, eye.z, 1};
    // A point in the camera's own plane has w near 0; the small substitute avoids dividing by
    // zero.
    float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    // Maps -1..1 to 0..1, so 0.5 after the divide becomes 0.75. Eye space looks down -z, hence the
    // negated depth.
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, -eye.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world, int width, int height) const {
    // The aspect comes from the viewport, not the whole target: a half-width rect on 800 x 400 is
    // 400 x 400, aspect 1.
    float vw = rect.width * static_cast<float>(width), vh = rect.height * static_cast<float>(height);
    Vec3 v = worldToViewportPoint(world, vh > 0 ? vw / vh : 1.0f);
    return {rect.x * static_cast<float>(width) + v.x * vw, rect.y * static_cast<float>(height) + v.y * vh, v.z};
}

bool Camera::sees(Vec3 world, float aspect) const {
    Vec3 v = worldToViewportPoint(world, aspect);
    // The depth test is needed as well as the frame test, because a point behind the camera can
    // still divide into 0..1.
    return v.z >= nearPlane() && v.z <= farPlane() && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

KD_COMPONENT(Camera) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("backgroundColor", &Camera::backgroundColor);
    t.field("clearFlags", &Camera::clearFlags);
    t.field("depth", &Camera::depth);
    t.field("rect", &Camera::rect);
    t.field("targetTexture", &Camera::targetTexture);
    t.field("targetWidth", &Camera::targetWidth);
    t.field("targetHeight", &Camera::targetHeight);
    t.field("cullingMask", &Camera::cullingMask);
    t.field("mirrorImage", &Camera::mirrorImage);
}

}  // namespace kd
