#pragma once
// A one-line text input. A tap focuses it; while focused, typed text is added (cut to the
// character limit), backspace removes the last character and return ends the edit. Ending the
// edit (return, a press anywhere else, a script's `type`) fires the edit-end handlers with the
// text. One field has the focus at a time.

#include <string>
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

class TextField : public Selectable {
public:
    int characterLimit = 0;  ///< 0: no limit; counted in characters, not bytes
    std::vector<HandlerBinding> onValueChanged;
    std::vector<HandlerBinding> onEndEdit;

    const std::string& text() const { return text_; }
    /// Sets the text (cut to the limit) and fires the value-changed handlers when it changed.
    void setText(const std::string& t);
    /// Ends the edit: fires the edit-end handlers with the current text.
    void endEdit();
    bool focused() const { return focused_; }
    /// Takes the focus (ending another field's edit) without a tap.
    void focus();
    /// The field holding the focus, or null.
    static TextField* focusedField();

    void pointerUp(int pointerId, Vec2 pixels, bool inside) override;
    void update() override;
    void onDisable() override;

private:
    std::string text_;
    bool focused_ = false;
    friend struct TextFieldAccess;
};

/// `s` cut to at most `limit` UTF-8 characters (never inside a character).
std::string truncateUtf8(const std::string& s, int limit);
/// `s` without its last UTF-8 character.
std::string dropLastUtf8(const std::string& s);

}  // namespace kd
