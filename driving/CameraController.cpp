/*
 * Places the camera rig from the car's position, rotation and velocity. start() looks up
 * references left unset, and lateUpdate() then either copies the interior point's pose or runs the
 * follow path. That path smooths a rotation, derives a position from it, sets the aim, and only
 * then lets obstacles pull the rig in, because that step adjusts the angles already set. Drag is
 * added to the orbit angles last and so shows in the next frame. The smoothed rotation, the orbit
 * angles and the camera's local pose carry over between frames.
 */
#include "driving/CameraController.h"

#include <algorithm>
#include <cmath>

#include "driving/MobileDrag.h"
#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

namespace {

constexpr int kFrontView = 1;
constexpr int kInteriorView = 2;
// Until the game has run this long the view snaps to where it belongs instead of swinging in.
constexpr float kSettleTime = 1;

kd::Vec3 flat(kd::Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

// With rate 5, a 1/60 s frame closes 5/60 = 0.083 of the gap and a 1/30 s frame 1 - 0.917^2 =
// 0.160, the same as two short ones. A rate of 60 or more closes it all in one frame.
float CameraController::rateFactor(float rate, float dt) {
    if (!(rate > 0) || !(dt > 0)) return 0;
    const float perFrame = std::min(rate / 60.0f, 1.0f);
    if (perFrame >= 1) return 1;
    return 1 - std::pow(1 - perFrame, dt * 60.0f);
}

kd::Quat CameraController::nlerp(kd::Quat a, kd::Quat b, float t) {
    t = kd::math::clamp01(t);
    // q and -q are the same rotation: blend towards the nearer one.
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    const float s = dot < 0 ? -1.0f : 1.0f;
    kd::Quat q{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
               a.w + (s * b.w - a.w) * t};
    // A straight blend shortens the quaternion: halfway between rotations 90 degrees apart its
    // length is about 0.92, so it is scaled back to a unit rotation.
    return q.normalized();
}

// The roll opposes the slide: vx = 5, maximum 15 and multiplier 2 give a target of -15, a share of
// 5/50 and so -3 degrees. The multiplier comes after the maximum, so the result can exceed it;
// followView() clamps it for the roll.
float CameraController::tiltAngle(float vx, float maximum, float multiplier) {
    return kd::math::lerp(0, maximum * kd::math::clamp(-vx, -1, 1), kd::math::clamp01(std::fabs(vx) / 50)) * multiplier;
}

float CameraController::closeIn(float speed) { return kd::math::lerp(1, 0.75f, kd::math::clamp01(speed * 1.2f / 100)); }

float CameraController::pitchShare(float speed) { return kd::math::lerp(1, 0.75f, kd::math::clamp01(speed * 3.6f / 100)); }

// The car object comes first, because the interior point and an unset controller are looked up on
// it. References already set are kept, and an assigned playerCar wins over the search by name.
void CameraController::findScenePieces() {
    kd::Scene& scene = kd::Engine::current().scene();
    if (!playerCarTransform) {
        if (playerCar)
            playerCarTransform = &playerCar->gameObject();
        else
            playerCarTransform = scene.find("Car_0");
    }
    kd::GameObject* car = playerCarTransform.get();
    if (!playerCar && car) playerCar = car->getComponent<kd::VehicleController>();
    if (!attachTarget && car) attachTarget = car->transform().find("Interior/View");
}

void CameraController::start() {
    findScenePieces();
    if (!cam) cam = gameObject().getComponentInChildren<kd::Camera>(true);
    if (!m_camera) m_camera = cam;
    if (cam && !pivot) pivot = &cam->gameObject();
    if (!m_drag) m_drag = kd::Engine::current().scene().findObjectOfType<MobileDrag>(true);
    if (playerCar && !playerRigid) playerRigid = playerCar->gameObject().getComponent<kd::Rigidbody>();
    if (!playerRigid && playerCarTransform) playerRigid = playerCarTransform->getComponent<kd::Rigidbody>();
}

int CameraController::view() const {
    const MobileDrag* d = m_drag.get();
    return d ? d->nextCamIndex : 0;
}

void CameraController::lateUpdate() {
    // Cleared first, so the interior view or an early return reports no pull-in.
    pulledIn_ = 0;
    if (!playerCarTransform) return;
    if (view() == kInteriorView)
        interiorView();
    else
        followView(view(), kd::Time::deltaTime());
}

void CameraController::interiorView() {
    kd::GameObject* point = attachTarget.get();
    if (!point) return;
    transform().setPosition(point->transform().position());
    transform().setRotation(point->transform().rotation());
}

void CameraController::followView(int index, float dt) {
    const kd::Transform& T = playerCarTransform->transform();
    const kd::Vec3 carPos = T.position();
    const kd::Vec3 velocity = playerRigid ? playerRigid->velocity() : kd::Vec3{};

    // 1-3: the rotation aimed at, and the smoothed one.
    wantedRotation = T.rotation() * kd::Quat::angleAxis(orbitX, kd::Vec3::up());
    if (index == kFrontView)
        wantedRotation = wantedRotation * kd::Quat::angleAxis(180, kd::Vec3::up());
    else
        wantedRotation = wantedRotation * kd::Quat::angleAxis(orbitY, kd::Vec3::right());
    if (kd::Time::unscaledTime() > kSettleTime)
        currentRotation = nlerp(currentRotation, wantedRotation, rateFactor(TPSRotationDamping, dt));
    else
        currentRotation = wantedRotation;

    // 4: roll from sliding sideways.
    const float vx = T.inverseTransformDirection(velocity).x;
    TPSTiltAngle = tiltAngle(vx, TPSTiltMaximum, TPSTiltMultiplier);

    // 5-6: behind and above, closing in at speed.
    const kd::Quat r = TPSFreeRotation ? transform().rotation() : currentRotation;
    const float s = velocity.length();
    const float k = closeIn(s);
    // At 50 m/s k is 0.85, so the default 6 m and 2 m become 5.1 m and 1.7 m. The height is along
    // the world's up, whatever the car's tilt.
    wantedPosition_ = carPos - (r * kd::Vec3::forward()) * (TPSDistance * k) + kd::Vec3::up() * (TPSHeight * k);
    transform().setPosition(wantedPosition_);

    // 7: the camera leans out with the roll.
    kd::Transform* camT = pivot ? &pivot->transform() : nullptr;
    if (camT) {
        const kd::Vec3 lean{TPSTiltAngle / 10, 0, 0};
        const kd::Vec3 lp = camT->localPosition();
        // This pull and the settling in step 10 balance out: at 60 frames a second they close 0.05
        // and 0.167 of their gaps, so a steady lean ends at a fifth of its value, 0.06 m for a 3
        // degree tilt.
        camT->setLocalPosition(lp + (lean - lp) * rateFactor(3, dt));
    }

    // 8-9: facing the car, pitched down a little less at speed, rolled.
    transform().lookAt(carPos);
    const float p = pitchShare(s);
    const float yaw = transform().eulerAngles().y;
    const float pitch = currentRotation.eulerAngles().x + TPSPitchAngle * p;
    const float roll = TPSYawAngle - kd::math::clamp(TPSTiltAngle, -TPSTiltMaximum, TPSTiltMaximum);
    transform().setEulerAngles({pitch, yaw, roll});

    // 10: the camera settles back onto the rig.
    if (camT) {
        const float f = rateFactor(10, dt);
        camT->setLocalPosition(camT->localPosition() * (1 - f));
        camT->setLocalRotation(nlerp(camT->localRotation(), kd::Quat::identity(), f));
    }

    // 11-12.
    if (playerCar) avoidObstacles(carPos);
    applyOrbit();
}

void CameraController::avoidObstacles(kd::Vec3 carPosition) {
    const kd::Vec3 rigPos = transform().position();
    const uint32_t mask = static_cast<uint32_t>(collisionMask);
    const kd::GameObject* carRoot = &playerCar->gameObject().transform().root();
    // Without a camera there is no near plane to size a sphere by, so a plain ray decides, with no
    // rise, and pulledIn_ stays 0.
    if (!m_camera) {
        transform().setPosition(kd::Physics::rayCast(carPosition, rigPos, mask, carRoot).point);
        return;
    }
    const kd::Vec3 o = carPosition + upVector;
    const kd::Vec3 d = rigPos - carPosition;
    const float len = d.length();
    if (len < 1e-4f) return;
    const kd::Vec3 dir = d * (1 / len);
    const float nearPlane = m_camera->nearPlane();
    // For a near plane of 0.3 m and a 60 degree field of view: 0.3 * 0.577 + 0.1 = 0.273 m.
    const float radius = nearPlane * std::tan(m_camera->fieldOfView * 0.5f * kd::kDeg2Rad) + 0.1f;
    const float reach = std::max(len - nearPlane, 0.0f);
    const float h = kd::Physics::sphereCast(o, dir, radius, reach, mask, carRoot);
    kd::Vec3 at = o + dir * h;
    pulledIn_ = reach - h;
    if (pulledIn_ > 0.01f && obstacleLift > 0) {
        // Rise over what pulled the view in, as far as the space above allows, and tip down
        // by the angle that keeps the car where it was on the screen.
        const float want = std::min(pulledIn_ * obstacleLift, maxObstacleLift);
        const float rise = kd::Physics::sphereCast(at, kd::Vec3::up(), radius, want, mask, carRoot);
        if (rise > 0.01f) {
            auto downAngle = [&](kd::Vec3 eye) {
                const kd::Vec3 toCar = carPosition - eye;
                return std::atan2(-toCar.y, std::max(flat(toCar).length(), 1e-3f)) * kd::kRad2Deg;
            };
            const float before = downAngle(at);
            at = at + kd::Vec3::up() * rise;
            // From 4 m away and 2 m up, rising 1 m turns 26.6 degrees down into 36.9, so 10.3 are
            // added to the pitch.
            const float tip = downAngle(at) - before;
            kd::Vec3 e = transform().eulerAngles();
            transform().setEulerAngles({e.x + tip, e.y, e.z});
        }
    }
    transform().setPosition(at);
}

void CameraController::applyOrbit() {
    orbitY = kd::math::clamp(orbitY, minOrbitY, maxOrbitY);
    if (const MobileDrag* d = m_drag.get()) {
        orbitX += d->orbitX * orbitXSpeed * 0.02f;
        orbitY -= d->orbitY * orbitYSpeed * 0.02f;
    }
}

// currentRotation is left alone, so once the settle time is over the rig swings back through the
// usual smoothing.
void CameraController::Reset() {
    TPSTiltAngle = 0;
    if (kd::GameObject* p = pivot.get()) {
        p->transform().setLocalPosition({});
        p->transform().setLocalRotation(kd::Quat::identity());
    }
    orbitX = 0;
    orbitY = 0;
    // Every camera of the engine draws in perspective: nothing to switch back.
    transform().setParent(nullptr);
}

// currentRotation and wantedRotation are not listed: the follow path derives them from the car.
KD_COMPONENT(CameraController) {
    t.field("attachTarget", &CameraController::attachTarget);
    t.field("playerCar", &CameraController::playerCar);
    t.field("playerRigid", &CameraController::playerRigid);
    t.field("cam", &CameraController::cam);
    t.field("pivot", &CameraController::pivot);
    t.field("collisionMask", &CameraController::collisionMask);
    t.field("orbitX", &CameraController::orbitX);
    t.field("orbitY", &CameraController::orbitY);
    t.field("minOrbitY", &CameraController::minOrbitY);
    t.field("maxOrbitY", &CameraController::maxOrbitY);
    t.field("orbitXSpeed", &CameraController::orbitXSpeed);
    t.field("orbitYSpeed", &CameraController::orbitYSpeed);
    t.field("TPSTiltAngle", &CameraController::TPSTiltAngle);
    t.field("TPSDistance", &CameraController::TPSDistance);
    t.field("TPSHeight", &CameraController::TPSHeight);
    t.field("TPSRotationDamping", &CameraController::TPSRotationDamping);
    t.field("TPSTiltMaximum", &CameraController::TPSTiltMaximum);
    t.field("TPSTiltMultiplier", &CameraController::TPSTiltMultiplier);
    t.field("TPSYawAngle", &CameraController::TPSYawAngle);
    t.field("TPSPitchAngle", &CameraController::TPSPitchAngle);
    t.field("TPSFreeRotation", &CameraController::TPSFreeRotation);
    t.field("m_camera", &CameraController::m_camera);
    t.field("m_drag", &CameraController::m_drag);
    t.field("upVector", &CameraController::upVector);
    t.field("playerCarTransform", &CameraController::playerCarTransform);
    t.field("obstacleLift", &CameraController::obstacleLift);
    t.field("maxObstacleLift", &CameraController::maxObstacleLift);
    t.handler("Reset", &CameraController::Reset);
}
