#pragma once
// A fog lamp of the play car: as a head lamp (HeadlightControl), with the saved fog-light item
// ("sis").

#include "garage/HeadlightControl.h"

class FogLightControl : public HeadlightControl {
protected:
    const char* key() const override { return "sis"; }
};
