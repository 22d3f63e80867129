// Kills a process that keeps saving a statistics file, at random moments, again
// and again, and checks after every kill that the file holds one complete
// version: the last one the writer finished, or the one it was writing. A save
// that truncated and rewrote the file in place would, sooner or later, leave an
// empty or half-written file here.
//
// SIGKILL keeps what reached the kernel, so this shows the order of the steps
// (write beside, then rename); the flushes to the disk are what carry the same
// guarantee across a power cut.

#include "stats/atomic_file.h"
#include "stats/stats_file.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using stats::LocalDateTime;
using stats::StatsFile;
using vestige::testing::readFile;
using vestige::testing::TempDir;

constexpr int kKills = 250;
constexpr int kWindow = 60;  // records per version, so versions differ in size

const LocalDateTime kStart{2024, 3, 9, 14, 5, 33};

// Version v of the file's text: the header and records v-kWindow+1 .. v. Every
// version goes to the same path (as the recorder's saves of one record do) and
// has different bytes.
std::string version(long v) {
    StatsFile file;
    file.start("/unused", "crash-test", kStart);  // only its lines are used
    for (long i = std::max(1L, v - kWindow + 1); i <= v; ++i)
        file.add("event", "record-" + std::to_string(i), LocalDateTime{2024, 3, 9, 14, 6, int(i % 60)});
    return file.text();
}

// What StatsFile::save does once its folder exists.
[[noreturn]] void writeForever(const std::string& path, long from, int report) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (long v = from + 1; std::chrono::steady_clock::now() < deadline; ++v) {
        std::string error;
        if (!stats::replaceFileAtomically(path, version(v), error)) _exit(2);
        if (write(report, &v, sizeof v) != sizeof v) _exit(3);
    }
    _exit(0);
}

TEST(StatsCrashSafety, EveryKillLeavesAWholeVersion) {
    TempDir dir;
    const std::string path = dir.path() + "/" + stats::fileName("crash-test", kStart);
    std::mt19937 rng(20240309);
    std::uniform_int_distribution<int> delayMicros(0, 6000);

    long current = 0;  // the version the file holds now (0: no file yet)
    int killedMidSave = 0;
    for (int round = 0; round < kKills; ++round) {
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            writeForever(path, current, fds[1]);
        }
        close(fds[1]);
        usleep(static_cast<useconds_t>(delayMicros(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;

        long finished = current;
        long v = 0;
        while (read(fds[0], &v, sizeof v) == sizeof v) finished = v;
        close(fds[0]);

        const bool exists = std::filesystem::exists(path);
        const std::string onDisk = readFile(path);
        if (!exists && finished == 0) {
            // Killed before the first save reached its rename: still no file.
        } else if (onDisk == version(finished)) {
            current = finished;
        } else if (onDisk == version(finished + 1)) {
            current = finished + 1;  // killed after the rename, before it could report
        } else {
            FAIL() << "round " << round << ": the file is neither version " << finished << " nor "
                   << finished + 1 << " (" << onDisk.size() << " bytes)";
        }
        // Whatever the kill left beside the file, the upload never lists it.
        const auto listed = stats::listStatFiles(dir.path());
        const auto expected =
            std::filesystem::exists(path) ? std::vector<std::string>{path} : std::vector<std::string>{};
        ASSERT_EQ(listed, expected) << "round " << round;
        killedMidSave += stats::removeStaleTemporaries(dir.path());
    }
    std::printf("%d kills, %d during a save (temporary left), file at version %ld\n", kKills, killedMidSave,
                current);
    EXPECT_GT(current, 0);
}

}  // namespace
