#pragma once
// The interface's pictures, drawn by code: vector shapes rasterised with anti-aliased edges into
// textures when first asked for, so they need no files and stay sharp. `Image::sprite` names
// them. Most are white on transparent so an Image's colour tints them; a few carry their own
// colours ("coin", "star", "steering_wheel") and are meant to be shown with a white colour.
//
// Each sprite has a texture of its own (Gui::drawTexture of the steering wheel) and a place in
// one shared atlas, so the interface renderer draws many of them without switching textures.
// Works headless (CPU only).

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/core/Texture.h"

namespace kd {

class SpriteLibrary {
public:
    /// Pixels across (and down) one sprite.
    static constexpr int kSize = 128;

    /// The sprite's own texture, or null for a name the library does not have.
    static TextureRef texture(std::string_view name);
    /// The atlas with a cell for every sprite. A sprite is drawn into its cell when first asked
    /// for (texture or atlasRect), which bumps the atlas's `version`; cells of sprites nobody has
    /// asked for yet are transparent.
    static const TextureRef& atlas();
    /// The sprite's part of the atlas (0..1, v = 0 at the top row); false for an unknown name.
    static bool atlasRect(std::string_view name, Rect& uv);
    static bool has(std::string_view name);
    /// Every name, in the atlas's order.
    static std::vector<std::string> names();
};

}  // namespace kd
