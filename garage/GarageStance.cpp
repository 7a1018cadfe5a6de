#include "garage/GarageStance.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/physics/WheelCollider.h"

namespace {

// Points and directions between the world and the frame the body is placed in (its parent's).
kd::Vec3 toFrame(const kd::GameObject* frame, kd::Vec3 world) {
    return frame ? frame->transform().inverseTransformPoint(world) : world;
}
kd::Vec3 fromFrameDir(const kd::GameObject* frame, kd::Vec3 d) {
    return frame ? frame->transform().rotation() * d : d;
}

float travelOf(const kd::WheelCollider& w) {
    return kd::math::clamp01(w.targetPosition) * std::max(0.0f, w.suspensionDistance);
}

}  // namespace

void GarageStance::start() { Apply(); }

void GarageStance::update() {
    if (!captured()) capture();
    signature(now_);
    if (now_ == last_) return;
    Apply();
}

bool GarageStance::captured() const {
    if (body_ != body || wheels_.size() != wheels.size()) return false;
    for (std::size_t i = 0; i < wheels.size(); ++i)
        if (wheels_[i].collider != wheels[i] || (wheels[i] && wheels_[i].visual != wheels[i]->visualObject()))
            return false;
    return true;
}

void GarageStance::capture() {
    // A body or wheel given anew is taken as authored where it is; one placed before keeps the
    // authored pose recorded then (an old body keeps the pose it has).
    if (body_ != body) {
        body_ = body;
        if (body) {
            bodyBasePos_ = body->transform().localPosition();
            bodyBaseRot_ = body->transform().localRotation();
        }
    }
    const kd::GameObject* frame = body ? body->transform().parent() : nullptr;
    // A place on the body as it stood authored, in its parent's frame.
    auto authored = [&](kd::Vec3 world) {
        if (!body) return world;
        const kd::Transform& bt = body->transform();
        return bodyBasePos_ + bodyBaseRot_ * kd::Vec3::scale(bt.localScale(), bt.inverseTransformPoint(world));
    };
    // Keep what was recorded for a wheel that stays, so its authored place is not lost.
    std::vector<Wheel> next;
    for (const kd::Ref<kd::WheelCollider>& ref : wheels) {
        Wheel w;
        w.collider = ref;
        if (kd::WheelCollider* wc = ref.get()) {
            kd::GameObject* vis = wc->visualObject();
            auto old = std::find_if(wheels_.begin(), wheels_.end(), [&](const Wheel& o) {
                return o.collider == ref && o.visual == vis;
            });
            if (old != wheels_.end()) {
                w = *old;
            } else {
                w.visual = vis;
                if (vis) w.visualBase = vis->transform().localPosition();
                w.underBody = body && wc->transform().isChildOf(*body);
                w.hardPoint = w.underBody ? authored(wc->transform().position())
                                          : toFrame(frame, wc->transform().position());
            }
        }
        next.push_back(w);
    }
    wheels_ = std::move(next);
    last_.clear();
}

void GarageStance::signature(std::vector<float>& s) const {
    s.clear();
    s.push_back(body ? 1.0f : 0.0f);
    for (const kd::Ref<kd::WheelCollider>& ref : wheels) {
        const kd::WheelCollider* w = ref.get();
        if (!w) {
            s.push_back(-1);
            continue;
        }
        kd::Quat q = w->transform().localRotation();
        s.insert(s.end(), {w->targetPosition, w->suspensionDistance, q.x, q.y, q.z, q.w});
    }
}

void GarageStance::Apply() {
    if (!captured()) capture();
    signature(last_);

    // Travel per axle, and the axles' middles in the body's parent frame.
    float travel[2] = {0, 0};
    kd::Vec3 middle[2] = {{}, {}};
    int count[2] = {0, 0};
    for (std::size_t i = 0; i < wheels_.size() && i < 4; ++i) {
        const kd::WheelCollider* wc = wheels_[i].collider.get();
        if (!wc) continue;
        int axle = i < 2 ? 0 : 1;
        travel[axle] += travelOf(*wc);
        middle[axle] += wheels_[i].hardPoint;
        ++count[axle];
    }
    for (int a = 0; a < 2; ++a)
        if (count[a] > 0) travel[a] /= static_cast<float>(count[a]), middle[a] = middle[a] / static_cast<float>(count[a]);
    // A car with one axle only (or none) is lifted evenly.
    if (count[0] == 0) travel[0] = travel[1], middle[0] = middle[1];
    if (count[1] == 0) travel[1] = travel[0], middle[1] = middle[0];
    frontTravel = travel[0];
    rearTravel = travel[1];

    const kd::Vec3 up = kd::Vec3::up();
    kd::Vec3 along = middle[0] - middle[1];
    along.y = 0;
    const float wheelbase = along.length();
    float angle = 0;  // radians, nose up
    kd::Vec3 right = kd::Vec3::right();
    if (wheelbase > 0.05f) {
        angle = std::atan((travel[0] - travel[1]) / wheelbase);
        right = kd::Vec3::cross(up, along / wheelbase);
    }
    pitch = angle * kd::kRad2Deg;
    const kd::Quat tilt = kd::Quat::angleAxis(-pitch, right);  // a positive turn about right dips the nose
    const kd::Vec3 pivot = (middle[0] + middle[1]) * 0.5f;
    const float lift = (travel[0] + travel[1]) * 0.5f;
    auto carried = [&](kd::Vec3 p) { return pivot + tilt * (p - pivot) + up * lift; };

    kd::GameObject* b = body_.get();
    const kd::GameObject* frame = b ? b->transform().parent() : nullptr;
    if (b) {
        b->transform().setLocalPosition(carried(bodyBasePos_));
        b->transform().setLocalRotation(tilt * bodyBaseRot_);
    }

    // Each wheel hangs its travel below its hard point, where the body carries that now.
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        const Wheel& w = wheels_[i];
        const kd::WheelCollider* wc = w.collider.get();
        kd::GameObject* vis = w.visual.get();
        if (!wc || !vis || vis == &wc->gameObject()) continue;
        vis->transform().setLocalPosition(w.visualBase);
        kd::Vec3 at = vis->transform().position();
        if (b && !w.underBody) at += fromFrameDir(frame, carried(w.hardPoint) - w.hardPoint);
        at -= fromFrameDir(frame, up) * travelOf(*wc);
        vis->transform().setPosition(at);
    }
}

KD_COMPONENT(GarageStance) {
    t.field("wheels", &GarageStance::wheels);
    t.field("body", &GarageStance::body);
    t.field("frontTravel", &GarageStance::frontTravel);
    t.field("rearTravel", &GarageStance::rearTravel);
    t.field("pitch", &GarageStance::pitch);
    t.handler("Apply", &GarageStance::Apply);
}
