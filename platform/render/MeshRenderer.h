#pragma once
// Draws the mesh of its object's MeshFilter (or a mesh set by code) with shared materials.
// `materials` draws the mesh once per material, in order (a base and overlays); when it is
// empty, `material` alone is used. An object without a material draws in plain grey.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace kd {

class MeshRenderer : public Component {
public:
    MaterialRef material;                ///< the shared material ("material": "mat")
    std::vector<MaterialRef> materials;  ///< several passes; overrides `material` when not empty
    bool castShadow = true;              ///< cars under a BlobShadow set this false themselves
    MeshRef mesh;                        ///< set by code; a MeshFilter's mesh takes precedence

    /// The materials drawn, in order (empty entries skipped by the renderer).
    const std::vector<MaterialRef>& drawnMaterials() const;
    /// The first material (what a game reads as "the" material of a renderer), or null.
    MaterialRef sharedMaterial() const;
    void setSharedMaterial(MaterialRef m);
    /// The mesh drawn: the object's MeshFilter mesh when there is one, else `mesh`.
    MeshRef drawnMesh() const;

private:
    mutable std::vector<MaterialRef> single_;
};

}  // namespace kd
