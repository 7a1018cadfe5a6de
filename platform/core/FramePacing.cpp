#include "platform/core/FramePacing.h"

#include "platform/scene/TypeRegistry.h"

namespace kd {

int FramePacing::effectiveCap(int cap, double idleSeconds, const FramePacing* pacing) {
    if (!pacing || !pacing->isActiveAndEnabled() || pacing->idleFps <= 0) return cap;
    if (!(idleSeconds >= pacing->idleAfter)) return cap;
    if (cap <= 0) return cap;  // an uncapped run (measuring) stays uncapped
    return pacing->idleFps < cap ? pacing->idleFps : cap;
}

KD_COMPONENT(FramePacing) {
    t.field("idleFps", &FramePacing::idleFps);
    t.field("idleAfter", &FramePacing::idleAfter);
}

}  // namespace kd
