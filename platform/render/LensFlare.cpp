/*
 * Binds the component's tunable members to the key names used in data.
 */
#include "platform/render/LensFlare.h"

namespace kd {

KD_COMPONENT(LensFlare) {
    t.field("flare", &LensFlare::flare);
    t.field("brightness", &LensFlare::brightness);
    t.field("color", &LensFlare::color);
    t.field("fadeDistance", &LensFlare::fadeDistance);
}

}  // namespace kd
