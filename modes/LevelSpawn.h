#pragma once
// What the eight level spawners share: making the chosen row of a mode's record file into the
// level object, switching the managers' objects and setting the play camera's far clip.
//
// A spawner's "list of level templates" is the rows of its mode's record file
// (assets/levels/<mode>.json, docs/levels.md): the field names the mode ("park"), the selected
// index picks the row. An index outside the rows (or -1) makes no level object and says so once
// in the log; a file that fails to read says why, once, and makes none either.

#include <string>

#include "platform/scene/Handle.h"

namespace kd {
class Camera;
class Engine;
class GameObject;
}  // namespace kd

class LevelSpawn {
public:
    LevelSpawn() = delete;

    /// Folder the record files are read from; empty reads `levels/` of the asset folder.
    /// Scripts point it at a folder of fixture files ("tests/scripts/levels").
    static std::string recordDir;

    /// The level object of row `index` of `mode`'s record file, at the world origin; null (with
    /// one log line naming the spawner, the mode and the index) when there is none.
    static kd::GameObject* level(kd::Engine& engine, const char* spawner, const std::string& mode,
                                 int index);
    /// A copy of `marker` (the checkpoint marker template) at the world origin, or null.
    static kd::GameObject* marker(kd::Engine& engine, kd::GameObject* marker);
    /// Shows or hides `object` when it is set.
    static void setActive(const kd::Ref<kd::GameObject>& object, bool active);
    /// The far clip of `cam`, or of the main camera when `cam` is empty (metres).
    static void setFarClip(const kd::Ref<kd::Camera>& cam, float distance);
    /// The camera the spawners set: `cam`, else the main camera, else the one tagged
    /// "MainCamera" (the rig's camera before it is enabled), or null.
    static kd::Camera* camera(const kd::Ref<kd::Camera>& cam);
};
