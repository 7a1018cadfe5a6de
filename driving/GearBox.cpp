#include "driving/GearBox.h"

#include "platform/physics/VehicleAudio.h"
#include "platform/physics/VehicleController.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

int GearBox::manuelGear = 0;

void GearBox::ShiftUp() {}
void GearBox::ShiftDown() {}
void GearBox::Denemeler() {}

KD_COMPONENT(GearBox) {
    t.staticField("manuelGear", &GearBox::manuelGear);
    t.handler("ShiftUp", &GearBox::ShiftUp);
    t.handler("ShiftDown", &GearBox::ShiftDown);
    t.handler("Denemeler", &GearBox::Denemeler);
}
