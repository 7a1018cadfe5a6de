// Handlers and fields registered as closures: rows of a table registered in a loop reach data,
// bindings, scripts and the field operations exactly as member pointers do.

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scene/FieldIO.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/script/ScriptRunner.h"
#include "platform/ui/Button.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

/// Three "categories", each with a click handler and a price list that exist only as closures
/// over the row, plus one closure of every argument kind and member handlers to compare with.
class ClosureProbe : public Component {
public:
    std::vector<std::string> calls;  ///< "row:arg" per call, oldest first
    std::array<std::vector<int>, 3> lists;
    int hidden = 0;
    std::string note;

    void MemberInt(int i) { calls.push_back("member:" + std::to_string(i)); }
    void MemberNone() { calls.push_back("member"); }
    void MemberText(const std::string& s) { calls.push_back("member:" + s); }
};

struct ProbeRow {
    const char* click;
    const char* list;
    std::size_t slot;
};
constexpr ProbeRow kProbeRows[] = {{"ClickA", "listA", 0}, {"ClickB", "listB", 1}, {"ClickC", "listC", 2}};

void recordText(ClosureProbe& p, std::string s) { p.calls.push_back("fn:" + s); }

KD_COMPONENT(ClosureProbe) {
    for (const ProbeRow& r : kProbeRows) {
        t.handler(r.click, [r](ClosureProbe& p, int i) { p.calls.push_back(std::string(r.click) + ":" + std::to_string(i)); });
        t.field(r.list, [slot = r.slot](ClosureProbe& p) { return &p.lists[slot]; });
    }
    t.handler("Ping", [](ClosureProbe& p) { p.calls.push_back("ping"); });
    t.handler("Speed", [](ClosureProbe& p, float f) { p.calls.push_back("speed:" + formatFloat(f)); });
    t.handler("Toggle", [](ClosureProbe& p, bool b) { p.calls.push_back(b ? "toggle:on" : "toggle:off"); });
    t.handler("Say", [](ClosureProbe& p, const std::string& s) { p.calls.push_back("say:" + s); });
    t.handler("Shout", &recordText);  // a plain function works as well
    int count = 0;
    t.handler("Count", [count](ClosureProbe& p) mutable { p.calls.push_back("count:" + std::to_string(++count)); });
    t.field("hidden", [](ClosureProbe& p) { return &p.hidden; });
    t.field("note", [](ClosureProbe& p) { return &p.note; });
    t.handler("MemberInt", &ClosureProbe::MemberInt);
    t.handler("MemberNone", &ClosureProbe::MemberNone);
    t.handler("MemberText", &ClosureProbe::MemberText);
}

const char* const kScene = R"({"objects": [
    {"name": "Probe", "components": [{"type": "ClosureProbe", "listA": [1, 2], "listB": [30, 40, 50], "hidden": 7, "note": "stock"}]}
]})";

class TypeRegistryClosureTest : public EngineFixture {
protected:
    TypeRegistryClosureTest() { loadScene("probe", kScene); }
    ClosureProbe& probe() { return *comp<ClosureProbe>("Probe"); }
    static const ComponentType& type() { return *TypeRegistry::instance().find("ClosureProbe"); }
};

TEST_F(TypeRegistryClosureTest, EachArgumentKindReachesItsOwnRowWithItsArgument) {
    struct Case {
        const char* handler;
        ArgKind kind;
        HandlerArg arg;
        const char* expected;
    } cases[] = {
        {"ClickA", ArgKind::Int, 3, "ClickA:3"},               // the first row of the loop
        {"ClickB", ArgKind::Int, 0, "ClickB:0"},               // item 0 is an index like any other
        {"ClickC", ArgKind::Int, -4, "ClickC:-4"},             // the last row; a negative stays as it is
        {"Ping", ArgKind::None, {}, "ping"},                   // no argument
        {"Speed", ArgKind::Float, 2.5f, "speed:2.5"},          // float
        {"Toggle", ArgKind::Bool, true, "toggle:on"},          // bool
        {"Toggle", ArgKind::Bool, false, "toggle:off"},        //
        {"Say", ArgKind::Text, std::string("hi"), "say:hi"},   // text by const reference
        {"Shout", ArgKind::Text, std::string("yo"), "fn:yo"},  // text by value, through a plain function
        {"ClickB", ArgKind::Int, 0.5f, "ClickB:0"},            // a widget's value of another kind: the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        const HandlerInfo* h = type().findHandler(c.handler);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->arg, c.kind);
        probe().calls.clear();
        HandlerBinding b{Ref<GameObject>(at("Probe")), "ClosureProbe", c.handler, c.arg};
        ASSERT_TRUE(invoke(b));
        EXPECT_EQ(probe().calls, std::vector<std::string>{c.expected});
    }
}

TEST_F(TypeRegistryClosureTest, ACapturedStateBelongsToTheRegisteredClosure) {
    const HandlerInfo* h = type().findHandler("Count");
    ASSERT_NE(h, nullptr);
    probe().calls.clear();
    h->call(probe(), {});
    h->call(probe(), {});
    ASSERT_EQ(probe().calls.size(), 2u);
    // The second call sees the first one's count: one closure, kept by the registry.
    const int first = std::stoi(probe().calls[0].substr(6));
    EXPECT_EQ(probe().calls[1], "count:" + std::to_string(first + 1));
}

TEST_F(TypeRegistryClosureTest, ClosureFieldsAreReadFromSceneDataIntoTheirRowsMember) {
    EXPECT_EQ(probe().lists[0], (std::vector<int>{1, 2}));
    EXPECT_EQ(probe().lists[1], (std::vector<int>{30, 40, 50}));
    EXPECT_TRUE(probe().lists[2].empty());
    EXPECT_EQ(probe().hidden, 7);
    EXPECT_EQ(probe().note, "stock");
    // The field's address is the member itself, asked again for each object.
    const FieldInfo* f = type().findField("listC");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, TypeDescOf<std::vector<int>>::get());
    EXPECT_EQ(f->address(&probe()), &probe().lists[2]);
}

TEST_F(TypeRegistryClosureTest, ClosureFieldsFormatAndParseThroughTheFieldOperations) {
    struct Case {
        const char* field;
        const char* before;  // as scripts print it
        const char* text;    // what is set
        const char* after;
    } cases[] = {
        {"hidden", "7", "-12", "-12"},
        {"note", "stock", "tuned", "tuned"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const FieldInfo* f = type().findField(c.field);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(formatValue(*f->type, f->address(&probe())), c.before);
        ASSERT_TRUE(parseValue(*f->type, f->address(&probe()), c.text, &scene()));
        EXPECT_EQ(formatValue(*f->type, f->address(&probe())), c.after);
    }
    EXPECT_EQ(probe().hidden, -12);
    EXPECT_EQ(probe().note, "tuned");
    const FieldInfo* list = type().findField("listB");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(formatValue(*list->type, list->address(&probe())), "[30, 40, 50]");
    EXPECT_FALSE(parseValue(*type().findField("hidden")->type, type().findField("hidden")->address(&probe()), "x",
                            &scene()));
    EXPECT_EQ(probe().hidden, -12) << "a refused text leaves the value";
}

TEST_F(TypeRegistryClosureTest, ScriptsSetAndExpectClosureFieldsAndCallClosureHandlers) {
    struct NoFrames : FrameDriver {
        void runFrame(double) override {}
    } driver;
    std::ostringstream out, err;
    ScriptRunner runner(engine(), driver, out, err);
    for (const char* l : {"set field ClosureProbe.hidden 41", "expect field ClosureProbe.hidden 41",
                          "call ClosureProbe.ClickC 9", "call ClosureProbe.Say word", "call ClosureProbe.Ping"}) {
        ScriptOutcome o = runner.runLine(l);
        EXPECT_TRUE(o.ok()) << l << ": " << o.message;
    }
    EXPECT_EQ(probe().hidden, 41);
    const std::vector<std::string> expected = {"ClickC:9", "say:word", "ping"};
    EXPECT_EQ(probe().calls, expected);
}

TEST_F(TypeRegistryClosureTest, WrongArgumentKindsAreRefusedAsForMemberHandlers) {
    // Each closure row beside a member handler of the same kind given the same wrong argument:
    // both loads fail, on the same field, naming the kind the handler takes.
    struct Case {
        const char* what;
        const char* closure;
        const char* member;
        const char* arg;       // JSON
        const char* fragment;  // in both messages
    } cases[] = {
        {"text to an int handler", "ClickA", "MemberInt", R"("three")", "takes int"},
        {"a fraction to an int handler", "ClickB", "MemberInt", "1.5", "takes int"},
        {"an argument to a handler that takes none", "Ping", "MemberNone", "1", "takes no argument"},
        {"a number to a text handler", "Say", "MemberText", "3", "takes text"},
        {"a bool to a text handler", "Shout", "MemberText", "true", "takes text"},
    };
    auto sceneWith = [](const std::string& call, const std::string& arg) {
        return R"({"objects": [{"name": "Probe", "components": [{"type": "ClosureProbe"}]},
            {"name": "Button", "components": [{"type": "Button", "onClick": [{"target": "Probe", "call": "ClosureProbe.)" +
               call + R"(", "arg": )" + arg + "}]}]}]}";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addScene("closure", sceneWith(c.closure, c.arg));
        addScene("member", sceneWith(c.member, c.arg));
        Result<void> viaClosure = engine().loadNow("closure");
        Result<void> viaMember = engine().loadNow("member");
        ASSERT_FALSE(viaClosure);
        ASSERT_FALSE(viaMember);
        for (const Result<void>* r : {&viaClosure, &viaMember}) {
            EXPECT_NE(r->error().find("Button.onClick[0].arg"), std::string::npos) << r->error();
            EXPECT_NE(r->error().find(c.fragment), std::string::npos) << r->error();
        }
        EXPECT_EQ(engine().activeSceneName(), "probe");
    }
    // Kinds that fit load, and the button's click reaches the row.
    struct Fit {
        const char* closure;
        const char* arg;
        const char* expected;
    } fits[] = {{"ClickA", "5", "ClickA:5"}, {"Speed", "2", "speed:2"}, {"Toggle", "false", "toggle:off"}};
    for (const Fit& f : fits) {
        SCOPED_TRACE(f.closure);
        loadScene("fits", sceneWith(f.closure, f.arg));
        comp<Button>("Button")->click();
        EXPECT_EQ(probe().calls, std::vector<std::string>{f.expected});
    }
}

TEST_F(TypeRegistryClosureTest, ScriptsRefuseWrongArgumentsToClosureHandlers) {
    struct NoFrames : FrameDriver {
        void runFrame(double) override {}
    } driver;
    std::ostringstream out, err;
    ScriptRunner runner(engine(), driver, out, err);
    const char* refused[] = {
        "call ClosureProbe.ClickA",        // an int handler without its argument
        "call ClosureProbe.ClickA three",  // not an int
        "call ClosureProbe.Ping 1",        // none taken
        "call ClosureProbe.Toggle maybe",  // not a bool
        "call ClosureProbe.MemberInt x",   // the member handler answers the same
    };
    for (const char* l : refused) {
        SCOPED_TRACE(l);
        EXPECT_FALSE(runner.runLine(l).ok());
    }
    EXPECT_TRUE(probe().calls.empty());
}

}  // namespace
}  // namespace kd::test
