/*
 * Exposes the sprite's look to scene data by registering its six fields by name; no drawing or
 * per-frame work happens here.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/scene/TypeRegistry.h"

namespace kd {

KD_COMPONENT(SpriteRenderer) {
    t.field("sprite", &SpriteRenderer::sprite);
    t.field("color", &SpriteRenderer::color);
    t.field("width", &SpriteRenderer::width);
    t.field("height", &SpriteRenderer::height);
    t.field("billboard", &SpriteRenderer::billboard);
    t.field("additive", &SpriteRenderer::additive);
}

}  // namespace kd
