// LocalizedText in a running scene: the text at enable, a switch of language reaching every live
// text before the frame is drawn, keys changed from data, missing keys, and the script command.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/Localization.h"
#include "platform/ui/LocalizedText.h"
#include "platform/script/ScriptRunner.h"
#include "platform/ui/Text.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/TempDir.h"

namespace kd::test {
namespace {

/// Switches the language from its update when asked, as a settings handler would.
class LanguageSwitcher : public Component {
public:
    // Static, so a test can request a switch without looking up the component.
    static inline std::string next;
    void update() override {
        if (next.empty()) return;
        Localization::setCurrentLanguage(next);
        // Cleared after use, so one request makes one switch and later frames do nothing.
        next.clear();
    }
};
KD_COMPONENT(LanguageSwitcher) {}

/// Writes what the Title shows at drawing time into the event log.
class DrawProbe : public Component {
public:
    Ref<Text> title;
    void onGui() override {
        // Title can be destroyed while this probe goes on drawing, as one test does, so the
        // reference is checked in each frame.
        if (title) events().push_back("drawn " + title->text);
    }
};
KD_COMPONENT(DrawProbe) {
    t.field("title", &DrawProbe::title);
}

class LocalizedTextTest : public EngineFixture {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_.path());
        std::ofstream(dir_.path() / "English.json")
            << R"({"play": "PLAY", "money": "MONEY", "level_n": "LEVEL {0}"})";
        std::ofstream(dir_.path() / "Turkish.json")
            << R"({"play": "OYNA", "money": "PARA", "level_n": "BÖLÜM {0}"})";
        // The service is ready before the scene loads, because each LocalizedText takes its text
        // when it is enabled.
        Localization::reset();
        Localization::setStringsDir(dir_.path().string());
        // The request is static, so one left by an earlier test would switch the language in the
        // first frame.
        LanguageSwitcher::next.clear();
        // Title is what the probe draws. Hidden starts inactive, Level has an argument, Missing
        // has a key that neither table holds, and Lonely has no Text to write to.
        loadScene("loc", R"({"objects": [
            {"name": "Switcher", "components": [{"type": "LanguageSwitcher"}]},
            {"name": "Title", "components": [{"type": "Text", "text": "placeholder"},
                                              {"type": "LocalizedText", "key": "play"}]},
            {"name": "Probe", "components": [{"type": "DrawProbe", "title": "Title"}]},
            {"name": "Hidden", "active": false, "components": [{"type": "Text"},
                                              {"type": "LocalizedText", "key": "money"}]},
            {"name": "Level", "components": [{"type": "Text"},
                                              {"type": "LocalizedText", "key": "level_n", "args": ["7"]}]},
            {"name": "Missing", "components": [{"type": "Text"}, {"type": "LocalizedText", "key": "nope"}]},
            {"name": "Lonely", "components": [{"type": "LocalizedText", "key": "play"}]}]})");
        step(1);
    }
    void TearDown() override {
        Localization::reset();
        ScriptRunner::resetExtensions();
    }
    // An object without a Text gives "<no text>", so it cannot be mistaken for a Text that is
    // still empty.
    std::string shown(const std::string& path) {
        Text* t = comp<Text>(path);
        return t ? t->text : "<no text>";
    }

    TempDir dir_;
};

TEST_F(LocalizedTextTest, ShowsTheCurrentLanguageWhenEnabled) {
    EXPECT_EQ(shown("Title"), "PLAY");
    EXPECT_EQ(shown("Level"), "LEVEL 7");
    EXPECT_EQ(shown("Hidden"), "");  // never enabled yet

    ASSERT_TRUE(Localization::setCurrentLanguage("Turkish"));
    EXPECT_EQ(shown("Hidden"), "");
    at("Hidden")->setActive(true);
    // No frame runs in between: enabling the object fills in the text at once, in the language
    // current by then.
    EXPECT_EQ(shown("Hidden"), "PARA");

    // Switched while inactive, it catches up when it is shown again.
    at("Hidden")->setActive(false);
    ASSERT_TRUE(Localization::setCurrentLanguage("English"));
    // An inactive text is not reached by the switch, so it keeps the Turkish word until it is
    // enabled again.
    EXPECT_EQ(shown("Hidden"), "PARA");
    at("Hidden")->setActive(true);
    EXPECT_EQ(shown("Hidden"), "MONEY");
}

TEST_F(LocalizedTextTest, SwitchInAFrameIsDrawnInThatFrame) {
    // The frame run by SetUp has already logged a drawing, which would spoil the exact comparison
    // below.
    events().clear();
    LanguageSwitcher::next = "Turkish";
    step(1);
    // The switch happens in update() and the probe reads in onGui(), so a text refreshed a frame
    // late would show as "drawn PLAY".
    EXPECT_EQ(events(), (std::vector<std::string>{"drawn OYNA"}));
    EXPECT_EQ(shown("Level"), "BÖLÜM 7");
    // A switch outside a frame (a handler called by code) is on the texts at once.
    ASSERT_TRUE(Localization::setCurrentLanguage("English"));
    EXPECT_EQ(shown("Title"), "PLAY");
    EXPECT_EQ(shown("Level"), "LEVEL 7");
}

TEST_F(LocalizedTextTest, TextsThatAreGoneAreNotTouchedBySwitches) {
    engine().destroy(at("Title"));
    // Lets a frame pass after the destroy before the switch goes out to the texts that remain.
    step(1);
    ASSERT_TRUE(Localization::setCurrentLanguage("Turkish"));
    EXPECT_EQ(shown("Level"), "BÖLÜM 7");
    // A new scene replaces every text; the old ones stay out of later switches.
    loadScene("other", R"({"objects": [{"name": "T", "components": [{"type": "Text"},
                                          {"type": "LocalizedText", "key": "money"}]}]})");
    // The language outlives the change of scene, so the new text starts in Turkish.
    EXPECT_EQ(shown("T"), "PARA");
    ASSERT_TRUE(Localization::setCurrentLanguage("English"));
    EXPECT_EQ(shown("T"), "MONEY");
}

TEST_F(LocalizedTextTest, KeyOrArgumentsChangedFromDataShowBeforeDrawing) {
    auto* lt = comp<LocalizedText>("Title");
    // Writes the fields directly, with no call that could announce the change, so the component
    // has to notice it during the frame.
    lt->key = "level_n";
    lt->args = {"12"};
    events().clear();
    step(1);
    EXPECT_EQ(events(), (std::vector<std::string>{"drawn LEVEL 12"}));
    lt->setKey("money");
    // setKey() updates the text itself, with no frame needed. The argument 12 is still there but
    // unused, as MONEY has no placeholder.
    EXPECT_EQ(shown("Title"), "MONEY");
}

TEST_F(LocalizedTextTest, MissingKeyShowsTheKeyAndIsLoggedOnce) {
    EXPECT_EQ(shown("Missing"), "nope");
    // The key is looked up in English, in Turkish and in English again, then two frames run. Each
    // language must still have logged its line just once.
    ASSERT_TRUE(Localization::setCurrentLanguage("Turkish"));
    ASSERT_TRUE(Localization::setCurrentLanguage("English"));
    step(2);
    EXPECT_EQ(shown("Missing"), "nope");
    std::size_t english = 0, turkish = 0;
    for (const std::string& l : Log::lines()) {
        // The comparison comes first and adds 1 for an equal line, 0 otherwise.
        english += l == "missing text key: nope (English)";
        turkish += l == "missing text key: nope (Turkish)";
    }
    EXPECT_EQ(english, 1u);
    EXPECT_EQ(turkish, 1u);
}

TEST_F(LocalizedTextTest, WithoutATextBesideItSaysSoOnce) {
    // Each switch reaches Lonely again, so a warning given on every refresh would be counted more
    // than once.
    ASSERT_TRUE(Localization::setCurrentLanguage("Turkish"));
    ASSERT_TRUE(Localization::setCurrentLanguage("English"));
    std::size_t n = 0;
    for (const std::string& l : Log::lines())
        n += l == "LocalizedText on Lonely has no Text beside it";
    EXPECT_EQ(n, 1u);
}

TEST(LocalizedTextFill, PlaceholdersTakeTheirArgument) {
    using Args = std::vector<std::string>;
    // {N} becomes args[N], counted from 0, and an argument can be used twice or out of order. The
    // number is read whole: {10} takes the eleventh argument and is not {1} followed by a 0.
    // Anything that does not fit is left as written, so a missing argument stays visible.
    struct Case {
        const char* text;
        Args args;
        const char* expected;
    } cases[] = {
        {"LEVEL {0}", {"7"}, "LEVEL 7"},
        {"{1} / {0}", {"a", "b"}, "b / a"},
        {"{0}{0}", {"x"}, "xx"},
        {"{1}", {"x"}, "{1}"},            // no such argument: left as written
        {"{x} {} {", {"x"}, "{x} {} {"},  // not placeholders
        {"{0", {"x"}, "{0"},
        {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
        {"{0}", {}, "{0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocalizedText::fill(c.text, c.args), c.expected);
    }
}

// ---- the script command ----------------------------------------------------------------------

struct PlainDriver : FrameDriver {
    explicit PlainDriver(Engine& e) : engine(e) {}
    void runFrame(double dt) override { engine.frame(dt); }
    // Held by reference, so the engine must outlive the driver.
    Engine& engine;
};

TEST_F(LocalizedTextTest, ScriptsSwitchAndPrintTheLanguage) {
    // Adds the `language` command to the script runner, and TearDown removes it with
    // resetExtensions().
    Localization::installScriptCommand();
    PlainDriver driver(engine());
    std::ostringstream out, err;
    ScriptRunner runner(engine(), driver, out, err);

    ScriptOutcome o = runner.runLine("language Turkish");
    ASSERT_TRUE(o.ok()) << o.message;
    EXPECT_EQ(shown("Title"), "OYNA");  // before any frame
    // The path goes through the probe's reference to Title and on to its text, so it checks the
    // live object the probe draws from.
    o = runner.runLine("expect field DrawProbe.title.text OYNA");
    EXPECT_TRUE(o.ok()) << o.message;
    o = runner.runLine("language");
    EXPECT_TRUE(o.ok()) << o.message;
    // Without an argument the command prints the language. This is the whole output, so the switch
    // before it printed nothing.
    EXPECT_EQ(out.str(), "language = Turkish\n");

    o = runner.runLine("language Klingon");
    // A language with no table is a failure, status 1, that lists the tables there are and keeps
    // Turkish. Two names at once, below, are a misuse of the command, status 2.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.message, "no string table for language \"Klingon\" (have: English, Turkish)");
    EXPECT_EQ(Localization::currentLanguage(), "Turkish");
    o = runner.runLine("language English Turkish");
    EXPECT_EQ(o.status, 2);
}

}  // namespace
}  // namespace kd::test
