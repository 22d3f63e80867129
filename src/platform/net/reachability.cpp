/*
 * Finds out which network link the device uses by parsing the kernel's route tables and interface
 * folders under a movable root. The cached query returns its last answer while that is fresh;
 * otherwise it takes a new reading and logs it if it differs. A reading gathers the default routes
 * of each address family, orders them by metric and settles on the first whose interface is up,
 * then classifies that interface. Missing files and malformed route lines simply yield no
 * candidates, so the result falls back to "not reachable". The cache has no lock, so calls on one
 * object must not overlap.
 */
#include "platform/net/reachability.h"

#include "platform/engine/log.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine::net {
namespace fs = std::filesystem;

namespace {

// From <linux/route.h> and <linux/if_arp.h>, which say the same for both
// address families.
constexpr unsigned long kRouteUp = 0x0001;
constexpr unsigned long kRouteReject = 0x0200;
constexpr unsigned long kInterfaceUp = 0x1;
constexpr unsigned long kInterfaceRunning = 0x40;
constexpr int kLinkPpp = 512;
constexpr int kLinkRawIp = 519;

// A default route that passed the flag checks. Metrics are compared only within one address
// family, because each table is sorted by itself.
struct Candidate {
    std::string interfaceName;
    unsigned long metric = 0;
};

// A file that opens but is empty gives an empty string; only one that cannot be opened gives
// nullopt.
std::optional<std::string> readText(const fs::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Drops the newline that ends sysfs values, so callers can compare the word directly; blank text
// gives an empty string.
std::string firstWord(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    in >> word;
    return word;
}

// The whole text must be a number: "12zz" stops after two of four characters and is refused,
// though `out` then already holds 0x12. Callers must therefore ignore `out` on false.
bool parseHex(const std::string& text, unsigned long& out) {
    if (text.empty() || text.size() > 16) return false;
    try {
        size_t used = 0;
        out = std::stoul(text, &used, 16);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

// Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT, after
// a heading line; addresses and flags in hex, the metric in decimal.
std::vector<Candidate> defaultRoutes4(const fs::path& file) {
    std::vector<Candidate> out;
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);  // heading
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refCount, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask))
            continue;
        unsigned long dest = 1, netmask = 1, routeFlags = 0;
        if (!parseHex(destination, dest) || !parseHex(mask, netmask) || !parseHex(flags, routeFlags))
            continue;
        // Destination and mask must both be zero: a zero destination under a non-zero mask covers
        // only part of the address space.
        if (dest != 0 || netmask != 0 || !(routeFlags & kRouteUp) || (routeFlags & kRouteReject)) continue;
        Candidate c{iface, 0};
        try {
            c.metric = std::stoul(metric);
        } catch (const std::exception&) {
            continue;
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Destination, its prefix length, source, its prefix length, next hop, metric,
// reference count, use, flags, interface; all numbers in hex.
std::vector<Candidate> defaultRoutes6(const fs::path& file) {
    std::vector<Candidate> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use, flags, iface;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refCount >>
              use >> flags >> iface))
            continue;
        unsigned long routeFlags = 0, routeMetric = 0, prefixLength = 1;
        // The default route is ::/0, so the prefix length counts too: 32 zeros with prefix 60 (hex
        // for 96) is a narrower route and is skipped.
        if (destination != std::string(32, '0') || !parseHex(prefix, prefixLength) || prefixLength != 0)
            continue;
        if (!parseHex(flags, routeFlags) || !parseHex(metric, routeMetric)) continue;
        // The kernel keeps "unreachable" defaults on the loopback device.
        if (!(routeFlags & kRouteUp) || (routeFlags & kRouteReject) || iface == "lo") continue;
        out.push_back(Candidate{iface, routeMetric});
    }
    return out;
}

// A missing operstate reads as empty and is treated like "unknown", which leaves the decision to
// the flags.
bool interfaceUp(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return false;
    const std::string state = firstWord(readText(dir / "operstate").value_or(""));
    if (state == "up") return true;
    if (!state.empty() && state != "unknown") return false;  // down, dormant, lowerlayerdown, ...
    // Point-to-point links (ppp, tunnels) report "unknown": go by the flags.
    const auto flagsText = readText(dir / "flags");
    // With no flags to judge by, the existing interface folder is enough to count as up.
    if (!flagsText) return true;
    std::string hex = firstWord(*flagsText);
    if (hex.rfind("0x", 0) == 0) hex = hex.substr(2);
    unsigned long flags = 0;
    if (!parseHex(hex, flags)) return true;
    // Both bits are needed: 0x1043 contains 0x1 and 0x40 and passes, while 0x1003 lacks 0x40 and
    // counts as down.
    return (flags & kInterfaceUp) && (flags & kInterfaceRunning);
}

// The first match wins, from the wireless folders through uevent and link type to the name. Wired
// is the fallback, so an interface of an unrecognised kind also counts as wired.
LinkKind kindOf(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    if (fs::exists(dir / "wireless", ec) || fs::exists(dir / "phy80211", ec)) return LinkKind::Wireless;
    if (const auto uevent = readText(dir / "uevent")) {
        std::istringstream lines(*uevent);
        std::string line;
        while (std::getline(lines, line))
            if (line == "DEVTYPE=wwan") return LinkKind::Mobile;
    }
    const std::string type = firstWord(readText(dir / "type").value_or(""));
    if (type == std::to_string(kLinkPpp) || type == std::to_string(kLinkRawIp)) return LinkKind::Mobile;
    if (name.rfind("ppp", 0) == 0 || name.rfind("wwan", 0) == 0) return LinkKind::Mobile;
    return LinkKind::Wired;
}

}  // namespace

const char* linkKindName(LinkKind kind) {
    switch (kind) {
        case LinkKind::Wired:
            return "wired";
        case LinkKind::Wireless:
            return "wireless";
        case LinkKind::Mobile:
            return "mobile data";
        case LinkKind::None:
            break;
    }
    return "none";
}

LinuxReachability::LinuxReachability(std::string root) : root_(std::move(root)) {}

RouteInfo LinuxReachability::read() const {
    const fs::path root(root_);
    const fs::path interfaces = root / "sys/class/net";
    // IPv4 comes first whatever the metrics: a usable IPv4 route of metric 600 beats an IPv6 one
    // of metric 100. The loop variable is a copy because initializer-list elements are const and
    // the sort must reorder them.
    for (auto routes :
         {defaultRoutes4(root / "proc/net/route"), defaultRoutes6(root / "proc/net/ipv6_route")}) {
        // Stable, so routes with equal metrics keep the kernel's table order.
        std::stable_sort(routes.begin(), routes.end(),
                         [](const Candidate& a, const Candidate& b) { return a.metric < b.metric; });
        for (const auto& route : routes) {
            // A name from the route table must stay a name in that folder.
            if (route.interfaceName.empty() || route.interfaceName.find('/') != std::string::npos ||
                route.interfaceName == "." || route.interfaceName == "..")
                continue;
            const fs::path dir = interfaces / route.interfaceName;
            // A down interface passes the choice on: with eth0 at metric 100 down and wlan0 at 600
            // up, wlan0 is taken.
            if (!interfaceUp(dir)) continue;
            RouteInfo info;
            info.interfaceName = route.interfaceName;
            info.kind = kindOf(dir, route.interfaceName);
            info.reachability = info.kind == LinkKind::Mobile ? NetworkReachability::ViaCarrierDataNetwork
                                                              : NetworkReachability::ViaLocalAreaNetwork;
            return info;
        }
    }
    return RouteInfo{};
}

NetworkReachability LinuxReachability::current() { return current(Clock::now()); }

NetworkReachability LinuxReachability::current(Clock::time_point now) {
    // After a read at 10.0 s, a call at 10.4 s gets the cached answer and one at 11.0 s reads
    // again.
    if (lastRead_ && now - *lastRead_ < kRefresh) return last_.reachability;
    // Must be taken before lastRead_ is set. Without it, a first reading of "no network" would
    // equal the default last_ and never be logged.
    const bool first = !lastRead_;
    lastRead_ = now;
    RouteInfo info = read();
    // The comparison includes the interface name, so a move from one wireless interface to another
    // is logged even though the reachability stays the same.
    if (first || !(info == last_)) {
        if (info.kind == LinkKind::None)
            log::info("net: no network (no default route on an interface that is up)");
        else
            log::info("net: network through " + info.interfaceName + " (" + linkKindName(info.kind) + ")");
    }
    last_ = std::move(info);
    return last_.reachability;
}

}  // namespace engine::net
