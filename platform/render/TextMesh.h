#pragma once
// Text drawn in the world (licence plates, windscreen texts): glyph quads from the shared font
// atlas in the object's XY plane, reading along +X with +Y up, so a viewer looking along the
// object's +Z reads it (its front faces -Z). UTF-8; Turkish letters included.

#include <string>

#include "platform/scene/Component.h"
#include "platform/core/Math.h"

namespace kd {

enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

class TextMesh : public Component {
public:
    std::string text;            ///< UTF-8
    float characterSize = 1;     ///< scale: a line of `fontSize` px is fontSize / 100 m tall at 1
    int fontSize = 32;           ///< px the glyphs are laid out at
    int anchor = 4;              ///< TextAnchor: the point of the text block at the object
    Color color{1, 1, 1, 1};
    bool bold = false;
    bool doubleSided = true;     ///< also readable from behind (mirrored)

    TextAnchor anchorPoint() const;
    /// Metres per layout pixel.
    float metresPerPixel() const { return characterSize / 100.0f; }
    /// Where the block's top-left corner goes, in layout pixels relative to the anchor point,
    /// for a block of `w` x `h` px (y down).
    Vec2 anchorOffset(float w, float h) const;
};

}  // namespace kd
