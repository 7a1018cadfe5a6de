#pragma once
// A level list's grid of level buttons, built when the list opens: 40 copies of the button
// template `levelButton`, named "1".."40" under this object and laid out `columns` to a row, each
// filling its cell of this object's rectangle (so the grid fits any screen shape). Each button is
// dressed from the list's row of LevelLists and its mode's record file:
//   - its number on the child "Number" (a Text);
//   - the mode's selection screen on the button itself, its press bound to that screen's `Bas`;
//   - the result picture on the child "Stars" (LevelStar, LevelStarFloor or LevelStars);
//   - the lock icon on the child "Lock" (Locks with the mode's prefix), removed for level 1.
// A level the record file does not have, or whose row is bad, cannot be played yet: its button
// does not react and keeps its lock icon; the file's faults are logged with file, row and field.

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class GameObject;
}

struct LevelListMode;

class LevelButtons : public kd::Component {
public:
    std::string mode;                     ///< the list's record file name: "park"
    kd::Ref<kd::GameObject> levelButton;  ///< the button template
    kd::Ref<kd::GameObject> loading;      ///< the list's loading panel, given to each button
    int columns = 8;                      ///< buttons in a row
    float spacing = 14;                   ///< canvas units between two buttons

    void onCreate() override;
    /// The top bar's back button: the menu.
    void Back();

    /// How many buttons were made: 40 once the list opened, 0 before or when it failed.
    int built() const { return built_; }
    /// Whether level N (from 1) can be played as far as the record file says.
    bool playable(int number) const;

private:
    void build(const LevelListMode& m);
    int built_ = 0;
    std::vector<bool> playable_;
};
