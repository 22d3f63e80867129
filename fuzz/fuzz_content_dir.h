#pragma once
// A content folder of the fuzz target's own under the temporary folder,
// "vestige-<name>-fuzz-<pid>". libFuzzer may end the process without running
// exit handlers, so the folder is named by the process and the folders of runs
// that have ended are removed first; a normal exit removes this run's too.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace fuzzing {

inline std::filesystem::path contentDir(const std::string& name) {
    namespace fs = std::filesystem;
    static char made[4096];  // read by the exit handler, after statics may be gone
    const std::string prefix = "vestige-" + name + "-fuzz-";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec)) {
        const std::string n = e.path().filename().string();
        if (n.rfind(prefix, 0) != 0) continue;
        if (!fs::exists("/proc/" + n.substr(prefix.size()))) fs::remove_all(e.path(), ec);
    }
    const fs::path d = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
    fs::create_directories(d, ec);
    std::snprintf(made, sizeof made, "%s", d.c_str());
    std::atexit([] {
        std::error_code gone;
        fs::remove_all(made, gone);
    });
    return d;
}

}  // namespace fuzzing
