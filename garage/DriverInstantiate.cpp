/*
 * Seats the saved driver once, in onCreate: the saved index is checked against the Drivers list,
 * then a copy of that figure becomes a child of this object.
 */
#include "garage/DriverInstantiate.h"

#include <string>

#include "garage/Drivers.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/SavedStore.h"

void DriverInstantiate::onCreate() {
    Drivers* list = drivers.get();
    if (!list) return;
    int i = kd::savedStore().getInt("driver", 0);
    // count() also fills an empty list, so the range is known before the index is judged.
    if (i < 0 || i >= list->count()) {
        // A damaged or older saved game: the stock driver rather than a read past the list.
        kd::Log::warning("DriverInstantiate: saved \"driver\" is " + std::to_string(i) +
                         ", outside its " + std::to_string(list->count()) +
                         " figures; figure 0 sits in the car");
        i = 0;
    }
    driverIndex = i;
    // Still null when the list is empty or this item's figure could not be made; the seat then
    // stays empty.
    const kd::GameObject* figure = list->figure(i);
    if (!figure) return;
    kd::GameObject* copy =
        kd::Engine::current().instantiate(*figure, kd::Vec3{0, 0, 0}, kd::Quat::identity());
    // false keeps the copy's local pose, so its zero position and identity rotation become the
    // seat's own.
    if (copy) copy->transform().setParent(&gameObject(), false);
}

KD_COMPONENT(DriverInstantiate) {
    t.field("drivers", &DriverInstantiate::drivers);
    t.field("driverIndex", &DriverInstantiate::driverIndex);
}
