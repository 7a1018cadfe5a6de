#pragma once
// The level lists' own pictures in the interface's sprite library: a row of three stars with
// none to three lit ("stars_0".."stars_3") for the parking lists, and a level not yet done or done
// ("level_todo", "level_done") for the lists that save one result. They carry their own colours
// (show them with a white Image) and are drawn for a rectangle three times as wide as it is high,
// the result strip under a level button's number. Added once, before main, by the game library.

#include <string>
#include <vector>

/// The sprite names this adds, in order.
const std::vector<std::string>& levelIconNames();
/// Adds them; calling it again changes nothing.
void installLevelIcons();
