/*
 * Picks what an object is drawn with: a MeshFilter's mesh before the renderer's own, and the
 * material list before the single material.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#if __has_include("platform/render/MeshFilter.h")
#include "platform/render/MeshFilter.h"
#define KD_HAVE_MESH_FILTER 1
#endif

namespace kd {

const std::vector<MaterialRef>& MeshRenderer::drawnMaterials() const {
    if (!materials.empty()) return materials;
    // Refilled on each call so that a changed material shows up; a null material still gives a
    // list of one entry.
    single_.assign(1, material);
    return single_;
}

MaterialRef MeshRenderer::sharedMaterial() const { return materials.empty() ? material : materials.front(); }

void MeshRenderer::setSharedMaterial(MaterialRef m) {
    // Writes to the slot sharedMaterial() reads, leaving later passes alone.
    if (materials.empty())
        material = std::move(m);
    else
        materials.front() = std::move(m);
}

MeshRef MeshRenderer::drawnMesh() const {
#ifdef KD_HAVE_MESH_FILTER
    if (auto* f = gameObject().getComponent<MeshFilter>())
        if (MeshRef m = f->mesh()) return m;
#endif
    return mesh;
}

KD_COMPONENT(MeshRenderer) {
    t.field("material", &MeshRenderer::material);
    t.field("materials", &MeshRenderer::materials);
    t.field("castShadow", &MeshRenderer::castShadow);
}

}  // namespace kd
