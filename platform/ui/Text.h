#pragma once
// A line or block of text on the interface.

#include <string>

#include "platform/ui/Graphic.h"

namespace kd {

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 32;     ///< reference pixels
    int alignment = 1;     ///< a TextAlign value
    bool bold = false;
};

}  // namespace kd
