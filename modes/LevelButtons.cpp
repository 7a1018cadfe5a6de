/*
 * Builds a grid of level buttons from one template when the component is created. onCreate looks
 * the mode up among the level lists; build surveys the record file to fill playable_, then makes
 * one copy of the template per level, gives it its number, its place in the grid, its press
 * handler and its result picture, and settles its lock by what playable says. A level with a bad
 * record still gets its button, but one that can't be pressed.
 */
#include "modes/LevelButtons.h"

#include <typeindex>

#include "levels/LevelRecords.h"
#include "modes/LevelLists.h"
#include "modes/LevelStar.h"
#include "modes/LevelStarFloor.h"
#include "modes/LevelStars.h"
#include "modes/Locks.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace {

// Adds a component by its C++ type through the registry; null when T isn't registered, so callers
// test the result.
template <class T>
T* addRegistered(kd::GameObject& g) {
    const kd::ComponentType* type = kd::TypeRegistry::instance().find(std::type_index(typeid(T)));
    return type ? dynamic_cast<T*>(g.addComponent(*type)) : nullptr;
}

const std::vector<std::string>& starPictures() {
    static const std::vector<std::string> p = {"stars_0", "stars_1", "stars_2", "stars_3"};
    return p;
}
const std::vector<std::string>& donePictures() {
    static const std::vector<std::string> p = {"level_todo", "level_done"};
    return p;
}

/// The result picture of the row's kind on the button's "Stars" child.
void addResult(kd::GameObject& stars, const LevelListMode& m) {
    switch (m.display) {
        case ResultDisplay::Star:
            if (auto* s = addRegistered<LevelStar>(stars)) s->starTex = starPictures();
            break;
        case ResultDisplay::StarFloor:
            if (auto* s = addRegistered<LevelStarFloor>(stars)) s->starTex = starPictures();
            break;
        case ResultDisplay::Stars:
            if (auto* s = addRegistered<LevelStars>(stars)) {
                s->starTex = m.results > 1 ? starPictures() : donePictures();
                s->prefix = m.starPrefix;
                s->theImage = stars.getComponent<kd::Image>();
            }
            break;
    }
}

kd::GameObject* child(kd::GameObject& g, const char* name) {
    return g.transform().find(name);
}

}  // namespace

bool LevelButtons::playable(int number) const {
    // Numbers count from 1, so level 1 is entry 0. The range test comes first and makes any other
    // number false, also while playable_ is still empty.
    return number >= 1 && static_cast<std::size_t>(number) <= playable_.size() &&
           playable_[static_cast<std::size_t>(number - 1)];
}

void LevelButtons::Back() {
    kd::Engine::current().requestLoad("menu");
}

void LevelButtons::onCreate() {
    const LevelListMode* m = LevelLists::findMode(mode);
    if (!m) {
        kd::Log::error(gameObject().path() + ": LevelButtons.mode: no level list \"" + mode + "\"");
        return;
    }
    build(*m);
}

void LevelButtons::build(const LevelListMode& m) {
    kd::Engine& engine = kd::Engine::current();
    const std::string where = gameObject().path() + ": LevelButtons";
    kd::GameObject* proto = levelButton.get();
    if (!proto) {
        kd::Log::error(where + ".levelButton: no button template");
        return;
    }

    // The record file says which levels exist; a bad file or row spoils only its levels.
    LevelRecordSurvey survey = LevelRecords::survey(engine, m.mode);
    // A file error doesn't end the build: levels without a good row still get their buttons below,
    // switched off.
    if (!survey.error.empty()) kd::Log::warning(survey.error);
    // The entries start as false, so each break or continue below leaves its level not playable.
    playable_.assign(LevelLists::kLevels, false);
    for (int k = 0; k < LevelLists::kLevels; ++k) {
        // With fewer rows than levels, the rest stay not playable, without a warning for each.
        if (static_cast<std::size_t>(k) >= survey.rows.size()) break;
        if (!survey.rowIsGood(k)) {
            kd::Log::warning(survey.rowErrors[static_cast<std::size_t>(k)]);
            continue;
        }
        // The list loads its own play scene; a row made for another venue would be built there.
        const std::string scene = LevelLists::playScene(m, k);
        const std::string& venue = survey.rows[static_cast<std::size_t>(k)].venue;
        if (venue != scene) {
            kd::Log::warning(survey.path + ": levels[" + std::to_string(k) + "].venue: level " +
                             std::to_string(k + 1) + " of this list is played in \"" + scene +
                             "\", not \"" + venue + "\"");
            continue;
        }
        playable_[static_cast<std::size_t>(k)] = true;
    }

    // A column count of 0 would divide by zero below; it and negative counts become 1.
    const int cols = columns > 0 ? columns : 1;
    // Rounds up, so a part-filled last row gets its space: 10 levels in 4 columns would make (10 +
    // 3) / 4 = 3 rows.
    const int rows = (LevelLists::kLevels + cols - 1) / cols;
    for (int k = 0; k < LevelLists::kLevels; ++k) {
        const int number = k + 1;
        kd::GameObject* b = engine.instantiate(*proto, &gameObject());
        // Dressed while hidden, so its components start once, complete.
        b->setActive(false);
        b->setName(std::to_string(number));
        if (auto* r = b->getComponent<kd::RectTransform>()) {
            const float c = static_cast<float>(k % cols), row = static_cast<float>(k / cols);
            // Row 0 is at the top, as y is counted down from 1. With 4 columns and 3 rows, k = 5
            // gives c = 1 and row = 1: x from 0.25 to 0.5, y from 1/3 to 2/3.
            r->anchorMin = {c / cols, 1 - (row + 1) / rows, 0};
            r->anchorMax = {(c + 1) / cols, 1 - row / rows, 0};
            // Makes the button smaller than its cell by spacing, which leaves the gaps between
            // neighbours.
            r->sizeDelta = {-spacing, -spacing, 0};
        }
        b->transform().setLocalPosition({0, 0, 0});
        if (kd::GameObject* n = child(*b, "Number"))
            if (auto* t = n->getComponent<kd::Text>()) t->text = std::to_string(number);

        m.attach(*b, loading.get());
        auto* button = b->getComponent<kd::Button>();
        if (button) {
            kd::HandlerBinding press;
            // The target is the copy itself, not the template, so a press stays with its own
            // level.
            press.target = b;
            press.typeName = m.selection;
            press.handler = "Bas";
            button->onClick.push_back(std::move(press));
        }
        if (kd::GameObject* stars = child(*b, "Stars")) addResult(*stars, m);

        kd::GameObject* lock = child(*b, "Lock");
        if (!playable(number)) {
            // Not playable yet: the lock stays whatever the level before did.
            if (button) button->interactable = false;
            if (lock)
                if (auto* l = lock->getComponent<Locks>()) engine.destroy(l);
        } else if (number == 1) {
            // Level 1 has no level before it to wait for.
            if (lock) {
                lock->setActive(false);
                engine.destroy(lock);
            }
        } else if (lock) {
            // The remaining locks get the list's prefix, the same one LevelStars is given.
            if (auto* l = lock->getComponent<Locks>()) l->str = m.starPrefix;
        }
        b->setActive(true);
        ++built_;
    }
    kd::UiSystem::invalidate();
}

KD_COMPONENT(LevelButtons) {
    t.field("mode", &LevelButtons::mode);
    t.field("levelButton", &LevelButtons::levelButton);
    t.field("loading", &LevelButtons::loading);
    t.field("columns", &LevelButtons::columns);
    t.field("spacing", &LevelButtons::spacing);
    t.handler("Back", &LevelButtons::Back);
}
