/*
 * Collects what input readers found wrong, turns it into text and log lines, and converts byte
 * offsets to line numbers. The text forms and log lines go through formatIssue, so they share one
 * wording. Line numbers come from counting '\n' bytes before an offset: TextLines records the line
 * starts once and answers by binary search, while lineAtOffset counts afresh at each call.
 */
#include "platform/engine/read_result.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <ostream>

namespace engine {

std::string formatIssue(const ReadIssue& issue) {
    if (issue.file.empty()) return issue.message;
    if (issue.line > 0) return issue.file + ":" + std::to_string(issue.line) + ": " + issue.message;
    return issue.file + ": " + issue.message;
}

std::ostream& operator<<(std::ostream& out, const ReadIssue& issue) {
    return out << formatIssue(issue) << " [" << log::levelName(issue.level) << "]";
}

void ReadResult::add(ReadIssue issue) { issues.push_back(std::move(issue)); }

void ReadResult::add(log::Level level, int line, std::string message) {
    issues.push_back(ReadIssue{file, line, std::move(message), level});
}

void ReadResult::report(ReadIssue issue) {
    // Logged before the move, which takes away the strings formatIssue reads.
    log::write(issue.level, formatIssue(issue));
    issues.push_back(std::move(issue));
}

void ReadResult::append(const ReadResult& other) {
    // Issues keep the file they already name. `other` must not be this same result, since a vector
    // cannot insert its own range.
    issues.insert(issues.end(), other.issues.begin(), other.issues.end());
}

std::size_t ReadResult::count(log::Level atLeast) const {
    return static_cast<std::size_t>(
        std::count_if(issues.begin(), issues.end(), [&](const ReadIssue& i) { return i.level >= atLeast; }));
}

std::string ReadResult::firstText() const {
    return issues.empty() ? std::string() : formatIssue(issues.front());
}

std::string ReadResult::text() const {
    std::string out;
    for (const ReadIssue& issue : issues) out += formatIssue(issue) + "\n";
    return out;
}

void ReadResult::logIssues() const {
    for (const ReadIssue& issue : issues) log::write(issue.level, formatIssue(issue));
}

TextLines::TextLines(std::string_view text) {
    // Every document read is indexed, most never asked for a line: the count and
    // the search for line ends go through the library's vectorised loops.
    starts_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    starts_.push_back(0);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin; p < end;) {
        const auto* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!nl) break;
        starts_.push_back(static_cast<std::size_t>(nl - begin) + 1);
        p = nl + 1;
    }
}

int TextLines::lineAt(std::ptrdiff_t offset) const {
    if (offset < 0 || starts_.empty()) return 0;
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), static_cast<std::size_t>(offset));
    return static_cast<int>(it - starts_.begin());
}

// offset_debug gives -1 for a node without a source position, which lineAt turns into 0.
int TextLines::lineOf(const pugi::xml_node& node) const { return lineAt(node.offset_debug()); }

int lineAtOffset(std::string_view text, std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    // An offset past the end counts the whole text.
    const auto end = std::min(static_cast<std::size_t>(offset), text.size());
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

int parseErrorLine(std::string_view text, const pugi::xml_parse_result& result) {
    return lineAtOffset(text, result.offset);
}

}  // namespace engine
