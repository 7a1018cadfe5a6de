#pragma once
// A picture from memory (a download, a generated texture) shown in a widget's rectangle.
// `uvRect` picks the part of the texture shown, in 0..1 texture coordinates (origin bottom left);
// values outside 0..1 repeat the texture.

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/core/Texture.h"

namespace kd {

class RawImage : public Graphic {
public:
    TextureRef texture;       ///< set by code; empty draws a plain rectangle in `color`
    Rect uvRect{0, 0, 1, 1};  ///< texture coordinates shown

    /// The texture's name, or empty when there is none.
    std::string textureName() const { return texture ? texture->name : std::string(); }
};

}  // namespace kd
