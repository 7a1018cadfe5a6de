#pragma once
// Every shared material by name, engine-wide: a material named in scene data or by code is the
// same object everywhere, and survives scene loads (as material assets do). A name not made
// by code is read from `assets/materials/NAME.json` on first use:
//
//   {"shader": "transparent", "_Color": [0.1, 0.1, 0.12, 0.55], "_Glossiness": 0.9, "_Reflect": 0.1}
//
// Colours as in scenes ([r, g, b(, a)] in 0..1 or "#rrggbb(aa)"), textures by TextureLibrary
// name, numbers as numbers. Bad values warn naming the file and the key and keep the default.

#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/render/Material.h"

namespace kd {

class MaterialLibrary {
public:
    /// The material `name`: made before, or read from its data file. Null, with a warning
    /// once per name, when there is neither.
    static MaterialRef get(const std::string& name);
    /// The material `name`, made by code with `shader` when it does not exist yet (an existing
    /// one is returned unchanged).
    static MaterialRef define(const std::string& name, ShaderKind shader = ShaderKind::Opaque);
    /// Reads a material from JSON text; `source` names the file in warnings. Fails only when the
    /// text is not a JSON object; bad values warn and keep their defaults.
    [[nodiscard]] static Result<MaterialRef> parse(const std::string& name, const std::string& text,
                                                   const std::string& source);
    /// Names of the materials made so far, sorted.
    static std::vector<std::string> names();
    /// Forgets every material (tests).
    static void clear();
};

}  // namespace kd
