#pragma once
// The driver's seat of the play car: when it is created it puts a copy of the saved driver's
// figure ("driver") in the seat, at the seat's origin and with its orientation.

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class Drivers;

class DriverInstantiate : public kd::Component {
public:
    kd::Ref<Drivers> drivers;  ///< the figure templates
    int driverIndex = 0;       ///< the item seated (0 for a saved index outside the list)

    void onCreate() override;
};
