#include "platform/input/KeyNames.h"

#include <algorithm>
#include <iterator>

namespace kd {

namespace {

// clang-format off
// The game controller buttons and triggers (SDL's names for them).
constexpr std::string_view kPadButtons[] = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder",
    "rightshoulder", "dpup", "dpdown", "dpleft", "dpright", "misc1", "paddle1", "paddle2",
    "paddle3", "paddle4", "touchpad", "lefttrigger", "righttrigger"};

// Keys with a word for a name: the window's own names first, then the lower-case names of the
// other keys of a desktop keyboard. Letters, digits and punctuation are their own character.
constexpr std::string_view kNamedKeys[] = {
    "up", "down", "left", "right", "space", "return", "enter", "escape", "backspace", "tab",
    "delete", "insert", "home", "end", "page up", "page down", "left ctrl", "right ctrl",
    "left shift", "right shift", "left alt", "right alt", "left gui", "right gui",
    "capslock", "printscreen", "scrolllock", "pause", "numlock", "application", "menu", "mute",
    "volumeup", "volumedown", "keypad /", "keypad *", "keypad -", "keypad +", "keypad .",
    "keypad =", "keypad ,"};
// clang-format on

bool contains(const std::string_view* begin, const std::string_view* end, std::string_view name) {
    return std::find(begin, end, name) != end;
}

/// "f1" to "f24".
bool isFunctionKey(std::string_view name) {
    if (name.size() < 2 || name.size() > 3 || name[0] != 'f' || name[1] < '1' || name[1] > '9')
        return false;
    int n = name[1] - '0';
    if (name.size() == 3) {
        if (name[2] < '0' || name[2] > '9') return false;
        n = n * 10 + (name[2] - '0');
    }
    return n >= 1 && n <= 24;
}

}  // namespace

bool isPadButtonName(std::string_view name) {
    return contains(std::begin(kPadButtons), std::end(kPadButtons), name);
}

bool isKeyName(std::string_view name) {
    if (name.size() == 1) {
        // A printable character other than a capital (letters are named in lower case).
        const char c = name[0];
        return c > ' ' && c < 0x7f && !(c >= 'A' && c <= 'Z');
    }
    if (name.size() == 3 && name[0] == '[' && name[2] == ']')
        return name[1] >= '0' && name[1] <= '9';
    if (name.rfind("pad ", 0) == 0) return isPadButtonName(name.substr(4));
    return isFunctionKey(name) || contains(std::begin(kNamedKeys), std::end(kNamedKeys), name);
}

}  // namespace kd
