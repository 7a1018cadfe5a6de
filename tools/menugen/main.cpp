// kestrala_menugen: writes the menu scene, assets/scenes/menu.json, from the tables in this
// folder and what the game itself knows (the Menu's prices and colours, CarParts' pieces).
//
//   kestrala_menugen assets/scenes/menu.json           writes the scene
//   kestrala_menugen --check assets/scenes/menu.json   exits 0 when the file is current
//
// The assets folder is the one the file sits in (FILE/../..): Car_show.json and the materials
// are read from there.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "tools/menugen/MenuScene.h"

namespace fs = std::filesystem;

namespace {

// Exit status 2 is kept for a bad command line; every failure after parsing returns 1.
int usage() {
    std::cerr << "usage: kestrala_menugen OUT.json | kestrala_menugen --check FILE.json\n";
    return 2;
}

// Binary mode keeps the bytes unconverted for the exact comparison in main. `ok` only tells
// whether the file opened, so an empty file gives true and an empty string.
std::string readFile(const fs::path& p, bool& ok) {
    std::ifstream in(p, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The flag may stand before or after the path; a second path, an empty argument or another
        // option ends in usage().
        if (a == "--check")
            check = true;
        else if (file.empty() && !a.empty() && a[0] != '-')
            file = a;
        else
            return usage();
    }
    if (file.empty()) return usage();

    // Made absolute first so that both parent steps exist: a bare "menu.json" run from
    // assets/scenes still gives assets, where the relative path would give an empty one.
    fs::path target = fs::absolute(file);
    fs::path assets = target.parent_path().parent_path();
    kd::Log::setEcho(false);
    kd::Engine engine;
    engine.setAssetDir(assets.string());

    std::vector<std::string> notes;
    std::string out;
    int unbound = 0;
    try {
        menugen::Json scene = menugen::buildMenuScene({assets.string()}, notes);
        // Edits the scene in place, so it has to run between building and serializing for the text
        // to hold the fitted scene.
        unbound = menugen::fitToRegistry(scene, notes);
        out = menugen::serialize(scene);
    } catch (const std::exception& e) {
        std::cerr << "kestrala_menugen: " << e.what() << "\n";
        return 1;
    }
    // Both steps append to `notes`; the set drops repeats while the loop keeps first-seen order.
    // Notes never change the exit status.
    std::set<std::string> seen;
    for (const std::string& n : notes)
        if (seen.insert(n).second) std::cerr << "note: " << n << "\n";

    if (check) {
        bool ok = false;
        std::string current = readFile(target, ok);
        if (!ok || current != out) {
            std::cerr << file << " is not what the generator writes; regenerate with: kestrala_menugen " << file
                      << "\n";
            return 1;
        }
        // Even a file that matches byte for byte fails the check while references stay unbound.
        if (unbound) {
            std::cerr << unbound << " Menu references are bound by no data: extend tools/menugen\n";
            return 1;
        }
        return 0;
    }

    // Written beside the target, so the rename stays within one directory and the old scene
    // remains until then.
    std::string tmp = target.string() + ".tmp";
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o << out;
        if (!o) {
            std::cerr << "kestrala_menugen: cannot write " << tmp << "\n";
            return 1;
        }
    }
    std::error_code ec;
    // The error_code form reports failure without throwing, which matters outside the try block.
    fs::rename(tmp, target, ec);
    if (ec) {
        std::cerr << "kestrala_menugen: cannot replace " << file << ": " << ec.message() << "\n";
        return 1;
    }
    std::cerr << "wrote " << file << " (" << out.size() << " bytes)\n";
    // The new scene is already in place here; status 1 only signals the unbound references.
    if (unbound) {
        std::cerr << unbound << " Menu references are bound by no data: extend tools/menugen\n";
        return 1;
    }
    return 0;
}
