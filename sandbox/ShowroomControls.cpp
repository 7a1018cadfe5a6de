/*
 * Two handlers that work alike: each steps its own index, wrapping round at the end, and then
 * applies the entry it now points at. The indexes live in the component, so they carry the place
 * in the cycle from one press to the next.
 */
#include "sandbox/ShowroomControls.h"

#include <string>

#include "platform/scene/TypeRegistry.h"
#include "platform/render/MaterialLibrary.h"

namespace {
const kd::Color kPaints[] = {kd::Color::fromBytes(217, 20, 26),  kd::Color::fromBytes(255, 210, 63),
                             kd::Color::fromBytes(20, 90, 200),  kd::Color::fromBytes(240, 240, 240),
                             kd::Color::fromBytes(25, 25, 28),   kd::Color::fromBytes(30, 160, 90)};
constexpr int kPaintCount = sizeof(kPaints) / sizeof(kPaints[0]);
}  // namespace

void ShowroomControls::NextColor() {
    // The step comes first, so a press at index 0 shows paint 1, and at 5, (5 + 1) % 6 goes back
    // to 0.
    colorIndex = (colorIndex + 1) % kPaintCount;
    if (kd::MaterialRef m = kd::MaterialLibrary::get("mat")) m->setColor("_Color", kPaints[colorIndex]);
}

void ShowroomControls::NextFlare() {
    flareIndex = (flareIndex + 1) % 12;
    kd::FlareRef style = kd::FlareStyle::get("head_" + std::to_string(flareIndex));
    // Empty handles in the list are skipped.
    for (auto& f : flares)
        if (f) f->flare = style;
}

KD_COMPONENT(ShowroomControls) {
    t.field("flares", &ShowroomControls::flares);
    t.field("colorIndex", &ShowroomControls::colorIndex);
    t.field("flareIndex", &ShowroomControls::flareIndex);
    t.handler("NextColor", &ShowroomControls::NextColor);
    t.handler("NextFlare", &ShowroomControls::NextFlare);
}
