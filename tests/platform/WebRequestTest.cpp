// Web requests against a tiny HTTP server of the test's own on 127.0.0.1 (TinyServer.h):
// answers, failures, caps, redirects, pictures, cancellation, and delivery on the frame thread.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/services/ImageCodec.h"
#include "platform/script/ScriptRunner.h"
#include "platform/services/WebRequest.h"
#include "platform/headless/HeadlessLoop.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/TempDir.h"
#include "tests/platform/TestProbe.h"
#include "tests/platform/TinyServer.h"

namespace kd::test {
namespace {

/// A port on 127.0.0.1 that nothing listens on.
int closedPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// ---- the fixture --------------------------------------------------------------------------------

class WebRequestTest : public EngineFixture {
protected:
    WebRequestTest() {
        std::filesystem::create_directories(dir_.path());
        std::ofstream(dir_.path().string() + "/doc.json") << R"({"showPromo": true})";
    }

    std::string fileUrl(const std::string& name) const {
        return "file://" + dir_.path().string() + "/" + name;
    }

    /// Runs frames until `done` holds; a safety bound far past every time-out used here keeps a
    /// broken build from hanging the suite.
    template <class Pred>
    bool pumpUntil(Pred done, double limitSeconds = 20) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            WebRequest::waitForAnswer(0.02);
            step();
        }
        return true;
    }

    TempDir dir_;
    TinyServer server_;
};

// ---- answers ------------------------------------------------------------------------------------

TEST_F(WebRequestTest, TextsArriveFromTheServerAndFromFiles) {
    struct Case {
        const char* what;
        std::string url;
        std::string body;
        int status;
    };
    // Created after the fixture, so the server's port and the folder are known.
    const std::vector<Case> cases = {
        {"plain answer", server_.url("/hello"), "hello from the test server", 200},
        {"a file of the data folder", fileUrl("doc.json"), R"({"showPromo": true})", 0},
        {"five redirects is the most followed", server_.url("/hop/5"), "arrived", 200},
    };
    std::map<std::string, WebResponse> got;
    std::vector<WebRequest> requests;
    for (const Case& c : cases)
        requests.push_back(WebRequest::getText(
            c.url, [&got, w = std::string(c.what)](WebResponse& r) { got[w] = r; }));
    ASSERT_TRUE(pumpUntil([&] { return got.size() == cases.size(); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WebResponse& r = got[c.what];
        EXPECT_TRUE(r.success) << r.error;
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.url, c.url);
    }
    EXPECT_EQ(WebRequest::pendingCount(), 0u);
}

TEST_F(WebRequestTest, EveryFailureGivesAnErrorText) {
    server_.setFileTarget(fileUrl("doc.json"));  // fetchable directly: only the redirect is refused
    server_.setPicture("this is not a picture");
    enum class Get { Text, Texture };
    struct Case {
        const char* what;
        std::string url;
        Get get;
        std::string errorPart;
        int status;
    };
    const std::vector<Case> cases = {
        {"not found", server_.url("/missing"), Get::Text, "HTTP status 404", 404},
        {"over the text cap, streamed", server_.url("/big"), Get::Text,
         "larger than the 1048576-byte limit", 200},
        {"over the cap, announced", server_.url("/big-declared"), Get::Text, "larger than", 200},
        {"never answers", server_.url("/slow"), Get::Text, "timed out after 0.5 s", 0},
        {"six redirects", server_.url("/hop/6"), Get::Text, "more than 5 redirects", 302},
        {"redirect to a file", server_.url("/to-file"), Get::Text, "not allowed", 302},
        {"scheme not allowed", "ftp://127.0.0.1/x", Get::Text, "not allowed", 0},
        {"connection refused", "http://127.0.0.1:" + std::to_string(closedPort()) + "/", Get::Text,
         "", 0},
        {"name that does not resolve", "http://no-such-host.invalid/", Get::Text, "", 0},
        {"missing file", fileUrl("absent.json"), Get::Text, "", 0},
        {"empty address", "", Get::Text, "", 0},
        {"picture that is not one", server_.url("/picture"), Get::Texture, "not a usable picture",
         200},
        {"picture not found", server_.url("/missing"), Get::Texture, "HTTP status 404", 404},
    };
    std::map<std::string, std::vector<WebResponse>> got;
    std::vector<WebRequest> requests;
    WebRequestOptions shortWait;
    shortWait.timeoutSeconds = 0.5;
    for (const Case& c : cases) {
        auto keep = [&got, w = std::string(c.what)](WebResponse& r) { got[w].push_back(r); };
        requests.push_back(c.get == Get::Text ? WebRequest::getText(c.url, keep, shortWait)
                                              : WebRequest::getTexture(c.url, keep, shortWait));
    }
    ASSERT_TRUE(pumpUntil([&] { return WebRequest::pendingCount() == 0; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(got[c.what].size(), 1u) << "called back exactly once";
        const WebResponse& r = got[c.what][0];
        EXPECT_FALSE(r.success);
        EXPECT_FALSE(r.error.empty());
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
        EXPECT_EQ(r.status, c.status) << r.error;
        EXPECT_EQ(r.texture, nullptr);
    }
}

TEST_F(WebRequestTest, AnOversizedAnswerIsCutOffWhileItArrives) {
    WebResponse got;
    bool done = false;
    WebRequest req = WebRequest::getBytes(server_.url("/big"), [&](WebResponse& r) {
        got = r;
        done = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_FALSE(got.success);
    EXPECT_NE(got.error.find("8388608-byte limit"), std::string::npos) << got.error;
    EXPECT_TRUE(got.body.empty());
    // The client hung up near the cap instead of taking all 64 MiB; the rest never left the
    // server (at most what the sockets buffer on the way).
    ASSERT_TRUE(pumpUntil([&] { return server_.bigSent() > 0; }));
    EXPECT_FALSE(server_.bigFinished());
    EXPECT_LT(server_.bigSent(), TinyServer::kBigSize / 2);
}

TEST_F(WebRequestTest, APictureIsDownloadedAndDecoded) {
    auto pic = Texture::solid(3, 2, 10, 20, 30, 255);
    pic->rgba[4 * 5 + 0] = 200;  // the last pixel differs, so a flipped or shifted decode shows
    Result<std::string> png = ImageCodec::encodePng(*pic);
    ASSERT_TRUE(png) << png.error();
    server_.setPicture(png.value());

    WebResponse got;
    bool done = false;
    WebRequest req = WebRequest::getTexture(server_.url("/picture"), [&](WebResponse& r) {
        got = r;
        done = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    ASSERT_TRUE(got.success) << got.error;
    ASSERT_NE(got.texture, nullptr);
    EXPECT_EQ(got.texture->width, 3);
    EXPECT_EQ(got.texture->height, 2);
    EXPECT_EQ(got.texture->rgba, pic->rgba);
    EXPECT_TRUE(got.body.empty());
}

// ---- delivery and cancellation
// -------------------------------------------------------------------

TEST_F(WebRequestTest, AnswersArriveOnTheFrameThreadAtTheStartOfAFrame) {
    loadScene("s", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe"}]}]})");
    step();
    const std::thread::id frameThread = std::this_thread::get_id();
    std::thread::id calledOn;
    int calls = 0;
    WebRequest req = WebRequest::getText(server_.url("/hello"), [&](WebResponse&) {
        calledOn = std::this_thread::get_id();
        ++calls;
        events().push_back("web:done");
    });
    // The answer waits for a frame even once it is ready.
    ASSERT_TRUE(WebRequest::waitForAnswer(20));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(req.pending());
    events().clear();
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(calledOn, frameThread);
    EXPECT_FALSE(req.pending());
    ASSERT_FALSE(events().empty());
    EXPECT_EQ(events()[0], "web:done");
    EXPECT_NE(std::find(events().begin(), events().end(), "A:update"), events().end());
}

TEST_F(WebRequestTest, CancelledRequestsNeverCallBack) {
    loadScene("s", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe"}]},
                                   {"name": "B", "components": [{"type": "TestProbe"}]}]})");
    std::vector<std::string> calls;
    auto note = [&calls](std::string who) {
        return [&calls, who](WebResponse&) { calls.push_back(who); };
    };
    const std::string url = server_.url("/hello");

    WebRequest dropped = WebRequest::getText(url, note("dropped"));
    WebRequest cancelled = WebRequest::getText(url, note("cancelled"));
    WebRequest replaced = WebRequest::getText(url, note("replaced"));
    WebRequestOptions ownedByA;
    ownedByA.owner = comp<TestProbe>("A");
    WebRequest owned = WebRequest::getText(url, note("owner destroyed"), ownedByA);
    WebRequestOptions ownedByB;
    ownedByB.owner = comp<TestProbe>("B");
    WebRequest kept = WebRequest::getText(url, note("kept"), ownedByB);
    WebRequest detached = WebRequest::getText(url, note("detached"));

    { WebRequest gone = std::move(dropped); }  // the handle's end cancels
    cancelled.cancel();
    replaced = WebRequest::getText(url, note("replacement"));  // assigning over cancels the old one
    engine().destroy(at("A"));
    detached.detach();
    EXPECT_FALSE(cancelled.pending());
    EXPECT_TRUE(kept.pending());

    ASSERT_TRUE(pumpUntil([&] { return WebRequest::pendingCount() == 0; }));
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"detached", "kept", "replacement"}));
}

TEST_F(WebRequestTest, ASceneLoadCancelsEveryRequest) {
    loadScene("s", R"({"objects": [{"name": "A"}]})");
    addScene("t", R"({"objects": [{"name": "B"}]})");
    int calls = 0;
    WebRequest slow = WebRequest::getText(server_.url("/slow"), [&](WebResponse&) { ++calls; });
    WebRequest quick = WebRequest::getText(server_.url("/hello"), [&](WebResponse&) { ++calls; });
    quick.detach();
    ASSERT_TRUE(engine().loadNow("t"));
    EXPECT_EQ(WebRequest::pendingCount(), 0u);
    EXPECT_FALSE(slow.pending());
    // The quick answer comes back anyway; it is dropped.
    WebRequest::waitForAnswer(1);
    step(3);
    EXPECT_EQ(calls, 0);

    // Requests made after the load work as usual.
    bool after = false;
    WebRequest next =
        WebRequest::getText(server_.url("/hello"), [&](WebResponse& r) { after = r.success; });
    ASSERT_TRUE(pumpUntil([&] { return after; }));
}

// A load that keeps both of its requests in one shared state, which both callbacks hold: dropping
// one callback can end the state and with it the other request's handle.
TEST_F(WebRequestTest, DroppedCallbacksMayEndOtherRequestsOfTheirOwn) {
    struct Load {
        WebRequest doc, picture;
    };
    const std::string slow = server_.url("/slow");
    int calls = 0;
    auto start = [&] {
        auto load = std::make_shared<Load>();
        load->doc = WebRequest::getText(slow, [load, &calls](WebResponse&) { ++calls; });
        load->picture = WebRequest::getTexture(slow, [load, &calls](WebResponse&) { ++calls; });
    };

    // A scene load drops every callback at once.
    loadScene("s", R"({"objects": [{"name": "A"}]})");
    addScene("t", R"({"objects": [{"name": "B"}]})");
    start();
    EXPECT_EQ(WebRequest::pendingCount(), 2u);
    ASSERT_TRUE(engine().loadNow("t"));
    EXPECT_EQ(WebRequest::pendingCount(), 0u);

    // Cancelling one request through its handle drops the other one's last owner.
    {
        auto load = std::make_shared<Load>();
        load->doc = WebRequest::getText(slow, [&calls](WebResponse&) { ++calls; });
        load->picture = WebRequest::getText(slow, [&calls](WebResponse&) { ++calls; });
        WebRequest outer = WebRequest::getText(slow, [load, &calls](WebResponse&) { ++calls; });
        load.reset();
        EXPECT_EQ(WebRequest::pendingCount(), 3u);
        outer.cancel();  // its callback held the only reference to both other handles
        EXPECT_EQ(WebRequest::pendingCount(), 0u);
    }

    // A request made afterwards is answered as usual.
    bool after = false;
    WebRequest next =
        WebRequest::getText(server_.url("/hello"), [&](WebResponse& r) { after = r.success; });
    ASSERT_TRUE(pumpUntil([&] { return after; }));
    EXPECT_EQ(calls, 0);
}

TEST(WebRequestEngineTest, AnEngineShutdownCancelsItsRequestsAndANewEngineStartsAfresh) {
    Log::setEcho(false);
    TinyServer server;
    int calls = 0;
    WebRequest outlivesItsEngine;
    {
        Engine engine;
        WebRequestOptions o;
        o.timeoutSeconds = 30;  // the shutdown must not wait for it
        outlivesItsEngine = WebRequest::getText(
            server.url("/slow"), [&](WebResponse&) { ++calls; }, o);
        EXPECT_EQ(WebRequest::pendingCount(), 1u);
    }
    EXPECT_FALSE(outlivesItsEngine.pending());
    outlivesItsEngine.cancel();  // safe with its engine gone

    Engine engine;
    EXPECT_EQ(WebRequest::pendingCount(), 0u);
    std::string body;
    WebRequest req =
        WebRequest::getText(server.url("/hello"), [&](WebResponse& r) { body = r.body; });
    for (int i = 0; i < 1000 && body.empty(); ++i) {
        WebRequest::waitForAnswer(0.02);
        engine.frame(1.0 / 60);
    }
    EXPECT_EQ(body, "hello from the test server");
    EXPECT_EQ(calls, 0);
    Log::setEcho(true);
}

// ---- the script command
// ----------------------------------------------------------------------------

TEST_F(WebRequestTest, WaitWebRunsFramesUntilTheAnswersAreIn) {
    WebRequest::installScriptCommands();  // another test may have reset the script extensions
    HeadlessLoop loop(engine());
    std::ostringstream out, err;
    ScriptRunner runner(engine(), loop, out, err);

    std::string first, second;
    WebRequest a = WebRequest::getText(server_.url("/hello"), [&](WebResponse& r) {
        first = r.body;
        // A request made from a callback is waited for too, as a promotion's picture is.
        WebRequest b =
            WebRequest::getText(fileUrl("doc.json"), [&](WebResponse& r2) { second = r2.body; });
        b.detach();
    });
    ScriptOutcome o = runner.runLine("wait web 10");
    EXPECT_TRUE(o.ok()) << o.message;
    EXPECT_EQ(first, "hello from the test server");
    EXPECT_EQ(second, R"({"showPromo": true})");
    EXPECT_GT(loop.framesRun(), 0u);

    // Nothing pending: no frame runs.
    const uint64_t frames = loop.framesRun();
    EXPECT_TRUE(runner.runLine("wait web").ok());
    EXPECT_EQ(loop.framesRun(), frames);

    // The time given bounds the wait; the request stays pending.
    WebRequest slow = WebRequest::getText(server_.url("/slow"), [](WebResponse&) {});
    EXPECT_TRUE(runner.runLine("wait web 0.2").ok());
    EXPECT_TRUE(slow.pending());

    for (const char* bad :
         {"wait", "wait soon", "wait web 0", "wait web -1", "wait web x", "wait web 1 2"})
        EXPECT_EQ(runner.runLine(bad).status, 2) << bad;
}

}  // namespace
}  // namespace kd::test
