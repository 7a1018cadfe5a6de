#pragma once
// The interface's pictures, drawn by code: vector shapes rasterised with anti-aliased edges into
// textures when first asked for, so they need no files and stay sharp. `Image::sprite` names
// them. Most are white on transparent so an Image's colour tints them; a few carry their own
// colours ("coin", "star", "steering_wheel") and are meant to be shown with a white colour.
//
// Each sprite has a texture of its own (Gui::drawTexture of the steering wheel) and a place in
// one shared atlas, so the interface renderer draws many of them without switching textures.
// Works headless (CPU only).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/core/Texture.h"

namespace kd {

/// A shape in sprite units ((0, 0) top left, (1, 1) bottom right, y down) as a signed distance:
/// negative inside, so edges are anti-aliased from the distance to them.
using SpriteShape = std::function<float(Vec2)>;

/// What a drawing added with SpriteLibrary::add paints with: shapes composited over each other.
class SpritePainter {
public:
    virtual ~SpritePainter() = default;
    virtual void fill(const SpriteShape& shape, Color color) = 0;
    /// Clears the shape's area back to transparent (holes).
    virtual void cut(const SpriteShape& shape) = 0;
};

/// The library's shape helpers, for drawings added from outside.
namespace sprite {
SpriteShape circle(Vec2 centre, float radius);
SpriteShape ring(Vec2 centre, float radius, float thickness);
SpriteShape box(Vec2 centre, Vec2 half, float cornerRadius = 0);
/// A line from a to b with round ends, `width` across.
SpriteShape segment(Vec2 a, Vec2 b, float width);
/// A closed polygon (any winding, may be concave).
SpriteShape polygon(std::vector<Vec2> points);
SpriteShape unite(SpriteShape a, SpriteShape b);
SpriteShape subtract(SpriteShape a, SpriteShape b);
SpriteShape intersect(SpriteShape a, SpriteShape b);
/// `s` turned by `degrees` (clockwise on screen) about `c`.
SpriteShape rotated(SpriteShape s, Vec2 c, float degrees);
}  // namespace sprite

class SpriteLibrary {
public:
    /// Adds a picture drawn by `draw` when first asked for. The game adds its own pictures this
    /// way (before its first frame); a name the library has already keeps its first drawing and
    /// the call returns false.
    static bool add(std::string name, std::function<void(SpritePainter&)> draw);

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
