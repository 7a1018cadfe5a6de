/*
 * Counts touching pairs as repeated handles in one vector. For a car of two colliders enter gives
 * true, then false, and leave gives false, then true.
 */
#include "modes/ContactSet.h"

#include <algorithm>

bool ContactSet::enter(const kd::GameObject* other) {
    if (!other) return false;
    prune();
    // Tested before the new pair is added; afterwards it would find itself.
    const bool first = !touching(other);
    pairs_.emplace_back(other);
    return first;
}

bool ContactSet::leave(const kd::GameObject* other) {
    if (!other) return false;
    auto it = std::find_if(pairs_.begin(), pairs_.end(),
                           [other](const kd::Ref<kd::GameObject>& r) { return r.get() == other; });
    if (it == pairs_.end()) return false;
    pairs_.erase(it);
    return !touching(other);
}

bool ContactSet::touching(const kd::GameObject* other) const {
    return other &&
           std::any_of(pairs_.begin(), pairs_.end(),
                       [other](const kd::Ref<kd::GameObject>& r) { return r.get() == other; });
}

bool ContactSet::empty() {
    prune();
    return pairs_.empty();
}

void ContactSet::prune() {
    // A handle to a removed object tests false; left in, it would keep empty() from turning true.
    std::erase_if(pairs_, [](const kd::Ref<kd::GameObject>& r) { return !r; });
}
