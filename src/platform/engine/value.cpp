/*
 * Parses numbers from text and converts a dynamic value to the type a caller wants. Both parsers
 * trim the text first and then demand that the whole remainder is a number. The conversions switch
 * on the index of the stored alternative, and those to numbers hand strings to the same parsers.
 * An empty value converts to nullopt, or to an empty string as text.
 */
#include "platform/engine/value.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

// Content is often pretty-printed (`<assetbundle>` on lines of its own,
// `theta=" 10"`), so a number may stand between XML white space; anything else
// around it, or inside it, still makes it no number.
std::string_view numberText(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    // One sign at most: from_chars reads a "-" itself, so "+-3" must not pass.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

}  // namespace

std::optional<int> parseInt(std::string_view text) {
    text = numberText(text);
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Requiring the parse to reach the end rejects "12a" and "1.5"; a number too large for int
    // sets ec and is rejected too.
    if (ec != std::errc() || p != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

std::optional<float> parseFloat(std::string_view text) {
    text = numberText(text);
    float v = 0;
    // The general format takes both "2.5" and "1e3", but not hexadecimal: "0x10" stops at the x
    // and fails.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (ec != std::errc() || p != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

std::optional<bool> Value::toBool() const {
    // The case numbers follow the order of alternatives in v_: 1 bool, 2 int, 3 float, 4 string.
    // Reordering the variant would break all four conversions.
    switch (v_.index()) {
        case 1:
            return std::get<bool>(v_);
        case 2:
            return std::get<int>(v_) != 0;
        case 3:
            return std::get<float>(v_) != 0;
        case 4: {
            const auto& s = std::get<std::string>(v_);
            // Strings must match exactly, with no trimming: the text "2" gives nullopt, although
            // the int 2 is true.
            if (s == "true" || s == "True" || s == "1") return true;
            if (s == "false" || s == "False" || s == "0") return false;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<int> Value::toInt() const {
    switch (v_.index()) {
        case 1:
            return std::get<bool>(v_) ? 1 : 0;
        case 2:
            return std::get<int>(v_);
        case 3:
            // The cast drops the fraction, so 1.9 becomes 1 and -1.9 becomes -1, while the text
            // "1.9" gives nullopt below.
            return static_cast<int>(std::get<float>(v_));
        case 4:
            return parseInt(std::get<std::string>(v_));
    }
    return std::nullopt;
}

std::optional<float> Value::toFloat() const {
    switch (v_.index()) {
        case 1:
            return std::get<bool>(v_) ? 1.0f : 0.0f;
        case 2:
            return static_cast<float>(std::get<int>(v_));
        case 3:
            return std::get<float>(v_);
        case 4:
            return parseFloat(std::get<std::string>(v_));
    }
    return std::nullopt;
}

std::string Value::toString() const {
    switch (v_.index()) {
        case 1:
            return std::get<bool>(v_) ? "true" : "false";
        case 2:
            return std::to_string(std::get<int>(v_));
        case 3: {
            char buf[32];
            // Without a precision, to_chars writes the shortest text that reads back as the same
            // float, whatever the locale: 0.1f gives "0.1" and 2.0f gives "2".
            auto [p, ec] = std::to_chars(buf, buf + sizeof buf, std::get<float>(v_));
            return ec == std::errc() ? std::string(buf, p) : std::string();
        }
        case 4:
            return std::get<std::string>(v_);
    }
    return {};
}

}  // namespace engine
