#pragma once
// The lamps' lens flare looks, made by code and added to FlareStyle at start-up: "head_0"..
// "head_11" for head lights, "fog_0".."fog_11" for fog lights (the flare and fog parts of the
// garage name them).

#include <string>
#include <vector>

namespace kd {

constexpr int kLampFlareLooks = 12;  ///< looks per lamp kind

/// "head_0".."head_11", then "fog_0".."fog_11".
std::vector<std::string> lampFlareNames();
/// Adds the looks to FlareStyle (calling again adds nothing new).
void registerLampFlares();

}  // namespace kd
