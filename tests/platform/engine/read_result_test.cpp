// How a reader reports: the issue's text, lines from offsets and nodes, and a
// reader written here, as a new one would be, that needs nothing but
// read_result.h to be logged and gathered like every other.
#include "platform/engine/read_result.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace {

using engine::ReadIssue;
using engine::ReadResult;
using engine::log::Level;

TEST(ReadIssue, FormatsAsFileLineMessage) {
    struct Case {
        ReadIssue issue;
        const char* text;
    };
    const Case cases[] = {
        {{"POI1/Pano.xml", 12, "bad value", Level::Error}, "POI1/Pano.xml:12: bad value"},
        {{"POI1/Pano.xml", 0, "cannot be read", Level::Info}, "POI1/Pano.xml: cannot be read"},
        {{"", 3, "no file", Level::Warning}, "no file"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::formatIssue(c.issue), c.text);
}

TEST(TextLines, LinesOfOffsetsAndOfNodes) {
    const std::string text = "<a>\n  <b/>\n\n  <c>\n</c></a>";
    const engine::TextLines lines(text);
    EXPECT_EQ(lines.lineAt(0), 1);
    EXPECT_EQ(lines.lineAt(3), 1);  // the newline itself ends line 1
    EXPECT_EQ(lines.lineAt(4), 2);
    EXPECT_EQ(lines.lineAt(static_cast<std::ptrdiff_t>(text.size()) + 10), 5);
    EXPECT_EQ(lines.lineAt(-1), 0);
    EXPECT_EQ(engine::TextLines().lineAt(0), 0);
    for (std::ptrdiff_t o : {0, 3, 4, 11, 12, 20})
        EXPECT_EQ(engine::lineAtOffset(text, o), lines.lineAt(o)) << o;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(text.data(), text.size()));
    EXPECT_EQ(lines.lineOf(doc.child("a")), 1);
    EXPECT_EQ(lines.lineOf(doc.child("a").child("b")), 2);
    EXPECT_EQ(lines.lineOf(doc.child("a").child("c")), 4);
    EXPECT_EQ(lines.lineOf(doc.child("a").append_child("added")), 0);
}

TEST(TextLines, ParseErrorLineNamesTheLineOfTheFault) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"<a>\n<b>\n</a>", 3},  // mismatched end tag
        {"<a x='1>\n\n", 1},    // the attribute runs to the end: the offset stays on its line
        {"<a>\n\n\n<b x=1/></a>", 4},
        {"", 1},  // no root element at all
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        const pugi::xml_parse_result r = doc.load_string(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(engine::parseErrorLine(c.text, r), c.line) << c.text;
    }
}

// A reader of "key = value" lines, as a new reader of some outside file would
// be written: it returns what it read and its ReadResult, and logs nothing.
struct Pairs {
    std::vector<std::pair<std::string, std::string>> pairs;
    ReadResult result;
};

Pairs readPairs(std::string_view text, const std::string& file) {
    Pairs out{{}, ReadResult(file)};
    int line = 0;
    while (!text.empty()) {
        ++line;
        const std::size_t end = text.find('\n');
        const std::string_view row = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (row.empty()) continue;
        const std::size_t eq = row.find(" = ");
        if (eq == std::string_view::npos)
            out.result.warning(line, "a line without \" = \" is left out");
        else
            out.pairs.emplace_back(row.substr(0, eq), row.substr(eq + 3));
    }
    if (out.pairs.empty()) out.result.error(0, "no pair at all");
    return out;
}

TEST(ReadResult, AReaderOfItsOwnIsLoggedAndGatheredWithTheOthers) {
    const Pairs good = readPairs("a = 1\nb = 2\n", "good.txt");
    EXPECT_TRUE(good.result.ok());
    EXPECT_EQ(good.pairs.size(), 2u);

    const Pairs bad = readPairs("a = 1\nb\n\nc:3\n", "bad.txt");
    EXPECT_FALSE(bad.result.ok());
    EXPECT_EQ(bad.result.issues,
              (std::vector<ReadIssue>{{"bad.txt", 2, "a line without \" = \" is left out", Level::Warning},
                                      {"bad.txt", 4, "a line without \" = \" is left out", Level::Warning}}));

    const Pairs empty = readPairs("", "empty.txt");

    // The log writes exactly the issue's text, at the reader's level.
    engine::log::setConsole(false);
    engine::log::startCapture();
    engine::log::clearCapture();
    bad.result.logIssues();
    empty.result.logIssues();
    ASSERT_EQ(engine::log::captured().size(), 3u);
    EXPECT_EQ(engine::log::captured()[0].text, "bad.txt:2: a line without \" = \" is left out");
    EXPECT_EQ(engine::log::captured()[0].level, Level::Warning);
    EXPECT_EQ(engine::log::captured()[2].text, "empty.txt: no pair at all");
    EXPECT_EQ(engine::log::captured()[2].level, Level::Error);
    engine::log::stopCapture();

    // A checker gathers the results of many readers and prints the same lines.
    ReadResult all;
    for (const Pairs* p : {&good, &bad, &empty}) all.append(p->result);
    EXPECT_EQ(all.text(),
              "bad.txt:2: a line without \" = \" is left out\n"
              "bad.txt:4: a line without \" = \" is left out\n"
              "empty.txt: no pair at all\n");
    EXPECT_EQ(all.count(Level::Error), 1u);
    EXPECT_EQ(all.count(Level::Warning), 3u);
    EXPECT_EQ(all.firstText(), "bad.txt:2: a line without \" = \" is left out");
    EXPECT_EQ(ReadResult().firstText(), "");
}

}  // namespace
