#pragma once
// A time pickup: driving through it fills the time bar again, and it jumps to another of its
// four slots. The slot it started in is never used again.

#include <vector>

#include "modes/ContactSet.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class GameObject;
class Image;
}  // namespace kd

class AddTime : public kd::Component {
public:
    static constexpr int kSlots = 4;

    std::vector<kd::Vec3> pos;      ///< m, world: the pickup's four slots
    kd::Ref<kd::Image> timeBar;     ///< the time bar's picture, found at the start
    kd::Ref<kd::GameObject> time_;  ///< the time bar's object "timeBar", found at the start
    int rnd = 0;                    ///< 0..3, the slot drawn at the start
    int rnd2 = 0;                   ///< 0..3, the last slot drawn
    bool next = false;              ///< the pickup may fire

    void onDisable() override;
    void start() override;
    void onTriggerEnter(const kd::TriggerContact& contact) override;
    void onTriggerExit(const kd::TriggerContact& contact) override;

    /// The slot the pickup moves to when `drawn` comes up after starting in `start`: the start
    /// slot is taken by the one opposite it.
    static int slotAfter(int start, int drawn) {
        return drawn == start ? kSlots - 1 - start : drawn;
    }

private:
    void moveTo(int slot);
    ContactSet inside_;  // the car's colliders in the pickup
};
