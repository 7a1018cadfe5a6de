#include "platform/input/KeyBindings.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/KeyNames.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UiSystem.h"

namespace kd {
namespace {

using nlohmann::json;

/// A list of non-empty texts, or an error saying what is wrong with `field`.
bool readNames(const json& row, const char* field, std::vector<std::string>& out,
               std::string& error) {
    auto it = row.find(field);
    if (it == row.end()) return true;
    if (!it->is_array()) {
        error = std::string("\"") + field + "\" must be a list of names";
        return false;
    }
    for (const json& v : *it) {
        if (!v.is_string() || v.get<std::string>().empty()) {
            error = std::string("\"") + field + "\" holds " +
                    (v.is_string() ? "an empty name" : v.dump());
            return false;
        }
        out.push_back(v.get<std::string>());
    }
    return true;
}

bool usable(const Selectable* s) {
    return s && s->interactable && s->isActiveAndEnabled();
}

Selectable* usableIn(GameObject& g) {
    Selectable* s = findSelectable(g);
    return usable(s) ? s : nullptr;
}

/// The first object named `name`, depth first in scene order, whose widget can be pressed.
Selectable* firstNamed(GameObject& g, const std::string& name) {
    if (g.name() == name)
        if (Selectable* s = usableIn(g)) return s;
    for (GameObject* c : g.transform().children())
        if (Selectable* s = firstNamed(*c, name)) return s;
    return nullptr;
}

// One table per engine; the hook owns it, so it goes with its engine.
struct Installed {
    Engine* engine;
    int hook;
    std::weak_ptr<KeyBindings> table;
};
std::vector<Installed>& installed() {
    static std::vector<Installed> list;
    return list;
}

}  // namespace

KeyBindings::KeyBindings(std::vector<KeyBinding> bindings)
    : bindings_(std::move(bindings)), holds_(bindings_.size()) {}

Result<std::vector<KeyBinding>> KeyBindings::parse(const std::string& text,
                                                   const std::string& source) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail(source + ": not JSON");
    if (!doc.is_object() || !doc.contains("bindings") || !doc["bindings"].is_array())
        return fail(source + ": needs a list \"bindings\"");
    std::vector<KeyBinding> out;
    const json& rows = doc["bindings"];
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const json& row = rows[i];
        KeyBinding b;
        std::string error;
        std::vector<std::string> buttons;
        if (!row.is_object()) {
            error = "not an object";
        } else if (row.contains("name") && !row["name"].is_string()) {
            error = "\"name\" must be a text";
        } else {
            if (row.contains("name")) b.name = row["name"].get<std::string>();
            if (readNames(row, "keys", b.keys, error) &&
                readNames(row, "buttons", buttons, error) &&
                readNames(row, "widgets", b.widgets, error)) {
                // A key the window never reports would leave the binding silently dead.
                std::vector<std::string> unknown;
                std::erase_if(b.keys, [&](const std::string& k) {
                    if (isKeyName(k)) return false;
                    unknown.push_back(k);
                    return true;
                });
                for (const std::string& k : unknown) {
                    std::string which = "binding " + std::to_string(i + 1);
                    if (!b.name.empty()) which += " (" + b.name + ")";
                    Log::warning(source + ": " + which + ": \"" + k +
                                 "\" is not a key name; the binding does not use it");
                }
                for (const std::string& p : buttons) {
                    if (!isPadButtonName(p)) {
                        error = "\"" + p + "\" is not a gamepad button";
                        break;
                    }
                    b.keys.push_back("pad " + p);
                }
                if (error.empty() && b.keys.empty()) error = "names no key or button";
                if (error.empty() && b.widgets.empty()) error = "names no widget";
            }
        }
        if (!error.empty()) {
            std::string which = "binding " + std::to_string(i + 1);
            if (!b.name.empty()) which += " (" + b.name + ")";
            Log::warning(source + ": " + which + " skipped: " + error);
            continue;
        }
        out.push_back(std::move(b));
    }
    return out;
}

Result<std::vector<KeyBinding>> KeyBindings::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(path + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return parse(s.str(), path);
}

void KeyBindings::install(Engine& engine, std::vector<KeyBinding> bindings) {
    auto& list = installed();
    std::erase_if(list, [](const Installed& i) { return i.table.expired(); });
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->engine == &engine) {
            if (auto old = it->table.lock()) old->releaseAll();
            engine.removeFrameHook(it->hook);
            list.erase(it);
            break;
        }
    auto table = std::make_shared<KeyBindings>(std::move(bindings));
    Engine* e = &engine;
    int hook = engine.addFrameHook(FramePhase::Input, [table, e] { table->update(e->scene()); });
    list.push_back({&engine, hook, table});
}

void KeyBindings::installDefault(Engine& engine) {
    std::string path = engine.assetDir() + "/input/bindings.json";
    Result<std::vector<KeyBinding>> table = loadFile(path);
    if (!table) {
        Log::warning("no key bindings: " + table.error());
        return;
    }
    install(engine, std::move(table.value()));
}

Selectable* KeyBindings::target(const Scene& scene, const KeyBinding& b) {
    for (const std::string& w : b.widgets) {
        if (w.find('/') != std::string::npos) {
            if (GameObject* g = scene.findPath(w))
                if (Selectable* s = usableIn(*g)) return s;
            continue;
        }
        for (GameObject* root : scene.roots())
            if (Selectable* s = firstNamed(*root, w)) return s;
    }
    return nullptr;
}

void KeyBindings::update(Scene& scene) {
    const bool typing = TextField::focusedField() != nullptr;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        const KeyBinding& b = bindings_[i];
        Hold& h = holds_[i];
        const int pointer = kFirstPointerId - static_cast<int>(i);
        bool held = false, wentDown = false;
        for (const std::string& k : b.keys) {
            held = held || Input::getKey(k);
            wentDown = wentDown || Input::getKeyDown(k);
        }
        if (h.active) {
            // The widget let go on its own (hidden, destroyed with its scene): the hold presses
            // nothing more, and the key has to come up and go down again to press anything.
            if (h.widget && EventSystem::pressedBy(pointer) != h.widget.get()) h.widget.reset();
            // Releases come in a later frame than their press: a tap between two frames is held
            // for one frame, as a finger's is, so what the press started (a pedal) is seen.
            if (!held) {
                h.active = false;
                Selectable* w = h.widget.get();
                h.widget.reset();
                if (w && EventSystem::pressedBy(pointer) == w)
                    EventSystem::pointerUp(pointer, h.pixels, true);
            }
            continue;
        }
        if (!wentDown || typing) continue;
        Selectable* w = target(scene, b);
        if (!w) continue;  // nothing on screen does this now
        Rect r;
        h.pixels = UiSystem::screenRect(w->gameObject(), r) ? r.center() : Vec2{};
        if (!EventSystem::pointerDown(w->gameObject(), pointer, h.pixels)) continue;
        h.active = true;
        h.widget = EventSystem::pressedBy(pointer);
    }
}

void KeyBindings::releaseAll() {
    for (std::size_t i = 0; i < holds_.size(); ++i) {
        Hold& h = holds_[i];
        if (!h.active) continue;
        h.active = false;
        const int pointer = kFirstPointerId - static_cast<int>(i);
        if (h.widget && EventSystem::pressedBy(pointer) == h.widget.get())
            EventSystem::pointerUp(pointer, h.pixels, true);
        h.widget.reset();
    }
}

}  // namespace kd
