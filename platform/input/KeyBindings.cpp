/*
 * Turns a JSON table into presses on UI widgets and into named input axes, frame by frame. Rows
 * are checked one at a time: a bad row is logged and dropped, while a list of the wrong shape
 * fails as a whole. An installed table lives in a hook of its engine's input phase. Each frame it
 * sets the axes first and then walks the bindings, where a hold kept per binding carries a press
 * from the frame it starts to the one that releases it. Installing again releases the holds of the
 * engine's earlier table before removing its hook.
 */
#include "platform/input/KeyBindings.h"

#include <algorithm>
#include <cmath>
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
    // A missing field is no error and leaves `out` empty; callers that need an entry test for that
    // themselves.
    auto it = row.find(field);
    if (it == row.end()) return true;
    if (!it->is_array()) {
        error = std::string("\"") + field + "\" must be a list of names";
        return false;
    }
    for (const json& v : *it) {
        // The type test comes first because get<std::string>() throws on a value that is not a
        // string.
        if (!v.is_string() || v.get<std::string>().empty()) {
            error = std::string("\"") + field + "\" holds " +
                    (v.is_string() ? "an empty name" : v.dump());
            return false;
        }
        out.push_back(v.get<std::string>());
    }
    return true;
}

// Takes null, so the result of a widget lookup can be passed in unchecked.
bool usable(const Selectable* s) {
    return s && s->interactable && s->isActiveAndEnabled();
}

Selectable* usableIn(GameObject& g) {
    Selectable* s = findSelectable(g);
    return usable(s) ? s : nullptr;
}

/// The first object named `name`, depth first in scene order, whose widget can be pressed.
Selectable* firstNamed(GameObject& g, const std::string& name) {
    // A match without a usable widget does not end the search: it goes on into the children and
    // then the later siblings, so a hidden object gives way to a visible one of the same name.
    if (g.name() == name)
        if (Selectable* s = usableIn(g)) return s;
    for (GameObject* c : g.transform().children())
        if (Selectable* s = firstNamed(*c, name)) return s;
    return nullptr;
}

// One table per engine; the hook owns it, so it goes with its engine.
struct Installed {
    // Compared by address only, to find the entry of an engine.
    Engine* engine;
    int hook;
    // Weak, because a strong pointer here would keep the table alive after its hook is gone; an
    // expired one marks the entry as stale.
    std::weak_ptr<KeyBindings> table;
};
std::vector<Installed>& installed() {
    static std::vector<Installed> list;
    return list;
}

/// The whole file, or false when it cannot be read.
bool readFile(const std::string& path, std::string& out) {
    // An empty file still counts as read and gives an empty text, which the JSON parse then
    // refuses.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

Result<std::vector<KeyAxis>> axesFrom(const json& doc, const std::string& source);
Result<std::vector<KeyBinding>> bindingsFrom(const json& doc, const std::string& source);

}  // namespace

// The holds are sized from the member, since the parameter has been moved from by then. This needs
// `bindings_` declared before `holds_`, as members are initialised in declaration order.
KeyBindings::KeyBindings(std::vector<KeyBinding> bindings, std::vector<KeyAxis> axes)
    : bindings_(std::move(bindings)), holds_(bindings_.size()), axes_(std::move(axes)) {}

Result<std::vector<KeyAxis>> KeyBindings::parseAxes(const std::string& text,
                                                    const std::string& source) {
    // The last argument turns exceptions off: bad text gives a discarded value, tested next,
    // instead of a throw.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail(source + ": not JSON");
    return axesFrom(doc, source);
}

namespace {

Result<std::vector<KeyAxis>> axesFrom(const json& doc, const std::string& source) {
    static const char* const kSticks[] = {"leftx", "lefty", "rightx", "righty"};
    std::vector<KeyAxis> out;
    // Axes are optional, so a document without them gives an empty list; only an "axes" of another
    // type is a failure.
    if (!doc.is_object() || !doc.contains("axes")) return out;
    if (!doc["axes"].is_array()) return fail(source + ": \"axes\" must be a list");
    const json& rows = doc["axes"];
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const json& row = rows[i];
        KeyAxis a;
        std::string error;
        std::vector<std::string> sticks;
        if (!row.is_object()) {
            error = "not an object";
        } else if (!row.contains("name") || !row["name"].is_string() ||
                   row["name"].get<std::string>().empty()) {
            error = "needs a \"name\"";
        } else {
            // Stored before the other checks so that the warning below can name the axis.
            a.name = row["name"].get<std::string>();
            // The chain stops at the first bad field, so `error` describes that one.
            if (readNames(row, "negative", a.negative, error) &&
                readNames(row, "positive", a.positive, error) &&
                readNames(row, "sticks", sticks, error)) {
                // One unknown key drops the whole axis, whereas a binding only loses that key.
                for (auto* keys : {&a.negative, &a.positive})
                    for (const std::string& k : *keys)
                        if (error.empty() && !isKeyName(k)) error = "\"" + k + "\" is not a key name";
                // Sticks are kept under the name read() asks Input for: "leftx" becomes "pad
                // leftx".
                for (const std::string& st : sticks) {
                    if (!error.empty()) break;
                    if (std::find(std::begin(kSticks), std::end(kSticks), st) == std::end(kSticks))
                        error = "\"" + st + "\" is not a stick axis (leftx, lefty, rightx, righty)";
                    else
                        a.sticks.push_back("pad " + st);
                }
                if (error.empty() && row.contains("deadZone")) {
                    const json& d = row["deadZone"];
                    // The upper limit keeps the divisor 1 - dead in read() at 0.05 or more.
                    if (!d.is_number() || d.get<double>() < 0 || d.get<double>() > 0.95)
                        error = "\"deadZone\" must be a number from 0 to 0.95";
                    else
                        a.deadZone = d.get<float>();
                }
                if (error.empty() && a.negative.empty() && a.positive.empty() && a.sticks.empty())
                    error = "names no key or stick";
            }
        }
        if (!error.empty()) {
            std::string which = "axis " + std::to_string(i + 1);
            if (!a.name.empty()) which += " (" + a.name + ")";
            Log::warning(source + ": " + which + " skipped: " + error);
            continue;
        }
        out.push_back(std::move(a));
    }
    return out;
}

}  // namespace

// Keys and sticks are reported side by side. Typing silences the keys alone; the sticks stay live.
AxisState KeyBindings::read(const KeyAxis& a, bool typing) {
    AxisState st;
    if (!typing) {
        auto any = [](const std::vector<std::string>& keys) {
            for (const std::string& k : keys)
                if (Input::getKey(k)) return true;
            return false;
        };
        // Several keys on one side count as one, and opposite sides cancel: 1 - 1 = 0.
        st.keys = (any(a.positive) ? 1 : 0) - (any(a.negative) ? 1 : 0);
    }
    float stick = 0;
    // The stick pushed furthest wins, whatever its sign: -0.8 beats 0.5. On a tie the earlier one
    // stays.
    for (const std::string& name : a.sticks) {
        float v = Input::padAxis(name);
        if (std::fabs(v) > std::fabs(stick)) stick = v;
    }
    // Clamped here too, because axes can reach the table without passing through the parser. The
    // travel beyond the zone is rescaled so that it starts from 0: with a zone of 0.2, a stick at
    // -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, so -0.5.
    const float dead = std::clamp(a.deadZone, 0.0f, 0.95f);
    if (std::fabs(stick) > dead)
        st.stick = std::copysign(std::min(1.0f, (std::fabs(stick) - dead) / (1 - dead)), stick);
    return st;
}

Result<std::vector<KeyBinding>> KeyBindings::parse(const std::string& text,
                                                   const std::string& source) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail(source + ": not JSON");
    return bindingsFrom(doc, source);
}

namespace {

Result<std::vector<KeyBinding>> bindingsFrom(const json& doc, const std::string& source) {
    // Unlike the axes, this list is required; an empty one is accepted.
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
                // Only the unknown names go: ["w", "foo"] still leaves a binding on "w". They are
                // collected so that each gets its own warning once the list is settled.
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
                // An unknown button, unlike an unknown key, drops the whole row. Good ones join
                // the keys as "pad a" and the like, so update() polls both kinds the same way.
                for (const std::string& p : buttons) {
                    if (!isPadButtonName(p)) {
                        error = "\"" + p + "\" is not a gamepad button";
                        break;
                    }
                    b.keys.push_back("pad " + p);
                }
                // A row whose keys were all unknown and that has no buttons also ends here.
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

}  // namespace

Result<std::vector<KeyBinding>> KeyBindings::loadFile(const std::string& path) {
    std::string text;
    if (!readFile(path, text)) return fail(path + ": cannot be read");
    return parse(text, path);
}

void KeyBindings::install(Engine& engine, std::vector<KeyBinding> bindings,
                          std::vector<KeyAxis> axes) {
    auto& list = installed();
    // A new engine can sit at the address of a destroyed one. Stale entries go first, so the
    // address match below cannot pick up an old hook id.
    std::erase_if(list, [](const Installed& i) { return i.table.expired(); });
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->engine == &engine) {
            // The release must precede the hook's removal: the hook owns the table, and once that
            // is gone nothing knows which pointers are still down.
            if (auto old = it->table.lock()) old->releaseAll();
            engine.removeFrameHook(it->hook);
            // Erasing invalidates the iterator, hence the break; there is at most one entry per
            // engine.
            list.erase(it);
            break;
        }
    auto table = std::make_shared<KeyBindings>(std::move(bindings), std::move(axes));
    Engine* e = &engine;
    // The captured shared pointer is what keeps the table alive. The scene is asked for on each
    // run, so a change of scene is followed.
    int hook = engine.addFrameHook(FramePhase::Input, [table, e] { table->update(e->scene()); });
    list.push_back({&engine, hook, table});
}

void KeyBindings::installDefault(Engine& engine) {
    std::string path = engine.assetDir() + "/input/bindings.json";
    std::string text;
    // One read and one parse serve both tables of the file.
    const bool readable = readFile(path, text);
    const json doc = readable ? json::parse(text, nullptr, false) : json();
    Result<std::vector<KeyBinding>> table = !readable ? fail(path + ": cannot be read")
                                            : doc.is_discarded() ? fail(path + ": not JSON")
                                                                 : bindingsFrom(doc, path);
    // Returning before install() leaves a table already running on this engine as it was.
    if (!table) {
        Log::warning("no key bindings: " + table.error());
        return;
    }
    Result<std::vector<KeyAxis>> axes = axesFrom(doc, path);
    // Broken axes cost only the axes: the bindings are still installed, with an empty axis list.
    if (!axes) Log::warning("no key axes: " + axes.error());
    install(engine, std::move(table.value()), axes ? std::move(axes.value()) : std::vector<KeyAxis>{});
}

// The order of the names is their priority. One with a slash is looked up as a path and, if that
// gives no usable widget, the next name is tried; a plain one is searched for under each root in
// turn.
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
    // Written every frame, even at rest, so an axis falls back once its keys or stick are let go.
    for (const KeyAxis& a : axes_) Input::setAxis(a.name, read(a, typing));
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        const KeyBinding& b = bindings_[i];
        Hold& h = holds_[i];
        // Binding 0 presses with -100 and binding 3 with -103, so several bindings can hold
        // widgets at the same time.
        const int pointer = kFirstPointerId - static_cast<int>(i);
        bool held = false, wentDown = false;
        // All keys of a binding share one hold: going from "w" to "up" without a gap neither
        // releases nor presses again.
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
                // The hold is closed before pointerUp runs, so a releaseAll() reached from the
                // release would not send it twice.
                h.active = false;
                Selectable* w = h.widget.get();
                h.widget.reset();
                if (w && EventSystem::pressedBy(pointer) == w)
                    EventSystem::pointerUp(pointer, h.pixels, true);
            }
            // A release and the next press of the same binding therefore never share a frame.
            continue;
        }
        // Only the moment a key goes down starts a press, so a key already held when a text field
        // loses focus does nothing. Typing blocks new presses but not the releases above.
        if (!wentDown || typing) continue;
        Selectable* w = target(scene, b);
        if (!w) continue;  // nothing on screen does this now
        Rect r;
        // The point is kept for the release, which uses it even if the widget has moved since.
        h.pixels = UiSystem::screenRect(w->gameObject(), r) ? r.center() : Vec2{};
        // A refused press leaves the hold inactive, and the key must go down again for another
        // try.
        if (!EventSystem::pointerDown(w->gameObject(), pointer, h.pixels)) continue;
        h.active = true;
        // Later frames compare against this same query. If it gives null, the hold has nothing to
        // release but still waits for its keys to come up.
        h.widget = EventSystem::pressedBy(pointer);
    }
}

void KeyBindings::releaseAll() {
    // Neutral values are written because this table may not run again to replace the last ones.
    for (const KeyAxis& a : axes_) Input::setAxis(a.name, {});
    for (std::size_t i = 0; i < holds_.size(); ++i) {
        Hold& h = holds_[i];
        if (!h.active) continue;
        h.active = false;
        const int pointer = kFirstPointerId - static_cast<int>(i);
        // A pointer that no longer presses the recorded widget gets no release.
        if (h.widget && EventSystem::pressedBy(pointer) == h.widget.get())
            EventSystem::pointerUp(pointer, h.pixels, true);
        h.widget.reset();
    }
}

}  // namespace kd
