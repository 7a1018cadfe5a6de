#pragma once
// A short line for the player across the top of the screen, over everything else, that goes
// away by itself: "Progress is not being saved". Built in code as a root object named "Notice"
// (scripts read it as `Notice.message.text` and `Notice.remaining`). It takes no touches.
//
// Its time runs on unscaled frame time, so it also counts down while the game is paused. A
// scene load removes it with the rest of the scene.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {

class Scene;
class Text;

class Notice : public Component {
public:
    static constexpr float kDefaultSeconds = 6;  ///< s shown unless told otherwise

    float remaining = kDefaultSeconds;  ///< s of unscaled time left
    Ref<Text> message;

    void update() override;

    /// Shows `text` in the current engine's scene for `seconds`; the same text already showing
    /// starts its time again instead of a second notice. Returns the notice (null without an
    /// engine).
    static Notice* show(const std::string& text, float seconds = kDefaultSeconds);
    /// The notice showing in `scene`, or null.
    static Notice* current(const Scene& scene);

    /// Makes the saved store's troubles visible: when saving stops, the player is told once, in
    /// the localised text "progress_not_saved", until saving works and stops again.
    static void installSavingNotice();
};

}  // namespace kd
