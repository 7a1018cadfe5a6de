/*
 * Keeps one program-wide table from name to generator and finished mesh. Every public call except
 * addProvider() goes through entries(), which runs waiting providers first so that their names are
 * there for the lookup.
 */
#include "platform/render/MeshLibrary.h"

#include <algorithm>
#include <map>

#include <utility>

namespace kd {

namespace {

struct Entry {
    MeshLibrary::Builder build;
    MeshRef mesh;
};

struct Library {
    std::map<std::string, Entry> map;
    std::vector<MeshLibrary::Provider> pending;
};

Library& lib() {
    static Library l;
    return l;
}

std::map<std::string, Entry>& entries() {
    Library& l = lib();
    // Loops because a provider may itself queue another one.
    while (!l.pending.empty()) {
        // Taken out first: a provider calls back into the library, which must not run it again.
        std::vector<MeshLibrary::Provider> run;
        run.swap(l.pending);
        for (MeshLibrary::Provider& provide : run)
            if (provide) provide();
    }
    return l.map;
}

}  // namespace

void MeshLibrary::add(const std::string& name, Builder build) {
    Entry& e = entries()[name];
    e.build = std::move(build);
    // Whoever holds the old mesh keeps it; the next get() runs the new generator.
    e.mesh.reset();
}

void MeshLibrary::addProvider(Provider provide) {
    lib().pending.push_back(std::move(provide));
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
        // Storing an empty mesh keeps a failed generator from running again on each get(), and
        // leaves null to mean an unknown name.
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
