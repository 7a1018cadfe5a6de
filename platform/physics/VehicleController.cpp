#include "platform/physics/VehicleController.h"

// Sections: per-wheel state - set-up - pre-step (steer, cast, spring, drive, tyre rows) -
// post-step (wheel spin, read-outs, visuals) - reset - registration.

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/physics/BulletAccess.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/Powertrain.h"
#include "platform/physics/SteeringAid.h"
#include "platform/physics/SurfaceTable.h"
#include "platform/physics/TyreModel.h"
#include "platform/physics/TyreRow.h"
#include "platform/physics/WheelCollider.h"

namespace kd {

namespace {

constexpr float kKmh = 1.0f / 3.6f;
constexpr float kReadoutSmoothing = 0.05f;     // s, time constant of the published slip and load
constexpr float kBumpStopTolerance = 0.002f;   // m the stop lets the travel overrun

// The saloon's hard points relative to its centre of mass: front left, front right, rear left,
// rear right.
constexpr Vec3 kDefaultHardPoints[4] = {
    {-0.78f, -0.05f, 1.35f}, {0.78f, -0.05f, 1.35f}, {-0.78f, -0.05f, -1.35f}, {0.78f, -0.05f, -1.35f}};
constexpr const char* kDefaultWheelNames[4] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};

btRigidBody& fixedBody() { return btTypedConstraint::getFixedBody(); }

// The wheels' own ray: the exact ray-versus-convex test (the default approximate one is off by
// centimetres on large boxes, which reads as a shaking suspension), skipping the car's own
// colliders, triggers and layers the car does not collide with.
struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
    WheelRay(const btVector3& from, const btVector3& to, const GameObject* root, uint32_t layers)
        : ClosestRayResultCallback(from, to), root_(root), layers_(layers) {
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!obj || !obj->hasContactResponse()) return false;
        const ColliderInfo* info = colliderInfo(obj);
        if (!info) return true;
        if (info->isTrigger || !(layers_ & LayerMask::bit(info->layer))) return false;
        const GameObject* o = info->object;
        return !(o && root_ && (o == root_ || o->transform().isChildOf(*root_)));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ColliderInfo* info = colliderInfo(r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (info && info->isTrigger) return m_closestHitFraction;  // a body's trigger child
        hitInfo = info;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const ColliderInfo* hitInfo = nullptr;

private:
    const GameObject* root_;
    uint32_t layers_;
};

}  // namespace

// ---- per-wheel state ----------------------------------------------------------------------------

struct WheelState {
    Ref<WheelCollider> collider;
    btVector3 hardPoint{0, 0, 0};  // in the body's (centre-of-mass) frame
    bool front = false;
    bool driven = false;
    std::unique_ptr<TyreRow> lon, lat, bump;
    bool bumpActive = false;
    bool rowsLive = false;

    // This step's contact.
    bool grounded = false;
    btVector3 point{0, 0, 0}, normal{0, 1, 0};
    btVector3 pushAt{0, 0, 0};  // where the tyre rows act this step
    btVector3 lonAxis{0, 0, 1}, latAxis{1, 0, 0};
    btRigidBody* ground = nullptr;  // dynamic or kinematic body under the wheel, else null
    float length = 0;               // m from the hard point down to the wheel's centre
    float compression = 0;
    float fz = 0;
    float kappa = 0;
    bool sliding = false;   // the tyre slid past its peak in the last step
    bool braked = false;    // this step's longitudinal row is the brake's
    float brakeHold = 0;    // N the brake could hold this step
    const SurfaceInfo* surface = nullptr;
};

struct VehicleController::Impl {
    VehicleController& self;
    PhysicsWorld* world = nullptr;
    int listener = 0;
    Ref<Rigidbody> body;
    btRigidBody* rowsBody = nullptr;  // the Bullet body the rows were made for
    std::vector<WheelState> wheels;
    bool hardPointsReady = false;
    bool limiterEnforce = false;
    GearReadout gearbox;

    explicit Impl(VehicleController& v) : self(v) {}

    void attach();
    void detach();
    void collectWheels();
    void preStep(float dt);
    void postStep(float dt);
    void removeRows();
    void ensureRows(WheelState& w, btRigidBody& chassis, btRigidBody& ground);
    void updateVisual(WheelState& w, float dt);
    TyreModel tyre() const;
    Powertrain powertrain() const;
    SteeringAid steering() const;
    uint32_t castMask() const;
};

// ---- set-up ---------------------------------------------------------------------------------------

VehicleController::VehicleController() : impl_(std::make_unique<Impl>(*this)) {}

VehicleController::~VehicleController() { impl_->detach(); }

void VehicleController::onEnable() { impl_->attach(); }

void VehicleController::onDisable() { impl_->detach(); }

void VehicleController::Impl::attach() {
    if (listener != 0) return;
    Engine* engine = Engine::currentOrNull();
    if (!engine) return;
    body = self.gameObject().getComponent<Rigidbody>();
    if (Rigidbody* rb = body.get()) {
        // A parked car must be able to fall asleep and a coasting one must not: the body's
        // general-purpose thresholds would freeze a car rolling at walking pace.
        if (rb->sleepLinearThreshold == 0.8f) rb->sleepLinearThreshold = 0.05f;
        if (rb->sleepAngularThreshold == 1.0f) rb->sleepAngularThreshold = 0.05f;
        if (rb->ccdMotionThreshold == 0) {
            rb->ccdMotionThreshold = 0.3f;
            rb->ccdSweptSphereRadius = 0.3f;
        }
    }
    collectWheels();
    world = &PhysicsWorld::of(*engine);
    listener = world->addStepListener([this](float dt) { preStep(dt); },
                                      [this](float dt) { postStep(dt); });
    hardPointsReady = false;
}

void VehicleController::Impl::detach() {
    // The world goes with its engine's stepper; one replaced under the car took it along.
    if (!PhysicsWorld::isLive(world)) world = nullptr;
    removeRows();
    for (WheelState& w : wheels) w.lon.reset(), w.lat.reset(), w.bump.reset();
    rowsBody = nullptr;
    // A scene's world outlives the scene's objects (an unloading scene keeps its retired world
    // until they are gone), so the world is still there to forget the listener.
    if (world && listener != 0) world->removeStepListener(listener);
    listener = 0;
    world = nullptr;
}

void VehicleController::Impl::collectWheels() {
    std::vector<WheelCollider*> found;
    for (const Ref<WheelCollider>& r : self.wheels)
        if (r) found.push_back(r.get());
    if (found.empty()) found = self.gameObject().getComponentsInChildren<WheelCollider>(true);
    if (found.empty() && self.gameObject().scene()) {
        Vec3 com = body ? body->centerOfMass : Vec3{};
        for (int i = 0; i < 4; ++i) {
            GameObject* g = self.gameObject().scene()->createObject(kDefaultWheelNames[i], &self.gameObject());
            g->transform().setLocalPosition(kDefaultHardPoints[i] + com);
            found.push_back(g->addComponent<WheelCollider>());
        }
    }
    wheels.clear();
    wheels.resize(found.size());
    const std::string& drive = self.settings.drive;
    for (std::size_t i = 0; i < found.size(); ++i) {
        WheelState& w = wheels[i];
        w.collider = found[i];
        w.front = i < 2;
        w.driven = drive == "all" || (drive == "front" ? w.front : !w.front);
    }
}

TyreModel VehicleController::Impl::tyre() const {
    TyreParams p;
    p.grip = self.settings.tyreGrip;
    p.slipPeak = std::max(self.settings.tyreSlipPeak, 1e-3f);
    p.slipAnglePeak = std::max(self.settings.tyreSlipAnglePeak, 0.1f) * kDeg2Rad;
    p.stickySpeed = self.settings.stickySpeed;
    return TyreModel(p);
}

Powertrain VehicleController::Impl::powertrain() const {
    DriveParams d;
    d.maxForce = self.settings.maxDriveForce;
    d.maxPower = self.settings.maxPower;
    d.reverseScale = self.settings.reverseForceScale;
    d.fade = self.settings.limiterFade;
    return Powertrain(d);
}

SteeringAid VehicleController::Impl::steering() const {
    SteeringParams p;
    p.lock = std::max(self.maxSteerAngle, 0.0f);
    p.rate = self.settings.steerRate * kRad2Deg;
    p.limitSpeed = self.settings.steerLimitSpeed;
    p.limitMin = self.settings.steerLimitMin;
    p.assistSpeed = self.settings.steerAssistSpeed;
    p.slipAnglePeak = self.settings.tyreSlipAnglePeak;
    return SteeringAid(p);
}

uint32_t VehicleController::Impl::castMask() const {
    // The wheels stand on whatever the car's own layer collides with.
    int own = self.gameObject().layer();
    uint32_t mask = 0;
    for (int l = 0; l < 32; ++l)
        if (PhysicsWorld::layersCollide(own, l)) mask |= LayerMask::bit(l);
    return mask;
}

void VehicleController::Impl::removeRows() {
    if (!world) return;
    btDiscreteDynamicsWorld& bw = bulletWorld(*world);
    for (WheelState& w : wheels) {
        if (!w.rowsLive) continue;
        bw.removeConstraint(w.lon.get());
        bw.removeConstraint(w.lat.get());
        if (w.bumpActive) bw.removeConstraint(w.bump.get());
        w.rowsLive = false;
        w.bumpActive = false;
    }
}

void VehicleController::Impl::ensureRows(WheelState& w, btRigidBody& chassis, btRigidBody& ground) {
    if (w.lon && &w.lon->ground() == &ground && rowsBody == &chassis) return;
    w.lon = std::make_unique<TyreRow>(chassis, ground);
    w.lat = std::make_unique<TyreRow>(chassis, ground);
    w.bump = std::make_unique<TyreRow>(chassis, ground);
}

// ---- pre-step -------------------------------------------------------------------------------------

void VehicleController::Impl::preStep(float dt) {
    // Inputs come from controls that may overshoot (tilt steers up to 1.4) or from data: every
    // step sees them in range, also a step that does no driving, so read-outs never show more.
    // A NaN (a broken sensor) reads as released rather than poisoning the body.
    auto inRange = [](float x, float lo, float hi) {
        return std::isnan(x) ? 0.0f : std::clamp(x, lo, hi);
    };
    VehicleController& v = self;
    v.steerInput = inRange(v.steerInput, -1.0f, 1.0f);
    v.throttleInput = inRange(v.throttleInput, -1.0f, 1.0f);
    v.brakeInput = inRange(v.brakeInput, 0.0f, 1.0f);
    v.handbrakeInput = inRange(v.handbrakeInput, 0.0f, 1.0f);
    Rigidbody* rb = body.get();
    btRigidBody* chassis = rb ? bulletBody(*rb) : nullptr;
    if (!chassis || rb->isKinematic || dt <= 0 || wheels.empty()) return;
    if (chassis != rowsBody) {
        for (WheelState& w : wheels) w.lon.reset(), w.lat.reset(), w.bump.reset();
        rowsBody = chassis;
        hardPointsReady = false;
    }
    if (v.steerInput != 0 || v.throttleInput != 0 || v.brakeInput != 0 || v.handbrakeInput != 0)
        chassis->activate();

    const btTransform& T = chassis->getWorldTransform();
    if (!hardPointsReady) {
        // The wheels' objects sit where the scene put them; their place in the body's frame is
        // fixed from now on, whatever the suspension does to the drawn wheels.
        btTransform inv = T.inverse();
        for (WheelState& w : wheels)
            if (w.collider) w.hardPoint = inv * toBt(w.collider->transform().position());
        hardPointsReady = true;
    }
    if (!chassis->isActive()) return;

    const btMatrix3x3& B = T.getBasis();
    const btVector3 right = B.getColumn(0), up = B.getColumn(1), fwd = B.getColumn(2);
    const btVector3 com = T.getOrigin();
    const btVector3 vel = chassis->getLinearVelocity();
    const float fwdSpeed = vel.dot(fwd);
    const btVector3 gravity = toBt(world->gravity());
    const float invMass = chassis->getInvMass();
    const float mass = invMass > 0 ? 1.0f / invMass : 0.0f;

    // -- steering: the front axle's drift angle feeds the assist.
    SteeringAid steer = steering();
    btVector3 frontMid(0, 0, 0);
    int fronts = 0;
    for (WheelState& w : wheels)
        if (w.front) frontMid += w.hardPoint, ++fronts;
    float frontDrift = 0;
    if (fronts > 0) {
        btVector3 vf = chassis->getVelocityInLocalPoint(B * (frontMid / btScalar(fronts)));
        float along = vf.dot(fwd);
        if (along > 0.5f) frontDrift = std::atan2(vf.dot(right), along) * kRad2Deg;
    }
    float target = steer.target(v.steerInput, fwdSpeed, frontDrift, v.steeringLimit, v.steeringAssist);
    v.steerAngle = steer.rateLimit(v.steerAngle, target, dt);
    const float steerRad = v.steerAngle * kDeg2Rad;

    // -- casts and springs.
    const uint32_t mask = castMask();
    float axleWeight[2] = {0.5f, 0.5f};  // share of the weight on the front and rear axle
    {
        float zf = 0, zr = 0;
        int nf = 0, nr = 0;
        for (WheelState& w : wheels) {
            if (w.front) zf += w.hardPoint.z(), ++nf;
            else zr += w.hardPoint.z(), ++nr;
        }
        if (nf > 0 && nr > 0) {
            zf /= nf, zr /= nr;
            float base = zf - zr;
            if (std::fabs(base) > 1e-3f) {
                axleWeight[0] = std::clamp(-zr / base, 0.0f, 1.0f);
                axleWeight[1] = 1.0f - axleWeight[0];
            }
        } else {
            axleWeight[0] = axleWeight[1] = 1.0f;
        }
    }
    int perAxle[2] = {0, 0};
    for (WheelState& w : wheels) ++perAxle[w.front ? 0 : 1];

    const btMatrix3x3& invI = chassis->getInvInertiaTensorWorld();
    const float gravityMag = gravity.length();
    float lambdas[16] = {};
    const std::size_t n = std::min<std::size_t>(wheels.size(), 16);
    for (std::size_t i = 0; i < n; ++i) {
        WheelState& w = wheels[i];
        WheelCollider* wc = w.collider.get();
        w.grounded = false;
        w.ground = nullptr;
        w.surface = nullptr;
        w.fz = 0;
        if (!wc) continue;
        const float travel = std::clamp(wc->suspensionDistance, 0.0f, 2.0f);
        const float radius = std::max(wc->radius, 0.01f);
        const btVector3 hp = T * w.hardPoint;
        // Start above the hard point by the distance the car falls this step, so that a hard
        // landing cannot begin the cast below the road.
        const float vUp = chassis->getVelocityInLocalPoint(hp - com).dot(up);
        const float extra = std::max(0.0f, -vUp * dt);
        const btVector3 start = hp + up * extra;
        const float castLength = extra + travel + radius;
        const btVector3 end = start - up * castLength;
        WheelRay ray(start, end, &self.gameObject(), mask);
        bulletWorld(*world).rayTest(start, end, ray);
        w.length = travel;
        if (!ray.hasHit()) continue;
        btVector3 normal = ray.m_hitNormalWorld;
        if (normal.dot(up) < 0) normal = -normal;
        if (normal.length2() < 1e-8f || normal.normalized().dot(up) < 0.1f) continue;
        w.grounded = true;
        w.point = ray.m_hitPointWorld;
        w.normal = normal.normalized();
        w.length = ray.m_closestHitFraction * castLength - extra - radius;
        w.compression = travel - w.length;  // > travel when the wheel is pushed past the stop
        w.surface = &SurfaceTable::standard().find(ray.hitInfo ? std::string_view(ray.hitInfo->surface) : std::string_view());
        if (btRigidBody* g = const_cast<btRigidBody*>(btRigidBody::upcast(ray.m_collisionObject));
            g && g != chassis && !g->isStaticObject())
            w.ground = g;

        const btVector3 r = w.point - com;
        const btVector3 rn = r.cross(w.normal);
        float A = invMass + rn.dot(invI * rn);
        btVector3 groundVel(0, 0, 0);
        if (w.ground) {
            const btVector3 rg = w.point - w.ground->getCenterOfMassPosition();
            groundVel = w.ground->getVelocityInLocalPoint(rg);
            if (w.ground->getInvMass() > 0) {
                const btVector3 rgn = rg.cross(w.normal);
                A += w.ground->getInvMass() + rgn.dot(w.ground->getInvInertiaTensorWorld() * rgn);
            }
        }
        const btVector3 vPoint = chassis->getVelocityInLocalPoint(r) - groundVel;
        const float vPred = (vPoint + gravity * dt).dot(w.normal);
        const float k = std::max(wc->spring, 1.0f);
        const float c = std::max(wc->damper, 0.0f);
        const int axle = w.front ? 0 : 1;
        const float staticLoad = mass * gravityMag * axleWeight[axle] / std::max(perAxle[axle], 1);
        const float x0 = std::clamp(wc->targetPosition, 0.0f, 1.0f) * travel - staticLoad / k;
        const float h = dt * (dt * k + c);
        lambdas[i] = std::max(0.0f, (dt * k * (std::min(w.compression, travel) - x0) - h * vPred) / (1.0f + h * A));
    }
    // Anti-roll bars: across each axle, the more compressed side pushes up and the other down.
    for (int axle = 0; axle < 2 && n >= 4; ++axle) {
        WheelState& l = wheels[axle * 2];
        WheelState& r = wheels[axle * 2 + 1];
        if (!l.grounded || !r.grounded) continue;
        float k = axle == 0 ? v.settings.antiRollFront : v.settings.antiRollRear;
        float d = k * (l.compression - r.compression) * dt;
        lambdas[axle * 2] = std::max(0.0f, lambdas[axle * 2] + d);
        lambdas[axle * 2 + 1] = std::max(0.0f, lambdas[axle * 2 + 1] - d);
    }

    // -- drive: the limiter and enforceSpeedLimits' engine braking act on the car's speed.
    Powertrain pt = powertrain();
    TyreModel ty = tyre();
    const float fwdLimit = v.activeForwardLimit();
    const float revLimit = v.activeReverseLimit();
    if (limiterEnforce && !(fwdSpeed > fwdLimit || -fwdSpeed > revLimit)) limiterEnforce = false;
    int drivenCount = 0;
    for (WheelState& w : wheels)
        if (w.driven && w.collider) ++drivenCount;
    const float driveTotal = pt.driveForce(v.throttleInput, fwdSpeed) *
                             pt.limiter(v.throttleInput, fwdSpeed, fwdLimit, revLimit);
    float engineBrake = 0;  // N against the motion, shared by the driven wheels
    if (limiterEnforce) engineBrake = v.settings.limiterBrakeForce;

    // Air drag at the centre of mass.
    const float vLen = vel.length();
    if (v.settings.dragArea > 0 && vLen > 0.01f)
        chassis->applyCentralForce(-vel * (v.settings.dragArea * vLen));

    btDiscreteDynamicsWorld& bw = bulletWorld(*world);
    for (std::size_t i = 0; i < n; ++i) {
        WheelState& w = wheels[i];
        WheelCollider* wc = w.collider.get();
        if (!wc) continue;
        const float radius = std::max(wc->radius, 0.01f);
        const float inertia = std::max(wc->inertia, 0.01f);
        float omega = wc->angularVelocity;

        // Drive torque, with traction control and the limiter also watching the wheel's own
        // rolling speed (a wheel in the air must not spin up without end).
        float driveTorque = 0;
        if (w.driven && drivenCount > 0) {
            driveTorque = driveTotal / drivenCount * radius;
            if (driveTorque != 0) {
                driveTorque *= pt.limiter(v.throttleInput, omega * radius, fwdLimit + 2.0f, revLimit + 2.0f);
                if (v.tractionControl) {
                    if (w.kappa * driveTorque > 0) driveTorque *= Powertrain::tractionScale(w.kappa, ty.params.slipPeak);
                    // Never more torque than the tyre can pass on at its peak, so a wheel on a
                    // slippery surface does not flare up before the slip is seen.
                    if (w.grounded) {
                        const float grip = w.surface ? w.surface->grip : 1.0f;
                        const float cap = 1.05f * grip * ty.params.grip * (lambdas[i] / dt) * radius;
                        driveTorque = std::clamp(driveTorque, -cap, cap);
                    }
                }
            }
            if (engineBrake > 0 && omega != 0) {
                float eb = engineBrake / drivenCount * radius;
                float dOmega = std::min(std::fabs(omega), eb * dt / inertia);
                omega -= std::copysign(dOmega, omega);
            }
        }
        // Brakes: the foot brake on every wheel, the handbrake behind.
        const float footTorque = v.brakeInput * (w.front ? v.settings.frontBrakeTorque : v.settings.rearBrakeTorque);
        const float brakeTorque = footTorque + (w.front ? 0.0f : v.handbrakeInput * v.settings.handbrakeTorque);
        // A brake stronger than the drive holds the wheel: the tyre then passes on at most the
        // brake's spare torque. Otherwise the net torque spins the wheel.
        const bool braked = brakeTorque > std::fabs(driveTorque);
        if (!braked) {
            float net = driveTorque;
            if (brakeTorque > 0) net -= std::copysign(brakeTorque, driveTorque);
            omega += net * dt / inertia;
        }

        // Wheel axes on the ground plane.
        if (!w.grounded) {
            if (braked) omega = Powertrain::brake(omega, brakeTorque - std::fabs(driveTorque), inertia, dt).omega;
            wc->locked = braked && omega == 0;
            wc->angularVelocity = omega;
            continue;
        }
        const btVector3 wheelFwd = fwd * std::cos(steerRad * (w.front ? 1.0f : 0.0f)) +
                                   right * std::sin(steerRad * (w.front ? 1.0f : 0.0f));
        btVector3 lat = w.normal.cross(wheelFwd);
        if (lat.length2() < 1e-8f) continue;
        lat.normalize();
        const btVector3 lon = lat.cross(w.normal);
        w.lonAxis = lon;
        w.latAxis = lat;

        const btVector3 r = w.point - com;
        btVector3 groundVel(0, 0, 0);
        if (w.ground) groundVel = w.ground->getVelocityInLocalPoint(w.point - w.ground->getCenterOfMassPosition());
        // The tyre rows push at a point raised from the contact towards the centre of mass: at the
        // contact itself every row also rolls and pitches the body, which the springs then answer,
        // and the solver chases that loop into a jitter at rest.
        const float lift = std::clamp(v.settings.tyreForceLift, 0.0f, 1.0f) * (com - w.point).dot(w.normal);
        const btVector3 pushAt = w.point + w.normal * lift;
        w.pushAt = pushAt;
        const btVector3 vRel = chassis->getVelocityInLocalPoint(pushAt - com) - groundVel;
        const float vLong = vRel.dot(lon), vLat = vRel.dot(lat);
        const float fz = lambdas[i] / dt;
        w.fz = fz;
        const float grip = w.surface ? w.surface->grip : 1.0f;
        const float peak = ty.params.slipPeak;
        // The slip the limits are read at. A tyre that gripped last step can give up to its peak
        // (static friction); one that was already sliding gives its sliding force.
        TyreSlip s = ty.slip(omega * radius, vLong, vLat);
        float kappa = braked ? (vLong >= 0 ? -1.0f : 1.0f) * std::max(1.0f, std::fabs(s.kappa)) : s.kappa;
        if (!w.sliding) kappa = std::clamp(kappa, -peak, peak);
        s.kappa = kappa;
        s.combined = std::sqrt((kappa / peak) * (kappa / peak) +
                               (s.alpha / ty.params.slipAnglePeak) * (s.alpha / ty.params.slipAnglePeak));
        TyreForce f = ty.force(s, fz, grip);
        // Sideways the tyre works at the slip it really ran at after the last solve: this step's
        // torque is about to be passed on and is no slip of the tyre's.
        {
            TyreSlip real = s;
            real.kappa = braked ? kappa : w.kappa;
            real.combined = std::sqrt((real.kappa / peak) * (real.kappa / peak) +
                                      (s.alpha / ty.params.slipAnglePeak) * (s.alpha / ty.params.slipAnglePeak));
            f.lateral = ty.force(real, fz, grip).lateral;
        }
        const float planeSpeed = std::sqrt(vLong * vLong + vLat * vLat);
        const float sticky = ty.sticky(planeSpeed, fz, grip);
        float latLimit = std::max(f.lateral, sticky);
        float lonLimit = f.longitudinal;
        if (braked) lonLimit = std::max(lonLimit, sticky);
        float brakeHold = 0;
        if (braked) {
            brakeHold = (brakeTorque - std::fabs(driveTorque)) / radius + std::fabs(omega) * inertia / (radius * dt);
            // Anti-lock: the foot brake never asks more of a rolling tyre than its peak, so the
            // wheel keeps turning (and steering) at speed. The handbrake is not governed.
            const float handHold = w.front ? 0.0f : v.handbrakeInput * v.settings.handbrakeTorque / radius;
            if (v.brakeAssist && planeSpeed > 2.0f && handHold < lonLimit)
                brakeHold = std::min(brakeHold, std::max(lonLimit * 0.98f, handHold));
            wc->locked = brakeHold > lonLimit || planeSpeed < 0.05f;
        } else {
            wc->locked = false;
        }
        wc->angularVelocity = omega;

        // Spring force, integrated with gravity in the same solve.
        chassis->applyForce(w.normal * fz, r);
        if (w.ground && w.ground->getInvMass() > 0) {
            w.ground->applyForce(-w.normal * fz, w.point - w.ground->getCenterOfMassPosition());
            w.ground->activate();
        }

        btRigidBody& groundBody = w.ground ? *w.ground : fixedBody();
        ensureRows(w, *chassis, groundBody);
        if (braked) {
            // The brake tries to stop the contact; the tyre or the brake gives out first.
            const float hold = std::min(lonLimit, brakeHold) * dt;
            w.lon->set(lon, pushAt, 0, -hold, hold);
            w.brakeHold = brakeHold;
        } else {
            // The wheel is light: through the tyre it can pass on only the momentum it has over
            // the ground (for a driven wheel, its torque's impulse; for a free one, almost
            // nothing), and never more than the tyre's limit.
            const float wheelMass = inertia / (radius * radius);
            const float exchange = wheelMass * (omega * radius - vLong);
            const float lim = std::min(lonLimit * dt, std::fabs(exchange));
            w.lon->set(lon, pushAt, omega * radius, exchange > 0 ? 0.0f : -lim, exchange > 0 ? lim : 0.0f);
        }
        w.braked = braked;
        w.lat->set(lat, pushAt, 0, -latLimit * dt, latLimit * dt);
        bw.addConstraint(w.lon.get(), false);
        bw.addConstraint(w.lat.get(), false);
        w.rowsLive = true;

        // Bump stop: near the end of the travel the wheel pushes the body like a contact, allowing
        // it to close only what is left of the travel during this step.
        const float travel = std::clamp(wc->suspensionDistance, 0.0f, 2.0f);
        const float closing = std::max(0.0f, -vRel.dot(w.normal)) * dt;
        if (w.compression + closing >= travel - kBumpStopTolerance) {
            float gap = travel - w.compression;  // negative once past the stop
            float targetVel = gap >= 0 ? -gap / dt : -gap * 0.5f / dt;
            w.bump->set(w.normal, w.point, targetVel, 0, SIMD_INFINITY);
            bw.addConstraint(w.bump.get(), false);
            w.bumpActive = true;
        }
    }
}

// ---- post-step ------------------------------------------------------------------------------------

void VehicleController::Impl::postStep(float dt) {
    Rigidbody* rb = body.get();
    btRigidBody* chassis = rb ? bulletBody(*rb) : nullptr;
    if (!chassis || chassis != rowsBody || dt <= 0) {
        removeRows();
        return;
    }
    VehicleController& v = self;
    const btTransform& T = chassis->getWorldTransform();
    const btVector3 com = T.getOrigin();
    const btVector3 fwd = T.getBasis().getColumn(2);
    const btVector3 vel = chassis->getLinearVelocity();
    const bool active = chassis->isActive();
    const float blend = dt / (kReadoutSmoothing + dt);
    const float refCrr = SurfaceTable::standard().referenceRollingResistance();
    const TyreModel ty = tyre();

    float drivenSpin = 0;
    int driven = 0;
    for (WheelState& w : wheels) {
        WheelCollider* wc = w.collider.get();
        if (!wc) continue;
        const float radius = std::max(wc->radius, 0.01f);
        const float inertia = std::max(wc->inertia, 0.01f);
        float omega = wc->angularVelocity;
        float slipSpeed = 0;
        if (w.rowsLive && active) {
            btVector3 groundVel(0, 0, 0);
            if (w.ground) groundVel = w.ground->getVelocityInLocalPoint(w.point - w.ground->getCenterOfMassPosition());
            const btVector3 vRel = chassis->getVelocityInLocalPoint(w.pushAt - com) - groundVel;
            const float vLong = vRel.dot(w.lonAxis), vLat = vRel.dot(w.latAxis);
            if (w.braked) {
                // A locked wheel stays still; one the tyre kept turning rolls with the ground.
                omega = wc->locked ? 0.0f : vLong / radius;
            } else {
                // The tyre's push on the car turns the wheel back; it may bring the wheel to the
                // rolling speed but not past it.
                const float rolling = vLong / radius;
                const float before = omega - rolling;
                omega -= w.lon->impulse() * radius / inertia;
                const float after = omega - rolling;
                if (before * after <= 0 || std::fabs(after) > std::fabs(before)) omega = rolling;
            }
            const float dl = omega * radius - vLong;
            // The slip the tyre really runs at after the solve: traction control and the
            // anti-lock act on it next step.
            w.kappa = dl / std::max(std::fabs(vLong), ty.params.longFloor);
            w.sliding = std::fabs(w.kappa) > 1.5f * ty.params.slipPeak ||
                        std::fabs(std::atan2(vLat, std::max(std::fabs(vLong), ty.params.latFloor))) > 1.5f * ty.params.slipAnglePeak;
            wc->longitudinalSlip = w.kappa;
            wc->lateralSlip = std::atan2(vLat, std::max(std::fabs(vLong), ty.params.latFloor)) * kRad2Deg;
            slipSpeed = std::sqrt(dl * dl + vLat * vLat);
            // Rolling resistance slows the wheel; the tyre passes it on to the car next step.
            float crr = std::max(0.0f, v.rollingResistance + ((w.surface ? w.surface->rollingResistance : refCrr) - refCrr));
            if (!w.braked) omega = Powertrain::resist(omega, crr * w.fz * radius, inertia, dt);
        } else if (!active) {
            omega = 0;
        }
        wc->angularVelocity = omega;
        wc->combinedSlip += (slipSpeed - wc->combinedSlip) * (w.grounded ? blend : 1.0f);
        wc->grounded = w.grounded;
        wc->compression = w.grounded ? std::clamp(w.compression, 0.0f, wc->suspensionDistance) : 0.0f;
        wc->suspensionForce += (w.fz - wc->suspensionForce) * blend;
        if (w.grounded) {
            wc->contactPoint = fromBt(w.point);
            wc->contactNormal = fromBt(w.normal);
            wc->surface = w.surface ? w.surface->name : std::string();
            wc->offRoad = w.surface && w.surface->offRoad;
        } else {
            wc->surface.clear();
            wc->offRoad = false;
        }
        wc->steerAngle = w.front ? v.steerAngle : 0.0f;
        if (w.driven) drivenSpin += omega, ++driven;
        updateVisual(w, dt);
    }
    removeRows();

    v.forwardSpeed = vel.dot(fwd);
    v.speed = vel.length();
    float meanSpin = driven > 0 ? drivenSpin / driven : 0.0f;
    const VehicleSettings& s = v.settings;
    v.engineRpm = gearbox.update(meanSpin, v.throttleInput, s.gearRatios, s.finalDrive, s.idleRpm,
                                 s.shiftUpRpm, s.shiftDownRpm);
    v.gear = gearbox.gear;
}

void VehicleController::Impl::updateVisual(WheelState& w, float dt) {
    WheelCollider* wc = w.collider.get();
    GameObject* vis = wc->visualObject();
    if (!vis || vis == &wc->gameObject()) return;
    if (!wc->visualBaseSet_) {
        wc->visualBase_ = vis->transform().localPosition();
        wc->visualBaseRot_ = vis->transform().localRotation();
        wc->visualBaseSet_ = true;
    }
    wc->spinAngle_ = math::wrapDegrees(wc->spinAngle_ + wc->angularVelocity * dt * kRad2Deg);
    // The wheel object may be tilted (camber); the travel and the steering axis are the car's.
    Quat tilt = wc->transform().localRotation();
    Vec3 carUp = tilt.inverse() * Vec3::up();
    float drop = w.grounded ? std::clamp(w.length, 0.0f, wc->suspensionDistance) : wc->suspensionDistance;
    vis->transform().setLocalPosition(wc->visualBase_ - carUp * drop);
    Quat steer = Quat::angleAxis(wc->steerAngle, carUp);
    Quat spin = Quat::angleAxis(wc->spinAngle_, Vec3::right());
    vis->transform().setLocalRotation(steer * spin * wc->visualBaseRot_);
}

// ---- operations -----------------------------------------------------------------------------------

int VehicleController::wheelCount() const { return static_cast<int>(impl_->wheels.size()); }

WheelCollider* VehicleController::wheel(int i) const {
    if (i < 0 || i >= wheelCount()) return nullptr;
    return impl_->wheels[static_cast<std::size_t>(i)].collider.get();
}

bool VehicleController::isDriven(int i) const {
    return i >= 0 && i < wheelCount() && impl_->wheels[static_cast<std::size_t>(i)].driven;
}

int VehicleController::drivenWheelCount() const {
    int c = 0;
    for (const WheelState& w : impl_->wheels)
        if (w.driven && w.collider) ++c;
    return c;
}

float VehicleController::drivenWheelSpin() const {
    float sum = 0;
    int c = 0;
    for (const WheelState& w : impl_->wheels)
        if (w.driven && w.collider) sum += w.collider->angularVelocity, ++c;
    return c > 0 ? sum / c : 0.0f;
}

float VehicleController::activeForwardLimit() const { return std::max(0.0f, maxForwardSpeed) * kKmh; }
float VehicleController::activeReverseLimit() const { return std::max(0.0f, maxReverseSpeed) * kKmh; }

void VehicleController::enforceSpeedLimits() { impl_->limiterEnforce = true; }

// ---- reset ----------------------------------------------------------------------------------------

namespace {
Routine reopenResetLimiter(VehicleController& car) {
    co_await Wait::seconds(1);
    car.resetLimiter = true;
}
}  // namespace

void VehicleController::resetCar() {
    if (!resetLimiter) return;
    resetVehicle();
    resetLimiter = false;
    // Without a running cool-down (an inactive car) the limiter must not stay shut for good.
    if (startRoutine(reopenResetLimiter(*this)) == 0) resetLimiter = true;
}

void VehicleController::resetVehicle() {
    Rigidbody* rb = impl_->body.get();
    if (!rb) rb = gameObject().getComponent<Rigidbody>();
    Transform& t = transform();
    Vec3 f = t.forward();
    Vec3 flat{f.x, 0, f.z};
    if (flat.sqrLength() < 1e-4f) {
        // Standing on its nose or tail: the roof faces the heading it came from.
        Vec3 u = -t.up();
        flat = {u.x, 0, u.z};
    }
    float yaw = flat.sqrLength() > 1e-8f ? std::atan2(flat.x, flat.z) * kRad2Deg : 0.0f;
    Quat rot = Quat::euler(0, yaw, 0);
    Vec3 pos = t.position() + Vec3::up() * settings.resetHeight;
    if (rb) {
        rb->setPose(pos, rot);
        rb->setVelocity({});
        rb->setAngularVelocity({});
        if (btRigidBody* b = bulletBody(*rb)) {
            b->setInterpolationLinearVelocity(btVector3(0, 0, 0));
            b->setInterpolationAngularVelocity(btVector3(0, 0, 0));
            b->clearForces();
            b->activate(true);
        }
    } else {
        t.setPosition(pos);
        t.setRotation(rot);
    }
    for (WheelState& w : impl_->wheels) {
        if (WheelCollider* wc = w.collider.get()) {
            wc->angularVelocity = 0;
            wc->combinedSlip = 0;
        }
        w.kappa = 0;
    }
    steerAngle = 0;
    forwardSpeed = 0;
    speed = 0;
}

// ---- registration ---------------------------------------------------------------------------------

void VehicleSettings::reflect(RecordBuilder<VehicleSettings>& r) {
    r.field("drive", &VehicleSettings::drive);
    r.field("maxDriveForce", &VehicleSettings::maxDriveForce);
    r.field("maxPower", &VehicleSettings::maxPower);
    r.field("reverseForceScale", &VehicleSettings::reverseForceScale);
    r.field("limiterFade", &VehicleSettings::limiterFade);
    r.field("limiterBrakeForce", &VehicleSettings::limiterBrakeForce);
    r.field("dragArea", &VehicleSettings::dragArea);
    r.field("frontBrakeTorque", &VehicleSettings::frontBrakeTorque);
    r.field("rearBrakeTorque", &VehicleSettings::rearBrakeTorque);
    r.field("handbrakeTorque", &VehicleSettings::handbrakeTorque);
    r.field("antiRollFront", &VehicleSettings::antiRollFront);
    r.field("antiRollRear", &VehicleSettings::antiRollRear);
    r.field("steerRate", &VehicleSettings::steerRate);
    r.field("steerLimitSpeed", &VehicleSettings::steerLimitSpeed);
    r.field("steerLimitMin", &VehicleSettings::steerLimitMin);
    r.field("steerAssistSpeed", &VehicleSettings::steerAssistSpeed);
    r.field("tyreGrip", &VehicleSettings::tyreGrip);
    r.field("tyreSlipPeak", &VehicleSettings::tyreSlipPeak);
    r.field("tyreSlipAnglePeak", &VehicleSettings::tyreSlipAnglePeak);
    r.field("stickySpeed", &VehicleSettings::stickySpeed);
    r.field("tyreForceLift", &VehicleSettings::tyreForceLift);
    r.field("finalDrive", &VehicleSettings::finalDrive);
    r.field("gearRatios", &VehicleSettings::gearRatios);
    r.field("idleRpm", &VehicleSettings::idleRpm);
    r.field("shiftUpRpm", &VehicleSettings::shiftUpRpm);
    r.field("shiftDownRpm", &VehicleSettings::shiftDownRpm);
    r.field("resetHeight", &VehicleSettings::resetHeight);
}

KD_COMPONENT(VehicleController) {
    t.field("settings", &VehicleController::settings);
    t.field("wheels", &VehicleController::wheels);
    t.field("steerInput", &VehicleController::steerInput);
    t.field("throttleInput", &VehicleController::throttleInput);
    t.field("brakeInput", &VehicleController::brakeInput);
    t.field("handbrakeInput", &VehicleController::handbrakeInput);
    t.field("maxSteerAngle", &VehicleController::maxSteerAngle);
    t.field("maxForwardSpeed", &VehicleController::maxForwardSpeed);
    t.field("maxReverseSpeed", &VehicleController::maxReverseSpeed);
    t.field("rollingResistance", &VehicleController::rollingResistance);
    t.field("tractionControl", &VehicleController::tractionControl);
    t.field("brakeAssist", &VehicleController::brakeAssist);
    t.field("steeringLimit", &VehicleController::steeringLimit);
    t.field("steeringAssist", &VehicleController::steeringAssist);
    // Read-outs: written every physics step.
    t.field("forwardSpeed", &VehicleController::forwardSpeed);
    t.field("speed", &VehicleController::speed);
    t.field("steerAngle", &VehicleController::steerAngle);
    t.field("gear", &VehicleController::gear);
    t.field("engineRpm", &VehicleController::engineRpm);
    t.field("resetLimiter", &VehicleController::resetLimiter);
    t.handler("enforceSpeedLimits", &VehicleController::enforceSpeedLimits);
    t.handler("ResetVehicle", &VehicleController::resetVehicle);
    t.handler("ResetCar", &VehicleController::resetCar);
}

}  // namespace kd
