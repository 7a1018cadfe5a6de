#pragma once
// Pictures of a few meshes for interface buttons ("thumb_jant_12"), drawn by a window backend.
// The game adds a family of texture names: every name of it is a blank, fully transparent
// square texture in TextureLibrary (headless it stays so), and the window backend draws the
// family's shot of that name into it the first time a RawImage shows it
// (platform/window/ThumbnailRenderer.h). A shot is the meshes to draw, placed and with their
// materials, and the side to look from; the renderer frames and lights them itself.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Texture.h"
#include "platform/render/Mat4.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace kd {

struct ThumbnailPiece {
    MeshRef mesh;
    MaterialRef material;  ///< null: plain grey
    Mat4 model = Mat4::identity();  ///< the piece's placement in the shot's axes
};

struct ThumbnailShot {
    std::vector<ThumbnailPiece> pieces;  ///< none: the picture stays transparent
    Vec3 viewFrom{0.95f, 0.55f, 1.15f};  ///< direction from the pieces towards the camera
};

class ThumbnailStudio {
public:
    /// Whether a family has a picture of that name, and the shot of one of its names.
    using Knows = std::function<bool(const std::string& name)>;
    using Compose = std::function<ThumbnailShot(const std::string& name)>;

    /// Adds (or replaces) the family of names starting with `prefix` that `knows` accepts, each
    /// a `size` x `size` picture (pixels) registered with TextureLibrary.
    static void addFamily(const std::string& prefix, int size, Knows knows, Compose compose);
    /// The picture size of `name`'s family; 0 when no family has that name.
    static int sizeOf(const std::string& name);
    /// Whether `t` is one of the families' pictures (by its name).
    static bool isThumbnail(const Texture& t) { return sizeOf(t.name) > 0; }
    /// The shot of `name`; an empty shot for a name no family has.
    static ThumbnailShot compose(const std::string& name);
    /// The families' prefixes.
    static std::vector<std::string> prefixes();
};

}  // namespace kd
