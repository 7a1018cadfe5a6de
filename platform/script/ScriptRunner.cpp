/*
 * Drives a running engine from a text script, one command to a line, so a game can be played and
 * tested without a person. A line is split into tokens, checked for shape and known names, then
 * executed through input, widget presses, frame steps, saved values and registered fields. A REF
 * is parsed into steps and walked from a live component or a static to a Place, which is read,
 * compared or written. Failures travel as a thrown Stop and become an outcome with status 1 or 2
 * at the edge. Execution indexes tokens without testing their number, so the check must come
 * first; the suffix and command tables are shared by all runners.
 */
#include "platform/script/ScriptRunner.h"

// Sections: tokens and REF syntax, values, suffix and command tables, the interpreter (REF
// resolution, value parsing and comparison, commands), the runner.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/input/KeyNames.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextureLibrary.h"
#include "platform/scene/FieldIO.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/OutsideText.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"

namespace kd {

// ---- tokens and REF syntax
// -----------------------------------------------------------------------

Result<std::vector<ScriptToken>> tokenizeScriptLine(std::string_view line) {
    // A blank line or one that holds just a comment gives an empty list without an error, which
    // callers must test before they look at the first token.
    std::vector<ScriptToken> out;
    std::size_t i = 0, n = line.size();
    // The carriage return counts as space, so a line from a file with CRLF endings does not end in
    // a word that carries a stray \r.
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < n) {
        if (space(line[i])) {
            ++i;
            continue;
        }
        // The test sits between tokens: in a#b the mark is part of the word, while in "a"#b it
        // starts a comment right after the closing quote.
        if (line[i] == '#') break;  // a comment runs to the end of the line
        ScriptToken tok;
        if (line[i] == '"') {
            // The flag outlives the quotes because it changes meaning later: an unquoted field is
            // a keyword of the widget commands, while "field" in quotes is an object path.
            tok.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    // A backslash as the last character leaves the loop with closed still false,
                    // so the line is reported as an unclosed text.
                    if (i >= n) break;
                    char e = line[i++];
                    if (e != '"' && e != '\\')
                        return fail(std::string("unknown escape \\") +
                                    shownText(std::string(1, e)) +
                                    " in a text (only \\\" and \\\\)");
                    tok.text += e;
                } else {
                    tok.text += c;
                }
            }
            if (!closed) return fail("a text in double quotes is not closed");
            // Text directly after the closing quote is refused, so "a"b does not turn into two
            // tokens without notice.
            if (i < n && !space(line[i]) && line[i] != '#')
                return fail("a space must follow the closing quote of " + quotedText(tok.text));
        } else {
            while (i < n && !space(line[i])) {
                // A quote may open a token but not appear inside a bare word; ab"c" is an error
                // rather than the word abc.
                if (line[i] == '"')
                    return fail("a double quote inside the word " + quotedText(tok.text));
                tok.text += line[i++];
            }
        }
        // A pair of quotes with nothing between them still adds a token, with empty text. This is
        // how a script passes an empty value, for example to clear a texture.
        out.push_back(std::move(tok));
    }
    return out;
}

// Splits a REF into its type name and steps: Menu.items[2].text gives type Menu, then name items,
// index 2, name text. This judges syntax alone; whether the type exists is checkRef()'s question,
// and whether the steps lead anywhere is answered by walk().
Result<ParsedRef> parseScriptRef(std::string_view text) {
    ParsedRef r;
    std::size_t i = 0, n = text.size();
    // Reads up to the next '.', bracket, space, tab or the end, and may read nothing; both callers
    // test for an empty name.
    auto name = [&](std::string& out) {
        while (i < n && text[i] != '.' && text[i] != '[' && text[i] != ']' && text[i] != ' ' &&
               text[i] != '\t')
            out += text[i++];
    };
    const std::string whole = quotedText(text);
    name(r.type);
    if (r.type.empty()) return fail(whole + " must start with a type name");
    while (i < n) {
        char c = text[i++];
        RefStep step;
        if (c == '.') {
            name(step.name);
            if (step.name.empty()) return fail(whole + ": a name must follow '.'");
        } else if (c == '[') {
            std::size_t start = i;
            while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
            // No digits at all covers both [] and [-1], since a minus sign is not a digit. The
            // bounds test must come before text[i] is read, for a REF cut off after its digits.
            if (i == start || i >= n || text[i] != ']')
                return fail(whole + ": '[' must hold a whole number 0 or more and a ']'");
            // Just digits reach this point, so the one failure left is a number that does not fit
            // the index.
            auto res = std::from_chars(text.data() + start, text.data() + i, step.index);
            if (res.ec != std::errc()) return fail(whole + ": index too large");
            ++i;
        } else {
            // Reached by a stray ']', a space or a tab, and by a name glued to an index: in
            // items[0]x the x follows neither '.' nor '['.
            return fail(whole + ": unexpected '" + shownText(std::string(1, c)) + "'");
        }
        r.steps.push_back(std::move(step));
    }
    return r;
}

// ---- values
// --------------------------------------------------------------------------------------

namespace {
// Rounds to the nearest byte, then clamps: 0.5 gives 127.5 and so 128, 1.2 gives 306 and so 255,
// and a negative channel gives 0.
int toByte(float c) {
    long v = std::lround(c * 255.0f);
    return static_cast<int>(v < 0 ? 0 : (v > 255 ? 255 : v));
}
}  // namespace

// The factories set the kind together with the member that belongs to it. Code that reads a
// ScriptValue picks the member by its kind, so setting one without the other would read a default.
ScriptValue ScriptValue::ofInt(int x) {
    ScriptValue v;
    v.kind = Kind::Int;
    v.i = x;
    return v;
}
ScriptValue ScriptValue::ofFloat(float x) {
    ScriptValue v;
    v.kind = Kind::Float;
    v.f = x;
    return v;
}
ScriptValue ScriptValue::ofBool(bool x) {
    ScriptValue v;
    v.kind = Kind::Bool;
    v.b = x;
    return v;
}
ScriptValue ScriptValue::ofText(std::string x) {
    ScriptValue v;
    v.kind = Kind::Text;
    v.text = std::move(x);
    return v;
}
// The angles flag travels with a value read from the game and makes matches() compare its
// components round the circle instead of by plain difference.
ScriptValue ScriptValue::ofVector(Vec3 x, bool angles) {
    ScriptValue v;
    v.kind = Kind::Vector;
    v.v = x;
    v.angles = angles;
    return v;
}
// Colours are held as bytes from here on, so scripts print and compare 0-255 numbers. Channels
// outside 0 to 1 are clamped, so a brighter-than-white colour reads as 255.
ScriptValue ScriptValue::ofColor(Color c) {
    ScriptValue v;
    v.kind = Kind::Color;
    v.bytes[0] = toByte(c.r);
    v.bytes[1] = toByte(c.g);
    v.bytes[2] = toByte(c.b);
    v.bytes[3] = toByte(c.a);
    return v;
}

// Gives the text that print shows. write() also feeds it back to parseValue(), so the order of the
// parts and the single spaces between them matter to more than the eye.
std::string ScriptValue::format() const {
    switch (kind) {
        case Kind::Int:
            return std::to_string(i);
        case Kind::Float:
            return formatFloat(f);
        case Kind::Bool:
            return b ? "true" : "false";
        case Kind::Vector:
            return formatFloat(v.x) + " " + formatFloat(v.y) + " " + formatFloat(v.z);
        case Kind::Color:
            return std::to_string(bytes[0]) + " " + std::to_string(bytes[1]) + " " +
                   std::to_string(bytes[2]) + " " + std::to_string(bytes[3]);
        case Kind::Text:
        case Kind::Ref:
        case Kind::Other:
            return text;
    }
    // Reached just for a kind outside the enum; the switch has no default case.
    return text;
}

// The words land in error messages after withArticle(), as in "an int" or "a colour". The pointers
// are to string literals, so they never expire.
const char* scriptKindName(ScriptValue::Kind k) {
    switch (k) {
        case ScriptValue::Kind::Int:
            return "int";
        case ScriptValue::Kind::Float:
            return "float";
        case ScriptValue::Kind::Bool:
            return "bool";
        case ScriptValue::Kind::Text:
            return "text";
        case ScriptValue::Kind::Vector:
            return "vector";
        case ScriptValue::Kind::Color:
            return "colour";
        case ScriptValue::Kind::Ref:
            return "reference";
        case ScriptValue::Kind::Other:
            return "value";
    }
    return "value";
}

// ---- suffix and command tables
// -------------------------------------------------------------------

namespace {

using Kind = ScriptValue::Kind;

/// The widget of type T a suffix reads: the component reached when it is one, else the first on
/// the object.
template <class T>
T* widgetOn(const SuffixTarget& t) {
    // A cast of a null component gives null, so an object target falls through to the lookup. The
    // lookup needs t.object, which walk() clears for suffixes of a material value.
    if (auto* w = dynamic_cast<T*>(t.component)) return w;
    return t.object->getComponent<T>();
}

// A suffix of a material value has no object, so the message then speaks of "the value" instead of
// a path.
Error missing(const SuffixTarget& t, const std::string& what) {
    return fail((t.object ? t.object->path() : std::string("the value")) + " has no " + what);
}

/// The material a material suffix reads: the material reached, else the shared material of the
/// renderer reached, else that of the object's first MeshRenderer.
Material* materialOf(const SuffixTarget& t) {
    // A material reached directly must win, because walk() passes it with a null object and a null
    // component.
    if (t.material) return t.material;
    if (!t.object) return nullptr;
    auto* r = dynamic_cast<MeshRenderer*>(t.component);
    if (!r) r = t.object->getComponent<MeshRenderer>();
    // A plain pointer without ownership, meant for use within the getter or setter that asked.
    // Writing through it changes the shared material, so the change shows wherever that material
    // is used.
    return r ? r->sharedMaterial().get() : nullptr;
}

/// "material neon (additive)", for messages.
std::string materialName(const Material& m) {
    return "material " + m.name() + " (" + shaderKindName(m.shader()) + ")";
}

/// A colour property of the material a suffix reaches, read or written.
ScriptSuffix materialColor(const char* property, const char* hint) {
    // Getter and setter share one lookup, so both refuse the same targets with the same words. The
    // lambdas keep the property and hint pointers for as long as the table lives, so callers must
    // pass string literals or other text that lasts.
    ScriptSuffix s;
    s.kind = Kind::Color;
    auto target = [property, hint](const SuffixTarget& t) -> Result<Material*> {
        Material* m = materialOf(t);
        if (!m) return missing(t, "material");
        // The property is tested before it is read or set, so a script that asks for the wrong one
        // is told, through the hint, which suffix to use instead.
        if (!m->hasProperty(property)) return fail(materialName(*m) + " has no " + property + hint);
        return m;
    };
    s.get = [target, property](const SuffixTarget& t) -> Result<ScriptValue> {
        Result<Material*> m = target(t);
        if (!m) return fail(m.error());
        return ScriptValue::ofColor(m.value()->getColor(property));
    };
    s.set = [target, property](const SuffixTarget& t, const ScriptValue& v) -> Result<void> {
        Result<Material*> m = target(t);
        if (!m) return fail(m.error());
        m.value()->setColor(property, v.color());
        return {};
    };
    return s;
}

// A texture is seen by scripts as its name. No texture reads as an empty text, and writing an
// empty text takes the texture away.
ScriptSuffix materialTexture() {
    ScriptSuffix s;
    s.kind = Kind::Text;
    s.get = [](const SuffixTarget& t) -> Result<ScriptValue> {
        Material* m = materialOf(t);
        if (!m) return missing(t, "material");
        TextureRef tex = m->getTexture("_MainTex");
        return ScriptValue::ofText(tex ? tex->name : std::string());
    };
    s.set = [](const SuffixTarget& t, const ScriptValue& v) -> Result<void> {
        Material* m = materialOf(t);
        if (!m) return missing(t, "material");
        TextureRef tex;
        if (!v.text.empty()) {
            // The name is tested before the library is asked for the texture, so a misspelt name
            // ends as an error and leaves the material as it was.
            if (!TextureLibrary::has(v.text)) return fail("no texture named " + quotedText(v.text));
            tex = TextureLibrary::get(v.text);
        }
        m->setTexture("_MainTex", tex);
        return {};
    };
    return s;
}

// Wraps a pair of transform functions as a suffix. It goes through t.object, so a REF that ends on
// a component gives the transform of the object that holds it. The angles flag is needed in the
// getter alone, since matches() looks at the flag of the actual value.
ScriptSuffix vectorSuffix(Vec3 (*get)(Transform&), void (*set)(Transform&, Vec3), bool angles) {
    ScriptSuffix s;
    s.kind = Kind::Vector;
    s.get = [get, angles](const SuffixTarget& t) -> Result<ScriptValue> {
        return ScriptValue::ofVector(get(t.object->transform()), angles);
    };
    s.set = [set](const SuffixTarget& t, const ScriptValue& v) -> Result<void> {
        set(t.object->transform(), v.v);
        return {};
    };
    return s;
}

// Builds a fresh table on each call: for the live table, for resetting it and for the material
// table. The kind given with a suffix decides how write() parses the words of a set, so it must
// suit the member that the setter reads.
std::map<std::string, ScriptSuffix> builtinSuffixes() {
    std::map<std::string, ScriptSuffix> m;
    // Reading asks about the whole hierarchy while writing goes to the object's own flag, so a set
    // to true can still read false under an inactive parent. Use activeSelf to read back what was
    // set.
    m["active"] = {Kind::Bool,
                   [](const SuffixTarget& t) -> Result<ScriptValue> {
                       return ScriptValue::ofBool(t.object->activeInHierarchy());
                   },
                   [](const SuffixTarget& t, const ScriptValue& v) -> Result<void> {
                       t.object->setActive(v.b);
                       return {};
                   }};
    m["activeSelf"] = {Kind::Bool,
                       [](const SuffixTarget& t) -> Result<ScriptValue> {
                           return ScriptValue::ofBool(t.object->activeSelf());
                       },
                       [](const SuffixTarget& t, const ScriptValue& v) -> Result<void> {
                           t.object->setActive(v.b);
                           return {};
                       }};
    m["enabled"] = {
        Kind::Bool,
        [](const SuffixTarget& t) -> Result<ScriptValue> {
            // An object has no enabled flag of its own. The component is null when the REF stopped
            // at an object, and no first component is guessed.
            if (!t.component)
                return fail(t.object->path() + " is an object: .enabled needs a component");
            return ScriptValue::ofBool(t.component->enabled());
        },
        [](const SuffixTarget& t, const ScriptValue& v) -> Result<void> {
            if (!t.component)
                return fail(t.object->path() + " is an object: .enabled needs a component");
            t.component->setEnabled(v.b);
            return {};
        }};
    m["text"] = {Kind::Text,
                 [](const SuffixTarget& t) -> Result<ScriptValue> {
                     // The component the REF reached comes first. Failing that, the object is
                     // searched, with a Text preferred over a TextField when it has both.
                     if (auto* x = dynamic_cast<Text*>(t.component))
                         return ScriptValue::ofText(x->text);
                     if (auto* f = dynamic_cast<TextField*>(t.component))
                         return ScriptValue::ofText(f->text());
                     if (auto* x = t.object->getComponent<Text>())
                         return ScriptValue::ofText(x->text);
                     if (auto* f = t.object->getComponent<TextField>())
                         return ScriptValue::ofText(f->text());
                     return missing(t, "Text or TextField");
                 },
                 [](const SuffixTarget& t, const ScriptValue& v) -> Result<void> {
                     Text* x = dynamic_cast<Text*>(t.component);
                     TextField* f = dynamic_cast<TextField*>(t.component);
                     // The object is searched only when the component reached is neither widget.
                     // The order matches the getter, so a set followed by an expect on the same
                     // REF meets the same widget.
                     if (!x && !f) x = t.object->getComponent<Text>();
                     if (!x && !f) f = t.object->getComponent<TextField>();
                     if (x)
                         x->text = v.text;
                     else if (f)
                         f->setText(v.text);
                     else
                         return missing(t, "Text or TextField");
                     return {};
                 }};
    m["value"] = {Kind::Float,
                  [](const SuffixTarget& t) -> Result<ScriptValue> {
                      if (auto* s = widgetOn<Slider>(t)) return ScriptValue::ofFloat(s->value());
                      return missing(t, "Slider");
                  },
                  [](const SuffixTarget& t, const ScriptValue& v) -> Result<void> {
                      auto* s = widgetOn<Slider>(t);
                      if (!s) return missing(t, "Slider");
                      // Sets the value directly, with no press and no test of whether the slider
                      // is active or interactable. The slide command is the one that behaves like
                      // a player.
                      s->setValue(v.f);
                      return {};
                  }};
    m["fill"] = {Kind::Float,
                 [](const SuffixTarget& t) -> Result<ScriptValue> {
                     if (auto* i = widgetOn<Image>(t)) return ScriptValue::ofFloat(i->fillAmount());
                     return missing(t, "Image");
                 },
                 [](const SuffixTarget& t, const ScriptValue& v) -> Result<void> {
                     auto* i = widgetOn<Image>(t);
                     if (!i) return missing(t, "Image");
                     i->setFillAmount(v.f);
                     return {};
                 }};
    m["interactable"] = {Kind::Bool,
                         [](const SuffixTarget& t) -> Result<ScriptValue> {
                             if (auto* s = widgetOn<Selectable>(t))
                                 return ScriptValue::ofBool(s->interactable);
                             return missing(t, "widget (Button, Slider, Toggle or TextField)");
                         },
                         [](const SuffixTarget& t, const ScriptValue& v) -> Result<void> {
                             auto* s = widgetOn<Selectable>(t);
                             if (!s)
                                 return missing(t, "widget (Button, Slider, Toggle or TextField)");
                             // This writes the flag that widgetOf() tests, so a script can open or
                             // close a widget to later click, press, slide and type commands.
                             s->interactable = v.b;
                             return {};
                         }};
    m["position"] = vectorSuffix([](Transform& x) { return x.position(); },
                                 [](Transform& x, Vec3 v) { x.setPosition(v); }, false);
    m["localPosition"] = vectorSuffix([](Transform& x) { return x.localPosition(); },
                                      [](Transform& x, Vec3 v) { x.setLocalPosition(v); }, false);
    // The two euler suffixes are flagged as angles, so an expected 0 also matches a rotation that
    // reads back as 360. Positions and scales are compared by plain difference.
    m["euler"] = vectorSuffix([](Transform& x) { return x.eulerAngles(); },
                              [](Transform& x, Vec3 v) { x.setEulerAngles(v); }, true);
    m["localEuler"] = vectorSuffix([](Transform& x) { return x.localEulerAngles(); },
                                   [](Transform& x, Vec3 v) { x.setLocalEulerAngles(v); }, true);
    m["scale"] = vectorSuffix([](Transform& x) { return x.localScale(); },
                              [](Transform& x, Vec3 v) { x.setLocalScale(v); }, false);
    // A widget's colour, else the "_Color" of the renderer's shared material.
    ScriptSuffix matColor = materialColor("_Color", " (an additive material's colour is .tint)");
    m["color"] = {Kind::Color,
                  [matColor](const SuffixTarget& t) -> Result<ScriptValue> {
                      // The material test must come first: with a material value t.object is null,
                      // and widgetOn() would look through it. Otherwise a widget's own colour wins
                      // over the material of a renderer on the same object.
                      if (!t.material)
                          if (auto* g = widgetOn<Graphic>(t)) return ScriptValue::ofColor(g->color);
                      // Tested here so the message names both things that were looked for; the
                      // material getter alone would complain just about the material.
                      if (!materialOf(t))
                          return missing(t, "widget colour (Text or Image) and no material");
                      return matColor.get(t);
                  },
                  [matColor](const SuffixTarget& t, const ScriptValue& v) -> Result<void> {
                      // Same order as the getter, so reading after writing sees the colour that
                      // was set.
                      if (!t.material)
                          if (auto* g = widgetOn<Graphic>(t)) {
                              g->color = v.color();
                              return {};
                          }
                      if (!materialOf(t))
                          return missing(t, "widget colour (Text or Image) and no material");
                      return matColor.set(t, v);
                  }};
    m["tint"] = materialColor("_TintColor", " (only additive materials have a tint: use .color)");
    m["texture"] = materialTexture();
    return m;
}

/// The suffixes a material value takes (`Menu.mat.color`): always the built-in ones, whatever a
/// service put in the table in their place.
const ScriptSuffix* materialSuffix(const std::string& name) {
    static const std::map<std::string, ScriptSuffix> table = [] {
        std::map<std::string, ScriptSuffix> all = builtinSuffixes(), out;
        // Only suffixes that work from the material alone may be listed here. Most of the other
        // built-ins use t.object, which is null for a material value.
        for (const char* n : {"color", "tint", "texture"}) out[n] = all[n];
        return out;
    }();
    auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

// Built on first use, so a suffix added during static initialisation finds the built-ins in place.
// Adding entries leaves pointers from findSuffix() valid, as map nodes do not move, but
// resetExtensions() replaces the nodes and ends them.
std::map<std::string, ScriptSuffix>& suffixes() {
    static std::map<std::string, ScriptSuffix> table = builtinSuffixes();
    return table;
}

std::map<std::string, ScriptCommand>& addedCommands() {
    static std::map<std::string, ScriptCommand> table;
    return table;
}

/// Commands that services provide later; the runner checks their words.
bool isServiceCommand(const std::string& name) {
    // These names pass check() even while nothing provides them; execute() then reports that the
    // service is not available.
    return name == "net" || name == "ad" || name == "screenshot" || name == "expect link" ||
           name == "expect pixel" || name == "expect quit";
}

// addCommand() uses this list to refuse names. The behaviour itself sits in check() and execute(),
// so a new built-in has to be added in all three places.
const char* const kBuiltinCommands[] = {
    "load", "frames", "seconds", "frametime", "seed", "click", "press", "release", "slide",
    "type", "touch",  "tilt",    "key",       "call", "set",   "print", "expect",  "echo"};

bool isBuiltin(const std::string& name) {
    for (const char* c : kBuiltinCommands)
        if (name == c) return true;
    return false;
}

}  // namespace

// Replaces a suffix of the same name, built-ins included. A suffix called button is never reached,
// because walk() deals with that name before it looks in this table, and a component's registered
// field hides a suffix of its name.
void ScriptRunner::addSuffix(const std::string& name, ScriptSuffix suffix) {
    suffixes()[name] = std::move(suffix);
}

// Returns null for an unknown name. The pointer leads into the shared table and must not be kept
// across resetExtensions().
const ScriptSuffix* ScriptRunner::findSuffix(const std::string& name) {
    auto it = suffixes().find(name);
    return it == suffixes().end() ? nullptr : &it->second;
}

bool ScriptRunner::addCommand(const std::string& name, ScriptCommand handler) {
    // An empty handler is refused here, at registration, instead of failing when a script first
    // uses the command.
    if (name.empty() || !handler) return false;
    // Only the service commands and new single words; built-ins keep their meaning.
    if (!isServiceCommand(name) && (isBuiltin(name) || name.find(' ') != std::string::npos))
        return false;
    // A second registration under the same name replaces the first. The table is shared, so the
    // command appears in every runner.
    addedCommands()[name] = std::move(handler);
    return true;
}

// Affects all runners at once: built-in suffixes that were replaced come back, and added suffixes
// and commands are gone. Do not call it while a command is at work on a suffix.
void ScriptRunner::resetExtensions() {
    suffixes() = builtinSuffixes();
    addedCommands().clear();
}

// ---- the interpreter
// ------------------------------------------------------------------------------

namespace {

/// An object path starting with this finds its first object anywhere in the scene.
constexpr const char* kAnywhere = "**/";

/// Ends the current command: status 1 (the game did not do what the script expects) or 2 (the
/// line is malformed or names something that does not exist).
struct Stop {
    // The status becomes the return value of run() and runStream(), by way of guarded().
    int status;
    std::string message;
};
// Marked noreturn, as malformed() is, so code after a failed test may use the pointer or value
// without a second branch.
[[noreturn]] void failed(std::string m) {
    throw Stop{1, std::move(m)};
}
[[noreturn]] void malformed(std::string m) {
    throw Stop{2, std::move(m)};
}

/// A word of the script or a text of the game in a message: quoted, cut and escaped, so a
/// 10 MB word or control bytes never reach the error stream whole.
std::string quote(const std::string& s) {
    return quotedText(s);
}

/// "a float", "an int".
std::string withArticle(const std::string& noun) {
    // Looks at the first letter alone, which suits the kind and type names used here: "int"
    // becomes "an int". An empty noun takes "a".
    bool vowel = !noun.empty() && std::string("aeiou").find(noun[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + noun;
}

// Covers the tokens from `from` up to but not including `to`. Quoted words are quoted again, so a
// message shows the expected value much as the script wrote it.
std::string joined(const std::vector<ScriptToken>& t, std::size_t from, std::size_t to) {
    std::string s;
    for (std::size_t i = from; i < to && i < t.size(); ++i) {
        if (i > from) s += ' ';
        s += t[i].quoted ? quote(t[i].text) : t[i].text;
    }
    return s;
}

// check() calls the conversion helpers for their errors and drops the numbers; execute() calls
// them again for the values, because a Line keeps its words and not what they parse to.
int toInt(const ScriptToken& t, const std::string& what) {
    int v = 0;
    if (!parseInt(t.text, v)) malformed(what + " must be a whole number, not " + quote(t.text));
    return v;
}

float toFloat(const ScriptToken& t, const std::string& what) {
    float v = 0;
    // Infinity and nan are refused even where the parser takes them, so frame times, tolerances
    // and expected values are finite numbers.
    if (!parseFloat(t.text, v) || !std::isfinite(v))
        malformed(what + " must be a number, not " + quote(t.text));
    return v;
}

uint64_t toCount(const ScriptToken& t, const std::string& what) {
    uint64_t v = 0;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    auto r = std::from_chars(b, e, v);
    // The whole word must be used up: 1.5 stops at the dot and 5x at the x, and both are refused.
    // A minus sign is refused because the target is unsigned, and a number above the 64-bit range
    // sets the error code.
    if (r.ec != std::errc() || r.ptr != e || b == e)
        malformed(what + " must be a whole number 0 or more, not " + quote(t.text));
    return v;
}

// Takes exactly true or false in lower case; 1, yes and True are malformed.
bool toBool(const ScriptToken& t, const std::string& what) {
    if (t.text == "true") return true;
    if (t.text == "false") return false;
    malformed(what + " must be true or false, not " + quote(t.text));
}

/// Where a REF leads: a registered value, an object, a component, or a suffix of one of them.
struct Place {
    // The kind tells which members count: Value uses type and addr, Object uses object, Comp uses
    // component and its object, and Suffix uses suffix with whatever it was reached from. The
    // pointers are raw and lead into the live scene, so a Place is resolved anew for each command
    // and not stored.
    enum Kind { Value, Object, Comp, Suffix } kind = Value;
    const TypeDesc* type = nullptr;
    void* addr = nullptr;
    GameObject* object = nullptr;
    Component* component = nullptr;
    const ScriptSuffix* suffix = nullptr;
    Material* material = nullptr;  // a suffix of a material value
};

/// Expected values of `expect` and new values of `set`, parsed by the kind they go to.
struct Parsed {
    // hasTolerance is kept apart from the number because the default differs by kind: 0.001 for
    // floats and vectors, 0 for whole numbers and colour bytes.
    ScriptValue value;
    bool hasTolerance = false;
    float tolerance = 0;
    bool alpha = true;  // colours: compare the alpha byte
};

}  // namespace

// Does the work for one run or one line, in two phases: check() looks at words and registered
// names without touching the scene, and execute() acts on the game. Both throw Stop, so calls to
// them go through guarded().
class ScriptRunner::Exec {
public:
    // Checking follows its own copy of the frame time, because in run() the frametime lines are
    // checked long before they take effect.
    explicit Exec(ScriptRunner& r) : r_(r), checkedFrameTime_(r.frameTime_) {}

    /// The frames `seconds S` runs at frame time `dt`: ceil(S / dt), or nothing when that count
    /// does not fit the frame counter (it would wrap to some other number).
    static std::optional<uint64_t> framesFor(double seconds, double dt) {
        // The small subtraction absorbs float noise. With 0.3 s at 0.1 s the floats divide to
        // about 3.00000007, which would round up to 4 frames; taking off 0.000001 first gives the
        // 3 that was meant.
        const double n = std::ceil(seconds / dt - 1e-6);
        // 2^64: the first count a uint64_t cannot hold.
        if (!(n < 18446744073709551616.0)) return std::nullopt;
        // For 0 seconds the subtraction gives a tiny negative number that rounds up to zero, so no
        // frame runs. The range test before the cast matters because converting a double that does
        // not fit is undefined in C++.
        return n <= 0 ? 0 : static_cast<uint64_t>(n);
    }

    // The number is kept with the tokens because run() executes lines after reading them all, and
    // a failure then still has to name its line.
    struct Line {
        int number = 0;
        std::vector<ScriptToken> tokens;
    };

    /// The command's key: its first word, or "expect link" / "expect pixel" for those service
    /// checks.
    static std::string key(const Line& l) {
        // Needs at least one token, so callers drop blank lines first. expect quit forms a
        // two-word key as well, while expect scene keeps the plain key expect; a quoted second
        // word never forms one.
        if (l.tokens.size() >= 2 && l.tokens[0].text == "expect" && !l.tokens[1].quoted &&
            (l.tokens[1].text == "link" || l.tokens[1].text == "pixel" ||
             l.tokens[1].text == "quit"))
            return "expect " + l.tokens[1].text;
        return l.tokens[0].text;
    }

    // ---- checking (status 2 before anything runs) ----

    void check(const Line& l) {
        // Looks at nothing in the scene, so a script can be checked before its first load. It also
        // guards execute(), which reads t[1], t[2] and so on without testing the number of words:
        // a command whose shape is loosened here must be handled there too.
        const auto& t = l.tokens;
        if (t[0].quoted) malformed("a command must not be quoted");
        const std::string cmd = key(l);
        // Counts the words after the first one, with both limits included. The expect link, expect
        // pixel and expect quit branches test t.size() themselves, because for them the second
        // word belongs to the command.
        auto args = [&](std::size_t lo, std::size_t hi) {
            std::size_t n = t.size() - 1;
            if (n < lo || n > hi) {
                std::string want = lo == hi ? std::to_string(lo)
                                   : hi == lo + 1
                                       ? std::to_string(lo) + " or " + std::to_string(hi)
                                       : std::to_string(lo) + " to " + std::to_string(hi);
                malformed(cmd + " takes " + want + " word" + (hi == 1 ? "" : "s") +
                          " after it, got " + std::to_string(n));
            }
        };
        if (cmd == "load") {
            args(1, 1);
        } else if (cmd == "frames") {
            args(1, 1);
            toCount(t[1], "frames");
        } else if (cmd == "seconds") {
            args(1, 1);
            float s = toFloat(t[1], "seconds");
            if (s < 0) malformed("seconds must be 0 or more");
            // Checked at the frame time the line will run with (the last frametime before it).
            if (!framesFor(s, checkedFrameTime_))
                malformed("seconds " + shownText(t[1].text) + " at a frame time of " +
                          formatFloat(static_cast<float>(checkedFrameTime_)) +
                          " s is more frames than a script can count");
        } else if (cmd == "frametime") {
            args(1, 1);
            float f = toFloat(t[1], "frametime");
            if (!(f > 0) || f > 10)
                malformed("frametime must be more than 0 and at most 10 seconds");
            // Later seconds lines in the same run are measured against this value. runLine()
            // starts a new Exec for its line and takes the frame time that earlier commands have
            // already set.
            checkedFrameTime_ = f;
        } else if (cmd == "seed") {
            args(1, 1);
            toCount(t[1], "seed");
        } else if (cmd == "click" || cmd == "press" || cmd == "release") {
            args(1, 2);
            // Two words are allowed just for the form field REF. In click A B the target ends
            // after A, one word early, and the line is refused.
            if (targetEnd(t, 1) != t.size())
                malformed(cmd + " takes one widget: a path or field REF");
        } else if (cmd == "slide" || cmd == "type") {
            if (t.size() < 3)
                malformed(cmd + " takes a widget and a " + (cmd == "slide" ? "number" : "text"));
            // The target must end exactly one word before the end, which leaves the value. In
            // slide field Menu.bar 0.5 the target takes words 1 and 2 and the value is word 3.
            if (targetEnd(t, 1) != t.size() - 1) malformed(cmd + " takes one widget and one value");
            if (cmd == "slide") toFloat(t.back(), "the slider value");
        } else if (cmd == "touch") {
            args(4, 4);
            if (t[1].text != "down" && t[1].text != "move" && t[1].text != "up")
                malformed("touch takes down, move or up, not " + quote(t[1].text));
            // Negative ids are the key bindings' own pointers, never a finger's.
            if (toInt(t[2], "the finger id") < 0)
                malformed("a finger id is 0 or more, not " + t[2].text);
            toFloat(t[3], "x");
            toFloat(t[4], "y");
        } else if (cmd == "tilt") {
            args(3, 3);
            for (int i = 1; i <= 3; ++i)
                toFloat(t[static_cast<std::size_t>(i)], "the acceleration");
        } else if (cmd == "key") {
            args(2, 2);
            if (t[1].text != "down" && t[1].text != "up")
                malformed("key takes down or up, not " + quote(t[1].text));
            // Key names are checked here, so a misspelt key is found before the script starts and
            // not as a press that does nothing.
            if (!isKeyName(t[2].text))
                malformed(quote(t[2].text) +
                          " is not a key name (\"a\", \"up\", \"space\", \"left ctrl\", \"f5\", "
                          "\"pad a\", ...)");
        } else if (cmd == "call") {
            args(1, 2);
            // The handler and its argument come from the type registry, so both can be checked
            // without a component in the scene.
            checkCall(t);
        } else if (cmd == "set" || cmd == "print" || cmd == "expect") {
            checkKeyed(cmd, t);
        } else if (cmd == "echo") {
            args(1, 1);
        } else if (cmd == "net") {
            // Checks the words alone. Whether a service has registered a handler for the command
            // is found out when the line runs.
            args(1, 1);
            if (t[1].text != "online" && t[1].text != "offline")
                malformed("net takes online or offline, not " + quote(t[1].text));
        } else if (cmd == "ad") {
            args(1, 1);
            if (t[1].text != "complete" && t[1].text != "abort" && t[1].text != "none")
                malformed("ad takes complete, abort or none, not " + quote(t[1].text));
        } else if (cmd == "expect link") {
            if (t.size() != 3) malformed("expect link takes one link");
        } else if (cmd == "expect pixel") {
            // The count includes expect and pixel themselves: 7 words without a tolerance, 8 with
            // one.
            if (t.size() != 7 && t.size() != 8)
                malformed("expect pixel takes X Y R G B [TOLERANCE]");
            int n = 0;
            float f = 0;
            if (!parseInt(t[2].text, n) || !parseInt(t[3].text, n))
                malformed("expect pixel: X and Y are whole pixels");
            for (std::size_t i = 4; i < 7; ++i)
                if (!parseInt(t[i].text, n) || n < 0 || n > 255)
                    malformed("expect pixel: a colour channel is a byte 0-255, not " +
                              quote(t[i].text));
            if (t.size() == 8 && (!parseFloat(t[7].text, f) || f < 0))
                malformed("expect pixel: the tolerance is a number 0 or more (bytes)");
        } else if (cmd == "expect quit") {
            if (t.size() != 3 || (t[2].text != "true" && t[2].text != "false"))
                malformed("expect quit takes true or false");
        } else if (cmd == "screenshot") {
            args(1, 1);
            const std::string& f = t[1].text;
            // At least five characters means a name in front of the ending, so ".png" alone is
            // refused. The size test must also come first, as the subtraction would wrap on a
            // shorter word. The comparison is case-sensitive.
            if (f.size() < 5 || f.compare(f.size() - 4, 4, ".png") != 0)
                malformed("screenshot takes a FILE.png");
        } else if (addedCommands().count(cmd) == 0) {
            // An added command gets past this point with its words unexamined; its handler
            // receives them when the line runs and has to judge them itself.
            malformed("unknown command " + quote(t[0].text));
        }
    }

    /// Index after a widget target starting at `at`: a path, or `field REF`.
    static std::size_t targetEnd(const std::vector<ScriptToken>& t, std::size_t at) {
        if (at >= t.size()) malformed("a widget (a path or field REF) is missing");
        // An object that is really called field has to be written in quotes, since the bare word
        // announces a REF.
        if (!t[at].quoted && t[at].text == "field") {
            if (at + 1 >= t.size()) malformed("field must be followed by a REF");
            checkRef(t[at + 1].text);
            return at + 2;
        }
        return at + 1;
    }

    // Goes as far as can be known without a scene: the syntax and the type name. The steps after
    // it depend on live objects and are judged by walk().
    static ParsedRef checkRef(const std::string& text) {
        Result<ParsedRef> r = parseScriptRef(text);
        if (!r) malformed(r.error());
        const ComponentType* type = TypeRegistry::instance().find(r.value().type);
        if (!type) malformed("unknown component type " + quote(r.value().type));
        return r.value();
    }

    // Hands back the parsed REF as well, since resolveStatic() still has to follow the steps after
    // the static's name.
    static const StaticInfo* checkStatic(const std::string& text, ParsedRef& ref) {
        ref = checkRef(text);
        if (ref.steps.empty() || ref.steps[0].isIndex())
            malformed(quote(text) + " must be Type.static");
        // Not null, because checkRef() has just found the same name.
        const ComponentType* type = TypeRegistry::instance().find(ref.type);
        const StaticInfo* s = type->findStatic(ref.steps[0].name);
        if (!s) malformed(ref.type + " has no static " + quote(ref.steps[0].name));
        return s;
    }

    static void checkCall(const std::vector<ScriptToken>& t) {
        const std::string& name = t[1].text;
        // Splits at the first dot: Menu.play is handler play of type Menu, and any further dots
        // belong to the handler's name. An empty part on either side is refused.
        std::size_t dot = name.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
            malformed("call takes Type.Handler, not " + quote(name));
        const ComponentType* type = TypeRegistry::instance().find(name.substr(0, dot));
        if (!type) malformed("unknown component type " + quote(name.substr(0, dot)));
        const HandlerInfo* h = type->findHandler(name.substr(dot + 1));
        if (!h) malformed(type->name + " has no handler " + quote(name.substr(dot + 1)));
        // Run for its errors; call() converts the argument again when the line executes.
        handlerArg(*h, name, t);
    }

    static HandlerArg handlerArg(const HandlerInfo& h, const std::string& name,
                                 const std::vector<ScriptToken>& t) {
        // The words are call, the handler name and at most one argument, so size 3 means an
        // argument is present. One too many is an error here, just as a missing one is below.
        if (h.arg == ArgKind::None) {
            if (t.size() > 2) malformed(name + " takes no argument");
            return {};
        }
        if (t.size() < 3)
            malformed(name + " takes " + withArticle(argKindName(h.arg)) + " argument");
        const ScriptToken& a = t[2];
        switch (h.arg) {
            case ArgKind::Int:
                return toInt(a, "the argument of " + name);
            case ArgKind::Float:
                return toFloat(a, "the argument of " + name);
            case ArgKind::Bool:
                return toBool(a, "the argument of " + name);
            case ArgKind::Text:
                return a.text;
            case ArgKind::None:
                break;
        }
        return {};
    }

    static void checkKeyed(const std::string& cmd, const std::vector<ScriptToken>& t) {
        if (t.size() < 2)
            malformed(cmd + " needs int, float, text, field or static" +
                      (cmd == "expect" ? ", has, scene or log" : ""));
        const std::string& what = t[1].text;
        std::size_t n = t.size();
        // Counts all words including the command, so set int KEY VALUE is 4. The shape is shown as
        // the correct way to write the line.
        auto need = [&](std::size_t lo, std::size_t hi, const char* shape) {
            if (n < lo || n > hi) malformed(std::string("write: ") + shape);
        };
        if (what == "int" || what == "float" || what == "text") {
            if (cmd == "print") {
                need(3, 3, "print int|float|text KEY");
            } else if (cmd == "set") {
                need(4, 4, "set int|float|text KEY VALUE");
            } else {
                // A text is compared exactly, so it takes no tolerance; the numbers take one as a
                // fifth word.
                need(4, what == "text" ? 4 : 5,
                     what == "text" ? "expect text KEY VALUE"
                                    : "expect int|float KEY VALUE [TOLERANCE]");
                if (n == 5) toFloat(t[4], "the tolerance");
            }
            if (cmd != "print") {
                if (what == "int") toInt(t[3], "the value");
                if (what == "float") toFloat(t[3], "the value");
            }
        } else if (what == "has" && cmd == "expect") {
            need(4, 4, "expect has KEY true|false");
            toBool(t[3], "expect has");
        } else if (what == "field" || what == "static") {
            // The upper limit is loose because the number of value words depends on the kind the
            // REF leads to. That is known once the REF is resolved, and parseAs() then counts
            // exactly.
            if (cmd == "print")
                need(3, 3, "print field|static REF");
            else
                need(4, 9, "set|expect field|static REF VALUE");
            if (what == "field") {
                checkRef(t[2].text);
            } else {
                ParsedRef ref;
                // The name of a static can be checked in advance because it is registered with its
                // type. The steps after it are left to walk().
                checkStatic(t[2].text, ref);
            }
        } else if (what == "scene" && cmd == "expect") {
            need(3, 3, "expect scene NAME");
        } else if (what == "log" && cmd == "expect") {
            need(3, 3, "expect log \"LINE\"");
        } else {
            malformed(cmd + " does not take " + quote(what));
        }
    }

    // ---- REF resolution ----

    Component* firstOfType(const ComponentType& type) {
        Scene& s = r_.engine_.scene();
        // Two passes, so a component found with the flag false wins over one that turns up only
        // with it true. Finding none is status 1, since it depends on the state of the game and
        // not on the wording of the line.
        Component* c = s.findComponent(type, false);
        if (!c) c = s.findComponent(type, true);
        if (!c) failed("no " + type.name + " in scene " + quote(r_.engine_.activeSceneName()));
        return c;
    }

    Place resolveRef(const std::string& text) {
        // Parsed and checked again although check() did so for script lines: readField() comes
        // straight here, and for it this is the sole check.
        ParsedRef ref = checkRef(text);
        const ComponentType* type = TypeRegistry::instance().find(ref.type);
        // Such a type is registered to carry statics, so there is no component of it to look for.
        if (type->cppType == typeid(void))
            malformed(ref.type + " holds only statics: use `static " + ref.type + ".NAME`");
        Place p;
        p.kind = Place::Comp;
        p.component = firstOfType(*type);
        p.object = &p.component->gameObject();
        // Starts on the component itself, so a REF that is just a type name stays a component and
        // reads as the path of its object.
        return walk(p, ref.steps, 0, ref.type);
    }

    Place resolveStatic(const std::string& text) {
        ParsedRef ref;
        const StaticInfo* s = checkStatic(text, ref);
        Place p;
        p.kind = Place::Value;
        p.type = s->type;
        p.addr = s->address;
        // Starts at step 1, as step 0 was the name of the static. No scene object is involved
        // until a reference is followed.
        return walk(p, ref.steps, 1, ref.type + "." + s->name);
    }

    /// Follows `steps` from `from`; `at` is the REF so far, for messages.
    Place walk(Place p, const std::vector<RefStep>& steps, std::size_t from, std::string at) {
        // In each round p is what the steps so far lead to and `at` is how they are written. Take
        // Menu.items[2].text with items as a registered list of references: the component gives
        // the list, the index an element, and the name text first follows the reference and then
        // finds the suffix. A wrong name is malformed; a null, a missing component or an index out
        // of range depends on the game and counts as failed.
        for (std::size_t i = from; i < steps.size(); ++i) {
            const RefStep& s = steps[i];
            // A suffix yields a computed value with no address to go on from, so the x in
            // .position.x is refused when position is the suffix.
            if (p.kind == Place::Suffix) malformed(at + " is a value: nothing can follow it");
            // A reference is followed to its target before a name is looked up.
            if (!s.isIndex() && p.kind == Place::Value &&
                (p.type->kind == FieldKind::ObjectRef || p.type->kind == FieldKind::ComponentRef)) {
                // A reference at the very end of a REF is not followed. It stays a value, which is
                // what lets set write it and expect compare it with null.
                EngineObject* o = p.type->getRef(p.addr);
                if (!o) failed(at + " is null");
                p = placeOf(o);
            }
            if (s.isIndex()) {
                if (p.kind != Place::Value || p.type->kind != FieldKind::List)
                    malformed(at + " is not a list: [" + std::to_string(s.index) +
                              "] does not apply");
                std::size_t n = p.type->listSize(p.addr);
                // An index past the end is status 1, because the length of the list is up to the
                // game.
                if (s.index >= n)
                    failed(at + " has " + std::to_string(n) + " item" + (n == 1 ? "" : "s") +
                           ": [" + std::to_string(s.index) + "] is out of range");
                // The address leads into the list's own storage, so it is good only until the list
                // changes.
                p.addr = p.type->listAt(p.addr, s.index);
                p.type = p.type->element;
                // Appended piece by piece: GCC 12 at -O3 misreads "[" + to_string(...) as an
                // overlapping copy (-Wrestrict).
                at += '[';
                at += std::to_string(s.index);
                at += ']';
                continue;
            }
            const std::string& name = s.name;
            std::string next = at + "." + name;
            // Must come before the general value branch, which would turn a material away as not
            // being a record.
            if (p.kind == Place::Value && p.type == TypeDescOf<MaterialRef>::get()) {
                const ScriptSuffix* mx = materialSuffix(name);
                if (!mx)
                    malformed(at + " is a material: it has .color, .tint and .texture, not " +
                              quote(name));
                Material* m = static_cast<MaterialRef*>(p.addr)->get();
                if (!m) failed(at + " is null");
                p.kind = Place::Suffix;
                p.suffix = mx;
                p.material = m;
                // A material held in a component's field arrives here with its owner still in p.
                // Clearing both keeps the suffix on the material and away from a widget on the
                // owner.
                p.object = nullptr;
                p.component = nullptr;
                at = next;
                continue;
            }
            if (p.kind == Place::Value) {
                // Of the remaining values just records have parts with names; a number, text or
                // list ends here with its type in the message.
                if (p.type->kind != FieldKind::Record)
                    malformed(at + " is " + withArticle(p.type->name) + ": it has no ." + name);
                const FieldInfo* f = p.type->record->findField(name);
                if (!f) malformed(at + " (a record) has no field " + quote(name));
                // The field's address is worked out from that of the record around it, so nested
                // records need no special care.
                p.addr = f->address(p.addr);
                p.type = f->type;
                at = next;
                continue;
            }
            // A component's registered field wins over a suffix of the same name.
            if (p.kind == Place::Comp && p.component->type())
                if (const FieldInfo* f = p.component->type()->findField(name)) {
                    p.kind = Place::Value;
                    p.type = f->type;
                    p.addr = f->address(p.component);
                    at = next;
                    continue;
                }
            if (name == "button") {
                // The one name that cannot stand alone: it takes the following step as its index,
                // and the loop counter moves past both.
                if (i + 1 >= steps.size() || !steps[i + 1].isIndex())
                    malformed(next + " needs an index: .button[i]");
                std::size_t index = steps[++i].index;
                // Counts the Buttons of the object and everything below it, so inserting a button
                // in the hierarchy can shift the numbers that scripts use.
                std::vector<Button*> all = p.object->getComponentsInChildren<Button>(true);
                if (index >= all.size())
                    failed(at + " has " + std::to_string(all.size()) + " Button" +
                           (all.size() == 1 ? "" : "s") + ": .button[" + std::to_string(index) +
                           "] is out of range");
                p.kind = Place::Comp;
                p.component = all[index];
                p.object = &all[index]->gameObject();
                at = next + "[" + std::to_string(index) + "]";
                continue;
            }
            if (const ScriptSuffix* sx = ScriptRunner::findSuffix(name)) {
                p.suffix = sx;
                // A suffix of an object has to act on the object, with no component for widgetOn()
                // or .enabled to pick up. From a component the pointer stays set.
                if (p.kind == Place::Object) p.component = nullptr;
                p.kind = Place::Suffix;
                at = next;
                continue;
            }
            if (p.kind == Place::Object) {
                // Tried after the suffixes, so a suffix hides a component type of the same name.
                // Types that hold only statics are passed over, as no object can carry one.
                if (const ComponentType* ct = TypeRegistry::instance().find(name);
                    ct && ct->cppType != typeid(void)) {
                    Component* c = p.object->getComponent(*ct);
                    if (!c) failed(at + " (" + p.object->path() + ") has no " + name);
                    p.kind = Place::Comp;
                    p.component = c;
                    at = next;
                    continue;
                }
                malformed(at + " is an object: it has no suffix or component " + quote(name));
            }
            // The place in the REF is added to the message when it differs from the type name. For
            // a REF that starts at Menu and fails on its first step, "(in Menu)" would say nothing
            // new.
            std::string typeName =
                p.component->type() ? p.component->type()->name : "the component";
            malformed(typeName + " has no field or suffix " + quote(name) +
                      (at == typeName ? "" : " (in " + at + ")"));
        }
        return p;
    }

    // Expects a pointer that is not null; both callers test for that first. For a component the
    // object is filled in too, because suffixes and widget searches start from it.
    static Place placeOf(EngineObject* o) {
        Place p;
        if (auto* c = dynamic_cast<Component*>(o)) {
            p.kind = Place::Comp;
            p.component = c;
            p.object = &c->gameObject();
        } else {
            p.kind = Place::Object;
            p.object = dynamic_cast<GameObject*>(o);
        }
        return p;
    }

    /// The object or component a widget command names.
    Place resolveTarget(const std::vector<ScriptToken>& t, std::size_t at, std::string& label) {
        // `label` is set on both paths and is the name that the widget messages use. The word
        // after field exists, as targetEnd() made sure of it.
        if (!t[at].quoted && t[at].text == "field") {
            label = "field " + shownText(t[at + 1].text);
            Place p = resolveRef(t[at + 1].text);
            // walk() leaves a final reference unfollowed, so it is followed here: a command needs
            // the widget and not the field that points to it.
            if (p.kind == Place::Value &&
                (p.type->kind == FieldKind::ObjectRef || p.type->kind == FieldKind::ComponentRef)) {
                EngineObject* o = p.type->getRef(p.addr);
                if (!o) failed(shownText(t[at + 1].text) + " is null");
                p = placeOf(o);
            }
            if (p.kind != Place::Object && p.kind != Place::Comp)
                malformed(shownText(t[at + 1].text) + " is not an object or a component");
            return p;
        }
        label = shownText(t[at].text);
        GameObject* g = findObject(t[at].text);
        if (!g)
            failed("no object at " + quote(t[at].text) + " in scene " +
                   quote(r_.engine_.activeSceneName()));
        Place p;
        p.kind = Place::Object;
        p.object = g;
        return p;
    }

    /// An object path from a root, or "**/NAME" (and "**/NAME/child/..."): the first object of
    /// that name anywhere in the scene, depth first in scene order, an active one first.
    GameObject* findObject(const std::string& path) {
        Scene& scene = r_.engine_.scene();
        if (path.rfind(kAnywhere, 0) != 0) return scene.findPath(path);
        const std::string rest = path.substr(std::string_view(kAnywhere).size());
        const std::size_t slash = rest.find('/');
        const std::string name = rest.substr(0, slash);
        if (name.empty()) return nullptr;
        for (bool activeOnly : {true, false}) {
            GameObject* hit = nullptr;
            scene.findFirst(
                [&](GameObject* g) {
                    if (g->name() != name) return false;
                    // A Panel without the wanted child gives null here and the search goes on, so
                    // a later Panel that does have the child is found.
                    hit = slash == std::string::npos ? g : g->transform().find(rest.substr(slash + 1));
                    // The child needs its own test in the first pass, since an active parent can
                    // hold an inactive child.
                    if (hit && activeOnly && !hit->activeInHierarchy()) hit = nullptr;
                    return hit != nullptr;
                },
                activeOnly);
            if (hit) return hit;
        }
        return nullptr;
    }

    // ---- reading and writing values ----

    ScriptValue read(const Place& p, const std::string& at) {
        // Objects and components both read as the object's path, so an expectation on such a REF
        // compares paths.
        switch (p.kind) {
            case Place::Object:
                return refValue(p.object->path());
            case Place::Comp:
                return refValue(p.object->path());
            case Place::Suffix: {
                // A getter's error, such as a missing widget, is status 1 with the REF in front of
                // it.
                Result<ScriptValue> v = p.suffix->get({p.object, p.component, p.material});
                if (!v) failed(at + ": " + v.error());
                return v.value();
            }
            case Place::Value:
                break;
        }
        const void* a = p.addr;
        // The descriptor's kind decides how the raw address is cast, so a field has to be
        // registered with its true type.
        switch (p.type->kind) {
            case FieldKind::Int:
                return ScriptValue::ofInt(*static_cast<const int*>(a));
            case FieldKind::Float:
                return ScriptValue::ofFloat(*static_cast<const float*>(a));
            case FieldKind::Bool:
                return ScriptValue::ofBool(*static_cast<const bool*>(a));
            case FieldKind::Text:
                return ScriptValue::ofText(*static_cast<const std::string*>(a));
            case FieldKind::Vec3:
                return ScriptValue::ofVector(*static_cast<const Vec3*>(a));
            case FieldKind::Color:
                return ScriptValue::ofColor(*static_cast<const Color*>(a));
            case FieldKind::ObjectRef:
            case FieldKind::ComponentRef:
                return refValue(formatValue(*p.type, a));
            case FieldKind::Asset:
                // An asset counts as text: a mismatch shows it in quotes, and set accepts a word
                // for it.
                return ScriptValue::ofText(formatValue(*p.type, a));
            default: {
                ScriptValue v;
                // The remaining kinds can be printed, and compared with a single word, but write()
                // refuses them because they have no form a script could set.
                v.kind = Kind::Other;
                v.text = formatValue(*p.type, a);
                return v;
            }
        }
    }

    static ScriptValue refValue(std::string path) {
        ScriptValue v;
        v.kind = Kind::Ref;
        v.text = std::move(path);
        return v;
    }

    // Must agree with read(): a set parses by the kind given here, an expect by the kind of the
    // value read. A new field kind handled in one and not in the other could be compared but not
    // set, or the reverse.
    static Kind kindOf(const Place& p) {
        if (p.kind == Place::Suffix) return p.suffix->kind;
        if (p.kind != Place::Value) return Kind::Ref;
        switch (p.type->kind) {
            case FieldKind::Int:
                return Kind::Int;
            case FieldKind::Float:
                return Kind::Float;
            case FieldKind::Bool:
                return Kind::Bool;
            case FieldKind::Text:
                return Kind::Text;
            case FieldKind::Vec3:
                return Kind::Vector;
            case FieldKind::Color:
                return Kind::Color;
            case FieldKind::Asset:
                return Kind::Text;
            case FieldKind::ObjectRef:
            case FieldKind::ComponentRef:
                return Kind::Ref;
            default:
                return Kind::Other;
        }
    }

    /// Parses the words from `from` on as a value of `kind`, with a tolerance when allowed.
    static Parsed parseAs(Kind kind, const std::vector<ScriptToken>& t, std::size_t from,
                          bool tolerance, const std::string& at) {
        // Opens up a quoted vector or colour first, then counts words against the kind, then takes
        // off the tolerance and converts the rest. Counting on the opened list is what makes "1 2
        // 3" 0.5 work as three numbers and a tolerance.
        std::vector<ScriptToken> w;
        for (std::size_t i = from; i < t.size(); ++i) {
            // "1 2 3" in quotes is the same as three words, for vectors and colours.
            if (t[i].quoted && i == from && (kind == Kind::Vector || kind == Kind::Color)) {
                std::istringstream in(t[i].text);
                for (std::string x; in >> x;) w.push_back({x, false});
            } else {
                w.push_back(t[i]);
            }
        }
        Parsed out;
        out.value.kind = kind;
        std::size_t need = 1;
        bool numeric = false;
        switch (kind) {
            case Kind::Int:
                numeric = true;
                break;
            case Kind::Float:
                numeric = true;
                break;
            case Kind::Vector:
                need = 3;
                numeric = true;
                break;
            case Kind::Color:
                // Three words are a colour without alpha; any other count is measured against
                // four. So 255 0 0 5 has an alpha of 5 and not a tolerance, and a colour with a
                // tolerance needs all four bytes in front of it.
                need = w.size() == 3 ? 3 : 4;
                numeric = true;
                break;
            default:
                break;
        }
        // Kinds that are not numeric get no extra word even when a tolerance is allowed, so most
        // equals need for them.
        std::size_t most = need + (tolerance && numeric ? 1 : 0);
        if (w.size() < need || w.size() > most)
            malformed(at + " is " + withArticle(scriptKindName(kind)) + ": give " +
                      std::to_string(need) + (need == 1 ? " value" : " numbers") +
                      (most > need ? " and an optional tolerance" : "") + ", not " +
                      std::to_string(w.size()) + " word" + (w.size() == 1 ? "" : "s"));
        // The second test matters: where no tolerance is possible, a correct count also equals
        // most, and the value itself would be taken for the tolerance.
        if (w.size() == most && most > need) {
            out.hasTolerance = true;
            out.tolerance = toFloat(w.back(), "the tolerance");
            if (out.tolerance < 0) malformed("the tolerance must be 0 or more");
        }
        switch (kind) {
            case Kind::Int:
                out.value.i = toInt(w[0], at);
                break;
            case Kind::Float:
                out.value.f = toFloat(w[0], at);
                break;
            case Kind::Bool:
                out.value.b = toBool(w[0], at);
                break;
            case Kind::Vector:
                out.value.v = {toFloat(w[0], at), toFloat(w[1], at), toFloat(w[2], at)};
                break;
            case Kind::Color:
                // Remembered for matches(), which then leaves the alpha byte out of the
                // comparison.
                out.alpha = need == 4;
                for (std::size_t i = 0; i < need; ++i) {
                    int b = toInt(w[i], at);
                    if (b < 0 || b > 255)
                        malformed(at + ": colour bytes are 0-255, not " + std::to_string(b));
                    out.value.bytes[i] = b;
                }
                break;
            case Kind::Text:
            case Kind::Ref:
            case Kind::Other:
                // The count test has made sure of exactly one word here, so a text with spaces has
                // to be quoted.
                out.value.text = w[0].text;
                break;
        }
        return out;
    }

    void write(const Place& p, const std::vector<ScriptToken>& t, std::size_t from,
               const std::string& at) {
        switch (p.kind) {
            case Place::Object:
            case Place::Comp:
                malformed(at + " is an object or component: set a field that holds it");
            case Place::Suffix: {
                // A suffix without a setter is read-only. That is a property of the suffix and not
                // of the game's state, so it is status 2.
                if (!p.suffix->set) malformed(at + " is read-only");
                Parsed v = parseAs(p.suffix->kind, t, from, false, at);
                // The setter gets the same three pointers as the getter in read(), so both act on
                // the same target.
                Result<void> r = p.suffix->set({p.object, p.component, p.material}, v.value);
                if (!r) failed(at + ": " + r.error());
                return;
            }
            case Place::Value:
                break;
        }
        Kind k = kindOf(p);
        if (k == Kind::Other)
            malformed(at + " is " + withArticle(p.type->name) +
                      ": it cannot be set whole from a script");
        // Also turns a word of the wrong form away with the REF in the message, before anything is
        // written.
        Parsed v = parseAs(k, t, from, false, at);  // checks the number of words
        // Back to the text form parseValue reads (a colour given as 3 bytes keeps alpha 255).
        std::string text = k == Kind::Text || k == Kind::Ref ? v.value.text : v.value.format();
        Result<void> r = parseValue(*p.type, p.addr, text, &r_.engine_.scene());
        // The words had the right form but this field does not accept them, so the line counts as
        // malformed; an error from a suffix setter counts as failed.
        if (!r) malformed(at + ": " + r.error());
    }

    // The actual value's kind picks the comparison, and the expected value was parsed by that same
    // kind in expectValue(), so the member read on each side is the one that was set.
    static bool matches(const ScriptValue& actual, const Parsed& e) {
        auto close = [&](float a, float b, float tol) {
            // Since toFloat() refuses nan in a script, a float or vector part that is nan in the
            // game cannot meet an expectation.
            if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
            // The shortest way round counts, so 350 and -10 are equal and 359.9995 is within the
            // default tolerance of 0.
            if (actual.angles) return std::fabs(math::deltaAngle(a, b)) <= tol;
            return std::fabs(a - b) <= tol;
        };
        // An absolute distance, not a share of the value: 0.3334 matches an expected 0.333, while
        // a large number must also agree to a thousandth.
        float tol = e.hasTolerance ? e.tolerance : 0.001f;
        switch (actual.kind) {
            case Kind::Int:
                // Worked out in double, because the difference of two far-apart ints can overflow
                // an int. Without a given tolerance the numbers must be equal.
                return std::fabs(static_cast<double>(actual.i) - e.value.i) <=
                       (e.hasTolerance ? e.tolerance : 0);
            case Kind::Float:
                return close(actual.f, e.value.f, tol);
            case Kind::Bool:
                return actual.b == e.value.b;
            case Kind::Vector:
                return close(actual.v.x, e.value.v.x, tol) && close(actual.v.y, e.value.v.y, tol) &&
                       close(actual.v.z, e.value.v.z, tol);
            case Kind::Color:
                // The tolerance applies to each channel by itself and not to their sum.
                for (int i = 0; i < (e.alpha ? 4 : 3); ++i)
                    if (std::abs(actual.bytes[i] - e.value.bytes[i]) >
                        (e.hasTolerance ? e.tolerance : 0))
                        return false;
                return true;
            case Kind::Text:
            case Kind::Ref:
            case Kind::Other:
                // Exact and case-sensitive, paths and the word null included.
                return actual.text == e.value.text;
        }
        return false;
    }

    static std::string shown(const ScriptValue& v) {
        // Text is quoted so that an empty value or spaces at its ends can be seen in the message.
        return v.kind == Kind::Text ? quote(v.text) : v.format();
    }

    void expectValue(const std::string& what, const ScriptValue& actual,
                     const std::vector<ScriptToken>& t, std::size_t from) {
        // Parsed by the kind of the value just read, so the words in the script need not say what
        // type they are.
        Parsed e = parseAs(actual.kind, t, from, true, what);
        if (matches(actual, e)) return;
        // The tolerance is the last word and is left out of the echoed value, then named
        // separately after it.
        std::string want = joined(t, from, t.size() - (e.hasTolerance ? 1 : 0));
        if (e.hasTolerance) want += " (within " + formatFloat(e.tolerance) + ")";
        failed("expected " + what + " " + want + ", got " + shown(actual));
    }

    // ---- widgets ----

    template <class W>
    W* widgetOf(const Place& p, const std::string& cmd, const std::string& label,
                const char* what) {
        // Goes from near to far: the component reached, then the object itself, then the first
        // match below it. Naming a button's parent is therefore enough, as long as the wanted
        // widget comes first.
        W* w = dynamic_cast<W*>(p.component);
        if (!w) w = p.object->getComponent<W>();
        if (!w) w = p.object->getComponentInChildren<W>(true);
        if (!w) failed(cmd + " " + label + ": " + p.object->path() + " has no " + what);
        GameObject& g = w->gameObject();
        std::string where = cmd + " " + label + ": the " + what + " at " + g.path();
        // A player could not use a widget in one of these three states, so the command fails
        // before any pointer event goes out, and the message says which state it was.
        if (!g.activeInHierarchy()) failed(where + " is inactive");
        if (!w->enabled()) failed(where + " is disabled");
        if (!w->interactable) failed(where + " is not interactable");
        return w;
    }

    int press(Selectable& w) {
        // Takes the first id from 1000 up that holds nothing, so a widget held by an earlier press
        // keeps its pointer. With one widget held by 1000 the next press gets 1001.
        int id = 1000;
        while (EventSystem::pressedBy(id)) ++id;
        if (!EventSystem::pointerDown(w.gameObject(), id, {}))
            failed("the widget at " + w.gameObject().path() + " took no press");
        // The id goes to the caller, who either releases it or, for the press command, leaves it
        // down.
        return id;
    }

    static int pointerHolding(const Selectable& w) {
        // Must begin at the id where press() begins. The scan covers 1000 to 5095 and -1 means
        // that no pointer in that range holds the widget.
        for (int id = 1000; id < 1000 + 4096; ++id)
            if (EventSystem::pressedBy(id) == &w) return id;
        return -1;
    }

    void widgetCommand(const std::string& cmd, const std::vector<ScriptToken>& t) {
        std::string label;
        Place p = resolveTarget(t, 1, label);
        if (cmd == "slide") {
            float v = toFloat(t.back(), "the slider value");
            Slider* s = widgetOf<Slider>(p, cmd, label, "Slider");
            int id = press(*s);
            // Set between press and release, so whatever the press itself does to the slider is
            // overwritten before the pointer goes up.
            s->setValue(v);
            EventSystem::pointerUp(id, {}, true);
            return;
        }
        if (cmd == "type") {
            TextField* f = widgetOf<TextField>(p, cmd, label, "TextField");
            int id = press(*f);
            EventSystem::pointerUp(id, {}, true);
            // The field is clicked first, as a player would do, then its text is replaced whole
            // and the edit is ended. No single key presses are sent.
            f->setText(t.back().text);
            f->endEdit();
            return;
        }
        if (cmd == "release") {
            // Searches in the same order as widgetOf() but without its state tests, so a widget
            // that was disabled or hidden while held can still be let go.
            Selectable* w = dynamic_cast<Selectable*>(p.component);
            if (!w) w = p.object->getComponent<Selectable>();
            if (!w) w = p.object->getComponentInChildren<Selectable>(true);
            if (!w) failed("release " + label + ": " + p.object->path() + " has no widget");
            int id = pointerHolding(*w);
            if (id < 0)
                failed("release " + label + ": the widget at " + w->gameObject().path() +
                       " is not pressed");
            EventSystem::pointerUp(id, {}, true);
            return;
        }
        Selectable* w = widgetOf<Selectable>(p, cmd, label, "widget");
        int id = press(*w);
        // press stops here with the pointer still down. Frames run after it see the widget held,
        // until a release finds the pointer again through pointerHolding().
        if (cmd == "click") EventSystem::pointerUp(id, {}, true);
    }

    // ---- commands ----

    void load(const std::string& name) {
        // requestLoad() just asks; the scene changes while the frame below runs. Comparing the
        // count from before tells whether a load took place at all, which the scene name cannot do
        // when the same scene is loaded again.
        uint64_t seenBefore = r_.engine_.loadCount();
        r_.engine_.requestLoad(name);
        r_.driver_.runFrame(r_.frameTime_);
        // Two ways to fail: nothing was loaded, or something was loaded but another scene is
        // active now, for instance because the game moved on at once.
        if (r_.engine_.loadCount() == seenBefore || r_.engine_.activeSceneName() != name) {
            std::string why = r_.engine_.loadCount() == seenBefore && !r_.engine_.lastLoadError().empty()
                                  ? r_.engine_.lastLoadError()
                                  : "scene " + quote(name) + " was not loaded";
            // The engine's last error is used only when no load happened, as it could otherwise
            // come from an earlier attempt. Here a load did happen, so the scene that came instead
            // is named.
            if (r_.engine_.loadCount() != seenBefore)
                why += " (the game loaded " + quote(r_.engine_.activeSceneName()) + " instead)";
            failed(why);
        }
        r_.driver_.runFrame(r_.frameTime_);  // the new scene's first frame
    }

    void runFrames(uint64_t n) {
        for (uint64_t i = 0; i < n; ++i) r_.driver_.runFrame(r_.frameTime_);
    }

    void keyed(const std::string& cmd, const std::vector<ScriptToken>& t) {
        // check() has already allowed this word for this command, so the branches need no final
        // error case.
        const std::string& what = t[1].text;
        SavedStore& store = savedStore();
        if (what == "int" || what == "float" || what == "text") {
            const std::string& k = t[2].text;
            if (cmd == "set") {
                if (what == "int")
                    store.setInt(k, toInt(t[3], "the value"));
                else if (what == "float")
                    store.setFloat(k, toFloat(t[3], "the value"));
                else
                    store.setText(k, t[3].text);
                // Asked directly after the write, because the answer concerns the last write. A
                // value that was set but not saved fails the script.
                if (!store.lastWriteSaved())
                    failed("the saved store refused the write of " + quote(k) +
                           ": progress is not being saved");
                return;
            }
            // A missing key reads as 0 or as empty text, so expect int KEY 0 also holds for a key
            // that was never written. expect has tells the two apart.
            ScriptValue v = what == "int"     ? ScriptValue::ofInt(store.getInt(k, 0))
                            : what == "float" ? ScriptValue::ofFloat(store.getFloat(k, 0))
                                              : ScriptValue::ofText(store.getText(k, ""));
            if (cmd == "print")
                r_.out_ << k << " = " << v.format() << std::endl;
            else
                expectValue(what + " " + k, v, t, 3);
            return;
        }
        if (what == "has") {
            bool want = toBool(t[3], "expect has");
            bool got = store.hasKey(t[2].text);
            if (got != want)
                failed("expected has " + t[2].text + " " + (want ? "true" : "false") + ", got " +
                       (got ? "true" : "false"));
            return;
        }
        if (what == "field" || what == "static") {
            const std::string& ref = t[2].text;
            // The REF is resolved afresh each time the line runs, so it follows whatever objects
            // the scene holds at that moment.
            Place p = what == "field" ? resolveRef(ref) : resolveStatic(ref);
            if (cmd == "set") {
                write(p, t, 3, ref);
            } else if (cmd == "print") {
                r_.out_ << ref << " = " << read(p, ref).format() << std::endl;
            } else {
                // "null" is a reference's value; a REF ending on an object compares its path.
                expectValue(what + " " + ref, read(p, ref), t, 3);
            }
            return;
        }
        if (what == "scene") {
            const std::string& got = r_.engine_.activeSceneName();
            if (got != t[2].text)
                failed("expected scene " + t[2].text + ", got " + (got.empty() ? "no scene" : got));
            return;
        }
        if (what == "log") {
            // Looks just at lines logged since logStart_, so output from before the script cannot
            // satisfy an expectation.
            if (!Log::contains(t[2].text, r_.logStart_)) {
                std::size_t since = Log::lineCount() - r_.logStart_;
                std::string got =
                    since == 0 ? "no log line since the script began"
                               : "no such line among " + std::to_string(since) + " (the last is " +
                                     quote(Log::lines().empty() ? "" : Log::lines().back()) + ")";
                failed("expected log " + quote(t[2].text) + ", got " + got);
            }
        }
    }

    // Calls the handler directly, without a widget or pointer event. The lookups are not tested
    // for null, as checkCall() has found the same type and handler.
    void call(const std::vector<ScriptToken>& t) {
        const std::string& name = t[1].text;
        std::size_t dot = name.find('.');
        const ComponentType* type = TypeRegistry::instance().find(name.substr(0, dot));
        const HandlerInfo* h = type->findHandler(name.substr(dot + 1));
        HandlerArg arg = handlerArg(*h, name, t);
        // With several components of the type in the scene, the handler runs on the first one that
        // firstOfType() finds.
        Component* c = firstOfType(*type);
        h->call(*c, arg);
    }

    void execute(const Line& l) {
        const auto& t = l.tokens;
        // Each built-in branch returns, so what falls through to the end is a command from a
        // service or an addition.
        const std::string cmd = key(l);
        if (cmd == "load") return load(t[1].text);
        if (cmd == "frames") return runFrames(toCount(t[1], "frames"));
        if (cmd == "seconds") {
            // Counted in frame time, so it also runs frames while the time scale is 0.
            std::optional<uint64_t> n = framesFor(toFloat(t[1], "seconds"), r_.frameTime_);
            // check() made this test with the frame time it was tracking. It is repeated with the
            // real one, so an empty count is never read.
            if (!n)
                malformed("seconds " + shownText(t[1].text) +
                          " is more frames than a script can count");
            return runFrames(*n);
        }
        if (cmd == "frametime") {
            // Holds for everything that runs frames after this line, including the two frames of a
            // load. The runner keeps it, so it also carries over to later runs.
            r_.frameTime_ = toFloat(t[1], "frametime");
            return;
        }
        if (cmd == "seed") return Random::seed(toCount(t[1], "seed"));
        if (cmd == "click" || cmd == "press" || cmd == "release" || cmd == "slide" || cmd == "type")
            return widgetCommand(cmd, t);
        if (cmd == "touch") {
            int id = toInt(t[2], "the finger id");
            Vec2 at{toFloat(t[3], "x"), toFloat(t[4], "y")};
            if (t[1].text == "down")
                Input::touchDown(id, at);
            else if (t[1].text == "move")
                Input::touchMove(id, at);
            else
                Input::touchUp(id, at);
            return;
        }
        if (cmd == "tilt")
            return Input::setAcceleration(
                {toFloat(t[1], "x"), toFloat(t[2], "y"), toFloat(t[3], "z")});
        if (cmd == "key") {
            if (t[1].text == "down")
                Input::keyDown(t[2].text);
            else
                Input::keyUp(t[2].text);
            return;
        }
        if (cmd == "call") return call(t);
        if (cmd == "set" || cmd == "print" || cmd == "expect") return keyed(cmd, t);
        if (cmd == "echo") {
            r_.out_ << t[1].text << std::endl;
            return;
        }
        auto it = addedCommands().find(cmd);
        if (it == addedCommands().end()) {
            // check() lets these names through without a handler, so this is where an absent
            // service is reported, after the earlier lines have already run.
            if (isServiceCommand(cmd))
                malformed(cmd + " is not available yet: no service provides it in this build");
            malformed("unknown command " + quote(cmd));
        }
        // Drops the words that form the key: expect link X passes just X, and net online passes
        // just online.
        std::vector<ScriptToken> args(t.begin() + (cmd.rfind("expect ", 0) == 0 ? 2 : 1), t.end());
        ScriptCommandContext ctx{r_.engine_, args, r_.out_, &r_.driver_, r_.frameTime_};
        ScriptOutcome o = it->second(ctx);
        // A handler's failure status other than 1 is turned into 2, so callers meet no status
        // beyond 0, 1 and 2 from a command.
        if (!o.ok()) throw Stop{o.status == 1 ? 1 : 2, o.message};
    }

    /// Runs `fn`, turning a Stop into an outcome.
    template <class Fn>
    static ScriptOutcome guarded(Fn&& fn) {
        // Catches Stop alone; an exception of another type passes through to whoever called the
        // runner.
        try {
            fn();
        } catch (const Stop& s) {
            return {s.status, s.message};
        }
        return {};
    }

    // On a token error `out` is left as it was. A blank line succeeds with no tokens, and the
    // caller must not pass it on to check(), which reads the first one.
    static ScriptOutcome split(std::string_view text, int number, Line& out) {
        Result<std::vector<ScriptToken>> toks = tokenizeScriptLine(text);
        if (!toks) return ScriptOutcome::error(toks.error());
        out.number = number;
        out.tokens = std::move(toks.value());
        return {};
    }

private:
    // An Exec is a local of one runner call, so the reference cannot outlive the runner it points
    // to.
    ScriptRunner& r_;
    double checkedFrameTime_;  // s: the frame time as of the line being checked
};

// ---- the runner
// -------------------------------------------------------------------------------------

ScriptRunner::ScriptRunner(Engine& engine, FrameDriver& driver, std::ostream& out,
                           std::ostream& err)
    : engine_(engine),
      driver_(driver),
      out_(out),
      err_(err),
      logStart_(Log::lineCount()) {}

int ScriptRunner::run(const std::string& text, const std::string& label) {
    // Set again for each run, so expect log covers this script's own output and not that of an
    // earlier one.
    logStart_ = Log::lineCount();
    std::vector<Exec::Line> lines;
    // One Exec for the whole script, so the frame time tracked while checking carries from line to
    // line.
    Exec exec(*this);
    // Every line is checked before the first one runs: a typo at the end must not be found only
    // after minutes of play.
    std::istringstream in(text);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Blank and comment lines count too, so the number in a message is the one an editor
        // shows.
        ++number;
        Exec::Line line;
        ScriptOutcome o = Exec::split(raw, number, line);
        if (o.ok() && !line.tokens.empty()) o = Exec::guarded([&] { exec.check(line); });
        if (!o.ok()) {
            err_ << label << ":" << number << ": " << o.message << std::endl;
            // Nothing has been executed yet, so a malformed script leaves the game untouched.
            return 2;
        }
        if (!line.tokens.empty()) lines.push_back(std::move(line));
    }
    for (const Exec::Line& line : lines) {
        ScriptOutcome o = Exec::guarded([&] { exec.execute(line); });
        // Counts the command even when it fails; a script turned away in the checking loop adds
        // nothing.
        ++commandsRun_;
        if (!o.ok()) {
            err_ << label << ":" << line.number << ": " << o.message << std::endl;
            // The first failure ends the script, as later lines would build on a state that was
            // not reached.
            return o.status;
        }
    }
    // The summary goes to the error stream, so the output stream holds just what print, echo and
    // command handlers wrote.
    err_ << "script: " << lines.size() << " command" << (lines.size() == 1 ? "" : "s")
         << ", all expectations held" << std::endl;
    return 0;
}

// Unlike run(), this checks and executes one line before reading the next, so input can arrive
// piece by piece. The price is that a malformed line is found after the lines above it have
// already acted on the game.
int ScriptRunner::runStream(std::istream& in, const std::string& label) {
    logStart_ = Log::lineCount();
    Exec exec(*this);
    int number = 0;
    std::size_t commands = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        Exec::Line line;
        ScriptOutcome o = Exec::split(raw, number, line);
        if (o.ok() && line.tokens.empty()) continue;
        if (o.ok()) o = Exec::guarded([&] { exec.check(line); });
        if (o.ok()) {
            // Counted after the check and before execution, so a refused line is left out and a
            // failing one is included.
            ++commands;
            ++commandsRun_;
            o = Exec::guarded([&] { exec.execute(line); });
        }
        if (!o.ok()) {
            err_ << label << ":" << number << ": " << o.message << std::endl;
            // Stops at the first error and leaves the rest of the stream unread.
            return o.status;
        }
    }
    err_ << "script: " << commands << " command" << (commands == 1 ? "" : "s")
         << ", all expectations held" << std::endl;
    return 0;
}

// Runs one line and hands the outcome back without writing messages to the error stream. logStart_
// is left alone, so expect log still looks back to where the runner was made or last started a
// script.
ScriptOutcome ScriptRunner::runLine(std::string_view text) {
    Exec exec(*this);
    Exec::Line line;
    ScriptOutcome o = Exec::split(text, 1, line);
    // A blank line or a comment comes back as success and is not counted as a command.
    if (!o.ok() || line.tokens.empty()) return o;
    o = Exec::guarded([&] { exec.check(line); });
    if (!o.ok()) return o;
    ++commandsRun_;
    return Exec::guarded([&] { exec.execute(line); });
}

// Resolves and reads a REF without a script line. The assignment comes after both steps, so `out`
// keeps its old value on failure. A bare type name is accepted and gives the path of the first
// object that holds it; statics are not reached this way.
ScriptOutcome ScriptRunner::readField(const std::string& ref, ScriptValue& out) {
    Exec exec(*this);
    return Exec::guarded([&] { out = exec.read(exec.resolveRef(ref), ref); });
}

}  // namespace kd
