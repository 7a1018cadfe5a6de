/*
 * Edits one line of text from each frame's key input. A press released inside the field calls
 * focus(), which first ends any other field's edit; update() then passes the edited text to
 * setText(), which applies the limit and fires the change handlers, until return leads to
 * endEdit().
 */
#include "platform/ui/TextField.h"

#include "platform/input/Input.h"

namespace kd {

// Cuts at the lead byte of the first character over the limit: "aéb" with limit 2 stops at byte 3,
// giving "aé".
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

std::string dropLastUtf8(const std::string& s) {
    std::size_t end = s.size();
    while (end > 0 && (static_cast<unsigned char>(s[end - 1]) & 0xC0) == 0x80) --end;
    return s.substr(0, end > 0 ? end - 1 : 0);
}

namespace {
Ref<TextField>& focusHolder() {
    static Ref<TextField> f;
    return f;
}
}  // namespace

TextField* TextField::focusedField() {
    TextField* f = focusHolder().get();
    return f && f->focused_ ? f : nullptr;
}

void TextField::focus() {
    TextField* other = focusedField();
    if (other == this) return;
    if (other) other->endEdit();
    focused_ = true;
    focusHolder() = this;
}

void TextField::setText(const std::string& t) {
    std::string cut = truncateUtf8(t, characterLimit);
    if (cut == text_) return;
    text_ = cut;
    // Looping over a copy keeps the iteration valid if a handler edits the list.
    auto bindings = onValueChanged;
    for (auto& b : bindings) invoke(b, text_);
}

void TextField::endEdit() {
    // Focus is released before the handlers run, so a handler can focus this field again without
    // that being undone here.
    focused_ = false;
    if (focusHolder().get() == this) focusHolder().reset();
    auto bindings = onEndEdit;
    for (auto& b : bindings) invoke(b, text_);
}

void TextField::pointerUp(int pointerId, Vec2 pixels, bool inside) {
    if (!pressed_) return;
    Selectable::pointerUp(pointerId, pixels, inside);
    if (inside && interactable && isActiveAndEnabled()) focus();
}

void TextField::update() {
    if (!focused_ || !interactable) return;
    // Backspace and typed characters gather in a copy, so the change handlers fire at most once
    // for them.
    std::string t = text_;
    if (Input::getKeyDown("backspace")) t = dropLastUtf8(t);
    for (char c : Input::inputString())
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) t += c;  // no control characters
    if (t != text_) setText(t);
    // A change handler may have ended the edit already; testing focused_ again avoids firing the
    // end handlers twice.
    if (focused_ && (Input::getKeyDown("return") || Input::getKeyDown("enter"))) endEdit();
}

void TextField::onDisable() {
    Selectable::onDisable();
    // Hidden while editing: the focus goes without an edit end (the press that hid it ended it).
    focused_ = false;
    if (focusHolder().get() == this) focusHolder().reset();
}

// A write through this pointer bypasses setText(), so no limit or handlers apply.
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
