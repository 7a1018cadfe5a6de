/*
 * Switches the garage between groups of tiles. Show() does all the work: it clamps the index,
 * colours the tabs, and activates and lays out the chosen tiles. onEnable and lateUpdate both go
 * through it, with shown_ recording the last group applied.
 */
#include "garage/GarageGroups.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"

void GarageGroups::Show(int i) {
    const int n = static_cast<int>(groups.size());
    // With 6 groups, 9 becomes 5 and -1 becomes 0; an empty list gives 0, as clamp needs a valid
    // range.
    index = n == 0 ? 0 : std::clamp(i, 0, n - 1);
    // At least one column, since the slot is divided by this below.
    const int cols = std::max(1, columns);
    for (int g = 0; g < n; ++g) {
        const GarageGroup& group = groups[static_cast<std::size_t>(g)];
        const bool on = g == index;
        if (kd::GameObject* tab = group.tab.get())
            if (auto* img = tab->getComponent<kd::Image>()) img->color = on ? onColor : offColor;
        int slot = 0;
        for (const kd::Ref<kd::GameObject>& tile : group.tiles) {
            kd::GameObject* t = tile.get();
            if (!t) continue;
            // Groups are visited in order, so a tile listed in two takes its state from the later
            // one.
            t->setActive(on);
            if (!on) continue;
            // With 5 columns, slot 7 is column 2, row 1: 300 right and 136 down at the default
            // step. Null tiles use no slot, so they leave no gap.
            const float col = static_cast<float>(slot % cols), row = static_cast<float>(slot / cols);
            t->transform().setLocalPosition({first.x + step.x * col, first.y + step.y * row, first.z});
            ++slot;
        }
    }
    shown_ = index;
}

void GarageGroups::onEnable() { Show(index); }

void GarageGroups::lateUpdate() {
    // Show() writes the clamped value to both, so an index out of range is corrected once, not
    // every frame.
    if (index != shown_) Show(index);
}

KD_COMPONENT(GarageGroups) {
    t.field("groups", &GarageGroups::groups);
    t.field("index", &GarageGroups::index);
    t.field("columns", &GarageGroups::columns);
    t.field("first", &GarageGroups::first);
    t.field("step", &GarageGroups::step);
    t.field("onColor", &GarageGroups::onColor);
    t.field("offColor", &GarageGroups::offColor);
    t.handler("Show", &GarageGroups::Show);
}
