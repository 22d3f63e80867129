#pragma once
// A real gpsd for tests: gpsfake plays an NMEA log through a pseudo-terminal
// into a gpsd listening on a loopback port of its own, both in a process group
// of their own, stopped by that group's id. Where gpsfake or gpsd is missing,
// started() is false and the test skips.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace vestige::testing {

// The NMEA checksum of a sentence body (between "$" and "*").
inline std::string checksum(const std::string& body) {
    unsigned c = 0;
    for (unsigned char ch : body) c ^= ch;
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", c);
    return buf;
}

inline std::string degreesMinutes(double v, int degreeDigits) {
    const int d = static_cast<int>(v);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d%07.4f", degreeDigits, d, (v - d) * 60);
    return buf;
}

inline int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

inline std::string findProgram(const std::string& name) {
    for (const char* dir : {"/usr/bin", "/usr/sbin", "/usr/local/bin", "/usr/local/sbin", "/bin", "/sbin"}) {
        std::string p = std::string(dir) + "/" + name;
        if (::access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

// gpsfake and the gpsd it starts, in a process group of their own, stopped by
// that group's id.
class FakeGpsd {
public:
    FakeGpsd(const std::string& log, const std::string& tmp, int port) {
        const std::string gpsfake = findProgram("gpsfake");
        if (gpsfake.empty() || findProgram("gpsd").empty()) return;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string kv = *e;
            if (kv.rfind("PATH=", 0) != 0 && kv.rfind("TMPDIR=", 0) != 0) env.push_back(kv);
        }
        env.push_back("PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/local/sbin:/usr/local/bin");
        env.push_back("TMPDIR=" + tmp);  // its control socket goes into the test's folder
        std::vector<std::string> args = {gpsfake, "-q", "-1", "-c", "0.5", "-P", std::to_string(port), log};
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, (tmp + "/gpsfake.log").c_str(), O_WRONLY | O_CREAT, 0600);
        if (posix_spawn(&pid_, gpsfake.c_str(), &files, &attr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attr);
    }
    ~FakeGpsd() { stop(); }
    bool started() const { return pid_ > 0; }
    bool exited() {
        if (pid_ <= 0) return true;
        int status;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ::kill(-pid_, SIGKILL);  // gpsd, should it outlive gpsfake
            pid_ = -1;
            return true;
        }
        return false;
    }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGKILL);
        int status;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Fixes a second apart, as a receiver writes them (RMC and GGA), from
// (latitude, longitude) pairs in degrees north and east.
inline std::string nmeaFixes(const std::vector<std::pair<double, double>>& fixes) {
    std::string out;
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        char t[16];
        std::snprintf(t, sizeof t, "1000%02zu.00", i % 60);
        const std::string lat = degreesMinutes(fixes[i].first, 2), lon = degreesMinutes(fixes[i].second, 3);
        const std::string rmc =
            "GPRMC," + std::string(t) + ",A," + lat + ",N," + lon + ",E,0.5,0.0,261226,,,A";
        const std::string gga =
            "GPGGA," + std::string(t) + "," + lat + ",N," + lon + ",E,1,08,0.9,400.0,M,46.9,M,,";
        out += "$" + rmc + "*" + checksum(rmc) + "\r\n$" + gga + "*" + checksum(gga) + "\r\n";
    }
    return out;
}

// Whether something accepts connections on the loopback port.
inline bool listening(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

}  // namespace vestige::testing
