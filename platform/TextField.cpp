/*
 * Holds a text field's content, cut to its character limit, and runs handlers when the text
 * changes and when editing ends. Focus is gained in pointerUp() and dropped in endEdit().
 */
#include "platform/TextField.h"

namespace kd {

// Counts code points, not bytes, and a limit of 0 or less means none. "aéb" with limit 2 is cut at
// byte 3, before the 'b', so é stays whole.
std::string truncateUtf8(const std::string& s, int limit) {
    if (limit <= 0) return s;
    int count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Continuation bytes (10xxxxxx) belong to the character before.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == limit) return s.substr(0, i);
            ++count;
        }
    }
    return s;
}

void TextField::setText(const std::string& t) {
    std::string cut = truncateUtf8(t, characterLimit);
    // Compared after the cut, so typing past the limit fires nothing.
    if (cut == text_) return;
    text_ = cut;
    auto bindings = onValueChanged;
    for (auto& b : bindings) invoke(b, text_);
}

void TextField::endEdit() {
    focused_ = false;
    auto bindings = onEndEdit;
    for (auto& b : bindings) invoke(b, text_);
}

void TextField::pointerUp(int pointerId, Vec2 pixels, bool inside) {
    if (!pressed_) return;
    Selectable::pointerUp(pointerId, pixels, inside);
    if (inside && interactable && isActiveAndEnabled()) focused_ = true;
}

struct TextFieldAccess {
    static std::string* text(TextField& f) { return &f.text_; }
};

KD_COMPONENT(TextField) {
    t.field("interactable", &TextField::interactable);
    t.fieldAt<std::string>("text", &TextFieldAccess::text);
    t.field("characterLimit", &TextField::characterLimit);
    t.field("onValueChanged", &TextField::onValueChanged);
    t.field("onEndEdit", &TextField::onEndEdit);
}

}  // namespace kd
