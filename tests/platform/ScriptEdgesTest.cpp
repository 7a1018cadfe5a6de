// The script language's later words (.activeSelf, material suffixes, "**/" paths) and its
// hostile edges: counts that overflow, key names no key has, words too long or full of control
// bytes for a message, and writes the saved store refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/TextureLibrary.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/script/ScriptRunner.h"
#include "platform/services/Localization.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Notice.h"
#include "platform/ui/Text.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

/// Holds two shared materials, as the menu holds its paint and neon.
class MaterialHolder : public Component {
public:
    // `none` is registered below but kScene gives it no material, so it stays null; the
    // "MaterialHolder.none is null" case depends on that.
    std::shared_ptr<Material> mat, neon, none;
    // `hidden` points at Canvas/Hidden/Gaz and `hiddenParent` at the object above it, so a script
    // can switch parent and child separately and see how the two flags interact.
    Ref<GameObject> hidden, hiddenParent;
};
// The strings are the names that both the scene JSON and script REFs use. A member added to the
// class but not registered here can be reached by neither.
KD_COMPONENT(MaterialHolder) {
    t.field("mat", &MaterialHolder::mat);
    t.field("neon", &MaterialHolder::neon);
    t.field("none", &MaterialHolder::none);
    t.field("hidden", &MaterialHolder::hidden);
    t.field("hiddenParent", &MaterialHolder::hiddenParent);
}

// Order matters here. The inactive Hidden comes before Shown and both hold a Gaz with a Button, so
// a search that took the first match would pick the wrong one. Lone has a Text but no Button, and
// Body shares "edge_paint" with the Holder, which lets a change made through one be seen through
// the other.
const char* const kScene = R"({"objects": [
  {"name": "Holder", "components": [{"type": "MaterialHolder", "mat": "edge_paint", "neon": "edge_glow",
     "hidden": "Canvas/Hidden/Gaz", "hiddenParent": "Canvas/Hidden"}]},
  {"name": "Body", "components": [{"type": "MeshRenderer", "material": "edge_paint"}]},
  {"name": "Glow", "components": [{"type": "MeshRenderer", "material": "edge_glow"}]},
  {"name": "Canvas", "children": [
    {"name": "Hidden", "active": false, "children": [
      {"name": "Gaz", "components": [{"type": "Button"}, {"type": "Text", "text": "hidden"}]}]},
    {"name": "Shown", "children": [
      {"name": "Gaz", "components": [{"type": "Button"}, {"type": "Text", "text": "shown"}]}]},
    {"name": "Only", "active": false, "children": [
      {"name": "Lone", "components": [{"type": "Text", "text": "lone"}]}]}]}
]})";

// The runner asks for frames through this object instead of stepping the engine itself, so
// `frames` shows whether a script ran anything at all.
struct Driver : FrameDriver {
    explicit Driver(Engine& e) : engine(e) {}
    void runFrame(double dt) override {
        ++frames;
        engine.frame(dt);
    }
    Engine& engine;
    int frames = 0;
};

/// A store whose disk can be "full": while `refusing`, every write is refused as SQLite's would.
class FullDiskStore final : public MemoryStore {
public:
    // Starts false so that a test can save a first value, then turn refusal on and off at will.
    bool refusing = false;

protected:
    // Returning false is the refusal; returning true accepts the value, with no real disk behind
    // it. The error text must be set before the refusal returns, since
    // AFullDiskIsLoggedAndShownOnceUntilSavingWorksAgain looks for it in the log line.
    bool persist(std::string_view, const SavedValue&) override {
        if (!refusing) return true;
        setWriteError("database or disk is full");
        return false;
    }
};

// Gives each test an engine with the "edges" scene loaded and a runner whose output goes to string
// streams. The base fixture is built first, which is why engine() can be used in the initializer
// list.
class ScriptEdgesTest : public EngineFixture {
protected:
    ScriptEdgesTest() : driver_(engine()), runner_(engine(), driver_, out_, err_) {
        // Both materials are defined before loadScene, because kScene refers to them by name. One
        // is opaque and holds _Color, the other additive and holds _TintColor, so the .color and
        // .tint suffixes each have one material that fits and one that does not.
        MaterialLibrary::define("edge_paint", ShaderKind::Opaque)
            ->setColor("_Color", Color::fromBytes(10, 20, 30));
        MaterialLibrary::define("edge_glow", ShaderKind::Additive)
            ->setColor("_TintColor", Color::fromBytes(0, 200, 100, 128));
        // Only the name is used: the texture cases set "edge_checker" on a material and read the
        // same name back.
        TextureLibrary::add("edge_checker", Texture::solid(2, 2, 255, 255, 255));
        loadScene("edges", kScene);
    }
    // The extensions, the saving listener and the installed store are reached through free or
    // static functions and so outlive the fixture. The listener is cleared before the store is
    // swapped, and the fresh memory store drops whatever the test saved or refused.
    ~ScriptEdgesTest() override {
        ScriptRunner::resetExtensions();
        setSavingListener({});
        installSavedStore(makeMemoryStore());
    }

    // Runs one command and hands back its outcome: status 0 for success, 1 when the game's state
    // does not allow it or does not match, 2 when the line itself is wrong.
    ScriptOutcome line(const std::string& l) { return runner_.runLine(l); }
    // Runs a whole text, which is checked before its first command runs, and returns the exit
    // status. Failures are written to err_ with "t.kds" as the file name.
    int script(const std::string& text) { return runner_.run(text, "t.kds"); }

    // Declared before runner_, as are the streams, because members are built in declaration order
    // and runner_'s constructor is handed all three. They are also destroyed after it.
    Driver driver_;
    std::ostringstream out_, err_;
    ScriptRunner runner_;
};

// ---- the language ---------------------------------------------------------------------------

TEST_F(ScriptEdgesTest, ActiveSelfIsTheObjectsOwnFlagBesideActiveInTheHierarchy) {
    struct Case {
        const char* command;  // each runs in order; every one must hold
    } cases[] = {
        {"expect field MaterialHolder.hidden.activeSelf true"},  // its own flag is set ...
        {"expect field MaterialHolder.hidden.active false"},     // ... its parent's is not
        {"expect field MaterialHolder.hiddenParent.activeSelf false"},
        {"set field MaterialHolder.hiddenParent.activeSelf true"},  // sets the object's own flag
        {"expect field MaterialHolder.hidden.active true"},
        {"set field MaterialHolder.hidden.activeSelf false"},
        {"expect field MaterialHolder.hidden.activeSelf false"},
        {"expect field MaterialHolder.hiddenParent.active true"},
    };
    // The cases build on each other. Hidden starts inactive, so Gaz is active by its own flag
    // only; the fourth line switches Hidden on and Gaz becomes active in the hierarchy without
    // being touched; the sixth switches Gaz off and leaves its parent on.
    for (const Case& c : cases) {
        ScriptOutcome o = line(c.command);
        EXPECT_TRUE(o.ok()) << c.command << ": " << o.message;
    }
    // Reads the flags from the engine too, so the test does not rely on the suffix reading back
    // what the same suffix wrote.
    EXPECT_FALSE(at("Canvas/Hidden/Gaz")->activeSelf());
    EXPECT_TRUE(at("Canvas/Hidden")->activeSelf());
}

TEST_F(ScriptEdgesTest, AnywherePathsFindTheFirstObjectOfTheNameAnActiveOneFirst) {
    struct Case {
        const char* command;
        int status;
        const char* says;  // part of the message, for failures
    } cases[] = {
        {"click **/Gaz", 0, ""},        // the active Gaz under Shown, not the hidden one first
        {"click **/Shown/Gaz", 0, ""},  // a path after the name
        {"click **/Lone", 1, "has no widget"},  // found although inactive, but it has no Button
        {"click **/Nobody", 1, "no object at \"**/Nobody\""},
        {"click **/", 1, "no object at"},
        {"click **/Hidden/Gaz", 1, "is inactive"},  // found; inactive, so not clickable
    };
    for (const Case& c : cases) {
        ScriptOutcome o = line(c.command);
        EXPECT_EQ(o.status, c.status) << c.command << ": " << o.message;
        // For the successful cases `says` is empty, and find("") returns 0, so this check passes
        // whatever the message is.
        EXPECT_NE(o.message.find(c.says), std::string::npos) << c.command << ": " << o.message;
    }
}

TEST_F(ScriptEdgesTest, MaterialSuffixesReadAndSetMaterialsAndRenderers) {
    struct Case {
        const char* ref;
        const char* printed;
    } reads[] = {
        {"MaterialHolder.mat.color", "10 20 30 255"},     // a material field
        {"MaterialHolder.neon.tint", "0 200 100 128"},    // an additive one's tint
        {"MaterialHolder.mat.texture", ""},               // no texture yet
        {"MeshRenderer.color", "10 20 30 255"},           // a renderer's shared material
        {"MeshRenderer.material.color", "10 20 30 255"},  // its field, then the suffix
    };
    // A REF that starts with MeshRenderer takes the first one in the scene, Body's, which is why
    // it reads edge_paint's 10 20 30 and not Glow's colour.
    for (const Case& c : reads) {
        ScriptValue v;
        ScriptOutcome o = runner_.readField(c.ref, v);
        ASSERT_TRUE(o.ok()) << c.ref << ": " << o.message;
        EXPECT_EQ(v.format(), c.printed) << c.ref;
    }

    const char* sets[] = {
        "set field MaterialHolder.mat.color 255 0 0",
        "expect field MaterialHolder.mat.color 255 0 0 255",
        "expect field MeshRenderer.color 255 0 0 255",  // shared: the renderer shows it too
        "set field MaterialHolder.neon.tint 1 2 3 4",
        "expect field MaterialHolder.neon.tint 1 2 3 4",
        "set field MaterialHolder.mat.texture edge_checker",
        "expect field MaterialHolder.mat.texture edge_checker",
        "set field MaterialHolder.mat.texture \"\"",
        "expect field MaterialHolder.mat.texture \"\"",
    };
    // Order matters: each set is followed by the expects that read it back. Setting the texture to
    // a quoted empty word clears it, which returns the material to the state the reads above saw.
    for (const char* l : sets) {
        ScriptOutcome o = line(l);
        EXPECT_TRUE(o.ok()) << l << ": " << o.message;
    }
    // Colours are kept as floats, and byte 255 maps to exactly 1.0, so an exact comparison works
    // here.
    EXPECT_EQ(MaterialLibrary::get("edge_paint")->getColor("_Color").r, 1.0f);

    // Status 1 means the name is valid but this material or object cannot serve it, such as .tint
    // on an opaque one. Status 2 is for .active, which does not apply to a material at all.
    struct Bad {
        const char* command;
        int status;
        const char* says;
    } bad[] = {
        {"print field MaterialHolder.mat.tint", 1, "has no _TintColor"},  // opaque: no tint
        {"print field MaterialHolder.neon.color", 1, "has no _Color"},    // additive: no colour
        {"print field MaterialHolder.none.color", 1, "MaterialHolder.none is null"},
        {"print field MaterialHolder.mat.active", 2, "is a material"},
        {"set field MaterialHolder.mat.texture nosuchpicture", 1, "no texture named"},
        {"print field MaterialHolder.tint", 1, "has no material"},  // an object without renderer
    };
    for (const Bad& b : bad) {
        ScriptOutcome o = line(b.command);
        EXPECT_EQ(o.status, b.status) << b.command << ": " << o.message;
        EXPECT_NE(o.message.find(b.says), std::string::npos) << b.command << ": " << o.message;
    }
}

// ---- refused when the script is checked --------------------------------------------------------

TEST_F(ScriptEdgesTest, LinesThatCannotRunAsWrittenAreRefusedBeforeAnythingRuns) {
    struct Case {
        const char* script;
        const char* says;
    } cases[] = {
        {"seconds 3e20\n", "more frames than a script can count"},  // 1.8e22 frames
        {"seconds 1e38\n", "more frames than a script can count"},
        {"frametime 1e-30\nseconds 1\n", "more frames than a script can count"},  // 1e30 frames
        {"frames 1\nframetime 0.000001\nseconds 1e14\n", "more frames"},          // 1e20 > 2^64
        {"key down zz\n", "\"zz\" is not a key name"},
        {"key up \"left control\"\n", "\"left control\" is not a key name"},
        {"key down \"pad q\"\n", "\"pad q\" is not a key name"},  // not a gamepad button
        {"key down A\n", "\"A\" is not a key name"},              // letters are lower case
        {"touch down -1 10 10\n", "a finger id is 0 or more"},     // the key bindings' pointers
        {"touch move -100 10 10\n", "a finger id is 0 or more"},
    };
    for (const Case& c : cases) {
        // The stream collects across scripts, so it is emptied first; otherwise a message from an
        // earlier case could satisfy the search below.
        err_.str("");
        // Two of the scripts carry good lines ahead of the bad one, for example "frames 1". The
        // count must stay put even so, because the check covers the whole script before the first
        // command runs.
        const int before = driver_.frames;
        EXPECT_EQ(script(c.script), 2) << c.script;
        EXPECT_EQ(driver_.frames, before) << c.script << ": nothing may run";
        EXPECT_NE(err_.str().find(c.says), std::string::npos) << c.script << ": " << err_.str();
    }
    // What still runs: real key names, and counts that fit.
    const char* fine[] = {
        "key down up",        "key up up",        "key down \"left ctrl\"", "key up \"left ctrl\"",
        "key down \"pad a\"", "key up \"pad a\"", "key down f12",           "key up f12",
        "key down [3]",       "key up [3]",       "key down \"keypad +\"",  "key up \"keypad +\"",
        "key down ;",         "key up ;",         "touch down 0 5 5",       "touch up 0 5 5",
        "frametime 0.5",      "seconds 1"};
    for (const char* l : fine) {
        ScriptOutcome o = line(l);
        EXPECT_TRUE(o.ok()) << l << ": " << o.message;
    }
    // 1 s divided by 0.5 s gives 2 frames. The total also shows that the refused scripts and the
    // key and touch lines above ran no frame of their own.
    EXPECT_EQ(driver_.frames, 2) << "seconds 1 at a frame time of 0.5 s";
}

TEST_F(ScriptEdgesTest, MessagesShowHostileWordsCutAndEscaped) {
    // 10 shifted left by 20 is 10,485,760 characters, far beyond what a message may show.
    const std::string huge(10u << 20, 'x');
    // Holds the bytes 0x01, 0x1b and 0x7f. The expected texts below double the backslash, so they
    // match the four visible characters \x01 and not the byte.
    const std::string control = "bad\x01\x1b[2Jword\x7f";
    struct Case {
        std::string line;
        const char* shows;  // a piece of the message that must be there
    } cases[] = {
        {huge, "unknown command \"xxxx"},
        {"frames " + huge, "frames must be a whole number"},
        {"click \"" + huge + "\"", "no object at \"xxxx"},
        {"click " + huge + "/A", "no object at"},
        {"expect field " + huge + " 1", "unknown component type"},
        {"expect field RefHolderNone." + huge + " 1", "unknown component type"},
        {"call " + huge, "call takes Type.Handler"},
        {control, "bad\\x01\\x1b[2Jword\\x7f"},
        {"key down \"" + control + "\"", "bad\\x01\\x1b[2Jword\\x7f"},
        {"set int \"" + control + "\" x", "must be a whole number"},
        {"\"" + huge + "\"x", "a space must follow the closing quote"},
        {"ab" + huge + "\"c", "a double quote inside the word"},
    };
    for (const Case& c : cases) {
        ScriptOutcome o = line(c.line);
        // Failure output names the case by its first 40 characters, so a failing check does not
        // print ten million of them.
        const std::string head = c.line.substr(0, 40);
        EXPECT_NE(o.status, 0) << head;
        EXPECT_LT(o.message.size(), 400u) << head << ": the word is cut";
        // The cast matters where char is signed: a byte of 0x80 or more would be negative and
        // count as below 0x20. Line breaks count too, so the message has to be a single line; 0x7f
        // lies above the range and is tested on its own.
        EXPECT_EQ(std::count_if(
                      o.message.begin(), o.message.end(),
                      [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f; }),
                  0)
            << head << ": control bytes are escaped";
        EXPECT_NE(o.message.find(c.shows), std::string::npos) << head << ": " << o.message;
    }
    // In a whole script the FILE:LINE line is as short.
    EXPECT_EQ(script("frames 1\n" + huge + "\n"), 2);
    EXPECT_LT(err_.str().size(), 400u);
}

// ---- a store that refuses writes ------------------------------------------------------------

class RefusedWritesTest : public ScriptEdgesTest {
protected:
    // The base constructor has already loaded the scene when this store replaces the earlier one.
    // The raw pointer is taken before the move, since `s` is empty afterwards; the installed store
    // owns the object, so store_ is valid only until another store is installed.
    RefusedWritesTest() {
        auto s = std::make_unique<FullDiskStore>();
        store_ = s.get();
        installSavedStore(std::move(s));
        Notice::installSavingNotice();
    }
    // Counts log lines that contain the piece, not occurrences within a line. The cast turns the
    // signed result of count_if into the type the unsigned literals are compared with.
    std::size_t logLinesWith(const std::string& piece) const {
        return static_cast<std::size_t>(std::count_if(
            Log::lines().begin(), Log::lines().end(),
            [&](const std::string& l) { return l.find(piece) != std::string::npos; }));
    }
    // Notices are found as root objects named "Notice". One that is already marked destroyed may
    // still be listed, so it is left out of the count.
    std::size_t notices() {
        std::size_t n = 0;
        for (GameObject* root : scene().roots())
            if (root->name() == "Notice" && !root->isDestroyed()) ++n;
        return n;
    }
    FullDiskStore* store_ = nullptr;
};

TEST_F(RefusedWritesTest, ARefusedSetFailsItsCommandNamingTheKey) {
    struct Case {
        const char* command;
        const char* key;
    } cases[] = {
        {"set int money 5", "\"money\""},
        {"set float volume 0.5", "\"volume\""},
        {"set text plaka \"KD 34\"", "\"plaka\""},
    };
    // A refusal is the store's state and not a mistake in the script, hence status 1 in the cases
    // below instead of 2.
    store_->refusing = true;
    for (const Case& c : cases) {
        ScriptOutcome o = line(c.command);
        EXPECT_EQ(o.status, 1) << c.command;
        EXPECT_NE(o.message.find("refused the write of " + std::string(c.key)), std::string::npos)
            << c.command << ": " << o.message;
    }
    EXPECT_FALSE(savedStore().hasKey("money")) << "a refused write is not shown as saved";
    EXPECT_EQ(script("set int money 1\necho after\n"), 1) << "the script stops there";
    // The echo after the refused set printed nothing, so the failure ended the script instead of
    // being passed over.
    EXPECT_EQ(out_.str(), "");

    // The same command succeeds once the store accepts writes, so an earlier refusal leaves
    // nothing behind that blocks the key.
    store_->refusing = false;
    EXPECT_TRUE(line("set int money 5").ok());
    EXPECT_EQ(savedStore().getInt("money", 0), 5);
}

TEST_F(RefusedWritesTest, AFullDiskIsLoggedAndShownOnceUntilSavingWorksAgain) {
    // One accepted write gives the store a known value, 1. The refused writes that follow try 0 to
    // 3000, and the read further down must still give 1.
    ASSERT_TRUE(line("set int money 1").ok());
    store_->refusing = true;
    for (int i = 0; i < 3001; ++i) savedStore().setInt("money", i);
    EXPECT_EQ(logLinesWith("progress is not being saved"), 1u);
    EXPECT_EQ(logLinesWith("database or disk is full"), 1u) << "the line says why";
    EXPECT_EQ(notices(), 1u) << "one notice for the player";
    Notice* n = Notice::current(scene());
    ASSERT_NE(n, nullptr);
    ASSERT_NE(n->message.get(), nullptr);
    EXPECT_EQ(n->message->text, Localization::get("progress_not_saved"));
    EXPECT_EQ(savedStore().getInt("money", 0), 1) << "reads show what is saved";

    // The notice goes away by itself, on unscaled time.
    step(static_cast<int>(Notice::kDefaultSeconds * 60) + 2);
    EXPECT_EQ(notices(), 0u);

    // One accepted write ends the run of refusals: it logs the recovery and makes the next refusal
    // count as news.
    store_->refusing = false;
    savedStore().setInt("money", 7);
    EXPECT_EQ(logLinesWith("saving works again"), 1u);
    // A second run of refusals: the write of 8 logs the second line and brings a new notice, and
    // the write of 9 adds neither.
    store_->refusing = true;
    savedStore().setInt("money", 8);
    savedStore().setInt("money", 9);
    EXPECT_EQ(logLinesWith("progress is not being saved"), 2u) << "said again after it worked";
    EXPECT_EQ(notices(), 1u);

    // A batch the disk refuses counts the same way, once.
    EXPECT_FALSE(savedStore().batch([] { savedStore().setInt("a", 1); }));
    EXPECT_EQ(logLinesWith("progress is not being saved"), 2u);
}

}  // namespace
}  // namespace kd::test
