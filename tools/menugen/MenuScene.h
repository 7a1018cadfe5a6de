#pragma once
// The menu scene, built from compact tables: screens, the garage's category panels with their
// item buttons, popups, the 3D showroom and the dressed garage car. See MenuScene.cpp.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace menugen {

using Json = nlohmann::ordered_json;

/// What the scene is built from that does not live in the tool's own tables.
struct Inputs {
    std::string assetDir;  ///< the game's assets/ folder (templates/Car_show.json is read)
};

/// Builds the scene. `notes` collects what had to be left out because the game does not
/// provide it yet (a component type, a field, a texture); the scene stays loadable.
Json buildMenuScene(const Inputs& in, std::vector<std::string>& notes);

/// Drops components, fields and asset names the registry or the libraries do not know, and
/// component references whose target lacks the component, noting each in `notes`. Returns the
/// number of Menu reference fields registered but bound by no data (each also noted).
int fitToRegistry(Json& scene, std::vector<std::string>& notes);

/// The text written to the scene file.
std::string serialize(const Json& scene);

}  // namespace menugen
