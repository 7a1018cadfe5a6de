#pragma once
// Meshes made by code, by name, engine-wide: "saloon_body", "tyre", "rim_3"... A MeshFilter whose
// `shape` is not a built-in shape names one of these. Each is built on first use and kept for the
// life of the program (scene loads keep it, as mesh assets are kept).
//
// The car's parts register themselves (platform/render/CarMeshes.h) the first time the library is
// used; other generators add theirs with `add`.

#include <functional>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace kd {

class MeshLibrary {
public:
    using Builder = std::function<MeshRef()>;

    /// Registers (or replaces) the generator of `name`; a mesh already built under it is dropped.
    static void add(const std::string& name, Builder build);
    static bool has(const std::string& name);
    /// The mesh `name`, built on first use; null when no generator has that name.
    static MeshRef get(const std::string& name);
    /// Every registered name, sorted.
    static std::vector<std::string> names();
};

}  // namespace kd
