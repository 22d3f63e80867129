#include "content/translation_check.h"

#include <cstdint>

namespace Kovra::translation {
namespace {

bool asciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The next code point of `s` from `i` (advancing `i`); a byte that starts no
// valid sequence counts as one code point of its own, which is no letter.
std::uint32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    std::uint32_t cp = c & (0x3Fu >> more);
    if (more == 0) return 0xFFFD;
    for (; more > 0; --more) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
    }
    return cp;
}

bool letter(std::uint32_t cp) {
    if (cp < 0x80) return asciiLetter(static_cast<char>(cp));
    if (cp == 0xAA || cp == 0xB5 || cp == 0xBA) return true;
    if (cp >= 0xC0 && cp <= 0x24F) return cp != 0xD7 && cp != 0xF7;     // Latin, without × and ÷
    if (cp >= 0x370 && cp <= 0x3FF) return cp != 0x37E && cp != 0x387;  // Greek, without its punctuation
    if (cp >= 0x400 && cp <= 0x52F) return true;                        // Cyrillic
    return cp >= 0x1E00 && cp <= 0x1FFF;                                // more accented Latin and Greek
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string withoutMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            // A tag is "<" or "</", a letter, then anything but blanks and angle
            // brackets up to ">": "5 < 6" stays as written.
            std::size_t j = i + 1;
            if (j < text.size() && text[j] == '/') ++j;
            if (j < text.size() && asciiLetter(text[j])) {
                while (j < text.size() && text[j] != '>' && text[j] != '<' && !blank(text[j])) ++j;
                if (j < text.size() && text[j] == '>') {
                    i = j + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

bool hasWords(std::string_view text) {
    const std::string plain = withoutMarkup(text);
    int run = 0;
    for (std::size_t i = 0; i < plain.size();) {
        run = letter(nextCodePoint(plain, i)) ? run + 1 : 0;
        if (run >= 3) return true;
    }
    return false;
}

bool chosenFor(const engine::Origin& origin, std::string_view langue) {
    for (const std::string& condition : origin.conditions) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = condition.find(',', start);
            const std::string_view item = std::string_view(condition).substr(
                start, end == std::string::npos ? std::string::npos : end - start);
            if (item == langue) return true;
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    return false;
}

}  // namespace Kovra::translation
