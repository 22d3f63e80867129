#pragma once
// A 32-bit float as a decimal text of at most 7 significant digits, with "."
// whatever the locale and no trailing zeros: 57 → "57", 0.6 × 100 (which is
// 60.000004 in floats) → "60", 33.3 → "33.3". Tags that carry a measure (the
// battery level, the stillness watcher's motion) are written this way: the
// digits a float really holds, not the noise of its last bit.

#include <array>
#include <charconv>
#include <string>

inline std::string decimalText(float value) {
    std::array<char, 64> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, 7);
    if (r.ec != std::errc()) return "0";
    return std::string(buf.data(), r.ptr);
}
