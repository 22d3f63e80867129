#pragma once
// Small readers of sysfs attribute files, for the device's Linux parts.

#include <cstdint>
#include <optional>
#include <string>

namespace engine::device::sysfs {

// The file's first line without surrounding white space; none when unreadable.
std::optional<std::string> readLine(const std::string& path);
// The file as a whole decimal number; none when unreadable or not a number.
std::optional<std::int64_t> readNumber(const std::string& path);
// The file as a decimal number with an optional fraction ("0.009576"); none
// when unreadable, not a number or not finite.
std::optional<double> readReal(const std::string& path);
// Writes `text` over the file (as `echo text > file` does); on failure, false and the reason in `error`.
bool writeText(const std::string& path, const std::string& text, std::string* error);

}  // namespace engine::device::sysfs
