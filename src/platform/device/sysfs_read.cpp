/*
 * Reads and writes the small text files of sysfs with a single read or write call per file.
 * readLine() does the reading and trimming; readNumber() and readReal() parse its result and
 * accept it only if the whole line is a number.
 */
#include "platform/device/sysfs_read.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace engine::device::sysfs {

std::optional<std::string> readLine(const std::string& path) {
    // Attribute files are a page at most; a longer one is not an attribute.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char buf[256];
    // Anything beyond the buffer's 256 bytes is not seen. A file that reads as empty gives an
    // empty string below, not nullopt.
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    if (n < 0) return std::nullopt;
    std::string s(buf, static_cast<std::size_t>(n));
    const auto nl = s.find('\n');
    if (nl != std::string::npos) s.resize(nl);
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::optional<std::int64_t> readNumber(const std::string& path) {
    const auto line = readLine(path);
    if (!line || line->empty()) return std::nullopt;
    std::int64_t v = 0;
    const char* end = line->data() + line->size();
    const auto [p, ec] = std::from_chars(line->data(), end, v);
    // p must reach the end, so "12 mA" and "0.5" are refused rather than cut to 12 and 0; a value
    // too large for 64 bits sets ec.
    if (ec != std::errc() || p != end) return std::nullopt;
    return v;
}

std::optional<double> readReal(const std::string& path) {
    const auto line = readLine(path);
    if (!line || line->empty()) return std::nullopt;
    double v = 0;
    const char* end = line->data() + line->size();
    const auto [p, ec] = std::from_chars(line->data(), end, v);
    // from_chars also parses "inf" and "nan", hence the finite test.
    if (ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool writeText(const std::string& path, const std::string& text, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    const ssize_t n = ::write(fd, text.data(), text.size());
    // Saved at once, because close() may change errno before the message is made.
    const int writeErr = errno;
    ::close(fd);
    if (n != static_cast<ssize_t>(text.size())) {
        if (error) *error = n < 0 ? std::strerror(writeErr) : "short write";
        return false;
    }
    return true;
}

}  // namespace engine::device::sysfs
