#pragma once
// The vehicle camera: a camera (this component goes on the camera's object) that films a vehicle
// in one of its modes, in order: 0 attached to a point of the vehicle (CameraAttachMode),
// 1 smooth follow (CameraSmoothFollow), then the modes the game adds with `addMode` (before the
// first scene), in the order added. `NextMode` steps through them and wraps to the first.
//
// When it becomes active it finds its target (`target`, else the scene's first vehicle) and the
// target's VehicleViewConfig, which every mode gets; the current mode is then enabled and reset.
// Every frame, after all other per-frame updates, it works out the target offset (the target's
// centre of mass in world axes, or zero without a rigid body), switches modes when `mode`
// changed (the old one disabled, the new one enabled and reset) and updates the current mode.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/VehicleCameraMode.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {

class GameObject;

class VehicleCameraController : public Component {
public:
    using ModeFactory = std::function<std::unique_ptr<VehicleCameraMode>()>;

    Ref<GameObject> target;  ///< what is filmed; empty: the scene's first VehicleController's object
    int mode = 1;            ///< index of the current mode; out of range counts as 0

    /// Adds a mode after the built-in ones to every controller made from now on. Returns its
    /// index, or -1 (and a warning) for a name already added.
    static int addMode(const std::string& name, ModeFactory make);
    /// Names of every mode a new controller has, in order.
    static std::vector<std::string> modeNames();

    VehicleCameraController();
    ~VehicleCameraController() override;

    int modeCount() const { return static_cast<int>(modes_.size()); }
    VehicleCameraMode* modeAt(int index) const;
    /// The mode in use now (after the last frame's switch), or null before the first frame.
    int activeMode() const { return active_; }
    /// The target offset of the last frame (m, world axes).
    Vec3 targetOffset() const { return offset_; }

    /// Steps `mode` to the next one, wrapping to the first; takes effect in the next frame.
    void NextMode();

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    const Transform* targetTransform() const;
    Vec3 computeOffset() const;
    int clampedMode() const;

    std::vector<std::unique_ptr<VehicleCameraMode>> modes_;
    int active_ = -1;
    Vec3 offset_{};
};

}  // namespace kd
