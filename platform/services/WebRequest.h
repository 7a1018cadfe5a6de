#pragma once
// Web requests: a text, the raw bytes or a decoded picture fetched from an address, off the frame
// thread, with the answer delivered on it.
//
//   kd::WebRequest req = kd::WebRequest::getText(url, [this](kd::WebResponse& r) {
//       if (!r.success) { kd::Log::warning("Load json file error: " + r.error); return; }
//       use(r.body);
//   });
//
// - One worker thread does every transfer; the frame thread never waits on the network.
// - Answers are delivered on the main thread at the start of a frame, in the Input phase: after
//   input events, before components start and before fixedUpdate, update and routines. A routine
//   waiting on a flag set by the callback resumes in the same frame.
// - The returned handle cancels its request when destroyed (or on cancel()): the callback is then
//   never called, so a callback may capture what the handle's owner owns. Give `owner` to drop
//   the delivery once that component is destroyed; detach() a handle only together with an owner
//   or for a callback that captures nothing short-lived. Every request of an engine is cancelled
//   when that engine loads a scene and when it is destroyed.
// - Addresses: http, https and file only; redirects (5 at most) only to http and https. TLS
//   certificates and host names are verified against the system's authorities.
// - Every failure gives success false and a one-line error: an HTTP status of 400 or more, a name
//   that does not resolve, a refused connection, the time-out passed, an answer over the size cap
//   (the transfer stops as soon as the cap is passed), a picture that does not decode.
// - For headless scripts, `wait web [SECONDS]` runs frames until no request is pending.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Handle.h"
#include "platform/core/Texture.h"

namespace kd {

class Component;

struct WebResponse {
    bool success = false;
    std::string error;   ///< why it failed, one line; empty on success
    int status = 0;      ///< HTTP status of the last answer; 0 for file:// and when none came
    std::string url;     ///< the address asked for
    std::string body;    ///< getText/getBytes: the answer (also kept when the status was >= 400)
    TextureRef texture;  ///< getTexture: the decoded picture, null on failure
    /// getTexture with `saveJpegTo`: why the copy was not written; empty when it was (or none
    /// was asked for).
    std::string saveError;
};

using WebCallback = std::function<void(WebResponse&)>;

struct WebRequestOptions {
    double timeoutSeconds = 10;  ///< s, the whole transfer (connection, redirects, answer), > 0
    std::size_t maxBytes = 0;    ///< answer cap in bytes; 0 takes the kind's default cap
    Ref<Component> owner;        ///< when set, nothing is delivered once it is destroyed
                                 ///< (or marked for destruction)
    /// getTexture: an absolute file path where the worker also writes the decoded picture as a
    /// JPEG (replaced all or nothing, as PersistentData::writeFile does) before the answer is
    /// delivered, so a picture cache costs the frame thread nothing. Its folder is made when
    /// missing.
    std::string saveJpegTo;
};

namespace detail {
struct WebSink;
}

/// The handle of one request; move-only. Destroying it cancels the request.
class [[nodiscard]] WebRequest {
public:
    static constexpr std::size_t kMaxTextBytes = 1u << 20;     ///< getText's default cap
    static constexpr std::size_t kMaxPictureBytes = 8u << 20;  ///< getTexture/getBytes' default cap
    static constexpr int kMaxRedirects = 5;

    /// The answer as text (UTF-8 as sent; not checked).
    static WebRequest getText(const std::string& url, WebCallback done,
                              WebRequestOptions options = {});
    /// The answer as raw bytes.
    static WebRequest getBytes(const std::string& url, WebCallback done,
                               WebRequestOptions options = {});
    /// The answer decoded as a JPEG or PNG picture (decoded on the worker thread).
    static WebRequest getTexture(const std::string& url, WebCallback done,
                                 WebRequestOptions options = {});

    WebRequest() = default;
    ~WebRequest();
    WebRequest(WebRequest&& other) noexcept;
    WebRequest& operator=(WebRequest&& other) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    /// Stops the request; its callback will not be called. Nothing happens when it already ended.
    void cancel();
    /// Lets the request run on without this handle (see the owner option).
    void detach();
    /// Whether the request is still waiting for its delivery.
    bool pending() const;

    /// Requests of the current engine not yet delivered or cancelled.
    static std::size_t pendingCount();
    /// Cancels every request of the current engine.
    static void cancelAll();
    /// Blocks the calling (main) thread up to `seconds` until an answer is ready for delivery to
    /// the current engine; true when one is, false at once when it has made no request. Used by
    /// frame pumps that have nothing else to do.
    static bool waitForAnswer(double seconds);
    /// Adds the script command `wait web [SECONDS]` (done at start-up; again after a test resets
    /// the script extensions).
    static void installScriptCommands();

private:
    friend struct detail::WebSink;
    WebRequest(std::weak_ptr<detail::WebSink> sink, std::uint64_t id)
        : sink_(std::move(sink)), id_(id) {}

    std::weak_ptr<detail::WebSink> sink_;
    std::uint64_t id_ = 0;
};

}  // namespace kd
