/*
 * Computes world poses from local ones and maintains the parent/child lists. Only the local pose
 * is stored: world getters walk up the parents on each call, and world setters convert back
 * through the parent, so moving a parent needs no update of its children. An object sits in its
 * parent's child list or, as a root, in its scene's root list, and re-parenting keeps that list
 * and the parent pointer in step.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace kd {

// A local position is a point in the parent's space: local (1, 0, 0) under a root at (10, 0, 0)
// with scale 2 and no rotation gives (12, 0, 0).
Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->transform().transformPoint(localPosition_);
}

void Transform::setPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->transform().inverseTransformPoint(p) : p;
}

// Each parent multiplies from the left, nearest first, so the root's rotation is applied last.
Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (GameObject* p = parent_; p; p = p->transform().parent_) q = p->transform().localRotation_ * q;
    return q;
}

// Takes the parent's world rotation off the left side, and normalizes so that rounding errors do
// not build up over repeated turns.
void Transform::setRotation(Quat q) {
    localRotation_ = parent_ ? (parent_->transform().rotation().inverse() * q).normalized()
                             : q.normalized();
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (GameObject* p = parent_; p; p = p->transform().parent_) s = Vec3::scale(p->transform().localScale_, s);
    return s;
}

// Scales, rotates, then moves, and passes the result up to the parent; `inverseTransformPoint`
// must undo these steps in reverse order.
Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 p = localPosition_ + localRotation_ * Vec3::scale(localScale_, local);
    return parent_ ? parent_->transform().transformPoint(p) : p;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->transform().inverseTransformPoint(world) : world;
    Vec3 d = localRotation_.inverse() * (p - localPosition_);
    // An axis with scale 0 flattens all points onto one value, so the original cannot be recovered
    // and 0 is returned.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(d.x, localScale_.x), safeDiv(d.y, localScale_.y), safeDiv(d.z, localScale_.z)};
}

void Transform::translate(Vec3 delta, bool worldSpace) {
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

// Multiplying on the left turns about world axes and on the right about the object's own, which
// needs no parent.
void Transform::rotate(Vec3 axis, float degrees, bool worldSpace) {
    Quat r = Quat::angleAxis(degrees, axis);
    if (worldSpace)
        setRotation(r * rotation());
    else
        localRotation_ = (localRotation_ * r).normalized();
}

void Transform::rotate(Vec3 e) { localRotation_ = (localRotation_ * Quat::euler(e)).normalized(); }

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat r = Quat::angleAxis(degrees, axis);
    // Swings the offset from the point: half a turn about Y around the origin takes (1, 0, 0) to
    // (-1, 0, 0).
    setPosition(point + r * (position() - point));
    setRotation(r * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
    if (d.sqrLength() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, up));
}

GameObject* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Takes the first child with a matching name at each level and does not go back: with two children
// "A" where only the second holds "B", "A/B" gives null.
GameObject* Transform::find(const std::string& path) const {
    const Transform* at = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        GameObject* next = nullptr;
        for (GameObject* c : at->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        if (slash == std::string::npos) return next;
        at = &next->transform();
        start = slash + 1;
    }
    return nullptr;
}

GameObject& Transform::root() const {
    GameObject* g = &owner_;
    while (g->transform().parent_) g = g->transform().parent_;
    return *g;
}

// The walk starts at the object itself, so it counts as its own child; `setParent` relies on this
// to refuse an object as its own parent.
bool Transform::isChildOf(const GameObject& ancestor) const {
    for (const GameObject* p = &owner_; p; p = p->transform().parent_)
        if (p == &ancestor) return true;
    return false;
}

int Transform::siblingIndex() const {
    const std::vector<GameObject*>* list = parent_ ? &parent_->transform().children_ : nullptr;
    if (!list) {
        Scene* s = owner_.scene();
        // A root outside a scene has no list, so 0 does not prove it is first.
        if (!s) return 0;
        list = &s->roots();
    }
    auto it = std::find(list->begin(), list->end(), &owner_);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::setSiblingIndex(int index) {
    std::vector<GameObject*>* list = nullptr;
    if (parent_)
        list = &parent_->transform().children_;
    else if (owner_.scene())
        list = &owner_.scene()->roots_;
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), &owner_);
    if (it == list->end()) return;
    list->erase(it);
    // The index counts positions after removal: moving A to 2 in [A, B, C] leaves [B, C], then
    // gives [B, C, A]. Larger values also end up last.
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, &owner_);
}

void Transform::setParent(GameObject* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    // A cycle would hang every walk up the tree.
    if (newParent && newParent->transform().isChildOf(owner_)) {
        assert(!"setParent: the new parent is the object itself or one of its children");
        return;
    }
    // Read before the parent changes, because these getters walk through `parent_`.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();

    Scene* scene = owner_.scene();
    if (parent_) {
        auto& sib = parent_->transform().children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &owner_), sib.end());
    } else if (scene) {
        scene->removeRoot(owner_);
    }
    parent_ = newParent;
    if (parent_) {
        parent_->transform().children_.push_back(&owner_);
    } else if (scene) {
        scene->addRoot(owner_);
    }
    if (keepWorldPose) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent_ ? parent_->transform().lossyScale() : Vec3::one();
        // Divides the old world scale by the new parent's: 2 under a parent of 4 becomes 0.5.
        // Where the parent's scale is 0, the world value itself becomes the local one.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    }
    // Called last, once the parent, the lists and the pose agree.
    owner_.hierarchyChanged();
}

}  // namespace kd
