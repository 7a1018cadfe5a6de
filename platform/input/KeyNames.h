#pragma once
// The names keys and gamepad buttons have in kd::Input, as the window reports them: "a", "7",
// "up", "space", "left ctrl", "f5", "[3]" (the keypad's digits), "keypad +", "pad a", ... A name
// outside this list is never pressed, so scripts and the bindings file check theirs here.

#include <string>
#include <string_view>

namespace kd {

/// Whether `name` is a key or a gamepad button ("pad " + a button) the window can report.
bool isKeyName(std::string_view name);
/// Whether `name` is a game controller button or trigger ("a", "dpup", "righttrigger").
bool isPadButtonName(std::string_view name);

}  // namespace kd
