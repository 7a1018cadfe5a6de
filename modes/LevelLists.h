#pragma once
// The ten level lists as one table, and the behaviour their selection screens share.
//
// Each list scene ("level_park", ...) shows 40 level buttons named "1".."40". Every button carries
// its own copy of the mode's selection screen (Level_Park, ..., LevelCpNew): when the list starts
// it sets the mode's flags of `Menu` and the mode's selected level index to -1; a press (`Bas`)
// sets the index from the button's name and loads the mode's play scene; the back key loads
// "menu". The ten classes are independent components that call the functions here with their
// own row, so the rules live once.
//
//   const LevelListMode& m = LevelLists::byMode("park");
//   LevelLists::open(m);                               // flags and index -1
//   LevelLists::choose(*this, m, levelName, loading);   // what a button press does
//
// The rows also say how a list shows results (three stars or a done tick), which star key
// prefix its level managers write, and which record file holds its levels.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/Handle.h"

namespace kd {
class Component;
class GameObject;
class Image;
}  // namespace kd

/// How a list's buttons picture a level's saved result.
enum class ResultDisplay {
    Star,       ///< LevelStar: parking, 0..3 stars under "p_" + index
    StarFloor,  ///< LevelStarFloor: multi-storey parking, 0..3 stars under "pf_" + index
    Stars,      ///< LevelStars: the list's own prefix + index, done or not
};

/// One level list.
struct LevelListMode {
    const char* mode;       ///< the record file's name: assets/levels/<mode>.json
    const char* listScene;  ///< "level_park"
    const char* selection;  ///< the selection screen class on each button: "Level_Park"
    int* index;             ///< the mode's selected level index (a static of that class)
    std::vector<std::pair<bool*, bool>> flags;  ///< Menu flags set when the list opens
    /// The play scene `Bas` loads; empty for the two Free venues picked by the index's parity.
    const char* playScene;
    const char* starPrefix;  ///< saved result key prefix: "p_" + index
    ResultDisplay display;
    int results;  ///< the highest result a level saves: 3 stars, or 1 for done
    /// Adds the selection screen to a level button, its `loading` set; returns it.
    kd::Component* (*attach)(kd::GameObject& button, kd::GameObject* loading);
};

class LevelLists {
public:
    /// Buttons in a list, "1".."40".
    static constexpr int kLevels = 40;

    /// The ten rows, in the menu's order of mode buttons.
    static const std::vector<LevelListMode>& modes();
    /// The row of a record file name ("park"), or null.
    static const LevelListMode* findMode(std::string_view mode);
    /// The row of a record file name; asserts on an unknown one (a programmer's slip).
    static const LevelListMode& byMode(std::string_view mode);

    /// A button's name read as a decimal integer ("7", "+7", " 7 "), or nothing.
    static std::optional<int> parseNumber(std::string_view text);
    /// The play scene for a zero-based index: the row's own, or for the Free venues "Free_1"
    /// for an even index and "Free_0" for an odd one (-1 counts as odd).
    static std::string playScene(const LevelListMode& m, int index);
    /// The saved result key of a zero-based level index: prefix + index.
    static std::string resultKey(const char* prefix, int index);
    /// A saved result as the picture to show: values outside 0..`results` show as the nearest.
    static int clampResult(int value, int results);

    // ---- what the result pictures and lock icons share ----
    /// The name of the parent of `child`'s object (the level button), which is also written to
    /// `levelName`, read as its number; 0, with a warning naming the object, when it is none.
    static int readButtonNumber(const kd::Component& child, std::string& levelName);
    /// `image` shows the element of `starTex` for a saved result; values past the list's ends
    /// show its nearest element. Nothing happens without an image or pictures.
    static void showResult(kd::Image* image, const std::vector<std::string>& starTex, int saved);

    // ---- what the selection screens do, one call per hook ----
    /// When the list starts: the row's flags, and the index to -1.
    static void open(const LevelListMode& m);
    /// A button press: `levelName` takes the button's name, the index its number - 1 (kept when
    /// the name is no number), `loading` shows and the play scene is requested.
    static void choose(kd::Component& self, const LevelListMode& m, std::string& levelName,
                       const kd::Ref<kd::GameObject>& loading);
    /// Every frame: the back key (escape) going down asks for "menu"; the index stays.
    static void watchBackKey();
};

/// Registers a selection screen's fields, handler and static under the game's names; each of the
/// ten classes calls it from its KD_COMPONENT block.
template <class T, class B>
void reflectLevelSelection(B& t, const char* staticName, int* index) {
    t.field("loading", &T::loading);
    t.field("levelName", &T::levelName);
    t.handler("Bas", &T::Bas);
    t.staticField(staticName, index);
}
