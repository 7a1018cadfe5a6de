#include "garage/GarageCamera.h"

#include <cmath>

#include "platform/ui/DragArea.h"
#include "platform/scene/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

namespace {

float clampPitch(float p) { return kd::math::clamp(p, GarageCamera::kMinPitch, GarageCamera::kMaxPitch); }

// The share of the way to the goal covered in `dt` seconds at `rate` per second.
float approach(float rate, float dt) { return rate > 0 ? 1.0f - std::exp(-rate * dt) : 1.0f; }

}  // namespace

void GarageCamera::start() {
    yaw = kd::math::wrapDegrees(yaw);
    pitch = clampPitch(pitch);
    shownYaw_ = yaw;
    shownPitch_ = pitch;
    hookPad();
    place();
}

void GarageCamera::hookPad() {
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
    yaw = kd::math::wrapDegrees(yaw + pixels.x * sensitivity);
    pitch = clampPitch(pitch - pixels.y * sensitivity);
    idleFor_ = 0;
    idleRate_ = 0;
}

void GarageCamera::lateUpdate() {
    hookPad();
    const float dt = kd::Time::unscaledDeltaTime();
    pitch = clampPitch(pitch);
    idleFor_ += dt;
    if (idleFor_ >= idleDelay) {
        // Eases into the turn over a second or two rather than starting at full speed.
        idleRate_ += (idleSpin - idleRate_) * approach(1.5f, dt);
        yaw = kd::math::wrapDegrees(yaw + idleRate_ * dt);
    }
    const float k = approach(easing, dt);
    shownYaw_ = kd::math::wrapDegrees(shownYaw_ + kd::math::deltaAngle(shownYaw_, yaw) * k);
    shownPitch_ += (pitch - shownPitch_) * k;
    place();
}

void GarageCamera::place() {
    if (!target) return;
    const kd::Vec3 look = target->transform().position() + kd::Vec3::up() * height;
    const kd::Quat view = kd::Quat::euler(shownPitch_, shownYaw_, 0);
    kd::Transform& t = transform();
    t.setRotation(view);
    t.setPosition(look - view * kd::Vec3::forward() * std::max(0.0f, distance));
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
    t.handler("Place", &GarageCamera::place);
}
