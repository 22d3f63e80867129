#pragma once
// What a reader of outside input (a content file, a scene, a track, a
// settings file, a mesh) found wrong, and where: each issue names its file,
// its line when it has one, and says what is wrong. Every reader returns one
// of these beside what it read (as the XML library's parse result carries its
// status and offset), so a caller decides what to do with it: the app logs it
// (`logIssues`), a content check gathers the results of many readers and
// prints them, a test looks at the file, line and message.
//
// One issue is one line of text, "file:line: message" ("file: message" when
// the line is not known); the log writes exactly that text, at the level the
// reader chose for the issue.

#include "platform/engine/log.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
class xml_node;
struct xml_parse_result;
}  // namespace pugi

namespace engine {

struct ReadIssue {
    std::string file;  // as the reader names it ("POI1/Pano.xml", a scene's source)
    int line = 0;      // 1-based; 0 when unknown
    std::string message;
    log::Level level = log::Level::Error;

    friend bool operator==(const ReadIssue&, const ReadIssue&) = default;
};

// "file:line: message", "file: message" without a line, the message alone
// without a file.
std::string formatIssue(const ReadIssue& issue);
// The same text (test failures print issues with it).
std::ostream& operator<<(std::ostream& out, const ReadIssue& issue);

class ReadResult {
public:
    ReadResult() = default;
    explicit ReadResult(std::string file) : file(std::move(file)) {}

    // The file read: the issues added by line alone name it.
    std::string file;
    std::vector<ReadIssue> issues;

    // True when the reader found nothing to say. Whether it kept what it read
    // is its own return value: a document with a warning is still read.
    bool ok() const { return issues.empty(); }

    void add(ReadIssue issue);
    // An issue in this result's file.
    void add(log::Level level, int line, std::string message);
    void error(int line, std::string message) { add(log::Level::Error, line, std::move(message)); }
    void warning(int line, std::string message) { add(log::Level::Warning, line, std::move(message)); }
    void info(int line, std::string message) { add(log::Level::Info, line, std::move(message)); }
    // Adds the issue and logs it at once, for a reader whose issues must
    // stand among its other log lines (a component that reads as it builds).
    void report(ReadIssue issue);
    // Gathers another reader's issues after these (a document read inside
    // another one, the files of one folder).
    void append(const ReadResult& other);

    // The issues at `level` or above.
    std::size_t count(log::Level atLeast) const;
    // The first issue's text, or "" when there is none.
    std::string firstText() const;
    // Every issue's text, one a line, each ending in "\n".
    std::string text() const;
    // Writes every issue to the log, one line each, at its own level.
    void logIssues() const;
};

// Runs `reader` (a callable taking a ReadResult&) on a result of `file`,
// logs what it found and returns what it read: the form of a reader for
// callers that only want the log.
template <class Reader>
auto logged(std::string file, Reader&& reader) {
    ReadResult read(std::move(file));
    auto out = reader(read);
    read.logIssues();
    return out;
}

// Where the lines of a text start, to name the line of a byte offset (the
// XML library gives offsets: of a parse error, of a node).
class TextLines {
public:
    TextLines() = default;
    explicit TextLines(std::string_view text);

    // The 1-based line of the byte at `offset` (an offset past the end is on
    // the last line); 0 for a negative offset or an empty index.
    int lineAt(std::ptrdiff_t offset) const;
    // The line a node of a document parsed from the indexed text stands on;
    // 0 when the node has no place in it (a node added later).
    int lineOf(const pugi::xml_node& node) const;
    bool empty() const { return starts_.empty(); }

private:
    std::vector<std::size_t> starts_;
};

// The 1-based line of the byte at `offset` in `text`, without an index (for
// one look-up); 0 for a negative offset.
int lineAtOffset(std::string_view text, std::ptrdiff_t offset);
// The line of a parse error in the text that was parsed.
int parseErrorLine(std::string_view text, const pugi::xml_parse_result& result);

}  // namespace engine
