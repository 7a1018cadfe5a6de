/*
 * Turns a pacing component and the idle time into frame limits; a missing or inactive component,
 * or a rate of 0 or less, imposes no limit.
 */
#include "platform/core/FramePacing.h"

#include "platform/scene/TypeRegistry.h"

namespace kd {

int FramePacing::effectiveCap(int cap, double idleSeconds, const FramePacing* pacing) {
    if (!pacing || !pacing->isActiveAndEnabled() || pacing->idleFps <= 0) return cap;
    if (!(idleSeconds >= pacing->idleAfter)) return cap;
    if (cap <= 0) return cap;  // an uncapped run (measuring) stays uncapped
    // The lower of the two wins, so idling never raises the rate: cap 60 with idleFps 30 gives 30,
    // cap 24 stays 24.
    return pacing->idleFps < cap ? pacing->idleFps : cap;
}

int FramePacing::drawRate(double idleSeconds, const FramePacing* pacing) {
    if (!pacing || !pacing->isActiveAndEnabled() || pacing->restFps <= 0) return 0;
    return idleSeconds >= pacing->restAfter ? pacing->restFps : 0;
}

KD_COMPONENT(FramePacing) {
    t.field("idleFps", &FramePacing::idleFps);
    t.field("idleAfter", &FramePacing::idleAfter);
    t.field("restFps", &FramePacing::restFps);
    t.field("restAfter", &FramePacing::restAfter);
}

}  // namespace kd
