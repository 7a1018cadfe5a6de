#pragma once
// The wheel objects of one rim model on the garage car: front left, front right, rear left,
// rear right.

#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeRegistry.h"

struct FourJants {
    std::vector<kd::Ref<kd::GameObject>> jant;  ///< FL, FR, RL, RR of this rim model

    static void reflect(kd::RecordBuilder<FourJants>& r) { r.field("jant", &FourJants::jant); }
};
