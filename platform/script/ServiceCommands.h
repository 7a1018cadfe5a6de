#pragma once
// The script commands of the game's services (docs/scripting.md, "Services"):
//   net online|offline       the internet reachability the game sees
//   ad complete|abort|none   how the next rewarded video ends
//   expect link "URL"        a link the game opened since the commands were installed
//   expect quit true|false   whether the game asked to end (the menu's Quit)
// The game installs them before it plays a script; the runner checks their words first.

namespace kd {

void installServiceCommands();

}  // namespace kd
