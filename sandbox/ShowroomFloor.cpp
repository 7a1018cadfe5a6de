/*
 * Builds a square grid of vertices with normals facing up, joins them into two triangles a cell
 * and hands the mesh to the renderer on the same object. Without a renderer there it does nothing.
 */
#include "sandbox/ShowroomFloor.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/render/MeshRenderer.h"

void ShowroomFloor::onCreate() {
    auto* r = gameObject().getComponent<kd::MeshRenderer>();
    if (!r) return;
    // At least 1 keeps the divisions by n valid; 200 bounds the mesh at 201 * 201 = 40401
    // vertices.
    int n = std::clamp(cells, 1, 200);
    auto m = std::make_shared<kd::Mesh>();
    m->name = "showroom_floor";
    float step = size / static_cast<float>(n), half = size * 0.5f;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(n), v = static_cast<float>(j) / static_cast<float>(n);
            m->vertices.push_back({{-half + step * static_cast<float>(i), 0, -half + step * static_cast<float>(j)},
                                   {0, 1, 0},
                                   {u * tiling, v * tiling}});
        }
    // Must match the order of the pushes above, row by row with n + 1 vertices to a row: for n =
    // 40, at(2, 1) is 43.
    auto at = [n](int i, int j) { return static_cast<std::uint32_t>(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Clockwise seen from above: the engine's front-face winding.
            m->indices.insert(m->indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1)});
            m->indices.insert(m->indices.end(), {at(i, j), at(i + 1, j + 1), at(i + 1, j)});
        }
    m->touch();
    r->mesh = m;
}

KD_COMPONENT(ShowroomFloor) {
    t.field("size", &ShowroomFloor::size);
    t.field("cells", &ShowroomFloor::cells);
    t.field("tiling", &ShowroomFloor::tiling);
}
