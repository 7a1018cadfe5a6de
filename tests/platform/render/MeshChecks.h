#pragma once
// Checks of a mesh's surface shared by the mesh tests.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/render/Mesh.h"

namespace kd::meshcheck {

/// Positions welded to a 0.1 mm grid, so split vertices (hard edges, UV seams) count as one.
inline std::vector<int> weld(const Mesh& m) {
    std::map<std::tuple<long, long, long>, int> ids;
    std::vector<int> out;
    for (const Vertex& v : m.vertices) {
        auto key = std::make_tuple(std::lround(v.position.x * 1e4), std::lround(v.position.y * 1e4),
                                   std::lround(v.position.z * 1e4));
        auto it = ids.emplace(key, static_cast<int>(ids.size())).first;
        out.push_back(it->second);
    }
    return out;
}

/// Every edge is used by exactly two triangles, once in each direction: a closed surface whose
/// triangles all turn the same way.
inline ::testing::AssertionResult closedAndConsistent(const Mesh& m) {
    const std::vector<int> id = weld(m);
    std::map<std::pair<int, int>, int> directed;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const int a = id[m.indices[i + k]], b = id[m.indices[i + (k + 1) % 3]];
            if (a == b) return ::testing::AssertionFailure() << "degenerate triangle " << i / 3;
            ++directed[{a, b}];
        }
    for (auto& [e, n] : directed) {
        if (n != 1)
            return ::testing::AssertionFailure()
                   << "edge " << e.first << "-" << e.second << " used " << n << " times one way";
        auto back = directed.find({e.second, e.first});
        if (back == directed.end())
            return ::testing::AssertionFailure() << "open edge " << e.first << "-" << e.second;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace kd::meshcheck
