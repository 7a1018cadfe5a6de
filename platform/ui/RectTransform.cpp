/*
 * Turns anchors, size and pivot into a rectangle inside a parent's rectangle, and registers those
 * fields by name. The offset is kept in the Transform's local position, so layout() gathers both
 * halves into a RectLayout and place() does the arithmetic.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/GameObject.h"

namespace kd {

void Rect::reflect(RecordBuilder<Rect>& r) {
    r.field("x", &Rect::x)
        .field("y", &Rect::y)
        .field("width", &Rect::width)
        .field("height", &Rect::height);
}

RectLayout RectLayout::fill(Vec2 offset) {
    RectLayout l;
    l.anchorMin = {0, 0};
    l.anchorMax = {1, 1};
    l.sizeDelta = {0, 0};
    l.anchoredPosition = offset;
    return l;
}

Rect RectLayout::place(const Rect& parent) const {
    // Both axes use the same formula. With a parent from 0 to 1000, anchors 0 and 1, a size delta
    // of -100, pivot 0.5 and no offset, the size is 900, the pivot lands at 500 and the rectangle
    // starts at 50.
    auto axis = [](float pos, float size, float aMin, float aMax, float delta, float piv,
                   float offset, float& outPos, float& outSize) {
        float lo = pos + aMin * size;
        float hi = pos + aMax * size;
        outSize = (hi - lo) + delta;
        float pivotAt = lo + (hi - lo) * piv + offset;
        outPos = pivotAt - piv * outSize;
    };
    Rect r;
    axis(parent.x, parent.width, anchorMin.x, anchorMax.x, sizeDelta.x, pivot.x, anchoredPosition.x,
         r.x, r.width);
    axis(parent.y, parent.height, anchorMin.y, anchorMax.y, sizeDelta.y, pivot.y,
         anchoredPosition.y, r.y, r.height);
    return r;
}

Vec2 RectTransform::anchoredPosition() const {
    Vec3 p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::setAnchoredPosition(Vec2 p) {
    // The local z has no place in a 2D layout, so it is read back and written unchanged.
    Vec3 old = transform().localPosition();
    transform().setLocalPosition({p.x, p.y, old.z});
}

RectLayout RectTransform::layout() const {
    RectLayout l;
    l.anchorMin = {anchorMin.x, anchorMin.y};
    l.anchorMax = {anchorMax.x, anchorMax.y};
    l.sizeDelta = {sizeDelta.x, sizeDelta.y};
    l.pivot = {pivot.x, pivot.y};
    l.anchoredPosition = anchoredPosition();
    return l;
}

RectLayout RectTransform::layoutOf(const GameObject& g) {
    if (auto* rt = g.getComponent<RectTransform>()) return rt->layout();
    Vec3 p = g.transform().localPosition();
    return RectLayout::fill({p.x, p.y});
}

KD_COMPONENT(RectTransform) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("sizeDelta", &RectTransform::sizeDelta);
    t.field("pivot", &RectTransform::pivot);
}

}  // namespace kd
