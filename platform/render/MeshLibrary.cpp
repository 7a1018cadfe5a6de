/*
 * Keeps one map from name to generator and finished mesh. Each access goes through entries(),
 * which registers the car's meshes on the first call. get() then builds a mesh once and hands out
 * the same one until add() replaces its generator.
 */
#include "platform/render/MeshLibrary.h"

#include <algorithm>
#include <map>

#include "platform/render/CarMeshes.h"

namespace kd {

namespace {

struct Entry {
    MeshLibrary::Builder build;
    MeshRef mesh;
};

std::map<std::string, Entry>& entries() {
    static std::map<std::string, Entry> map;
    static bool builtIns = false;
    if (!builtIns) {
        builtIns = true;  // set first: the registration below calls back into the library
        CarMeshes::registerAll();
    }
    return map;
}

}  // namespace

void MeshLibrary::add(const std::string& name, Builder build) {
    Entry& e = entries()[name];
    e.build = std::move(build);
    e.mesh.reset();
}

bool MeshLibrary::has(const std::string& name) {
    return entries().count(name) != 0;
}

MeshRef MeshLibrary::get(const std::string& name) {
    auto& map = entries();
    auto it = map.find(name);
    if (it == map.end()) return nullptr;
    Entry& e = it->second;
    if (!e.mesh) {
        e.mesh = e.build ? e.build() : nullptr;
        // A missing generator or a null result is stored as an empty mesh, so it isn't tried again
        // and a known name never gives null.
        if (!e.mesh) e.mesh = std::make_shared<Mesh>();
        if (e.mesh->name.empty()) e.mesh->name = name;
    }
    return e.mesh;
}

std::vector<std::string> MeshLibrary::names() {
    std::vector<std::string> out;
    for (auto& [name, e] : entries()) out.push_back(name);
    return out;
}

}  // namespace kd
