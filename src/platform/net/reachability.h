#pragma once
// Whether this Linux device can reach the network, and how: through the local
// network (Wi-Fi or wired) or through mobile data. Read from the kernel's own
// files, the way a phone's connectivity service would answer:
//
//   route    the default route: /proc/net/route (IPv4), else /proc/net/ipv6_route;
//            of several, the one with the lowest metric on an interface that is up
//   kind     of its interface: wireless when /sys/class/net/IF has wireless/ or
//            phy80211; mobile data for a modem (DEVTYPE=wwan in uevent, a PPP or
//            raw-IP link type, a ppp* or wwan* name); wired otherwise
//   none     no usable default route (none at all, or only on a down interface)
//
// The files are read at most once a second; in between the last answer holds.
// The root of the kernel files can be moved, so tests use a folder tree.

#include "platform/engine/input.h"

#include <chrono>
#include <optional>
#include <string>

namespace engine::net {

enum class LinkKind { None, Wired, Wireless, Mobile };

struct RouteInfo {
    NetworkReachability reachability = NetworkReachability::NotReachable;
    LinkKind kind = LinkKind::None;
    std::string interfaceName;  // of the default route; empty for none
    bool operator==(const RouteInfo&) const = default;
};

// "wired", "wireless", "mobile data", "none".
const char* linkKindName(LinkKind kind);

class LinuxReachability {
public:
    using Clock = std::chrono::steady_clock;

    // `root` is where "proc/net/route" and "sys/class/net" are found.
    explicit LinuxReachability(std::string root = "/");

    // Reads the kernel files now.
    RouteInfo read() const;

    // The cached answer, read anew when a second has passed since the last
    // read. A change is logged ("net: ...").
    NetworkReachability current();
    NetworkReachability current(Clock::time_point now);

    static constexpr std::chrono::milliseconds kRefresh{1000};

private:
    std::string root_;
    std::optional<Clock::time_point> lastRead_;
    RouteInfo last_;
};

}  // namespace engine::net
