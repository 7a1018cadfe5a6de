#pragma once
// The garage's top level as a few groups: a row of group tabs, and under it the category tiles
// of the group chosen (`index`), laid out `columns` to a row from `first` by `step`; the other
// groups' tiles are hidden. A tab's press shows its group (`Show`, with the group's index); the
// chosen tab takes `onColor`, the others `offColor`. The tiles keep their own buttons and
// handlers: a group only chooses which of them are on show.

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {
class GameObject;
}  // namespace kd

/// One group of the garage: its tab and its category tiles, in their order on screen.
struct GarageGroup {
    kd::Ref<kd::GameObject> tab;
    std::vector<kd::Ref<kd::GameObject>> tiles;

    static void reflect(kd::RecordBuilder<GarageGroup>& r) {
        r.field("tab", &GarageGroup::tab);
        r.field("tiles", &GarageGroup::tiles);
    }
};

class GarageGroups : public kd::Component {
public:
    std::vector<GarageGroup> groups;
    int index = 0;                    ///< the group on show, 0 .. groups - 1
    int columns = 5;                  ///< tiles in a row
    kd::Vec3 first{0, 0, 0};          ///< local position of the first tile, canvas units
    kd::Vec3 step{150, -136, 0};      ///< from one column to the next (x), one row to the next (y)
    kd::Color onColor{1, 0.82f, 0.25f, 1};   ///< the chosen tab's plate
    kd::Color offColor{0.17f, 0.23f, 0.4f, 1};  ///< the other tabs'

    /// Shows group `i` (kept inside the list).
    void Show(int i);

    void onEnable() override;
    /// Follows an `index` changed from data or a script since the last show.
    void lateUpdate() override;

private:
    int shown_ = -1;
};
