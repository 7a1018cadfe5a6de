/*
 * Forwards each call to the clock of the current engine, so an engine must exist first; two of the
 * getters switch to physics time during a fixed step.
 */
#include "platform/core/GameTime.h"

#include "platform/core/Engine.h"

namespace kd {

float Time::deltaTime() {
    const GameTime& t = Engine::current().clock();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::current().clock().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::current().clock().fixedDeltaTime; }
float Time::time() {
    const GameTime& t = Engine::current().clock();
    // Both clocks are kept as doubles and narrowed only on return, so the float loses precision as
    // the run grows longer.
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
double Time::timeAsDouble() { return Engine::current().clock().time; }
float Time::unscaledTime() { return static_cast<float>(Engine::current().clock().unscaledTime); }
float Time::timeScale() { return Engine::current().clock().timeScale; }
void Time::setTimeScale(float s) { Engine::current().clock().timeScale = s < 0 ? 0 : s; }
uint64_t Time::frameCount() { return Engine::current().clock().frameCount; }

}  // namespace kd
