#pragma once
// The driver figures as templates, one per driver item, in item order (a data asset of the play
// car). They are made from the same part tables as the garage's driver objects, once per run,
// and stored as the templates "driver_figure_0" .. so every play scene copies the same ones.

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class Drivers : public kd::Component {
public:
    /// Figure templates by driver item; made from the part tables when empty.
    std::vector<kd::Ref<kd::GameObject>> drivers;

    /// The figure template of item `i`, making the list first when it is empty; null for an
    /// index outside it.
    kd::GameObject* figure(int i);
    /// Items in the list (made first when it is empty).
    int count();

    static std::string templateName(int i) { return "driver_figure_" + std::to_string(i); }
};
