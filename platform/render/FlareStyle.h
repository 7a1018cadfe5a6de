#pragma once
// The look of a lens flare: glows, rings and streaks laid along the line from the light's place
// on screen through the screen's centre. Styles are shared assets by name: made by code (the
// game adds its built-in looks with `addBuiltIns`) or read from `assets/flares/NAME.json`:
//
//   {"brightness": 1.2, "elements": [
//     {"texture": "glow", "size": 0.5, "offset": 0, "color": "#fff4d8"},
//     {"texture": "ring", "size": 0.12, "offset": 0.6, "color": [0.4, 0.6, 1, 0.5]}]}
//
// `size` is a fraction of the screen's height; `offset` 0 is at the light, 1 at the centre of
// the screen, 2 mirrored across it. Bad values warn naming the file and keep defaults.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/core/Texture.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

struct FlareElement {
    TextureRef texture;        ///< a TextureLibrary texture ("glow", "ring", "streak", "hex", "star")
    float size = 0.2f;         ///< fraction of the screen height
    float offset = 0;          ///< along the light-to-centre line
    Color color{1, 1, 1, 1};   ///< added light; alpha scales it
};

class FlareStyle {
public:
    std::string name;
    float brightness = 1;      ///< scales every element
    std::vector<FlareElement> elements;

    /// The style `name` (built in, made by code, or read from its file); null with a warning
    /// once per name when there is none.
    static std::shared_ptr<FlareStyle> get(const std::string& name);
    /// Registers a style made by code under its name (replacing one of that name).
    static void add(std::shared_ptr<FlareStyle> style);
    [[nodiscard]] static Result<std::shared_ptr<FlareStyle>> parse(const std::string& name, const std::string& text,
                                                                    const std::string& source);
    using Maker = std::function<std::shared_ptr<FlareStyle>(const std::string& name)>;
    /// Adds styles made by code: `make(name)` builds the style of each of `names` the first
    /// time it is asked for (a name added twice is made by the first maker).
    static void addBuiltIns(std::vector<std::string> names, Maker make);
    /// Names of the styles made by code, in the order they were added.
    static std::vector<std::string> builtInNames();
    /// Forgets styles read or added (built-ins come back on use); tests.
    static void clear();
};

using FlareRef = std::shared_ptr<FlareStyle>;

template <>
struct TypeDescOf<FlareRef> {
    static const TypeDesc* get();
};

}  // namespace kd
