#pragma once
// Locale-independent number lists for the asset files ("." decimals, spaces
// between components).

#include "platform/engine/value.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace engine::assets_detail {

// The engine's own reading: white space around the number is allowed.
inline std::optional<float> parseFloat(std::string_view s) { return engine::parseFloat(s); }
inline std::optional<int> parseInt(std::string_view s) { return engine::parseInt(s); }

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
