// Links: only http and https go out, as one argument of the opener with no shell, and the opener's
// process is reaped; headless runs record the link; scripts check it with `expect link`.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/services/LinkOpener.h"
#include "platform/core/Log.h"
#include "platform/script/ScriptRunner.h"
#include "platform/script/ServiceCommands.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/TempDir.h"

namespace kd::test {
namespace {

// Binary mode keeps the bytes as written, so the result can be compared exactly. A file that
// cannot be opened reads as an empty string, which makes the caller's comparison fail instead of
// throwing.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// LinkOpener and Log are reached through static calls, so what one test sets would carry into the
// next. The constructor and destructor both put launching off and empty the record of opened
// links.
class LinkOpenerTest : public ::testing::Test {
protected:
    LinkOpenerTest() {
        Log::setEcho(false);
        Log::clear();
        LinkOpener::clearOpened();
        LinkOpener::setLaunching(false);
    }
    ~LinkOpenerTest() override {
        LinkOpener::setLaunching(false);
        LinkOpener::setProgram("");
        LinkOpener::clearOpened();
        Log::setEcho(true);
    }

    /// Waits (bounded) until every opener process has finished and been reaped.
    static bool childrenReaped() {
        // 1000 rounds of 10 ms give a stuck opener about 10 seconds, after which the test fails
        // instead of hanging.
        for (int i = 0; i < 1000 && LinkOpener::runningChildren() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The loop also ends when the time runs out, so the count is asked once more to tell the
        // two endings apart.
        return LinkOpener::runningChildren() == 0;
    }
};

TEST_F(LinkOpenerTest, OnlyWellFormedHttpAndHttpsLinksAreAccepted) {
    struct Case {
        const char* url;
        bool accepted;
    };
    // The accepted links vary the case of the scheme and add a user, a port or a bracketed IPv6
    // host. The refused ones have another scheme, no host, a space or control character, a port
    // that is not a number, or brackets that are unclosed or hold no address.
    const Case cases[] = {
        {"http://example.com", true},
        {"HTTPS://Example.COM/a/b?c=d&e=f#top", true},
        {"HtTp://kestrala.example:8080/", true},
        {"https://user@store.example/app?id=kestrala", true},
        {"http://[::1]:80/x", true},
        {"https://example.com/$(reboot);`id`|'x'", true},  // odd, but one argument: harmless
        {"", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/", false},
        {"mailto:someone@example.com", false},
        {"market://details?id=kestrala", false},
        {"https:example.com", false},
        {"http://", false},
        {"http:///etc/passwd", false},
        {"http://:80/", false},
        {"http://x; rm -rf /", false},
        {"http://exa mple.com/", false},
        {" http://example.com", false},
        {"http://example.com/\nhttp://evil.example", false},
        {"http://example.com/\r", false},
        {"http://example.com/\t", false},
        {"http://exa;mple.com/", false},
        {"http://example.com:80a/", false},
        {"http://[::1/", false},
        {"http://[zz]/", false},
        {"http://example.com\x7f/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.url << '"');
        // Cleared for each case, so that an accepted link must be the sole entry in opened().
        LinkOpener::clearOpened();
        // Lines from earlier refusals stay in the log, so each case compares with the count at its
        // own start: unchanged if accepted, one more if refused.
        std::size_t logBefore = Log::lineCount();
        // refusal() gives the reason as text, and an empty text means the link is accepted. It
        // must agree with what open() returns for the same link.
        EXPECT_EQ(LinkOpener::refusal(c.url).empty(), c.accepted) << LinkOpener::refusal(c.url);
        EXPECT_EQ(LinkOpener::open(c.url), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(LinkOpener::opened(), std::vector<std::string>{c.url});
            EXPECT_EQ(Log::lineCount(), logBefore);
        } else {
            EXPECT_TRUE(LinkOpener::opened().empty());
            // Fatal on a mismatch, because the checks below call back(), which needs at least one
            // line.
            ASSERT_EQ(Log::lineCount(), logBefore + 1) << "a refusal is logged";
            // rfind with position 0 can match at the start alone, so a result of 0 means the line
            // begins with this prefix.
            EXPECT_EQ(Log::lines().back().rfind("link refused (", 0), 0u) << Log::lines().back();
            EXPECT_EQ(Log::lines().back().find('\n'), std::string::npos)
                << "the log line shows control characters escaped";
        }
    }
}

TEST_F(LinkOpenerTest, TheOpenerGetsTheLinkAsItsOneArgumentAndNoShellRunsIt) {
    TempDir dir;
    std::filesystem::create_directories(dir.path());
    // The opener writes args, while pwned appears if some shell runs the commands hidden in the
    // link.
    const auto args = dir.path() / "args";
    const auto pwned = dir.path() / "pwned";
    const auto opener = dir.path() / "opener";
    {
        // Stands in for xdg-open: writes how many arguments it got, then the first one.
        std::ofstream o(opener);
        // The output goes to a .tmp file that mv then renames, so args is either absent or
        // complete. For one argument it holds "1", a newline, and the argument without a newline
        // after it.
        o << "#!/bin/sh\nprintf '%s\\n' \"$#\" > '" << args.string() << ".tmp'\n"
          << "printf '%s' \"$1\" >> '" << args.string() << ".tmp'\n"
          << "mv '" << args.string() << ".tmp' '" << args.string() << "'\n";
    }
    ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
    LinkOpener::setProgram(opener.string());
    LinkOpener::setLaunching(true);

    // ${IFS} takes the place of the space that touch needs, since a literal space would get the
    // link refused. A shell given this text could run touch through $( ), ; & or backticks, and
    // any of them would create pwned.
    const std::string url = "https://example.com/$(touch${IFS}" + pwned.string() + ");touch${IFS}" +
                            pwned.string() + "&`touch${IFS}" + pwned.string() + "`";
    ASSERT_TRUE(LinkOpener::open(url)) << LinkOpener::refusal(url);
    EXPECT_EQ(LinkOpener::opened(), std::vector<std::string>{url});
    // The opener is a separate process, so args can be read and pwned ruled out only after it has
    // ended.
    ASSERT_TRUE(childrenReaped());
    EXPECT_EQ(readAll(args), "1\n" + url);
    EXPECT_FALSE(std::filesystem::exists(pwned)) << "the link reached a shell";

    // Reaped, not left as a zombie: this process has no child left to wait for.
    int status = 0;
    // With WNOHANG, 0 would mean a child still running and a positive result a zombie collected
    // just now. Only -1 with ECHILD says that no child is left.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(LinkOpenerTest, AnOpenerThatCannotStartFailsTheLinkWithALogLine) {
    LinkOpener::setProgram("/nonexistent/kestrala-no-such-opener");
    LinkOpener::setLaunching(true);
    // The failed start is known before open() returns, so the caller gets false and the link is
    // not recorded as opened.
    EXPECT_FALSE(LinkOpener::open("https://example.com/"));
    EXPECT_TRUE(LinkOpener::opened().empty());
    ASSERT_FALSE(Log::lines().empty());
    EXPECT_EQ(Log::lines().back().rfind("link not opened: cannot start", 0), 0u) << Log::lines().back();
}

/// Runs frames on the engine for the script runner.
struct Driver : FrameDriver {
    explicit Driver(Engine& e) : engine(e) {}
    void runFrame(double dt) override { engine.frame(dt); }
    // Held by reference, so the engine must outlive the driver.
    Engine& engine;
};

class ExpectLinkTest : public EngineFixture {
protected:
    ExpectLinkTest() { LinkOpener::clearOpened(); }
    ~ExpectLinkTest() override {
        // Takes away the commands that installServiceCommands() added, which would otherwise stay
        // for later tests.
        ScriptRunner::resetExtensions();
        LinkOpener::clearOpened();
    }
};

TEST_F(ExpectLinkTest, ChecksTheLinksOpenedSinceTheScriptBegan) {
    ASSERT_TRUE(LinkOpener::open("https://before.example/"));
    installServiceCommands();
    Driver driver(engine());
    std::ostringstream out, err;
    // Created after the first link was opened. Links opened from here on count for `expect link`,
    // and before.example does not.
    ScriptRunner runner(engine(), driver, out, err);

    ScriptOutcome none = runner.runLine("expect link \"https://site.example/a\"");
    // Status 1 is an expectation that did not hold. Status 2, at the end of this test, is a
    // command without its argument.
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.message, "expected link \"https://site.example/a\", got no link opened");
    EXPECT_EQ(runner.runLine("expect link \"https://before.example/\"").status, 1)
        << "opened before the script began";

    ASSERT_TRUE(LinkOpener::open("https://site.example/a"));
    ASSERT_TRUE(LinkOpener::open("https://site.example/b"));
    // Any link since the start may match, not just the latest: b was opened after a.
    EXPECT_TRUE(runner.runLine("expect link \"https://site.example/a\"").ok());
    EXPECT_TRUE(runner.runLine("expect link https://site.example/b").ok());
    // The comparison respects case, so /A does not match /a. The message counts 2 links because
    // before.example is left out.
    ScriptOutcome other = runner.runLine("expect link \"https://site.example/A\"");
    EXPECT_EQ(other.status, 1);
    EXPECT_EQ(other.message,
              "expected link \"https://site.example/A\", got 2 other links (last "
              "\"https://site.example/b\")");
    EXPECT_EQ(runner.runLine("expect link").status, 2);
}

}  // namespace
}  // namespace kd::test
