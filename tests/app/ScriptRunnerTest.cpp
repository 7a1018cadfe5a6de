// The script language from the outside: the tokenizer and REF syntax, and the real executable
// playing small scripts (exit statuses 0, 1 and 2, what goes to standard output and error) and
// its command line.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/script/ScriptRunner.h"
#include "tests/app/GameProcess.h"
#include "tests/platform/TempDir.h"

namespace fs = std::filesystem;

namespace {

using kd::ScriptToken;

// ---- tokenizer and REF syntax
// --------------------------------------------------------------------

ScriptToken w(const char* s) {
    // The second member marks a text that stood in double quotes: false for a bare word here, true
    // in q().
    return {s, false};
}
ScriptToken q(const char* s) {
    return {s, true};
}

// Each line must split into exactly the listed tokens, in order. A '#' starts a comment at the
// start of a token or right after a closing quote, but is kept inside a word or a quoted text.
// Blank and comment-only lines succeed with no tokens, so they are not errors.
TEST(ScriptTokenizer, SplitsWordsTextsAndComments) {
    struct Case {
        const char* line;
        std::vector<ScriptToken> tokens;
    } cases[] = {
        {"frames 10", {w("frames"), w("10")}},
        {"  \tclick   Canvas/Play  \r", {w("click"), w("Canvas/Play")}},  // spaces, tabs, a CR
        {"", {}},
        {"# a whole-line comment", {}},
        {"frames 3 # run a little", {w("frames"), w("3")}},
        {"frames 3 #", {w("frames"), w("3")}},
        {"click Item#2", {w("click"), w("Item#2")}},  // '#' inside a word
        {"echo \"two words\"", {w("echo"), q("two words")}},
        {"echo \"#not a comment\"", {w("echo"), q("#not a comment")}},
        {"echo \"\"", {w("echo"), q("")}},                           // an empty text
        {R"(echo "a \"b\" \\ c")", {w("echo"), q(R"(a "b" \ c)")}},  // the two escapes
        {"echo \"x\"# after", {w("echo"), q("x")}},
        {"set text \"player name\" \"Kestrel\"",
         {w("set"), w("text"), q("player name"), q("Kestrel")}},
        {"echo \"ü ş ı\"", {w("echo"), q("ü ş ı")}},  // UTF-8 passes through
    };
    for (const Case& c : cases) {
        kd::Result<std::vector<ScriptToken>> r = kd::tokenizeScriptLine(c.line);
        ASSERT_TRUE(r.ok()) << c.line << ": " << r.error();
        EXPECT_EQ(r.value(), c.tokens) << c.line;
    }
}

// These must all fail, with an error that contains the given words; the text around them is free
// to change. Quotes must enclose a whole token, so one that opens or closes in the middle of a
// word is refused.
TEST(ScriptTokenizer, RefusesBrokenTexts) {
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"echo \"abc", "not closed"},
        {"echo \"abc\\", "not closed"},    // a backslash at the very end
        {"echo \"abc\\\"", "not closed"},  // the only quote is escaped
        {R"(echo "a\nb")", "unknown escape \\n"},
        {"echo \"a\"b", "a space must follow"},
        {"echo a\"b\"", "double quote inside the word"},
    };
    for (const Case& c : cases) {
        kd::Result<std::vector<ScriptToken>> r = kd::tokenizeScriptLine(c.line);
        ASSERT_FALSE(r.ok()) << c.line;
        EXPECT_NE(r.error().find(c.says), std::string::npos) << c.line << ": " << r.error();
    }
}

// A REF is a type name followed by steps, each a field name or an index. Menu.allJants[5].jant[0]
// gives type Menu and the four steps allJants, 5, jant, 0; a type alone gives no steps.
TEST(ScriptRefSyntax, ParsesTypesNamesAndIndexes) {
    struct Step {
        std::string name;
        std::size_t index;
    };
    struct Case {
        const char* ref;
        const char* type;
        std::vector<Step> steps;  // an empty name is an index
    } cases[] = {
        {"Menu", "Menu", {}},
        {"Menu.lap", "Menu", {{"lap", 0}}},
        {"Menu.allJants[5].jant[0]", "Menu", {{"allJants", 0}, {"", 5}, {"jant", 0}, {"", 0}}},
        {"Grid.cells[10][2]", "Grid", {{"cells", 0}, {"", 10}, {"", 2}}},
        {"button_ic.panel.button[3].active",
         "button_ic",
         {{"panel", 0}, {"button", 0}, {"", 3}, {"active", 0}}},
    };
    for (const Case& c : cases) {
        kd::Result<kd::ParsedRef> r = kd::parseScriptRef(c.ref);
        ASSERT_TRUE(r.ok()) << c.ref << ": " << r.error();
        EXPECT_EQ(r.value().type, c.type) << c.ref;
        // The sizes must agree before the loop, which indexes both lists with the same i.
        ASSERT_EQ(r.value().steps.size(), c.steps.size()) << c.ref;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(r.value().steps[i].name, c.steps[i].name) << c.ref << " step " << i;
            // The index is compared only on index steps; the 0 beside a name in the table is
            // filler.
            if (c.steps[i].name.empty()) {
                EXPECT_EQ(r.value().steps[i].index, c.steps[i].index) << c.ref;
            }
        }
    }
    // No name may be empty, brackets must be closed and hold a plain non-negative number, and a
    // dot must come before the next name. The last number is far too large for a 64-bit index and
    // must be refused, not wrapped.
    for (const char* bad :
         {"", ".lap", "Menu.", "Menu..lap", "Menu.a[", "Menu.a[]", "Menu.a[x]", "Menu.a[-1]",
          "Menu.a]", "Menu[1", "Menu.a[1]b", "Menu.a[99999999999999999999999]"})
        EXPECT_FALSE(kd::parseScriptRef(bad).ok()) << bad;
}

// ---- the executable
// ---------------------------------------------------------------------------------

using kd::test::GameRun;
using kd::test::shellQuote;
using kd::test::slurp;

// Runs the real executable in a folder of its own for each test, since the framework builds a new
// fixture object for every test. script() writes a file and goes through game(), which takes any
// command line; at() builds the position that messages about that file begin with.
class ScriptBinaryTest : public ::testing::Test {
protected:
    /// Runs the game with `args`; `input` goes to its standard input.
    GameRun game(const std::string& args, const std::string& input = "") {
        // Runs within one test write their captured streams to the same files, so a later run
        // replaces them; the returned GameRun already holds its own copy.
        return kd::test::runGame(dir_.path(), args, input);
    }
    /// Writes `text` as a script file and plays it headless on a memory store.
    GameRun script(const std::string& text, const std::string& extra = "") {
        fs::create_directories(dir_.path());
        std::ofstream(scriptPath(), std::ios::binary) << text;
        return game("--headless --memory-store " + extra + " --script " +
                    shellQuote(scriptPath().string()));
    }
    fs::path scriptPath() const { return dir_.path() / "play.kds"; }
    std::string at(int line) const {
        return scriptPath().string() + ":" + std::to_string(line) + ": ";
    }

    kd::test::TempDir dir_;
};

// Standard output must match in full, so extra chatter there fails the test; the summary goes to
// standard error. It counts 7 commands for 8 lines because the comment is not one.
TEST_F(ScriptBinaryTest, AScriptWhoseExpectationsHoldExitsZeroAndPrintsOnlyItsPrints) {
    GameRun r = script(
        "# start-up\n"
        "expect scene menu\n"
        "set int money 250\n"
        "print int money\n"
        "load sandbox_script\n"
        "expect scene sandbox_script\n"
        "print field ScriptProbe.label\n"
        "echo \"done \\\"ok\\\"\"\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "money = 250\nScriptProbe.label = probe\ndone \"ok\"\n");
    EXPECT_NE(r.err.find("script: 7 commands, all expectations held"), std::string::npos) << r.err;
}

// Status 1 stands for a well-formed script whose expectation did not hold. Had the run gone on,
// the second print would have added another "money = 5" line.
TEST_F(ScriptBinaryTest, AFailingExpectExitsOneAtThatLineAndRunsNoFurther) {
    GameRun r = script(
        "set int money 5\n"
        "print int money\n"
        "expect int money 6\n"
        "print int money\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "money = 5\n");  // the print after the failure never ran
    EXPECT_NE(r.err.find(at(3) + "expected int money 6, got 5"), std::string::npos) << r.err;
}

TEST_F(ScriptBinaryTest, AMalformedLineExitsTwoBeforeAnythingRuns) {
    GameRun r = script(
        "print int money\n"
        "\n"
        "frames 1\n"
        "frames many\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(at(4) + "frames must be a whole number"), std::string::npos) << r.err;
}

// Status 2 is for scripts refused as written: bad syntax, unknown commands, types, fields or
// handlers, or a command that needs a window. Status 1 is for those that fail while playing. So
// Nobody.x gives 2, as no such type exists, while ScriptProbe.count gives 1, as the type is known
// but the menu holds none.
TEST_F(ScriptBinaryTest, ExitStatusesNameTheLine) {
    struct Case {
        const char* script;
        int status;
        const char* says;  // after "FILE:LINE: "
    } cases[] = {
        {"bogus 1\n", 2, "unknown command \"bogus\""},
        {"echo \"open\n", 2, "a text in double quotes is not closed"},
        {"print field Nobody.x\n", 2, "unknown component type \"Nobody\""},
        {"call Text.Nope\n", 2, "Text has no handler \"Nope\""},
        {"load sandbox_script\nprint field ScriptProbe.nope\n", 2,
         "ScriptProbe has no field or suffix \"nope\""},
        {"expect int\n", 2, "write: expect int|float KEY VALUE [TOLERANCE]"},
        {"net sideways\n", 2, "net takes online or offline, not \"sideways\""},
        {"screenshot shot.png\n", 2, "screenshot needs a window: run the script without --headless"},
        {"expect pixel 1 2 300 0 0\n", 2, "expect pixel: a colour channel is a byte 0-255, not \"300\""},
        {"load sandbox_script\nclick Canvas/Hidden\n", 1,
         "click Canvas/Hidden: the widget at Canvas/Hidden is inactive"},
        {"load sandbox_script\nclick Canvas/Locked\n", 1,
         "click Canvas/Locked: the widget at Canvas/Locked is not interactable"},
        {"load sandbox_script\nclick field ScriptProbe.panel.button[0]\n", 1,
         "click field ScriptProbe.panel.button[0]: the widget at Panel/A is inactive"},
        {"click Canvas/Nowhere\n", 1, "no object at \"Canvas/Nowhere\" in scene \"menu\""},
        {"print field ScriptProbe.count\n", 1, "no ScriptProbe in scene \"menu\""},
        {"load no_such_scene\n", 1, "scene \"no_such_scene\" not loaded"},
        {"expect scene sandbox_script\n", 1, "expected scene sandbox_script, got menu"},
        {"expect log \"never written\"\n", 1, "expected log \"never written\", got "},
    };
    for (const Case& c : cases) {
        GameRun r = script(c.script);
        int line = 1;
        for (const char* p = c.script; *p; ++p) line += *p == '\n' && p[1] ? 1 : 0;
        EXPECT_EQ(r.status, c.status) << c.script << r.err;
        EXPECT_NE(r.err.find(at(line) + c.says), std::string::npos) << c.script << r.err;
    }
}

// Unlike a file, standard input is not checked ahead: a line runs before the next one is parsed,
// so a fault leaves the output of the lines above it. Messages then say stdin in place of a path.
TEST_F(ScriptBinaryTest, StandardInputRunsEachLineAsItArrives) {
    GameRun r = game("--headless --memory-store --script -",
                     "set text who \"me\"\nprint text who\nexpect text who you\nprint text who\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "who = me\n");
    EXPECT_NE(r.err.find("stdin:3: expected text who you, got \"me\""), std::string::npos) << r.err;
    // Lines before a malformed one have run; nothing after it.
    r = game("--headless --memory-store --script -", "echo one\nframes x\necho two\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "one\n");
    EXPECT_NE(r.err.find("stdin:2: frames must be a whole number"), std::string::npos) << r.err;
}

// Game time must not follow the real clock: the mark set for 0.3 s is missing after 0.25 s and
// there after 0.35 s, and the number of updates is the same in both runs.
TEST_F(ScriptBinaryTest, TheSameScriptGivesTheSameOutput) {
    const char* text =
        "load sandbox_script\ncall ScriptProbe.MarkAfter 0.3\nseconds 0.25\nprint field "
        "ScriptProbe.marked\n"
        "seconds 0.1\nprint field ScriptProbe.marked\nprint field ScriptProbe.updates\n";
    GameRun a = script(text), b = script(text);
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out,
              "ScriptProbe.marked = false\nScriptProbe.marked = true\nScriptProbe.updates = 22\n");
    EXPECT_EQ(a.out, b.out);
}

// Good options must end with status 0 and bad ones with 2 and a message on standard error. Values
// are tried missing, of the wrong kind and out of range, such as 0.1 and 2 for a scale that runs
// from 0.25 to 1.
TEST_F(ScriptBinaryTest, CommandLine) {
    GameRun help = game("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--script FILE"), std::string::npos);

    struct Case {
        const char* args;
        int status;
        const char* says;
    } cases[] = {
        {"--headless --memory-store --frames 30", 0, ""},
        {"--memory-store --frames 2 --width 32", 2, "--width needs a whole number of pixels, 64 or more"},
        {"--frobnicate", 2, "unknown option --frobnicate"},
        {"--headless --memory-store --frames", 2, "--frames needs a whole number"},
        {"--headless --memory-store --seed -1", 2, "--seed needs a whole number"},
        {"--headless --memory-store --script", 2, "--script needs a value"},
        {"--headless --memory-store --frames 3 --script -", 2, "do not go together"},
        {"--headless --memory-store --script /nonexistent/play.kds", 2,
         "cannot read the script /nonexistent/play.kds"},
        {"--headless --memory-store --frames 1 --scene ../menu", 2, "--scene needs a scene name"},
        {"--headless --memory-store --frames 1 --scene", 2, "--scene needs a scene name"},
        {"--headless --memory-store --frames 1 --scene nowhere", 2, "no scene \"nowhere\""},
        {"--headless --memory-store --frames 1 --render-scale 0.5", 0, ""},
        {"--headless --memory-store --frames 1 --render-scale 0.1", 2, "--render-scale needs a number from 0.25 to 1"},
        {"--headless --memory-store --frames 1 --render-scale 2", 2, "--render-scale needs a number"},
        {"--headless --memory-store --frames 1 --render-scale", 2, "--render-scale needs a number"},
        {"--headless --memory-store --frames 1 --antialias on", 0, ""},
        {"--headless --memory-store --frames 1 --antialias off", 0, ""},
        {"--headless --memory-store --frames 1 --antialias yes", 2, "--antialias needs on or off"},
        {"--headless --memory-store --frames 1 --antialias", 2, "--antialias needs on or off"},
    };
    for (const Case& c : cases) {
        GameRun r = game(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        // An empty text is found in any string, so for the rows with status 0 only the status
        // above is really tested.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
    }

    // --scene starts somewhere other than the menu.
    fs::create_directories(dir_.path());
    std::ofstream(scriptPath()) << "expect scene TestTrack\n";
    // The script's one line holds only if the game began in TestTrack, as it has no load command.
    GameRun track = game("--headless --memory-store --scene TestTrack --script " +
                         shellQuote(scriptPath().string()));
    EXPECT_EQ(track.status, 0) << track.err;
}

// Starts the game in the background of a shell, signals it and takes its status from wait. A game
// killed by TERM instead of handling it would give 128 + 15 = 143, not 0.
TEST_F(ScriptBinaryTest, TheRunningGameStopsCleanlyOnSigtermAndSigint) {
    // Without --frames or --script the game runs paced until it is asked to stop.
    fs::create_directories(dir_.path());
    fs::path err = dir_.path() / "err.txt";
    for (const char* sig : {"TERM", "INT"}) {
        // env replaces itself with the game, so $! is the game's own process id. A shell without
        // job control starts background commands with SIGINT ignored, so the game has to install
        // its own handler for INT to stop it. The loop tries 400 times at 0.05 s, about 20 s, and
        // then the signal is sent anyway.
        std::string cmd = "env -u XDG_DATA_HOME " + shellQuote(KESTRALA_BINARY) +
                          " --headless --memory-store </dev/null >/dev/null 2>" +
                          shellQuote(err.string()) +
                          // The signal goes once the game has taken SIGTERM over (its caught-
                          // signal mask in /proc shows bit 15): on a loaded machine the start of
                          // a sanitised build can take longer than any fixed wait.
                          " & pid=$!; for i in $(seq 400); do m=$(awk '/^SigCgt/{print $2}' "
                          "/proc/$pid/status 2>/dev/null); [ -n \"$m\" ] && [ $((0x$m & 0x4000)) "
                          "-ne 0 ] && break; sleep 0.05; done; sleep 0.2; kill -" +
                          sig + " $pid; wait $pid";
        int st = std::system(cmd.c_str());
        // This concerns the shell; how the game ended is in the exit code that wait passes on.
        ASSERT_TRUE(WIFEXITED(st)) << sig;
        EXPECT_EQ(WEXITSTATUS(st), 0) << sig << "\n" << slurp(err);
    }
}

// Starts the game on an assets folder of its own, first with a faulty menu scene and then with
// none; both must give status 2. With --frames 1 the run would still end by itself if the scene
// were wrongly accepted.
TEST_F(ScriptBinaryTest, ABrokenStartUpSceneExitsTwoWithTheLoadersMessage) {
    fs::path assets = dir_.path() / "assets";
    fs::create_directories(assets / "scenes");
    // The shop's price book is checked first: a good one, so the scene's fault is what stops it.
    fs::copy_file(fs::path(KESTRALA_SOURCE_DIR) / "assets" / "catalogue.json", assets / "catalogue.json");
    // The type is misspelt on a nested object, so the message has to carry the file, the object's
    // path and the component's index.
    std::ofstream(assets / "scenes" / "menu.json")
        << R"({"objects": [{"name": "Canvas", "children": [{"name": "Play", "components": [{"type": "Buton"}]}]}]})";
    GameRun r =
        game("--headless --memory-store --frames 1 --assets " + shellQuote(assets.string()));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("menu.json: Canvas/Play: components[0]: unknown component type \"Buton\""),
              std::string::npos)
        << r.err;

    // The price book stays in place, so the missing scene is the only thing that changes.
    fs::remove(assets / "scenes" / "menu.json");
    r = game("--headless --memory-store --frames 1 --assets " + shellQuote(assets.string()));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no scene \"menu\""), std::string::npos) << r.err;
}

}  // namespace
