#pragma once
// What the real-time benchmarks share: ffmpeg run without a shell to make their
// test media, a temporary folder removed with everything in it, the process
// held to the two least busy CPUs (the guide's tablets have two cores to
// spare; the build machine is shared), and the median of a sample.

#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace bench {

#ifdef VESTIGE_FFMPEG
inline bool ffmpeg(std::vector<std::string> args) {
    args.insert(args.begin(), {VESTIGE_FFMPEG, "-v", "error", "-y", "-nostdin"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, VESTIGE_FFMPEG, nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#endif

// A folder of our own under TMPDIR, removed with everything in it.
struct TempFolder {
    std::string path;
    TempFolder() {
        std::string t =
            (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/vbench.XXXXXX");
        if (mkdtemp(t.data())) path = t;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// Idle time of each CPU from /proc/stat (index = CPU number).
inline std::vector<long long> idleTimes() {
    std::vector<long long> idle;
    std::ifstream in("/proc/stat");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("cpu", 0) != 0 || line.size() < 4 ||
            !std::isdigit(static_cast<unsigned char>(line[3])))
            continue;
        std::istringstream f(line.substr(3));
        long long n = 0, user = 0, nice = 0, sys = 0, idl = 0;
        f >> n >> user >> nice >> sys >> idl;
        if (static_cast<long long>(idle.size()) <= n) idle.resize(static_cast<std::size_t>(n) + 1, 0);
        idle[static_cast<std::size_t>(n)] = idl;
    }
    return idle;
}

// Two CPUs, the least busy of those the process may use over a short look (the
// build machine is shared): the guide's tablets have two cores to spare.
inline void holdToTwoCpus() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    const auto before = idleTimes();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto after = idleTimes();
    std::vector<std::pair<long long, int>> free;
    for (int c = 0; c < static_cast<int>(std::min(before.size(), after.size())); ++c)
        if (CPU_ISSET(c, &allowed)) free.emplace_back(after[c] - before[c], c);
    std::sort(free.rbegin(), free.rend());
    cpu_set_t two;
    CPU_ZERO(&two);
    for (std::size_t i = 0; i < free.size() && i < 2; ++i) CPU_SET(free[i].second, &two);
    if (!free.empty()) sched_setaffinity(0, sizeof two, &two);
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace bench
