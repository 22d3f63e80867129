// A visit killed with SIGKILL (a crash, the battery pulled, the system ending
// the app) a minute in: the real guide, playing a tour of the demo site,
// leaves the visit's records on the disk although it never quit and the
// tablet, in the visitor's hands all along, was never put down.

#include "demo_content.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#ifndef VESTIGE_BINARY
#error "VESTIGE_BINARY must name the vestige program"
#endif

namespace {

using vestige::testing::readFile;
using vestige::testing::TempDir;
using vestige::testing::writeFile;

// The records of a statistics file without their time stamps.
std::vector<std::string> records(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        out.push_back(line.size() > 20 ? line.substr(0, line.size() - 20) : line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

TEST(StatsKill, AVisitKilledAMinuteInLeavesItsRecordsOnDisk) {
    TempDir dir;
    const std::string data = dir.file("data");
    const std::string tour = dir.file("killed.tour");
    // The visitor picks German and the tablet is plugged in; then the visitor
    // just holds it (it moves from second to second, so it never lies still),
    // and the guide is killed a minute in.
    std::string script =
        "network none\n"
        "scene SCENE_ACCUEIL\n"
        "frames 3\n"
        "tap Canvas/Accueil/Langues/DE\n"
        "frames 30\n"
        "battery 0.57 charging\n"
        "frames 2\n"
        "expect-tag battery Device_plugged_with:57%\n";
    for (int second = 0; second < 61; ++second)
        script += second % 2 ? "accel 0.4 0.2 -0.9\nwait 1\n" : "accel -0.3 -0.2 -1.1\nwait 1\n";
    script += "expect-no-log \"device: lying still\"\nwait 100000\n";
    writeFile(tour, script);
    const std::vector<std::string> args{
        VESTIGE_BINARY, "tour", "--content", vestige::testing::demoContentDir(), "--data-dir", data, tour};
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);

    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        execv(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    close(out[1]);

    // The tour says each line as it plays it: once it is at the last wait,
    // the minute has passed.
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (said.find("tour> wait 100000") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        said.append(buf, static_cast<size_t>(n));
    }
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(out[0]);
    ASSERT_NE(said.find("tour> wait 100000"), std::string::npos) << said;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the guide ended by itself:\n" << said;

    std::vector<std::string> stats;
    for (const auto& e : std::filesystem::directory_iterator(data))
        if (e.path().extension() == ".stat") stats.push_back(e.path().string());
    ASSERT_EQ(stats.size(), 1u) << said;
    const std::string text = readFile(stats[0]);
    ASSERT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
    const auto lines = records(text.substr(3));
    ASSERT_EQ(lines.size(), 5u) << text;
    EXPECT_EQ(lines[0], "Statistiques");
    EXPECT_EQ(lines[1], "tablette");
    EXPECT_EQ(lines[2], "langue_DE");
    EXPECT_EQ(lines[3], "battery_Device_plugged_with:57%");
    EXPECT_EQ(lines[4].rfind("isMoving_", 0), 0u) << lines[4];  // picked up: the last change
}

}  // namespace
