/*
 * Registers the view settings by name so scene data can set them; nothing here acts on the values,
 * which stay plain data on the component.
 */
#include "platform/physics/VehicleViewConfig.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

KD_COMPONENT(VehicleViewConfig) {
    t.field("attachPoint", &VehicleViewConfig::attachPoint);
    t.field("lookAtPoint2", &VehicleViewConfig::lookAtPoint2);
    t.field("viewDistance", &VehicleViewConfig::viewDistance);
    t.field("viewHeight", &VehicleViewConfig::viewHeight);
    t.field("viewDamping", &VehicleViewConfig::viewDamping);
}

}  // namespace kd
