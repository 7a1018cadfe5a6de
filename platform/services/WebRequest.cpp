#include "platform/services/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldIO.h"
#include "platform/scene/GameObject.h"
#include "platform/script/ScriptRunner.h"
#include "platform/services/ImageCodec.h"
#include "platform/services/PersistentData.h"

// Sections: jobs and answers, the per-engine sink, the service and its worker, transfers,
// handles, the script command.
//
// Threads: the main thread owns every sink (callbacks, owners, the pending table) and never
// touches curl; the worker owns every curl handle and never touches a callback. They meet only
// in the service's queues, under its mutex. The log is main-thread only, so the worker does not
// write to it.

namespace kd {
namespace {

enum class Kind { Text, Bytes, Texture };

constexpr double kDefaultTimeout = 10;         // s
constexpr double kLongestTimeout = 24 * 3600;  // s: anything longer is a mistake
constexpr double kScriptWaitDefault = 15;   // s: past the default time-out, so every request ends
constexpr double kScriptWaitLongest = 600;  // s

struct Job {
    std::uint64_t id = 0;
    const detail::WebSink* sink = nullptr;  // identity only; the worker never dereferences it
    Kind kind = Kind::Text;
    std::string url;
    double timeout = kDefaultTimeout;
    std::size_t cap = WebRequest::kMaxTextBytes;
    std::string saveJpegTo;  // Texture: where the worker writes a JPEG copy
};

struct Answer {
    std::uint64_t id = 0;
    const detail::WebSink* sink = nullptr;
    WebResponse response;
};

std::string secondsText(double s) {
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, s).ptr;
    return std::string(buf, end);
}

class Service;
Service& service();

}  // namespace

// ---- the per-engine sink ---------------------------------------------------------------------

namespace detail {

/// The requests made under one engine, and the callbacks waiting for them. Lives as long as the
/// engine's frame hook that delivers its answers: when the engine goes, so do its requests.
struct WebSink {
    struct Pending {
        WebCallback done;
        Ref<Component> owner;
        bool hasOwner = false;
    };

    explicit WebSink(Engine& e) : engine(&e) {}
    ~WebSink();
    WebSink(const WebSink&) = delete;
    WebSink& operator=(const WebSink&) = delete;

    void cancel(std::uint64_t id);
    void cancelAll();
    void deliver();
    static WebRequest handle(const std::shared_ptr<WebSink>& sink, std::uint64_t id) {
        return WebRequest(sink, id);
    }

    Engine* engine;  // identity only after the engine's destruction began
    std::unordered_map<std::uint64_t, Pending> pending;
};

}  // namespace detail

namespace {

// ---- the service and its worker --------------------------------------------------------------

class Service {
public:
    Service() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~Service() {
        stopWorker();
        curl_global_cleanup();
    }

    std::shared_ptr<detail::WebSink> sinkFor(Engine& e);
    /// The engine's sink when it has made a request, else null.
    std::shared_ptr<detail::WebSink> existingSink(const Engine& e) {
        auto it = sinks_.find(&e);
        return it == sinks_.end() ? nullptr : it->second.lock();
    }
    std::uint64_t submit(Job job);
    void cancel(std::uint64_t id);
    void sinkGone(detail::WebSink* sink, std::vector<std::uint64_t> ids);
    std::vector<Answer> takeAnswers(const detail::WebSink* sink);
    bool waitForAnswer(const detail::WebSink* sink, double seconds);

private:
    struct Transfer {
        Job job;
        CURL* easy = nullptr;
        std::string body;
        bool tooLarge = false;
        bool isFile = false;  // a file: address, read without a socket to wait on
        char errors[CURL_ERROR_SIZE] = {};
    };

    void startWorker();
    void stopWorker();
    void workerLoop();
    void begin(Job job, std::vector<std::unique_ptr<Transfer>>& live);
    void finish(Transfer& t, CURLcode code);
    void post(Answer a);
    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* user);

    // Main thread only.
    std::unordered_map<const Engine*, std::weak_ptr<detail::WebSink>> sinks_;
    std::size_t liveSinks_ = 0;
    std::uint64_t nextId_ = 1;

    // Shared, under mutex_.
    std::mutex mutex_;
    std::condition_variable answered_;
    std::deque<Job> queue_;
    std::vector<std::uint64_t> cancels_;
    std::vector<Answer> answers_;
    bool stopping_ = false;

    std::thread worker_;
    CURLM* multi_ = nullptr;  // made before the worker starts, freed after it joined
};

Service& service() {
    static Service s;
    return s;
}

std::shared_ptr<detail::WebSink> Service::sinkFor(Engine& e) {
    if (auto s = sinks_[&e].lock()) return s;
    auto sink = std::make_shared<detail::WebSink>(e);
    sinks_[&e] = sink;
    ++liveSinks_;
    // The engine keeps the sink alive through its hook; the sink ends with the engine.
    e.addFrameHook(FramePhase::Input, [sink] { sink->deliver(); });
    std::weak_ptr<detail::WebSink> weak = sink;
    e.addSceneUnloadingListener([weak](const std::string&) {
        if (auto s = weak.lock()) s->cancelAll();
    });
    return sink;
}

std::uint64_t Service::submit(Job job) {
    job.id = nextId_++;
    const std::uint64_t id = job.id;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    if (!worker_.joinable()) startWorker();
    curl_multi_wakeup(multi_);
    return id;
}

void Service::cancel(std::uint64_t id) {
    {
        std::lock_guard lock(mutex_);
        auto q =
            std::find_if(queue_.begin(), queue_.end(), [id](const Job& j) { return j.id == id; });
        if (q != queue_.end()) {
            queue_.erase(q);
            return;
        }
        cancels_.push_back(id);
        std::erase_if(answers_, [id](const Answer& a) { return a.id == id; });
    }
    if (multi_) curl_multi_wakeup(multi_);
}

void Service::sinkGone(detail::WebSink* sink, std::vector<std::uint64_t> ids) {
    auto it = sinks_.find(sink->engine);
    if (it != sinks_.end() && it->second.expired()) sinks_.erase(it);
    {
        std::lock_guard lock(mutex_);
        std::erase_if(queue_, [sink](const Job& j) { return j.sink == sink; });
        std::erase_if(answers_, [sink](const Answer& a) { return a.sink == sink; });
        cancels_.insert(cancels_.end(), ids.begin(), ids.end());
    }
    if (multi_) curl_multi_wakeup(multi_);
    // No engine is left to deliver to: let the worker go rather than outlive main().
    if (--liveSinks_ == 0) stopWorker();
}

std::vector<Answer> Service::takeAnswers(const detail::WebSink* sink) {
    std::vector<Answer> mine;
    std::lock_guard lock(mutex_);
    if (answers_.empty()) return mine;
    auto split = std::stable_partition(answers_.begin(), answers_.end(),
                                       [sink](const Answer& a) { return a.sink != sink; });
    std::move(split, answers_.end(), std::back_inserter(mine));
    answers_.erase(split, answers_.end());
    return mine;
}

bool Service::waitForAnswer(const detail::WebSink* sink, double seconds) {
    std::unique_lock lock(mutex_);
    auto ready = [&] {
        return std::any_of(answers_.begin(), answers_.end(),
                           [sink](const Answer& a) { return a.sink == sink; });
    };
    return answered_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, seconds)), ready);
}

void Service::startWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { workerLoop(); });
}

void Service::stopWorker() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    worker_.join();
    curl_multi_cleanup(multi_);
    multi_ = nullptr;
    std::lock_guard lock(mutex_);
    queue_.clear();
    cancels_.clear();
}

void Service::workerLoop() {
    std::vector<std::unique_ptr<Transfer>> live;
    auto drop = [&](std::vector<std::unique_ptr<Transfer>>::iterator it) {
        curl_multi_remove_handle(multi_, (*it)->easy);
        curl_easy_cleanup((*it)->easy);
        return live.erase(it);
    };
    for (;;) {
        std::deque<Job> fresh;
        std::vector<std::uint64_t> cancelled;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            fresh.swap(queue_);
            cancelled.swap(cancels_);
        }
        for (std::uint64_t id : cancelled) {
            auto it =
                std::find_if(live.begin(), live.end(), [id](auto& t) { return t->job.id == id; });
            if (it != live.end()) drop(it);
        }
        for (Job& j : fresh) begin(std::move(j), live);

        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            CURL* easy = m->easy_handle;
            CURLcode code = m->data.result;
            auto it =
                std::find_if(live.begin(), live.end(), [easy](auto& t) { return t->easy == easy; });
            if (it == live.end()) continue;
            finish(**it, code);
            drop(it);
        }
        // A file has no socket to wake the poll: curl reads one buffer of it per pass, so while
        // one is being read the loop goes straight on (a cached 5 MB picture would otherwise
        // take a second per buffer).
        const bool readingFile =
            std::any_of(live.begin(), live.end(), [](auto& t) { return t->isFile; });
        curl_multi_poll(multi_, nullptr, 0, readingFile ? 0 : 1000, nullptr);
    }
    while (!live.empty()) drop(live.end() - 1);
}

// ---- transfers -------------------------------------------------------------------------------

std::size_t Service::onData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Past the cap the transfer stops here: a short count makes curl abort it.
    if (t->body.size() + n > t->job.cap) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, n);
    return n;
}

void Service::begin(Job job, std::vector<std::unique_ptr<Transfer>>& live) {
    auto t = std::make_unique<Transfer>();
    t->job = std::move(job);
    CURL* e = curl_easy_init();
    if (!e) {
        WebResponse r;
        r.url = t->job.url;
        r.error = "cannot start a web request";
        post({t->job.id, t->job.sink, std::move(r)});
        return;
    }
    t->easy = e;
    t->isFile = t->job.url.size() >= 5 &&
                (t->job.url.compare(0, 5, "file:") == 0 || t->job.url.compare(0, 5, "FILE:") == 0);
    if (t->isFile) curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 512L * 1024);
    const long timeoutMs = static_cast<long>(t->job.timeout * 1000);
    curl_easy_setopt(e, CURLOPT_URL, t->job.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(WebRequest::kMaxRedirects));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->job.cap));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING,
                     "");  // any the library decodes; the cap counts decoded bytes
    curl_easy_setopt(e, CURLOPT_USERAGENT, "KestralaDrive/0.1");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Service::onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errors);
    curl_multi_add_handle(multi_, e);
    live.push_back(std::move(t));
}

void Service::finish(Transfer& t, CURLcode code) {
    WebResponse r;
    r.url = t.job.url;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    const std::string detail = t.errors[0] ? std::string(t.errors) : curl_easy_strerror(code);
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "the answer is larger than the " + std::to_string(t.job.cap) + "-byte limit";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.error = "timed out after " + secondsText(t.job.timeout) + " s";
    } else if (code == CURLE_TOO_MANY_REDIRECTS) {
        r.error = "more than " + std::to_string(WebRequest::kMaxRedirects) + " redirects";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        r.error =
            "address not allowed (http, https and file only; redirects to http and https "
            "only): " +
            detail;
    } else if (code != CURLE_OK) {
        r.error = detail;
    } else if (status >= 400) {
        r.error = "HTTP status " + std::to_string(status);
        r.body = std::move(t.body);
    } else if (t.job.kind == Kind::Texture) {
        Result<TextureRef> pic = ImageCodec::decode(t.body);
        if (pic) {
            r.texture = std::move(pic.value());
            r.texture->name = t.job.url;
            r.success = true;
            if (!t.job.saveJpegTo.empty()) {
                Result<std::string> jpeg = ImageCodec::encodeJpeg(*r.texture);
                Result<void> saved = jpeg ? Result<void>() : Result<void>(fail(jpeg.error()));
                // The folder only once there is a picture to keep in it.
                const std::filesystem::path folder =
                    std::filesystem::path(t.job.saveJpegTo).parent_path();
                std::error_code ec;
                if (saved && !std::filesystem::is_directory(folder, ec) &&
                    !std::filesystem::create_directories(folder, ec))
                    saved = fail("cannot make the folder " + folder.string() + ": " + ec.message());
                if (saved) saved = PersistentData::writeFile(t.job.saveJpegTo, jpeg.value());
                if (!saved) r.saveError = saved.error();
            }
        } else {
            r.error = "not a usable picture: " + pic.error();
        }
    } else {
        r.body = std::move(t.body);
        r.success = true;
    }
    post({t.job.id, t.job.sink, std::move(r)});
}

void Service::post(Answer a) {
    {
        std::lock_guard lock(mutex_);
        answers_.push_back(std::move(a));
    }
    answered_.notify_all();
}

WebRequest start(Kind kind, const std::string& url, WebCallback done, WebRequestOptions& o) {
    Service& s = service();
    std::shared_ptr<detail::WebSink> sink = s.sinkFor(Engine::current());
    Job j;
    j.sink = sink.get();
    j.kind = kind;
    j.url = url;
    j.timeout = std::isfinite(o.timeoutSeconds) && o.timeoutSeconds > 0
                    ? std::min(o.timeoutSeconds, kLongestTimeout)
                    : kDefaultTimeout;
    j.cap = o.maxBytes           ? o.maxBytes
            : kind == Kind::Text ? WebRequest::kMaxTextBytes
                                 : WebRequest::kMaxPictureBytes;
    if (kind == Kind::Texture) j.saveJpegTo = o.saveJpegTo;
    const bool hasOwner = static_cast<bool>(o.owner);
    const std::uint64_t id = s.submit(std::move(j));
    sink->pending[id] = {std::move(done), o.owner, hasOwner};
    return detail::WebSink::handle(sink, id);
}

}  // namespace

// ---- sinks -------------------------------------------------------------------------------------

namespace detail {

WebSink::~WebSink() {
    std::vector<std::uint64_t> ids;
    ids.reserve(pending.size());
    for (auto& [id, p] : pending) ids.push_back(id);
    pending.clear();
    service().sinkGone(this, std::move(ids));
}

void WebSink::cancel(std::uint64_t id) {
    // Out of the table before its callback goes: what the callback holds may cancel others.
    auto dropped = pending.extract(id);
    if (dropped) service().cancel(id);
}

void WebSink::cancelAll() {
    // The table is emptied first and the callbacks destroyed after, here on the main thread
    // before the scene's objects go: what they hold may cancel other requests on its way out.
    std::unordered_map<std::uint64_t, Pending> dropped;
    dropped.swap(pending);
    for (auto& [id, p] : dropped) service().cancel(id);
}

void WebSink::deliver() {
    std::vector<Answer> answers = service().takeAnswers(this);
    for (Answer& a : answers) {
        auto it = pending.find(a.id);
        if (it == pending.end()) continue;  // cancelled meanwhile
        Pending p = std::move(it->second);
        pending.erase(it);
        // Its component is gone, or going at the end of this frame.
        if (p.hasOwner &&
            (!p.owner || p.owner->isDestroyed() || p.owner->gameObject().isDestroyed()))
            continue;
        if (p.done) p.done(a.response);
    }
}

}  // namespace detail

// ---- handles -----------------------------------------------------------------------------------

WebRequest WebRequest::getText(const std::string& url, WebCallback done,
                               WebRequestOptions options) {
    return start(Kind::Text, url, std::move(done), options);
}
WebRequest WebRequest::getBytes(const std::string& url, WebCallback done,
                                WebRequestOptions options) {
    return start(Kind::Bytes, url, std::move(done), options);
}
WebRequest WebRequest::getTexture(const std::string& url, WebCallback done,
                                  WebRequestOptions options) {
    return start(Kind::Texture, url, std::move(done), options);
}

WebRequest::~WebRequest() {
    cancel();
}

WebRequest::WebRequest(WebRequest&& other) noexcept
    : sink_(std::move(other.sink_)), id_(other.id_) {
    other.id_ = 0;
    other.sink_.reset();
}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
        cancel();
        sink_ = std::move(other.sink_);
        id_ = other.id_;
        other.id_ = 0;
        other.sink_.reset();
    }
    return *this;
}

void WebRequest::cancel() {
    if (auto s = sink_.lock(); s && id_) s->cancel(id_);
    detach();
}

void WebRequest::detach() {
    id_ = 0;
    sink_.reset();
}

bool WebRequest::pending() const {
    auto s = sink_.lock();
    return s && id_ && s->pending.count(id_) != 0;
}

namespace {
std::shared_ptr<detail::WebSink> currentSink() {
    Engine* e = Engine::currentOrNull();
    return e ? service().existingSink(*e) : nullptr;
}
}  // namespace

std::size_t WebRequest::pendingCount() {
    auto s = currentSink();
    return s ? s->pending.size() : 0;
}

void WebRequest::cancelAll() {
    if (auto s = currentSink()) s->cancelAll();
}

bool WebRequest::waitForAnswer(double seconds) {
    auto s = currentSink();
    return s && service().waitForAnswer(s.get(), seconds);
}

// ---- the script command ------------------------------------------------------------------------

void WebRequest::installScriptCommands() {
    ScriptRunner::addCommand("wait", [](ScriptCommandContext& c) -> ScriptOutcome {
        const char* usage = "wait takes web and an optional number of seconds: wait web [SECONDS]";
        if (c.args.empty() || c.args.size() > 2 || c.args[0].text != "web")
            return ScriptOutcome::error(usage);
        float seconds = static_cast<float>(kScriptWaitDefault);
        if (c.args.size() == 2 && (!parseFloat(c.args[1].text, seconds) || !(seconds > 0) ||
                                   seconds > kScriptWaitLongest))
            return ScriptOutcome::error(
                "wait web takes a number of seconds more than 0 and at most " +
                secondsText(kScriptWaitLongest));
        if (!c.driver) return ScriptOutcome::error("wait web needs a frame driver");
        // Frames keep pace with the clock while answers are awaited, so game time passes about as
        // fast as the network's real time, not thousands of frames a second.
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (WebRequest::pendingCount() > 0) {
            const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
            if (left <= 0) break;
            WebRequest::waitForAnswer(std::min(left, c.frameTime));
            c.driver->runFrame(c.frameTime);
        }
        return ScriptOutcome::success();
    });
}

namespace {
// Scripts can use the command from the start.
[[maybe_unused]] const bool kScriptCommandsInstalled = (WebRequest::installScriptCommands(), true);
}  // namespace

}  // namespace kd
