/*
 * Sets the suspension travel of a wheel pair and gives a replacement value when front and rear
 * differ too much.
 */
#include "garage/SuspensionTravel.h"

namespace SuspensionTravel {

void set(std::vector<kd::Ref<kd::WheelCollider>>& wheels, std::size_t a, std::size_t b, float v) {
    for (std::size_t w : {a, b})
        if (w < wheels.size() && wheels[w]) wheels[w]->suspensionDistance = v;
}

std::optional<float> rearAfterFront(float front, float rear) {
    // Front 0.06 with rear 0.19 gives 0.18; front 0.1 with rear 0.19 changes nothing.
    if ((front <= 0.065f && rear >= 0.185f) || (front >= 0.245f && rear <= 0.185f)) return 0.18f;
    return std::nullopt;
}

std::optional<float> frontAfterRear(float front, float rear) {
    if (front <= 0.135f && rear >= 0.23f) return 0.13f;
    if (front >= 0.065f && rear <= 0.065f) return 0.07f;
    return std::nullopt;
}

}  // namespace SuspensionTravel
