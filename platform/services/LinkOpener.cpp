#include "platform/services/LinkOpener.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"
#include "platform/services/OutsideText.h"

extern char** environ;

namespace kd {

namespace {

struct State {
    bool launch = false;
    std::string program = "xdg-open";
    std::vector<std::string> opened;
};

State& state() {
    static State s;
    return s;
}

std::atomic<std::size_t> gRunning{0};

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(s[i]) != prefix[i]) return false;
    return true;
}

bool isHostChar(unsigned char c) {
    // Letters, digits, the unreserved marks, percent escapes and the bytes of international names.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '%' || c >= 0x80;
}

bool isIpv6Char(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
           c == '.';
}

bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

/// The link as a log line may show it: control bytes escaped, long links cut.
std::string printable(std::string_view url) {
    return shownText(url, 200);
}

/// Checks the authority part (between "//" and the path): [user@]host[:port].
std::string checkAuthority(std::string_view auth) {
    if (std::size_t at = auth.rfind('@'); at != std::string_view::npos) auth.remove_prefix(at + 1);
    std::string_view host = auth, port;
    if (!auth.empty() && auth.front() == '[') {
        std::size_t close = auth.find(']');
        if (close == std::string_view::npos) return "an unclosed [ in the host";
        host = auth.substr(1, close - 1);
        std::string_view rest = auth.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return "text after the host";
            port = rest.substr(1);
        }
        if (host.empty()) return "no host";
        for (char c : host)
            if (!isIpv6Char(static_cast<unsigned char>(c))) return "a bad address in [ ]";
    } else {
        if (std::size_t colon = auth.find(':'); colon != std::string_view::npos) {
            host = auth.substr(0, colon);
            port = auth.substr(colon + 1);
        }
        if (host.empty()) return "no host";
        for (char c : host)
            if (!isHostChar(static_cast<unsigned char>(c))) return "a bad character in the host";
    }
    if (!allDigits(port) || port.size() > 5) return "a bad port";
    return {};
}

void reapInBackground(pid_t pid) {
    ++gRunning;
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        --gRunning;
    }).detach();
}

}  // namespace

std::string LinkOpener::refusal(std::string_view url) {
    if (url.empty()) return "an empty link";
    for (char ch : url) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) return "a space or control character in the link";
    }
    std::size_t schemeEnd;
    if (startsWithNoCase(url, "https://"))
        schemeEnd = 8;
    else if (startsWithNoCase(url, "http://"))
        schemeEnd = 7;
    else
        return "not an http or https link";
    std::string_view rest = url.substr(schemeEnd);
    std::string_view auth = rest.substr(0, rest.find_first_of("/?#"));
    return checkAuthority(auth);
}

bool LinkOpener::open(std::string_view url) {
    if (std::string why = refusal(url); !why.empty()) {
        Log::warning("link refused (" + why + "): " + printable(url));
        return false;
    }
    State& s = state();
    std::string link(url);
    if (s.launch) {
        // No shell: the link reaches the program as exactly one argument.
        std::string program = s.program;
        char* argv[] = {program.data(), link.data(), nullptr};
        pid_t pid = 0;
        int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
        if (err != 0) {
            Log::warning("link not opened: cannot start " + program + ": " + std::strerror(err));
            return false;
        }
        reapInBackground(pid);
    }
    s.opened.push_back(std::move(link));
    return true;
}

void LinkOpener::setLaunching(bool launch) {
    state().launch = launch;
}

bool LinkOpener::launching() {
    return state().launch;
}

void LinkOpener::setProgram(std::string program) {
    state().program = program.empty() ? "xdg-open" : std::move(program);
}

const std::vector<std::string>& LinkOpener::opened() {
    return state().opened;
}

void LinkOpener::clearOpened() {
    state().opened.clear();
}

std::size_t LinkOpener::runningChildren() {
    return gRunning.load();
}

}  // namespace kd
