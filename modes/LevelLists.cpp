/*
 * Holds the table of level lists and the shared steps from opening a list to loading a level. A
 * selection screen finds its row by mode name and passes it to open, which resets the index, and
 * on a press to choose, which writes the index and then requests the play scene. The index is a
 * static of the selection class, reached through the row. The other functions read button names as
 * numbers and turn saved results into keys and pictures.
 */
#include "modes/LevelLists.h"

#include <cassert>
#include <charconv>
#include <climits>
#include <typeindex>

#include "garage/Menu.h"
#include "modes/LevelCareerNew.h"
#include "modes/LevelCpNew.h"
#include "modes/Level_Break.h"
#include "modes/Level_Career.h"
#include "modes/Level_Cp.h"
#include "modes/Level_Lap.h"
#include "modes/Level_Lapnew.h"
#include "modes/Level_Park.h"
#include "modes/Level_ParkFloor.h"
#include "modes/Level_Ramps.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"

namespace {

/// A registered component added to `g`, as scene data would add it.
template <class T>
T* addRegistered(kd::GameObject& g) {
    // The lookup goes by C++ type, so T has to be registered before a button can receive it.
    const kd::ComponentType* type = kd::TypeRegistry::instance().find(std::type_index(typeid(T)));
    assert(type && "the class is not registered: give it a KD_COMPONENT block");
    return dynamic_cast<T*>(g.addComponent(*type));
}

// Instantiated for each selection class, so that a row can hold it as a plain function pointer
// while `loading` is still set on the concrete type.
template <class T>
kd::Component* attach(kd::GameObject& button, kd::GameObject* loading) {
    T* c = addRegistered<T>(button);
    c->loading = loading;
    return c;
}

}  // namespace

// Rows hold the addresses of statics, so writes through them reach the classes directly. The table
// is built on the first call and not changed afterwards, which keeps pointers and references to
// its rows valid. career and cp share the Free scenes and set the same two flags to opposite
// values, so opening one undoes the other.
const std::vector<LevelListMode>& LevelLists::modes() {
    using D = ResultDisplay;
    // clang-format off
    static const std::vector<LevelListMode> rows = {
        // mode, list scene, selection screen, its index, flags set on opening, play scene,
        // result prefix, result picture, best result, how the screen joins a button
        {"park", "level_park", "Level_Park", &Level_Park::selectedLeveL_park,
         {}, "Parking", "p_", D::Star, 3, &attach<Level_Park>},
        {"parkfloor", "level_parkfloor", "Level_ParkFloor",
         &Level_ParkFloor::selectedLeveL_parkfloor,
         {}, "ParkingFloor", "pf_", D::StarFloor, 3, &attach<Level_ParkFloor>},
        // The menu's mode buttons set `lap` and `lapNew`; the lists leave them alone.
        {"lap", "level_lap", "Level_Lap", &Level_Lap::selectedLeveL_lap,
         {}, "Race", "lap_", D::Stars, 1, &attach<Level_Lap>},
        {"lapnew", "level_lapnew", "Level_Lapnew", &Level_Lapnew::selectedLeveL_lapnew,
         {}, "Mountain", "lapnew_", D::Stars, 1, &attach<Level_Lapnew>},
        {"break", "level_break", "Level_Break", &Level_Break::selectedLeveL_break,
         {{&Menu::airport, false}, {&Menu::breaking, true}},
         "Airport", "break_", D::Stars, 1, &attach<Level_Break>},
        {"ramps", "level_ramps", "Level_Ramps", &Level_Ramps::selectedLeveL_ramps,
         {}, "Ramp", "ramps_", D::Stars, 1, &attach<Level_Ramps>},
        // "" plays even indexes in "Free_1" and odd ones in "Free_0".
        {"career", "level_career", "Level_Career", &Level_Career::selectedLeveL_career,
         {{&Menu::career, true}, {&Menu::checkpoint, false}},
         "", "career_", D::Stars, 1, &attach<Level_Career>},
        {"careerNew", "level_carreerNew", "LevelCareerNew",
         &LevelCareerNew::selectedLeveL_careerNew,
         {{&Menu::careerNew, true}, {&Menu::checkpointNew, false}, {&Menu::city, false}},
         "City", "careerNew_", D::Stars, 1, &attach<LevelCareerNew>},
        {"cp", "level_cp", "Level_Cp", &Level_Cp::selectedLeveL_cp,
         {{&Menu::career, false}, {&Menu::checkpoint, true}},
         "", "cp_", D::Stars, 1, &attach<Level_Cp>},
        {"cpNew", "level_cpNew", "LevelCpNew", &LevelCpNew::selectedLeveL_cpNew,
         {{&Menu::careerNew, false}, {&Menu::checkpointNew, true}, {&Menu::city, false}},
         "City", "cpNew_", D::Stars, 1, &attach<LevelCpNew>},
    };
    // clang-format on
    return rows;
}

const LevelListMode* LevelLists::findMode(std::string_view mode) {
    for (const LevelListMode& m : modes())
        if (mode == m.mode) return &m;
    return nullptr;
}

const LevelListMode& LevelLists::byMode(std::string_view mode) {
    const LevelListMode* m = findMode(mode);
    assert(m && "no level list of that mode: add its row to LevelLists::modes()");
    return *m;
}

std::optional<int> LevelLists::parseNumber(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    // from_chars reads a minus sign but no plus, so the plus is taken off here; "+-7" is refused
    // because it would otherwise read as -7.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    int value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    // The whole text has to be used up: "7a" stops short of the end, and a number too large for
    // int sets ec.
    if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
    return value;
}

std::string LevelLists::playScene(const LevelListMode& m, int index) {
    if (m.playScene[0] != '\0') return m.playScene;
    // Without the sign test -2 would count as even; 4 gives Free_1 and 5 gives Free_0.
    return index >= 0 && index % 2 == 0 ? "Free_1" : "Free_0";
}

std::string LevelLists::resultKey(const char* prefix, int index) {
    return prefix + std::to_string(index);
}

int LevelLists::clampResult(int value, int results) {
    if (value < 0) return 0;
    return value > results ? results : value;
}

int LevelLists::readButtonNumber(const kd::Component& child, std::string& levelName) {
    // An object without a parent gives an empty name, which is no number and so ends in the
    // warning and 0.
    const kd::GameObject* parent = child.gameObject().transform().parent();
    levelName = parent ? parent->name() : std::string();
    if (std::optional<int> n = parseNumber(levelName)) return *n;
    kd::Log::warning(child.gameObject().path() + ": the level button's name \"" + levelName +
                     "\" is no level number");
    return 0;
}

void LevelLists::showResult(kd::Image* image, const std::vector<std::string>& starTex, int saved) {
    if (!image || starTex.empty()) return;
    // With four pictures the last index is 3, so a saved 5 shows element 3 and a saved -1 shows
    // element 0.
    const int last = static_cast<int>(starTex.size()) - 1;
    image->sprite = starTex[static_cast<std::size_t>(clampResult(saved, last))];
}

// Selection screens call this from start, and each button has one, so it has to be repeatable: it
// writes fixed values and adds nothing up.
void LevelLists::open(const LevelListMode& m) {
    for (const auto& [flag, value] : m.flags) *flag = value;
    *m.index = -1;
}

void LevelLists::choose(kd::Component& self, const LevelListMode& m, std::string& levelName,
                        const kd::Ref<kd::GameObject>& loading) {
    levelName = self.gameObject().name();
    // A number that would not fit the index (INT_MIN - 1) keeps the index as well.
    if (std::optional<int> n = parseNumber(levelName); n && *n != INT_MIN) *m.index = *n - 1;
    if (kd::GameObject* panel = loading.get()) panel->setActive(true);
    // The index has to be written before this, since playScene picks the Free venue from it:
    // button "7" stores 6 and gets Free_1.
    kd::Engine::current().requestLoad(playScene(m, *m.index));
}

void LevelLists::watchBackKey() {
    if (kd::Input::getKeyDown("escape")) kd::Engine::current().requestLoad("menu");
}
