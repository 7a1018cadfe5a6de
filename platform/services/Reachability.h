#pragma once
// Internet reachability as the game sees it: whether a network is up, and which kind.
//
// On the desktop the answer comes from the network interfaces: a non-loopback interface that is up
// and has an IPv4 or IPv6 address means the local network is reachable (a mobile-broadband
// interface, "wwan*", "rmnet*" or "ppp*", counts as the carrier's data network when no other is
// up). The probe is cached for a second, so a handler may ask every frame. An override (the
// `--offline` option, the script command `net online|offline`) replaces the probe.

#include <optional>
#include <string>
#include <vector>

namespace kd {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

/// What the probe learns of one interface address.
struct NetInterface {
    std::string name;        ///< "eth0", "wlan0", "lo", "wwan0"
    bool up = false;         ///< administratively up and running
    bool loopback = false;
    bool hasAddress = false;  ///< an IPv4 or IPv6 address is assigned
};

class Reachability {
public:
    /// The current reachability: the override when one is set, else the (cached) probe.
    static NetworkReachability status();
    /// Anything but NotReachable.
    static bool online() { return status() != NetworkReachability::NotReachable; }

    /// Replaces the probe until cleared (nullopt).
    static void setOverride(std::optional<NetworkReachability> forced);
    static std::optional<NetworkReachability> forcedStatus();

    /// Asks the system's interfaces now, without the cache or the override.
    static NetworkReachability probe();
    /// The rule the probe applies to the system's interface list.
    static NetworkReachability classify(const std::vector<NetInterface>& interfaces);

    /// Drops the cached probe (tests; a settings screen that wants a fresh answer).
    static void forgetCache();
};

const char* reachabilityName(NetworkReachability r);

}  // namespace kd
