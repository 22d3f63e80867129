#pragma once
// Test videos made at test time with the ffmpeg program (scripts/setup
// installs it; CMake gives its path as VESTIGE_FFMPEG), into a folder the test
// owns. Arguments go straight to the program, never through a shell.

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace vestige::testing {

// Runs ffmpeg with `args` after "-v error -y -nostdin"; true when it exits
// cleanly and `output` is a non-empty file.
inline bool runFfmpeg(const std::vector<std::string>& args, const std::string& output) {
    std::vector<std::string> all = {VESTIGE_FFMPEG, "-v", "error", "-y", "-nostdin"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(output);
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, VESTIGE_FFMPEG, nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    std::error_code ec;
    return std::filesystem::file_size(output, ec) > 0 && !ec;
}

// An H.264 MP4 of FFmpeg's test pattern with an AAC tone.
inline bool makeTestVideo(const std::string& output, double seconds, int width, int height, int rate = 25) {
    const std::string d = std::to_string(seconds);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    return runFfmpeg(
        {"-f", "lavfi", "-i", "testsrc=duration=" + d + ":size=" + size + ":rate=" + std::to_string(rate),
         "-f", "lavfi", "-i", "sine=frequency=440:duration=" + d, "-c:v", "libx264", "-preset", "ultrafast",
         "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", "-movflags", "+faststart"},
        output);
}

}  // namespace vestige::testing
