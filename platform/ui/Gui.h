#pragma once
// Immediate-mode drawing from components' `onGui()`: textures and labels in GUI coordinates
// (pixels, origin at the top left of the screen, y down, as Input::toGui gives), through a 2D
// matrix (the touch steering wheel turns its picture about its centre with it).
//
// Calls are recorded into a command list that the window's interface renderer draws after the
// widgets. The list belongs to one engine frame: the first call of a new frame (or the renderer's
// read of it) starts it empty, with the matrix back at identity and `color` back at white. Code
// without a running engine (tools, tests) starts frames itself with `beginFrame()`. Headless,
// the list is still recorded, so tests can check what would be drawn.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/core/Texture.h"

namespace kd {

/// A 2D affine transform of GUI points: x' = a x + c y + tx, y' = b x + d y + ty.
struct GuiMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr bool operator==(const GuiMatrix&) const = default;
    static GuiMatrix identity() { return {}; }
    static GuiMatrix translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static GuiMatrix scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    /// Turns by `degrees` about the origin, clockwise on screen for positive angles (y is down).
    static GuiMatrix rotation(float degrees);
    /// Turns by `degrees` about `pivot`, as rotation() does about the origin.
    static GuiMatrix rotationAbout(float degrees, Vec2 pivot);

    /// `*this` applied after `o`: (A * B).apply(p) == A.apply(B.apply(p)).
    GuiMatrix operator*(const GuiMatrix& o) const;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The inverse; identity when the matrix cannot be inverted.
    GuiMatrix inverse() const;
    /// The angle the x axis is turned by, degrees, clockwise on screen positive.
    float rotationDegrees() const;
};

enum class GuiCommandKind { Texture, Label, Box };

/// One recorded drawing call. `rect` is in GUI coordinates before `matrix`.
struct GuiCommand {
    GuiCommandKind kind = GuiCommandKind::Texture;
    Rect rect;
    GuiMatrix matrix;
    Color color{1, 1, 1, 1};
    TextureRef texture;       ///< Texture: the picture (null draws a plain box in `color`)
    Rect uv{0, 0, 1, 1};      ///< Texture: the part shown, 0..1, v = 0 at the picture's top
    std::string text;         ///< Label: UTF-8
    float fontSize = 0;       ///< Label: pixels
    bool bold = false;        ///< Label
    TextAlign align = TextAlign::Left;  ///< Label: inside `rect`; vertically centred
    float cornerRadius = 0;   ///< Box: pixels
};

class Gui {
public:
    /// Tint of what is drawn next (multiplies textures and text); white at each frame's start.
    static Color color;

    /// Draws `texture` into `guiRect` through the current matrix.
    static void drawTexture(Rect guiRect, const TextureRef& texture);
    /// The same showing only `uv` of the picture (0..1, v = 0 at the top).
    static void drawTexture(Rect guiRect, const TextureRef& texture, Rect uv);
    /// A filled rectangle in `color`, corners rounded by `cornerRadius` pixels.
    static void box(Rect guiRect, float cornerRadius = 0);
    /// Text of `fontSize` pixels inside `guiRect`, wrapped to its width, vertically centred.
    static void label(Rect guiRect, std::string_view text, float fontSize, bool bold = false,
                      TextAlign align = TextAlign::Left);

    static const GuiMatrix& matrix();
    static void setMatrix(const GuiMatrix& m);
    /// Turns what is drawn next by `degrees` about `pivotGui` (positive: clockwise on screen).
    static void rotateAroundPivot(float degrees, Vec2 pivotGui);

    /// This frame's commands in drawing order.
    static const std::vector<GuiCommand>& commands();
    /// Starts a new, empty list (the engine's frames do this by themselves).
    static void beginFrame();

private:
    static void sync();
};

}  // namespace kd
