// The gpsd source against a real gpsd: gpsfake plays an NMEA log through a
// pseudo-terminal into a gpsd listening on a loopback port of its own. Skipped
// where gpsfake or gpsd cannot start.

#include "platform/engine/input.h"
#include "platform/engine/settings.h"
#include "platform/headless/harness.h"
#include "platform/location/gpsd_source.h"
#include "platform/location/location.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

extern char** environ;

namespace {

using engine::Input;
using engine::LocationStatus;
using engine::location::GpsdSource;
using engine::location::Location;
using Clock = std::chrono::steady_clock;

constexpr double kLat0 = 45.7793, kLon = 3.0795, kStep = 0.00002;
constexpr int kFixes = 5;

std::string checksum(const std::string& body) {
    unsigned c = 0;
    for (unsigned char ch : body) c ^= ch;
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", c);
    return buf;
}

std::string degreesMinutes(double v, int degreeDigits) {
    const int d = static_cast<int>(v);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d%07.4f", degreeDigits, d, (v - d) * 60);
    return buf;
}

// Five fixes a second apart walking north, as a receiver writes them.
std::string nmeaWalk() {
    std::string out;
    for (int i = 0; i < kFixes; ++i) {
        char t[16];
        std::snprintf(t, sizeof t, "1000%02d.00", i);
        const std::string lat = degreesMinutes(kLat0 + i * kStep, 2), lon = degreesMinutes(kLon, 3);
        const std::string rmc =
            "GPRMC," + std::string(t) + ",A," + lat + ",N," + lon + ",E,0.5,0.0,261226,,,A";
        const std::string gga =
            "GPGGA," + std::string(t) + "," + lat + ",N," + lon + ",E,1,08,0.9,400.0,M,46.9,M,,";
        out += "$" + rmc + "*" + checksum(rmc) + "\r\n$" + gga + "*" + checksum(gga) + "\r\n";
    }
    return out;
}

int freeLoopbackPort() {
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

std::string findProgram(const std::string& name) {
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

TEST(GpsdSource, FollowsTheFixesOfARealGpsdAndFailsWhenItGoesAway) {
    vestige::testing::TempDir tmp;
    const std::string log = tmp.file("walk.nmea");
    vestige::testing::writeFile(log, nmeaWalk());
    const int port = freeLoopbackPort();
    ASSERT_GT(port, 0);
    FakeGpsd gpsd(log, tmp.path(), port);
    if (!gpsd.started()) GTEST_SKIP() << "gpsfake or gpsd is not installed: no real gpsd to read";

    engine::testing::Harness h;
    struct Uninstall {
        ~Uninstall() { Location::use(nullptr); }
    } uninstall;

    // gpsd takes a moment to listen: connect again until it answers.
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    bool connected = false;
    while (!connected && Clock::now() < deadline) {
        Location::use(std::make_unique<GpsdSource>("127.0.0.1", port));
        Input::stopLocation();
        Input::startLocation(5, 5);
        for (int i = 0; i < 50 && Input::locationStatus() == LocationStatus::Initializing; ++i) {
            h.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        connected = Input::locationStatus() != LocationStatus::Failed;
        if (gpsd.exited()) break;
    }
    if (!connected) GTEST_SKIP() << "gpsd did not start on port " << port << " (see gpsfake's own message)";

    // Each fix reaches engine::Input, in order, while frames keep running.
    std::vector<float> seen;
    const float last = static_cast<float>(kLat0 + (kFixes - 1) * kStep);
    while (Clock::now() < deadline + std::chrono::seconds(10)) {
        h.frames(1);
        const float lat = Input::lastLocation().latitude;
        if (Input::locationStatus() == LocationStatus::Running && (seen.empty() || seen.back() != lat))
            seen.push_back(lat);
        if (!seen.empty() && std::fabs(seen.back() - last) < 1e-6f) break;
        if (Input::locationStatus() == LocationStatus::Failed) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(seen.size(), 2u) << "gpsd's fixes never reached the engine";
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << "fix " << i;
    EXPECT_NEAR(seen.back(), last, 1e-6f);
    EXPECT_NEAR(Input::lastLocation().longitude, kLon, 1e-5);
    EXPECT_NEAR(Input::compassTrueHeading(), 0, 1) << "walking north";

    // gpsd goes away mid-walk: the service fails, once, and frames go on.
    const std::size_t before = engine::log::captured().size();
    gpsd.stop();
    const auto gone = Clock::now() + std::chrono::seconds(10);
    while (Input::locationStatus() != LocationStatus::Failed && Clock::now() < gone) {
        h.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    h.frames(10);
    EXPECT_EQ(Input::locationStatus(), LocationStatus::Failed);
    int lines = 0;
    const auto& captured = engine::log::captured();
    for (std::size_t i = before; i < captured.size(); ++i)
        if (captured[i].text.find("location: ") == 0 && captured[i].text.find("gpsd") != std::string::npos)
            ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_NEAR(Input::lastLocation().latitude, last, 1e-6f) << "the last fix stays known";
}

TEST(GpsdSource, NoGpsdThereFailsOnceWithoutHoldingTheFrame) {
    engine::testing::Harness h;
    struct Uninstall {
        ~Uninstall() { Location::use(nullptr); }
    } uninstall;
    const int port = freeLoopbackPort();  // nobody listens there
    Location::use(std::make_unique<GpsdSource>("127.0.0.1", port));
    Input::startLocation(5, 5);
    h.frames(1);  // returns at once: the connect runs beside the frame
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Input::locationStatus() == LocationStatus::Initializing && Clock::now() < deadline) {
        h.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    h.frames(5);
    EXPECT_EQ(Input::locationStatus(), LocationStatus::Failed);
    EXPECT_TRUE(h.logged("cannot reach gpsd at 127.0.0.1:" + std::to_string(port)));
}

TEST(GpsdSource, TheServerComesFromTheSettings) {
    struct Case {
        const char* value;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"", "localhost", 2947},
        {"gps.local", "gps.local", 2947},
        {"10.0.0.5:3000", "10.0.0.5", 3000},
        {"[::1]:2948", "::1", 2948},
        {"gps://bad/path", "localhost", 2947},
    };
    for (const Case& c : cases) {
        engine::Settings::clear();
        if (*c.value) engine::Settings::set("gpsd_server", c.value);
        const auto s = GpsdSource::fromSettings();
        EXPECT_EQ(s->host(), c.host) << c.value;
        EXPECT_EQ(s->port(), c.port) << c.value;
    }
    engine::Settings::clear();
}

}  // namespace
