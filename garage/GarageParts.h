#pragma once
// The garage car's part objects, made from the car-part tables when the menu scene loads: one
// object per item of every body part category (a group per category under `body`, item 0 on
// show), every rim model on each of the four wheels, and the wrap and mud-flap texture lists.
// It fills the Menu's lists with them (spoyler, ..., allJants, cover, TexCamurlukL) before the
// Menu's start dresses the car from the saved game.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class Menu;

class GarageParts : public kd::Component {
public:
    kd::Ref<Menu> menu;                           ///< whose lists are filled (optional)
    kd::Ref<kd::GameObject> body;                 ///< parent of the body part groups
    std::vector<kd::Ref<kd::GameObject>> wheels;  ///< the rims' parents: FL, FR, RL, RR

    /// Makes the objects once (the scene's load does it); later calls do nothing.
    void build();
    bool built() const { return built_; }

    void onCreate() override;

private:
    bool built_ = false;
};
