#pragma once
// The suspension sliders of the garage and of a level's car: the travel of a wheel pair, and the
// rule that keeps front and rear travel from drifting too far apart. A correction sets the other
// slider to a value outside the other rule's conditions, so no correction starts a further one.

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/physics/WheelCollider.h"
#include "platform/scene/Handle.h"

namespace SuspensionTravel {

/// Sets the suspension travel of wheels `a` and `b` (missing wheels are skipped).
void set(std::vector<kd::Ref<kd::WheelCollider>>& wheels, std::size_t a, std::size_t b, float v);
/// After the front slider moved: the value the rear slider takes, or nothing when it stays.
std::optional<float> rearAfterFront(float front, float rear);
/// After the rear slider moved: the value the front slider takes, or nothing when it stays.
std::optional<float> frontAfterRear(float front, float rear);

}  // namespace SuspensionTravel
