// Fuzz entry for the reachability reader. The input is an IPv4 route table, a
// NUL byte, and an IPv6 route table, read against a fixed set of interfaces
// (wired, wireless, a wwan modem, a ppp link, one that is down). A garbled
// table must read as some answer, never crash or reach outside the tree.

#include "platform/engine/log.h"
#include "platform/net/reachability.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string& root() {
    static const std::string r = "/tmp/vestige-fuzz-net-" + std::to_string(::getpid());
    return r;
}

void write(const fs::path& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void addInterface(const char* name, const char* state, const char* flags, const char* type,
                  const char* uevent, bool wireless) {
    const fs::path dir = fs::path(root()) / "sys/class/net" / name;
    fs::create_directories(dir);
    write(dir / "operstate", state);
    write(dir / "flags", flags);
    write(dir / "type", type);
    write(dir / "uevent", uevent);
    if (wireless) fs::create_directories(dir / "wireless");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::setConsole(false);
    fs::create_directories(fs::path(root()) / "proc/net");
    addInterface("eth0", "up\n", "0x1003\n", "1\n", "INTERFACE=eth0\n", false);
    addInterface("wlan0", "up\n", "0x1003\n", "1\n", "DEVTYPE=wlan\n", true);
    addInterface("wwan0", "unknown\n", "0x10d1\n", "519\n", "DEVTYPE=wwan\n", false);
    addInterface("ppp0", "unknown\n", "0x10d1\n", "512\n", "", false);
    addInterface("eth1", "down\n", "0x1002\n", "1\n", "", false);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(root(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    write(fs::path(root()) / "proc/net/route", input.substr(0, split));
    write(fs::path(root()) / "proc/net/ipv6_route",
          split == std::string_view::npos ? std::string_view() : input.substr(split + 1));
    engine::net::LinuxReachability(root()).read();
    return 0;
}
