/*
 * Turns a steering input into a front wheel angle. target scales the input by the lock from lockAt
 * and lets the assist pull it towards the drift; rateLimit then limits the change per step.
 * Nothing is stored, so the caller keeps the current angle.
 */
#include "platform/physics/SteeringAid.h"

#include <algorithm>
#include <cmath>

namespace kd {

float SteeringAid::lockAt(float speed, bool limitOn) const {
    if (!limitOn) return params.lock;
    // The floor avoids 0 / 0 at rest. With the defaults, 45 m/s gives 15 / 60 = 0.25, so 8.75°.
    float ls = std::max(params.limitSpeed, 1e-3f);
    float share = std::clamp(ls / (ls + std::fabs(speed)), params.limitMin, 1.0f);
    return params.lock * share;
}

float SteeringAid::target(float input, float forwardSpeed, float frontDrift, bool limitOn,
                          bool assistOn) const {
    float in = std::clamp(input, -1.0f, 1.0f);
    float lock = lockAt(forwardSpeed, limitOn);
    float angle = in * lock;
    if (assistOn && forwardSpeed > 0 && params.assistSpeed > 0) {
        float drift = std::clamp(frontDrift, -params.lock, params.lock);
        // Input 0 with a drift of 20° gives 12°; at 5 m/s half of it is blended in, 6°.
        float best = std::clamp(angle, drift - params.slipAnglePeak, drift + params.slipAnglePeak);
        float blend = std::clamp(forwardSpeed / params.assistSpeed, 0.0f, 1.0f);
        angle += (best - angle) * blend;
        // The assist may pass the speed-reduced lock, but not the full one.
        angle = std::clamp(angle, -params.lock, params.lock);
    }
    return angle;
}

float SteeringAid::rateLimit(float current, float target, float dt) const {
    float step = params.rate * dt;
    return current + std::clamp(target - current, -step, step);
}

}  // namespace kd
