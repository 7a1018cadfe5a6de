/*
 * Registers this component's fields by name, so `color` and `raycastTarget`, inherited through
 * Graphic, are listed beside its own.
 */
#include "platform/ui/Text.h"

#include "platform/scene/TypeRegistry.h"

namespace kd {

KD_COMPONENT(Text) {
    t.field("text", &Text::text);
    t.field("color", &Text::color);
    t.field("fontSize", &Text::fontSize);
    t.field("alignment", &Text::alignment);
    t.field("bold", &Text::bold);
    t.field("raycastTarget", &Text::raycastTarget);
}

}  // namespace kd
