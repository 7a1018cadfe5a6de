#include "garage/GarageCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Ease.h"
#include "platform/core/Engine.h"
#include "platform/scene/Scene.h"

#include "platform/ui/DragArea.h"
#include "platform/scene/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

namespace {

float clampPitch(float p) { return kd::math::clamp(p, GarageCamera::kMinPitch, GarageCamera::kMaxPitch); }

// The share of the way to the goal covered in `dt` seconds at `rate` per second.
float approach(float rate, float dt) { return rate > 0 ? 1.0f - std::exp(-rate * dt) : 1.0f; }

// The curve of a framing move: it leaves and arrives gently.
constexpr kd::Ease kMoveEase = kd::Ease::EaseInOutCubic;
constexpr float kMaxMoveTime = 0.6f;  // seconds

}  // namespace

// ---- the framing table -----------------------------------------------------------------------

const std::vector<GarageFraming>& GarageCamera::framings() {
    // Yaw 0 looks along the car from behind it, 180 from in front, 270 from its right-hand side.
    // The car's axes: wheels at x ±0.78, z ±1.35, y -0.3; the bumpers' faces at z ±2.1.
    // clang-format off
    static const std::vector<GarageFraming> rows = {
        {"Renk_btn",        130, 12, 8.7f, {0, -0.1f, 0}},        // the whole car
        {"Cam_btn",         150, 10, 7.1f, {0, 0.35f, 0.2f}},     // the glass, front three-quarter
        {"Cover_btn",       270,  8, 8.3f, {0, -0.05f, 0}},       // the flank, where a wrap shows most
        {"Decal_btn",       270,  6, 7.6f, {0, -0.05f, 0}},
        {"Neon_btn",        120,  3, 8.5f, {0, -0.45f, 0}},       // low, under the sills
        {"Jant_btn",        258,  4, 3.2f, {0.78f, -0.3f, 1.35f}},  // front right wheel, close
        {"Camber_btn",      200,  4, 4.0f, {0.6f, -0.3f, 1.35f}},   // the front wheel's lean, from ahead
        {"Suspansiyon_btn", 272,  3, 7.3f, {0, -0.3f, 0}},        // the ride height, side on
        {"Spoyler_btn",      20, 26, 6.4f, {0, 0.4f, -1.8f}},     // rear, from above
        {"Egzoz_btn",       335,  6, 5.2f, {0.3f, -0.35f, -1.9f}},  // rear, low
        {"TamponArka_btn",   10,  8, 6.1f, {0, -0.25f, -1.9f}},
        {"Detail_btn",       15, 12, 6.6f, {0, 0, -1.5f}},
        {"Plaka_btn",         0,  6, 4.5f, {0, -0.2f, -2.0f}},    // the rear plate
        {"CamArka_btn",       0, 14, 5.0f, {0, 0.4f, -0.9f}},     // the rear window's text
        {"TamponOn_btn",    195,  8, 6.1f, {0, -0.25f, 1.9f}},
        {"Detailon_btn",    165, 12, 6.6f, {0, 0, 1.5f}},
        {"Guard_btn",       185,  8, 6.4f, {0, -0.1f, 2.0f}},
        {"Far_btn",         200,  6, 5.7f, {0, -0.05f, 1.9f}},    // the head lights
        {"Sis_btn",         160,  3, 5.2f, {0, -0.35f, 1.9f}},    // the fog lights, low
        {"Hood_btn",        180, 30, 6.6f, {0, 0.2f, 1.1f}},      // the bonnet from above
        {"CamOn_btn",       180, 16, 4.6f, {0, 0.4f, 0.6f}},      // the windscreen's text
        {"Driver_btn",      200, 24, 4.8f, {-0.3f, 0.5f, 0.1f}},     // through the windscreen
        {"Roof_btn",        240, 32, 7.3f, {0, 0.55f, -0.2f}},
        {"Anten_btn",       300, 20, 6.1f, {0, 0.6f, -0.6f}},
        {"Flag_btn",        250, 14, 6.8f, {0, 0.55f, -0.8f}},
        {"TamponYan_btn",   275,  4, 7.3f, {0, -0.3f, 0}},        // the sill, side on
        {"CamurlukL_btn",    60,  6, 5.4f, {-0.75f, -0.35f, -1.0f}},  // the left rear flap
        {"Horn_btn",        210, 14, 7.6f, {0, 0, 0.8f}},
        {"Engine_btn",      210, 14, 7.6f, {0, 0, 0.8f}},
    };
    // clang-format on
    return rows;
}

const GarageFraming* GarageCamera::framingOf(const std::string& panel) {
    for (const GarageFraming& f : framings())
        if (panel == f.panel) return &f;
    return nullptr;
}

void GarageCamera::frameInScene(const std::string& panel) {
    kd::Engine* e = kd::Engine::currentOrNull();
    if (!e) return;
    if (GarageCamera* c = e->scene().findObjectOfType<GarageCamera>()) c->frame(panel);
}

void GarageCamera::frame(const std::string& panel) {
    const std::string next = framingOf(panel) ? panel : std::string();
    if (next == framed_) return;
    // The move starts from wherever the view is now, even half way through another move.
    fromYaw_ = shownYaw_;
    fromPitch_ = shownPitch_;
    fromDistance_ = shownDistance_;
    fromLook_ = lookPoint();
    fromTilt_ = shownTilt_;
    framed_ = next;
    dragYaw_ = dragPitch_ = 0;
    moveFor_ = 0;
    idleFor_ = 0;
    idleRate_ = 0;
}

float GarageCamera::carHeading() const {
    if (!target) return 0;
    const kd::Vec3 f = target->transform().forward();
    return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
}

void GarageCamera::framedGoal(float& y, float& p, float& d, kd::Vec3& look) const {
    const GarageFraming* f = framingOf(framed_);
    if (!f || !target) {
        y = yaw;
        p = pitch;
        d = distance;
        look = lookPoint();
        return;
    }
    y = kd::math::wrapDegrees(carHeading() + f->yaw + dragYaw_);
    p = clampPitch(f->pitch + dragPitch_);
    d = f->distance;
    const kd::Transform& t = target->transform();
    look = t.position() + t.rotation() * f->look;
}

kd::Vec3 GarageCamera::lookPoint() const {
    if (!framed_.empty() || moving()) return shownLook_;
    if (!target) return transform().position();
    return target->transform().position() + kd::Vec3::up() * height;
}

// ---- the orbit ---------------------------------------------------------------------------------

void GarageCamera::start() {
    yaw = kd::math::wrapDegrees(yaw);
    pitch = clampPitch(pitch);
    shownYaw_ = yaw;
    shownPitch_ = pitch;
    shownDistance_ = distance;
    if (target) shownLook_ = target->transform().position() + kd::Vec3::up() * height;
    hookPad();
    place();
}

void GarageCamera::hookPad() {
    // Runs at start and in each lateUpdate(), so a `pad` swapped later is picked up within a
    // frame.
    if (hooked_ == pad) return;
    if (kd::DragArea* old = hooked_.get()) old->removeListener(listener_);
    hooked_ = pad;
    listener_ = 0;
    if (kd::DragArea* p = pad.get()) {
        // The listener may outlive this component: it checks first.
        kd::Ref<GarageCamera> self = this;
        listener_ = p->addDragListener([self](kd::Vec2 d) {
            if (GarageCamera* c = self.get()) c->Drag(d);
        });
    }
}

void GarageCamera::onDestroy() {
    if (kd::DragArea* p = hooked_.get()) p->removeListener(listener_);
    hooked_.reset();
}

void GarageCamera::Drag(kd::Vec2 pixels) {
    if (!isActiveAndEnabled()) return;
    if (!framed_.empty()) {
        // Looks round the framed part; the free view's angles wait for the panel to close.
        dragYaw_ += pixels.x * sensitivity;
        const float base = framingOf(framed_)->pitch;
        dragPitch_ = clampPitch(base + dragPitch_ - pixels.y * sensitivity) - base;
        return;
    }
    yaw = kd::math::wrapDegrees(yaw + pixels.x * sensitivity);
    pitch = clampPitch(pitch - pixels.y * sensitivity);
    idleFor_ = 0;
    idleRate_ = 0;
}

void GarageCamera::lateUpdate() {
    hookPad();
    const float dt = kd::Time::unscaledDeltaTime();
    float goalYaw = yaw, goalPitch = pitch, goalDistance = distance;
    kd::Vec3 goalLook{};
    if (!framed_.empty()) {
        framedGoal(goalYaw, goalPitch, goalDistance, goalLook);
    } else {
        pitch = clampPitch(pitch);
        if (!moving()) idleFor_ += dt;
        if (idleFor_ >= idleDelay) {
            // Eases into the turn over a second or two rather than starting at full speed.
            idleRate_ += (idleSpin - idleRate_) * approach(1.5f, dt);
            yaw = kd::math::wrapDegrees(yaw + idleRate_ * dt);
        }
        goalYaw = yaw;
        goalPitch = pitch;
        if (target) goalLook = target->transform().position() + kd::Vec3::up() * height;
    }
    const float goalTilt = framed_.empty() ? 0.0f : frameTilt;
    if (moving()) {
        moveFor_ += dt;
        const float span = std::clamp(moveTime, 0.0f, kMaxMoveTime);
        const float t = kd::evaluateEase(kMoveEase, span > 0 ? moveFor_ / span : 1.0f);
        if (moveFor_ >= span) moveFor_ = 1e9f;  // arrived: done moving
        shownYaw_ = kd::math::wrapDegrees(fromYaw_ + kd::math::deltaAngle(fromYaw_, goalYaw) * t);
        shownPitch_ = fromPitch_ + (goalPitch - fromPitch_) * t;
        shownDistance_ = fromDistance_ + (goalDistance - fromDistance_) * t;
        shownLook_ = fromLook_ + (goalLook - fromLook_) * t;
        shownTilt_ = fromTilt_ + (goalTilt - fromTilt_) * t;
    } else {
        const float k = approach(easing, dt);
        shownYaw_ = kd::math::wrapDegrees(shownYaw_ + kd::math::deltaAngle(shownYaw_, goalYaw) * k);
        shownPitch_ += (goalPitch - shownPitch_) * k;
        shownDistance_ = goalDistance;
        shownLook_ = goalLook;
        shownTilt_ = goalTilt;
    }
    place();
}

void GarageCamera::place() {
    if (!target) return;
    const bool free = framed_.empty() && !moving();
    const kd::Vec3 look = lookPoint();
    const float d = free ? distance : shownDistance_;
    const kd::Quat orbit = kd::Quat::euler(shownPitch_, shownYaw_, 0);
    kd::Transform& t = transform();
    // The orbit places the camera; the tilt only turns it, so the look point rises on screen.
    t.setRotation(kd::Quat::euler(shownPitch_ + shownTilt_, shownYaw_, 0));
    t.setPosition(look - orbit * kd::Vec3::forward() * std::max(0.0f, d));
}

KD_COMPONENT(GarageCamera) {
    t.field("target", &GarageCamera::target);
    t.field("pad", &GarageCamera::pad);
    t.field("yaw", &GarageCamera::yaw);
    t.field("pitch", &GarageCamera::pitch);
    t.field("distance", &GarageCamera::distance);
    t.field("height", &GarageCamera::height);
    t.field("sensitivity", &GarageCamera::sensitivity);
    t.field("idleSpin", &GarageCamera::idleSpin);
    t.field("idleDelay", &GarageCamera::idleDelay);
    t.field("easing", &GarageCamera::easing);
    t.field("moveTime", &GarageCamera::moveTime);
    t.field("frameTilt", &GarageCamera::frameTilt);
    t.handler("Frame", &GarageCamera::frame);
    t.handler("Place", &GarageCamera::place);
}
