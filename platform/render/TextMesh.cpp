/*
 * Registers world text for scene data and works out where its block sits around the anchor.
 */
#include "platform/render/TextMesh.h"

#include "platform/scene/TypeRegistry.h"

namespace kd {

// Any number outside 0..8 falls back to the centre.
TextAnchor TextMesh::anchorPoint() const {
    return anchor >= 0 && anchor <= 8 ? static_cast<TextAnchor>(anchor) : TextAnchor::MiddleCenter;
}

// Anchor 5 with a 200 x 40 block gives fx 1 and fy 0.5, so (-200, -20).
Vec2 TextMesh::anchorOffset(float w, float h) const {
    int a = static_cast<int>(anchorPoint());
    float fx = static_cast<float>(a % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
    float fy = static_cast<float>(a / 3) * 0.5f;  // 0 top, 0.5 middle, 1 bottom
    return {-w * fx, -h * fy};
}

KD_COMPONENT(TextMesh) {
    t.field("text", &TextMesh::text);
    t.field("characterSize", &TextMesh::characterSize);
    t.field("fontSize", &TextMesh::fontSize);
    t.field("anchor", &TextMesh::anchor);
    t.field("color", &TextMesh::color);
    t.field("bold", &TextMesh::bold);
    t.field("doubleSided", &TextMesh::doubleSided);
}

}  // namespace kd
