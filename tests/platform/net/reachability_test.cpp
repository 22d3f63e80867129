/*
 * Builds small copies of the Linux proc and sys network files in a temporary folder and lets
 * LinuxReachability read them through its root argument. The route tables say which interface
 * carries the default route, and that interface's own files say whether it is up and whether it is
 * wired, wireless or mobile. One large table covers the decisions made by read(). The timing test
 * covers current(), which keeps an answer for a second, with clock values passed in instead of
 * waiting.
 */
#include "platform/net/reachability.h"

#include "platform/engine/log.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::NetworkReachability;
using engine::net::LinkKind;
using engine::net::LinuxReachability;
using vestige::testing::TempDir;
using vestige::testing::writeFile;

// The IPv4 table begins with this line and the IPv6 one has none. A test that rewrites the route
// file itself must put it in front again.
constexpr const char* kRouteHeading =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// One line of /proc/net/route as the kernel writes it.
std::string route4(const std::string& iface, const char* destination, const char* mask, const char* flags,
                   int metric) {
    // Addresses and masks are hex with the bytes reversed, as on a little-endian machine: mask
    // 00FFFFFF covers the first 24 bits. The metric is decimal here, unlike in the IPv6 table.
    return iface + "\t" + destination + "\t0102A8C0\t" + flags + "\t0\t0\t" + std::to_string(metric) + "\t" +
           mask + "\t0\t0\t0\n";
}
// A default route has zero for both destination and mask, so it matches any address. Flags 0003
// mean up (1) and through a gateway (2).
std::string defaultRoute4(const std::string& iface, int metric = 100) {
    return route4(iface, "00000000", "00000000", "0003", metric);
}

// One line of /proc/net/ipv6_route.
std::string route6(const std::string& iface, const char* metric, const char* flags) {
    // The leading zeros with prefix length 00 make this a default route. The metric is hex, so
    // 00000400 is 1024, and the interface name comes last instead of first.
    return "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
           "fe800000000000000000000000000001 " +
           std::string(metric) + " 00000001 00000000 " + flags + " " + iface + "\n";
}
// Also has an all-zero destination of length 00, so it looks like a default route, but its flags
// contain 0200 (reject) and lack 1 (up). It must not count as a network.
const std::string kLoopbackUnreachable6 =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";

// What writeTree puts into one folder under sys/class/net; the helpers below fill it in for the
// usual kinds of link.
struct Interface {
    // The defaults describe an Ethernet link that is up. Flags 0x1003 have no running bit, so for
    // such a link the "up" in operstate has to be enough.
    explicit Interface(std::string n, std::string state = "up", std::string f = "0x1003", std::string t = "1")
        : name(std::move(n)), operstate(std::move(state)), flags(std::move(f)), type(std::move(t)) {}
    std::string name;
    std::string operstate;
    std::string flags;  // IFF_UP 0x1, IFF_RUNNING 0x40
    std::string type;   // ARPHRD_*: 1 Ethernet, 512 PPP, 519 raw IP
    std::string uevent;
    // Becomes an empty folder named wireless beside the other files, not a value in one of them.
    bool wireless = false;
};

// Carries both signs of a wireless link, the DEVTYPE line and the wireless folder, while its type
// stays 1 as for a cable.
Interface wlan(const std::string& name) {
    Interface i(name);
    i.uevent = "DEVTYPE=wlan\nINTERFACE=" + name + "\n";
    i.wireless = true;
    return i;
}
// Has no DEVTYPE line, and that absence is part of the test data. Also used for lo, with the state
// "unknown".
Interface eth(const std::string& name, const std::string& state = "up") {
    Interface i(name, state);
    i.uevent = "INTERFACE=" + name + "\n";
    return i;
}
// State "unknown" does not decide anything, so the flags have to: 0x10d1 contains both up (0x1)
// and running (0x40).
Interface wwan(const std::string& name) {
    Interface i(name, "unknown", "0x10d1", "519");
    i.uevent = "DEVTYPE=wwan\nINTERFACE=" + name + "\n";
    return i;
}
// Without a DEVTYPE line, the type 512 and the name are what mark this link as mobile.
Interface ppp(const std::string& name) {
    Interface i(name, "unknown", "0x10d1", "512");
    i.uevent = "INTERFACE=" + name + "\n";
    return i;
}

// A folder laid out like the kernel's proc and sys files.
void writeTree(const std::string& root, const std::string& routes4, const std::string& routes6,
               const std::vector<Interface>& interfaces) {
    namespace fs = std::filesystem;
    fs::create_directories(root + "/proc/net");
    // An empty string means no file at all, not an empty one, so the reader also meets missing
    // tables.
    if (!routes4.empty()) writeFile(root + "/proc/net/route", kRouteHeading + routes4);
    if (!routes6.empty()) writeFile(root + "/proc/net/ipv6_route", routes6);
    for (const auto& i : interfaces) {
        const std::string dir = root + "/sys/class/net/" + i.name;
        fs::create_directories(dir);
        writeFile(dir + "/operstate", i.operstate + "\n");
        writeFile(dir + "/flags", i.flags + "\n");
        writeFile(dir + "/type", i.type + "\n");
        // Written without an added line end, since the helpers already put one after each entry.
        writeFile(dir + "/uevent", i.uevent);
        if (i.wireless) fs::create_directories(dir + "/wireless");
    }
}

TEST(LinuxReachability, DefaultRouteAndItsInterfaceDecide) {
    // Reaches the local subnet only: the destination is not zero and there is no gateway flag. By
    // itself it must give no network, even with eth0 up.
    const std::string kLanRoute = route4("eth0", "0001A8C0", "00FFFFFF", "0001", 100);
    struct Case {
        const char* name;
        std::string routes4;
        std::string routes6;
        std::vector<Interface> interfaces;
        NetworkReachability reachability;
        LinkKind kind;
        // Empty whenever no usable route is found, even if the table named an interface.
        const char* interfaceName;
    };
    // The metric cases list the losing route first, so taking the first line would fail: wwan0 at
    // 700 stands before wlan0 at 600, and wlan0 wins. A better metric does not help a link that is
    // down: eth0 at 100 gives way to wlan0 at 600. The ppp link that is not running has flags
    // 0x1090, with neither 0x1 nor 0x40. Flags 0201 are an up route that rejects.
    const Case cases[] = {
        {"no default route",
         kLanRoute,
         kLoopbackUnreachable6,
         {eth("eth0"), eth("lo", "unknown")},
         NetworkReachability::NotReachable,
         LinkKind::None,
         ""},
        {"no route files", "", "", {}, NetworkReachability::NotReachable, LinkKind::None, ""},
        {"wlan0",
         defaultRoute4("wlan0", 600),
         "",
         {wlan("wlan0")},
         NetworkReachability::ViaLocalAreaNetwork,
         LinkKind::Wireless,
         "wlan0"},
        {"eth0",
         kLanRoute + defaultRoute4("eth0"),
         "",
         {eth("eth0")},
         NetworkReachability::ViaLocalAreaNetwork,
         LinkKind::Wired,
         "eth0"},
        {"wwan0",
         defaultRoute4("wwan0", 700),
         "",
         {wwan("wwan0")},
         NetworkReachability::ViaCarrierDataNetwork,
         LinkKind::Mobile,
         "wwan0"},
        {"ppp0",
         defaultRoute4("ppp0", 0),
         "",
         {ppp("ppp0")},
         NetworkReachability::ViaCarrierDataNetwork,
         LinkKind::Mobile,
         "ppp0"},
        {"default route on a down interface",
         defaultRoute4("eth0"),
         "",
         {eth("eth0", "down")},
         NetworkReachability::NotReachable,
         LinkKind::None,
         ""},
        {"down interface skipped for the next route",
         defaultRoute4("eth0", 100) + defaultRoute4("wlan0", 600),
         "",
         {eth("eth0", "lowerlayerdown"), wlan("wlan0")},
         NetworkReachability::ViaLocalAreaNetwork,
         LinkKind::Wireless,
         "wlan0"},
        {"lowest metric wins",
         defaultRoute4("wwan0", 700) + defaultRoute4("wlan0", 600),
         "",
         {wwan("wwan0"), wlan("wlan0")},
         NetworkReachability::ViaLocalAreaNetwork,
         LinkKind::Wireless,
         "wlan0"},
        {"mobile data when it is the best route",
         defaultRoute4("wlan0", 900) + defaultRoute4("wwan0", 50),
         "",
         {wwan("wwan0"), wlan("wlan0")},
         NetworkReachability::ViaCarrierDataNetwork,
         LinkKind::Mobile,
         "wwan0"},
        {"ppp link that is not running",
         defaultRoute4("ppp0"),
         "",
         {Interface("ppp0", "unknown", "0x1090", "512")},
         NetworkReachability::NotReachable,
         LinkKind::None,
         ""},
        {"rejecting default route",
         route4("eth0", "00000000", "00000000", "0201", 100),
         "",
         {eth("eth0")},
         NetworkReachability::NotReachable,
         LinkKind::None,
         ""},
        {"interface gone from sys",
         defaultRoute4("eth9"),
         "",
         {eth("eth0")},
         NetworkReachability::NotReachable,
         LinkKind::None,
         ""},
        {"IPv6 only",
         "",
         kLoopbackUnreachable6 + route6("wlan0", "00000400", "00000003"),
         {wlan("wlan0"), eth("lo", "unknown")},
         NetworkReachability::ViaLocalAreaNetwork,
         LinkKind::Wireless,
         "wlan0"},
        {"IPv6 only, mobile",
         kLanRoute,
         route6("wwan0", "00000400", "00450003"),
         {wwan("wwan0"), eth("eth0")},
         NetworkReachability::ViaCarrierDataNetwork,
         LinkKind::Mobile,
         "wwan0"},
        {"garbled files",
         "not a route table\n\t\t\n",
         "zz 00\n",
         {eth("eth0")},
         NetworkReachability::NotReachable,
         LinkKind::None,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no interface or route file from the case before can be
        // found.
        TempDir root;
        writeTree(root.path(), c.routes4, c.routes6, c.interfaces);
        const engine::net::RouteInfo info = LinuxReachability(root.path()).read();
        EXPECT_EQ(info.reachability, c.reachability);
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.interfaceName, c.interfaceName);
    }
}

// The kernel files are read at most once a second; each change is logged.
TEST(LinuxReachability, ReadsAtMostOnceASecond) {
    engine::log::setConsole(false);
    engine::log::startCapture();
    // Lines captured by earlier tests could otherwise satisfy the searches below.
    engine::log::clearCapture();
    TempDir root;
    writeTree(root.path(), defaultRoute4("wlan0"), "", {wlan("wlan0"), wwan("wwan0")});
    LinuxReachability reach(root.path());
    // The later times are offsets from this one, so the test takes no real seconds and the limits
    // are exact.
    const auto t0 = LinuxReachability::Clock::now();

    // The first call has no earlier answer to repeat, so it reads at once and logs what it found.
    EXPECT_EQ(reach.current(t0), NetworkReachability::ViaLocalAreaNetwork);
    EXPECT_TRUE(engine::log::capturedContains("net: network through wlan0 (wireless)"));
    // Both interfaces were there from the start; only the route moves, so the change of answer
    // comes from this file.
    writeFile(root.path() + "/proc/net/route", kRouteHeading + defaultRoute4("wwan0"));
    // One millisecond short of the limit the old answer stands although the file has changed; at
    // exactly 1000 ms the files are read again.
    EXPECT_EQ(reach.current(t0 + std::chrono::milliseconds(999)), NetworkReachability::ViaLocalAreaNetwork);
    EXPECT_EQ(reach.current(t0 + std::chrono::milliseconds(1000)),
              NetworkReachability::ViaCarrierDataNetwork);
    EXPECT_TRUE(engine::log::capturedContains("net: network through wwan0 (mobile data)"));
    std::filesystem::remove(root.path() + "/proc/net/route");
    // 1.5 s after the last reading, so the files are read again. A table that has gone means no
    // network; the last known answer is not kept.
    EXPECT_EQ(reach.current(t0 + std::chrono::milliseconds(2500)), NetworkReachability::NotReachable);
    EXPECT_TRUE(engine::log::capturedContains("net: no network"));
    // An unchanged answer is not logged again.
    const size_t lines = engine::log::captured().size();
    // Again 1.5 s on, so this is a new reading with the same result and not a repeated answer.
    EXPECT_EQ(reach.current(t0 + std::chrono::seconds(4)), NetworkReachability::NotReachable);
    EXPECT_EQ(engine::log::captured().size(), lines);
    engine::log::stopCapture();
}

// The machine running the tests: whatever it has, reading it works.
TEST(LinuxReachability, ReadsThisMachine) {
    const engine::net::RouteInfo info = LinuxReachability().read();
    // Both sides are true or both are false, so the check holds with or without a network: no kind
    // of link exactly when nothing is reachable, and then no interface name either.
    EXPECT_EQ(info.kind == LinkKind::None, info.reachability == NetworkReachability::NotReachable);
    EXPECT_EQ(info.kind == LinkKind::None, info.interfaceName.empty());
}

}  // namespace
