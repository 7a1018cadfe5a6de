/*
 * Keeps one shared list of mode factories, from which each controller builds its own set of modes,
 * so an index means the same mode in both. The public `mode` is only a request: `lateUpdate`
 * compares it with `active_`, the mode really running, and does the switch there. Enabling and
 * switching both follow the order enable, reset, update, with the offset worked out first because
 * reset and update take it.
 */
#include "platform/physics/VehicleCameraController.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/core/Log.h"
#include "platform/physics/CameraAttachMode.h"
#include "platform/physics/CameraSmoothFollow.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/VehicleViewConfig.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {
namespace {

struct NamedFactory {
    std::string name;
    VehicleCameraController::ModeFactory make;
};

std::vector<NamedFactory>& factories() {
    // Built on first use, so `addMode` finds the two built-in modes already at 0 and 1 however
    // early it is called; the first added mode gets index 2.
    static std::vector<NamedFactory> list = {
        {"attach", [] { return std::make_unique<CameraAttachMode>(); }},
        {"smoothFollow", [] { return std::make_unique<CameraSmoothFollow>(); }},
    };
    return list;
}

}  // namespace

int VehicleCameraController::addMode(const std::string& name, ModeFactory make) {
    for (const NamedFactory& f : factories())
        if (f.name == name) {
            Log::warning("VehicleCameraController: the camera mode \"" + name + "\" was added twice; the first stays");
            return -1;
        }
    factories().push_back({name, std::move(make)});
    return static_cast<int>(factories().size()) - 1;
}

std::vector<std::string> VehicleCameraController::modeNames() {
    std::vector<std::string> out;
    for (const NamedFactory& f : factories()) out.push_back(f.name);
    return out;
}

VehicleCameraController::VehicleCameraController() {
    // The factories run once, here; a mode added later does not reach this controller.
    for (const NamedFactory& f : factories()) modes_.push_back(f.make());
}

VehicleCameraController::~VehicleCameraController() = default;

// Null for an index out of range, including the -1 that `active_` holds while disabled, so callers
// test the result instead of the index.
VehicleCameraMode* VehicleCameraController::modeAt(int index) const {
    return index >= 0 && index < modeCount() ? modes_[static_cast<std::size_t>(index)].get() : nullptr;
}

int VehicleCameraController::clampedMode() const { return mode >= 0 && mode < modeCount() ? mode : 0; }

// With two modes, 1 goes to 0; an out-of-range 7 counts as 0 and goes to 1. The empty case is
// split off because a remainder by zero is undefined.
void VehicleCameraController::NextMode() { mode = modeCount() > 0 ? (clampedMode() + 1) % modeCount() : 0; }

const Transform* VehicleCameraController::targetTransform() const {
    const GameObject* t = target.get();
    return t ? &t->transform() : nullptr;
}

Vec3 VehicleCameraController::computeOffset() const {
    const GameObject* t = target.get();
    if (!t) return {};
    const Rigidbody* rb = t->getComponent<Rigidbody>();
    // Rotation alone turns the local centre of mass into world axes: {0, -0.25, 0} stays as it is
    // on a level car and tips sideways with a rolled one.
    return rb ? t->transform().rotation() * rb->centerOfMass : Vec3{};
}

void VehicleCameraController::onEnable() {
    // The vehicle found is stored in `target`, so later enables keep it while it exists.
    if (!target)
        if (VehicleController* v = Engine::current().scene().findObjectOfType<VehicleController>())
            target = &v->gameObject();
    if (const GameObject* t = target.get())
        if (const VehicleViewConfig* config = t->getComponent<VehicleViewConfig>())
            for (auto& m : modes_) m->setViewConfig(*config);
    active_ = clampedMode();
    offset_ = computeOffset();
    if (VehicleCameraMode* m = modeAt(active_)) {
        m->onEnable(transform());
        m->reset(transform(), targetTransform(), offset_);
    }
}

void VehicleCameraController::onDisable() {
    if (VehicleCameraMode* m = modeAt(active_)) m->onDisable(transform());
    active_ = -1;
}

void VehicleCameraController::lateUpdate() {
    offset_ = computeOffset();
    const int wanted = clampedMode();
    // Compares the clamped index, so changing `mode` from 0 to another out-of-range value does not
    // restart mode 0.
    if (wanted != active_) {
        if (VehicleCameraMode* old = modeAt(active_)) old->onDisable(transform());
        active_ = wanted;
        if (VehicleCameraMode* m = modeAt(active_)) {
            m->onEnable(transform());
            m->reset(transform(), targetTransform(), offset_);
        }
    }
    // Runs in the switching frame too, right after the reset. The target may be null here, and
    // each mode has to cope with that.
    if (VehicleCameraMode* m = modeAt(active_)) m->update(transform(), targetTransform(), offset_, Time::deltaTime());
}

KD_COMPONENT(VehicleCameraController) {
    t.field("target", &VehicleCameraController::target);
    t.field("mode", &VehicleCameraController::mode);
    t.handler("NextMode", &VehicleCameraController::NextMode);
}

}  // namespace kd
