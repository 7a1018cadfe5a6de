#pragma once
// Bullet's own ray-cast vehicle on a physics world, for benchmarks only: it drives the same course
// as our car so our step cost can be given as a ratio to it. The game never uses it.

#include <memory>

#include "platform/core/Math.h"

namespace kd {

class PhysicsWorld;

class VehicleReference {
public:
    /// A 1,200 kg saloon with the same box, wheels and springs as ours, its box centre at
    /// `position`.
    VehicleReference(PhysicsWorld& world, Vec3 position);
    ~VehicleReference();
    VehicleReference(const VehicleReference&) = delete;
    VehicleReference& operator=(const VehicleReference&) = delete;

    /// Inputs for the next step: steer −1..1 (right positive), throttle −1..1.
    void drive(float steer, float throttle);
    Vec3 position() const;
    Vec3 forward() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kd
