/*
 * Checks and converts two kinds of asset text, colours and names, reporting bad input by returning
 * false rather than throwing.
 */
#include "platform/render/AssetJson.h"

#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace kd::assetjson {

bool readColor(const nlohmann::json& v, Color& out) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha starts at 1, so a three-number colour is opaque. `out` is written only after every
        // part has been read, so a failed call leaves the caller's default intact.
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return false;
            c[i] = v[i].get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        int b[4] = {0, 0, 0, 255};
        // Seven characters give three passes, nine give four.
        for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            char* end = nullptr;
            std::string part = s.substr(1 + i * 2, 2);
            long x = std::strtol(part.c_str(), &end, 16);
            if (!end || *end) return false;
            b[i] = static_cast<int>(x);
        }
        out = Color::fromBytes(b[0], b[1], b[2], b[3]);
        return true;
    }
    return false;
}

bool plainName(const std::string& n) {
    if (n.empty() || n.size() > 128 || n[0] == '.') return false;
    // No slash is allowed, so a name cannot reach into another directory.
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

}  // namespace kd::assetjson
