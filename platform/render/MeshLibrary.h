#pragma once
// Meshes made by code, by name, engine-wide: "saloon_body", "tyre", "rim_3"... A MeshFilter whose
// `shape` is not a built-in shape names one of these. Each is built on first use and kept for the
// life of the program (scene loads keep it, as mesh assets are kept).
//
// Generators are added one by one with `add`, or a whole set at once by a provider: a function
// that adds its set, run the first time the library is used after it was added (so the game can
// install its content at start-up without building or even naming anything then).

#include <functional>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace kd {

class MeshLibrary {
public:
    using Builder = std::function<MeshRef()>;
    using Provider = std::function<void()>;

    /// Registers (or replaces) the generator of `name`; a mesh already built under it is dropped.
    static void add(const std::string& name, Builder build);
    /// Queues `provide`, which calls `add` for a set of names; it runs once, on the library's
    /// next use (`has`, `get`, `names`).
    static void addProvider(Provider provide);
    static bool has(const std::string& name);
    /// The mesh `name`, built on first use; null when no generator has that name.
    static MeshRef get(const std::string& name);
    /// Every registered name, sorted.
    static std::vector<std::string> names();
};

}  // namespace kd
