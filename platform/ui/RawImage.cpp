#include "platform/ui/RawImage.h"

#include "platform/scene/TypeRegistry.h"

namespace kd {

KD_COMPONENT(RawImage) {
    t.field("color", &RawImage::color);
    t.field("uvRect", &RawImage::uvRect);
    t.field("texture", &RawImage::texture);  // by name: a generated texture or a camera's "rt_" target
    t.field("raycastTarget", &RawImage::raycastTarget);
}

}  // namespace kd
