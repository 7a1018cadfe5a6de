#pragma once
// The objects touching a trigger or a body right now, one entry per touching pair of colliders.
// Contacts come per pair, so a car of several colliders enters a gate or hits a crate several
// times at once; the set tells the first touch of an object from the others, and tells when the
// last of its pairs has left.

#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"

class ContactSet {
public:
    /// One more touching pair with `other`; true when no pair with it touched before.
    bool enter(const kd::GameObject* other);
    /// One pair with `other` stopped touching; true when that was its last one.
    bool leave(const kd::GameObject* other);
    /// Whether any pair with `other` touches.
    bool touching(const kd::GameObject* other) const;
    /// Whether nothing touches. Objects removed from the scene no longer count.
    bool empty();
    /// Forgets every pair (the owner was switched off and hears no more leaves).
    void clear() { pairs_.clear(); }

private:
    void prune();
    std::vector<kd::Ref<kd::GameObject>> pairs_;
};
