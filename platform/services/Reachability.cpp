/*
 * Reduces the system's interface list to one of three answers and keeps the last one for a second.
 * status() takes the override first, then a cached answer that is young enough, and otherwise
 * calls probe(), which hands one record per list entry to classify. The override and the cache
 * share a State without a lock, so calls that touch it belong on one thread.
 */
#include "platform/services/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <chrono>

namespace kd {

namespace {

constexpr std::chrono::milliseconds kCacheFor{1000};

struct State {
    std::optional<NetworkReachability> forced;
    std::optional<NetworkReachability> cached;
    std::chrono::steady_clock::time_point probedAt;
};

State& state() {
    static State s;
    return s;
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

bool isMobileBroadband(const std::string& name) {
    return startsWith(name, "wwan") || startsWith(name, "rmnet") || startsWith(name, "ppp");
}

}  // namespace

NetworkReachability Reachability::classify(const std::vector<NetInterface>& interfaces) {
    bool carrier = false;
    // A local network wins whatever the order: wwan0 then eth0 sets carrier, then returns at eth0.
    for (const NetInterface& i : interfaces) {
        if (!i.up || i.loopback || !i.hasAddress) continue;
        if (!isMobileBroadband(i.name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork
                   : NetworkReachability::NotReachable;
}

NetworkReachability Reachability::probe() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    std::vector<NetInterface> found;
    // The list has an entry per address, so one interface can appear several times; entries of
    // other address families count as having no address.
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        NetInterface i;
        i.name = a->ifa_name ? a->ifa_name : "";
        i.up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        i.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
        i.hasAddress = a->ifa_addr &&
                       (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6);
        found.push_back(std::move(i));
    }
    freeifaddrs(list);
    return classify(found);
}

NetworkReachability Reachability::status() {
    State& s = state();
    if (s.forced) return *s.forced;
    auto now = std::chrono::steady_clock::now();
    // An answer 999 ms old is reused; at 1000 ms the interfaces are probed again.
    if (!s.cached || now - s.probedAt >= kCacheFor) {
        s.cached = probe();
        s.probedAt = now;
    }
    return *s.cached;
}

// The cache stays, so clearing the override may bring back an answer under a second old.
void Reachability::setOverride(std::optional<NetworkReachability> forced) {
    state().forced = forced;
}

std::optional<NetworkReachability> Reachability::forcedStatus() {
    return state().forced;
}

void Reachability::forgetCache() {
    state().cached.reset();
}

const char* reachabilityName(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    return "?";
}

}  // namespace kd
