/*
 * Registers the widget's colour, uvRect and raycastTarget under their scene-file names.
 */
#include "platform/RawImage.h"

#include "platform/TypeRegistry.h"

namespace kd {

KD_COMPONENT(RawImage) {
    t.field("color", &RawImage::color);
    t.field("uvRect", &RawImage::uvRect);
    t.field("raycastTarget", &RawImage::raycastTarget);
}

}  // namespace kd
