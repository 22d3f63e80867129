#include "stats/atomic_file.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace stats {
namespace {

constexpr std::string_view kTempMarker = ".tmp";
constexpr size_t kRandomChars = 6;

std::string describe(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

bool isTemporaryName(std::string_view name) {
    if (name.size() < kTempMarker.size() + kRandomChars) return false;
    const std::string_view tail = name.substr(name.size() - kRandomChars);
    for (unsigned char c : tail)
        if (!std::isalnum(c)) return false;
    return name.substr(name.size() - kRandomChars - kTempMarker.size(), kTempMarker.size()) == kTempMarker;
}

bool replaceFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    std::string temp = path + std::string(kTempMarker) + std::string(kRandomChars, 'X');
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = describe("cannot create", temp);
        return false;
    }
    // mkstemp makes the file private to us; the file it replaces was readable
    // like any other data file.
    fchmod(fd, 0644);

    bool ok = writeAll(fd, bytes);
    if (!ok) error = describe("cannot write", temp);
    if (ok && fsync(fd) != 0) {
        error = describe("cannot flush", temp);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = describe("cannot close", temp);
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        error = describe("cannot rename over", path);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }

    // The rename lives in the folder; flush the folder so that it is on the disk
    // too. A failure here leaves a complete file (old or new), so it is not an
    // error of the save.
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace stats
