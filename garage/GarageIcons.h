#pragma once
// The garage's own pictures in the interface's sprite library: one icon per group of the garage's
// top level ("group_wheels"), one per part or tuning category tile ("icon_jant", named after the
// panel's open handler in lower case), and the frame round a fitted item ("item_frame"). Added
// once, before main, by the game library, so menu.json and the tests can name them in
// `Image.sprite`. White on transparent: the tiles tint them.

#include <string>
#include <vector>

namespace kd {

/// The sprite names of the group icons, in the garage's group order.
const std::vector<std::string>& garageGroupIconNames();
/// The sprite names of the category icons, one per garage panel.
const std::vector<std::string>& garageCategoryIconNames();
/// Adds every garage picture; calling it again changes nothing.
void installGarageIcons();

}  // namespace kd
