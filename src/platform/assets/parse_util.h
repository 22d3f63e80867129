/*
 * Turns text into floats, ints and float lists, giving nullopt on bad input. parseFloats cuts its
 * text at whitespace and passes each piece to parseFloat. Both single-number parsers trim the ends
 * and then demand that from_chars uses up everything left.
 */
#pragma once
// Locale-independent number lists for the asset files ("." decimals, spaces
// between components).

#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace engine::assets_detail {

inline std::optional<float> parseFloat(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    // from_chars accepts a leading minus but not a plus, so "+2" must lose its sign first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // For "1.5x" p stops at the x, short of the end, so the text is refused; "inf" and "nan" do
    // pass.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

inline std::optional<int> parseInt(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// "1 0.5 0" -> {1, 0.5, 0}; nullopt when any item is not a number.
inline std::optional<std::vector<float>> parseFloats(std::string_view s) {
    std::vector<float> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
        if (i >= s.size()) break;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\n' && s[j] != '\r') ++j;
        auto v = parseFloat(s.substr(i, j - i));
        if (!v) return std::nullopt;
        out.push_back(*v);
        i = j;
    }
    // Blank text gives an empty list, not nullopt.
    return out;
}

}  // namespace engine::assets_detail
