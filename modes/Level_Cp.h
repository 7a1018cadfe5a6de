#pragma once
// The level list of one mode. For now it holds only the chosen level, zero-based, -1 for none;
// it survives scene loads.

#include "platform/scene/Component.h"

class Level_Cp : public kd::Component {
public:
    static int selectedLeveL_cp;
};
