#pragma once
// A tiny HTTP server of the test's own on 127.0.0.1, one thread per connection, until destroyed.
// Canned answers:
//   /hello          200, a short text
//   /missing        404
//   /big            200, 64 MiB streamed without a length (counts what it got to send)
//   /big-declared   200 announcing 64 MiB
//   /slow, /slow?…  accepts and never answers
//   /hop/N          302 to /hop/N-1; /hop/0 answers "arrived"
//   /to-file        302 to the file:// address set by the test
//   /picture        200, the bytes set by the test
// plus any path the test serves with `serve(path, status, body)`. Every request is counted by
// path (`hits`).

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kd::test {

class TinyServer {
public:
    static constexpr std::size_t kBigSize = 64u << 20;

    TinyServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(listener_, 16), 0);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~TinyServer() {
        stop_ = true;
        acceptor_.join();
        // Joined without the lock: a connection that has just read its request still takes it
        // to count the hit, and would wait for it forever.
        std::vector<std::thread> connections;
        {
            std::lock_guard lock(mutex_);
            connections.swap(connections_);
        }
        for (std::thread& t : connections) t.join();
        ::close(listener_);
    }
    TinyServer(const TinyServer&) = delete;
    TinyServer& operator=(const TinyServer&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void setPicture(std::string bytes) {
        std::lock_guard lock(mutex_);
        picture_ = std::move(bytes);
    }
    void setFileTarget(std::string fileUrl) {
        std::lock_guard lock(mutex_);
        fileTarget_ = std::move(fileUrl);
    }
    /// Answers `path` with `status` and `body` from now on (replacing an earlier answer).
    void serve(const std::string& path, int status, std::string body) {
        std::lock_guard lock(mutex_);
        served_[path] = {status, std::move(body)};
    }
    /// Requests that arrived for `path` so far.
    int hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }
    /// Requests that arrived for any path so far.
    int totalHits() const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& [path, count] : hits_) n += count;
        return n;
    }
    /// Bytes of /big written before the client hung up (or all of them).
    std::size_t bigSent() const { return bigSent_; }
    bool bigFinished() const { return bigFinished_; }

private:
    struct Served {
        int status = 200;
        std::string body;
    };

    void acceptLoop() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(listener_, nullptr, nullptr);
            if (c < 0) continue;
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, c] {
                serve(c);
                ::close(c);
            });
        }
    }

    bool sendAll(int c, const char* p, std::size_t n) {
        while (n > 0) {
            ssize_t k = ::send(c, p, n, MSG_NOSIGNAL);
            if (k <= 0) return false;
            p += k;
            n -= static_cast<std::size_t>(k);
        }
        return true;
    }
    void answer(int c, int status, const std::string& head, const std::string& body) {
        std::string h = "HTTP/1.1 " + std::to_string(status) + " X\r\nConnection: close\r\n" +
                        head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        sendAll(c, h.data(), h.size()) && sendAll(c, body.data(), body.size());
    }

    void serve(int c) {
        std::string req;
        char buf[4096];
        while (req.find("\r\n\r\n") == std::string::npos) {
            if (stop_) return;
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            req.append(buf, static_cast<std::size_t>(n));
        }
        std::istringstream line(req);
        std::string method, path;
        line >> method >> path;
        std::optional<Served> own;
        {
            std::lock_guard lock(mutex_);
            ++hits_[path];
            if (auto it = served_.find(path); it != served_.end()) own = it->second;
        }
        if (own) return answer(c, own->status, "", own->body);

        if (path == "/hello") return answer(c, 200, "", "hello from the test server");
        if (path == "/missing") return answer(c, 404, "", "no such page");
        if (path == "/picture") {
            std::lock_guard lock(mutex_);
            return answer(c, 200, "Content-Type: image/png\r\n", picture_);
        }
        if (path == "/to-file") {
            std::lock_guard lock(mutex_);
            return answer(c, 302, "Location: " + fileTarget_ + "\r\n", "");
        }
        if (path.rfind("/hop/", 0) == 0) {
            int n = std::stoi(path.substr(5));
            if (n == 0) return answer(c, 200, "", "arrived");
            return answer(c, 302, "Location: /hop/" + std::to_string(n - 1) + "\r\n", "");
        }
        if (path == "/slow" || path.rfind("/slow?", 0) == 0) {
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
        if (path == "/big" || path == "/big-declared") {
            std::string h = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
            if (path == "/big-declared")
                h += "Content-Length: " + std::to_string(kBigSize) + "\r\n";
            h += "\r\n";
            if (!sendAll(c, h.data(), h.size())) return;
            const std::string chunk(64 * 1024, 'x');
            std::size_t sent = 0;
            while (sent < kBigSize && !stop_ && sendAll(c, chunk.data(), chunk.size()))
                sent += chunk.size();
            if (path == "/big") {
                bigSent_ = sent;
                bigFinished_ = sent >= kBigSize;
            }
            return;
        }
        answer(c, 400, "", "unknown path");
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> bigSent_{0};
    std::atomic<bool> bigFinished_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::string picture_;
    std::string fileTarget_;
    std::map<std::string, Served> served_;
    std::map<std::string, int> hits_;
};

}  // namespace kd::test
