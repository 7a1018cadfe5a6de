#pragma once
// Scripted play: runs a script of commands (load scenes, run frames, use widgets, feed input,
// call handlers, read and set saved keys, fields and statics, check expectations) against the
// running engine. The language is described in docs/scripting.md and stays backward compatible.
//
// Sections: FrameDriver, tokens, values, outcomes, suffixes and added commands, ScriptRunner.
//
// The runner never owns the loop: it asks a FrameDriver to run each frame, so the same script
// plays headless (fixed frame time) or in a window.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace kd {

class Engine;
class GameObject;
class Component;
class Material;

/// Runs one frame for the script runner.
class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    /// Runs one frame that lasted `dt` seconds of frame time.
    virtual void runFrame(double dt) = 0;
};

// ---- tokens -----------------------------------------------------------------------------------

/// A word of a script line; `quoted` when it was written in double quotes.
struct ScriptToken {
    std::string text;
    bool quoted = false;
    bool operator==(const ScriptToken&) const = default;
};

/// Splits one line into words and double-quoted texts (escapes \" and \\); `#` outside a text
/// starts a comment. Fails on an unterminated text, an unknown escape, or a text glued to a word.
[[nodiscard]] Result<std::vector<ScriptToken>> tokenizeScriptLine(std::string_view line);

/// One step of a REF after its type: `.name` or `[index]`.
struct RefStep {
    std::string name;       ///< empty for an index step
    std::size_t index = 0;  ///< for an index step
    bool isIndex() const { return name.empty(); }
};

/// "Menu.allJants[5].jant[0]" -> type "Menu" and its steps. Fails on bad syntax.
struct ParsedRef {
    std::string type;
    std::vector<RefStep> steps;
};
[[nodiscard]] Result<ParsedRef> parseScriptRef(std::string_view text);

// ---- values -----------------------------------------------------------------------------------

/// A value as scripts print and compare it.
struct ScriptValue {
    enum class Kind { Int, Float, Bool, Text, Vector, Color, Ref, Other };
    Kind kind = Kind::Other;
    int i = 0;
    float f = 0;
    bool b = false;
    std::string text;  ///< Text; Ref: the object's path or "null"; Other: the formatted value
    Vec3 v;
    int bytes[4] = {0, 0, 0, 255};  ///< Color, 0-255
    bool angles = false;            ///< Float/Vector of degrees: compared modulo 360

    static ScriptValue ofInt(int x);
    static ScriptValue ofFloat(float x);
    static ScriptValue ofBool(bool x);
    static ScriptValue ofText(std::string x);
    static ScriptValue ofVector(Vec3 x, bool angles = false);
    static ScriptValue ofColor(Color c);
    Color color() const { return Color::fromBytes(bytes[0], bytes[1], bytes[2], bytes[3]); }
    /// As `print` writes it.
    std::string format() const;
};
const char* scriptKindName(ScriptValue::Kind k);

// ---- outcomes ---------------------------------------------------------------------------------

/// How a command ended. Exit statuses of a script: 0 all held, 1 a failed expectation (or a
/// widget, object or scene the game did not provide), 2 a malformed line or an unknown name.
struct ScriptOutcome {
    int status = 0;
    std::string message;  ///< without the "FILE:LINE: " prefix
    bool ok() const { return status == 0; }
    static ScriptOutcome success() { return {}; }
    static ScriptOutcome failed(std::string m) { return {1, std::move(m)}; }
    static ScriptOutcome error(std::string m) { return {2, std::move(m)}; }
};

// ---- suffixes and added commands ------------------------------------------------------------

/// What a suffix applies to: the object reached, and the component when a component was reached.
struct SuffixTarget {
    GameObject* object = nullptr;    ///< null only for a material reached as a value
    Component* component = nullptr;  ///< may be null
    Material* material = nullptr;    ///< the material reached (`Menu.mat.color`), else null
};

/// A suffix such as `.position` or `.color`. A failed get or set (the object has no such
/// widget, no material) fails the command with status 1 and the message.
struct ScriptSuffix {
    ScriptValue::Kind kind = ScriptValue::Kind::Other;
    std::function<Result<ScriptValue>(const SuffixTarget&)> get;
    /// Empty for a read-only suffix. Gets a value already parsed as `kind`.
    std::function<Result<void>(const SuffixTarget&, const ScriptValue&)> set;
};

struct ScriptCommandContext {
    Engine& engine;
    const std::vector<ScriptToken>& args;  ///< the words after the command's name
    std::ostream& out;
    FrameDriver* driver = nullptr;  ///< runs frames for commands that wait (`wait web`)
    double frameTime = 1.0 / 60;    ///< s, the script's frame time
};
using ScriptCommand = std::function<ScriptOutcome(ScriptCommandContext&)>;

// ---- the runner -------------------------------------------------------------------------------

class ScriptRunner {
public:
    ScriptRunner(Engine& engine, FrameDriver& driver, std::ostream& out, std::ostream& err);

    /// Checks every line of `text`, then runs it. Returns the exit status (0, 1 or 2); a failure
    /// prints "LABEL:LINE: message" to the error stream. `label` names the file in messages.
    int run(const std::string& text, const std::string& label);
    /// Checks and runs each line as it arrives (standard input, typed or piped by another
    /// program): earlier lines have run when a later one turns out malformed.
    int runStream(std::istream& in, const std::string& label);
    /// Checks and runs one line (no "FILE:LINE" prefix on the outcome's message).
    ScriptOutcome runLine(std::string_view line);
    /// Reads a REF as `print field` does.
    ScriptOutcome readField(const std::string& ref, ScriptValue& out);

    double frameTime() const { return frameTime_; }
    std::size_t commandsRun() const { return commandsRun_; }

    /// Adds or replaces a suffix for every runner (the renderer adds material colours this way).
    static void addSuffix(const std::string& name, ScriptSuffix suffix);
    /// The suffix of that name, or null. A replacement that falls back to the one it replaces
    /// keeps a copy of it (addSuffix overwrites the entry this points to).
    static const ScriptSuffix* findSuffix(const std::string& name);
    /// Installs the handler of a command that a service provides: "net", "ad", "screenshot",
    /// "expect link", or a new command word. Their words are checked by the runner before the
    /// handler runs. Returns false for a built-in command, which cannot be replaced.
    static bool addCommand(const std::string& name, ScriptCommand handler);
    /// Back to the built-in suffixes and no added commands (tests).
    static void resetExtensions();

private:
    class Exec;  // the interpreter proper, in the .cpp

    Engine& engine_;
    FrameDriver& driver_;
    std::ostream& out_;
    std::ostream& err_;
    double frameTime_ = 1.0 / 60;
    std::size_t logStart_ = 0;
    std::size_t commandsRun_ = 0;
};

}  // namespace kd
