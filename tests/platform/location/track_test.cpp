/*
 * Feeds CSV and GPX text to the track reader and compares the fixes, the skip count and the issues
 * it returns. The main test is a table: each row goes through `readTrack`, and its issues are
 * matched by file and line. Two further tests cover issues that concern a whole file and the ISO
 * time parser on its own. The reader reports through its return value, so the log is captured
 * during the table run to show that it stays empty.
 */
#include "platform/engine/log.h"
#include "platform/location/track.h"

#include "log_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using engine::location::readTrack;

// True when one of the reader's issues is at `place` ("file:line") and says `what`.
bool issueWith(const engine::ReadResult& read, const std::string& place, const std::string& what) {
    for (const auto& issue : read.issues) {
        const std::string text = engine::formatIssue(issue);
        // `rfind` with position 0 is a prefix test. The added ": " keeps "walk.csv:2" from
        // matching an issue at "walk.csv:25".
        if (text.rfind(place + ": ", 0) == 0 && text.find(what) != std::string::npos) return true;
    }
    return false;
}

struct Case {
    const char* name;
    const char* text;
    // Times count from the first fix kept, so CSV times 10 and 12 are expected as 0 and 2.
    std::vector<std::array<double, 3>> fixes;  // time, latitude, longitude
    int skipped;
    // Names one skipped line even when a row skips several; the others are covered by the count
    // alone.
    const char* badLine;  // "file:line" of the skipped fix, or nullptr
};

TEST(TrackReader, ReadsGpxAndCsvAndSkipsBrokenFixes) {
    const Case cases[] = {
        {"csv seconds", "0,45.1,3.2\n1.5,45.2,3.3\n", {{0, 45.1, 3.2}, {1.5, 45.2, 3.3}}, 0, nullptr},
        {"csv header, comments, semicolons",
         "time;latitude;longitude\n# walk\n\n10;45.1;3.2\n12;45.2;3.3\n",
         {{0, 45.1, 3.2}, {2, 45.2, 3.3}},
         0,
         nullptr},
        {"csv iso times",
         "2026-05-01T10:00:00Z,45.1,3.2\n2026-05-01T10:00:03.5Z,45.2,3.3\n",
         {{0, 45.1, 3.2}, {3.5, 45.2, 3.3}},
         0,
         nullptr},
        {"csv broken line in the middle",
         "0,45.1,3.2\n1,forty-five,3.2\n2,45.3,3.4\n",
         {{0, 45.1, 3.2}, {2, 45.3, 3.4}},
         1,
         "walk.csv:2"},
        {"csv short line, out of range, time going back",
         "0,45.1,3.2\n1,45.2\n2,95,3.2\n3,45.3,3.4\n2.5,45.4,3.5\n4,45.5,3.6\n",
         {{0, 45.1, 3.2}, {3, 45.3, 3.4}, {4, 45.5, 3.6}},
         3,
         "walk.csv:5"},
        {"gpx track",
         R"(<?xml version="1.0"?>
<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>
<trkpt lat="45.1" lon="3.2"><time>2026-05-01T10:00:00Z</time></trkpt>
<trkpt lat="45.2" lon="3.3"><time>2026-05-01T10:00:02+00:00</time></trkpt>
</trkseg></trk></gpx>)",
         {{0, 45.1, 3.2}, {2, 45.2, 3.3}},
         0,
         nullptr},
        {"gpx broken point",
         R"(<gpx><trk><trkseg>
<trkpt lat="45.1" lon="3.2"><time>2026-05-01T10:00:00Z</time></trkpt>
<trkpt lat="north" lon="3.3"><time>2026-05-01T10:00:01Z</time></trkpt>
<trkpt lat="45.3" lon="3.4"><time>yesterday</time></trkpt>
<trkpt lat="45.4" lon="3.5"><time>2026-05-01T10:00:03Z</time></trkpt>
</trkseg></trk></gpx>)",
         {{0, 45.1, 3.2}, {3, 45.4, 3.5}},
         2,
         "walk.gpx:3"},
        {"gpx without times: a second apart",
         R"(<gpx><rte><rtept lat="1" lon="2"/><rtept lat="3" lon="4"/></rte></gpx>)",
         {{0, 1, 2}, {1, 3, 4}},
         0,
         nullptr},
        {"gpx cut short keeps what came before",
         "<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"/><trkpt lat=",
         {{0, 1, 2}},
         1,
         "walk.gpx:1"},
    };
    engine::log::startCapture();
    // Drops lines captured earlier, which would otherwise fail the check for an empty log at the
    // end.
    engine::log::clearCapture();
    for (const Case& c : cases) {
        const std::string file = std::string(c.text)[0] == '<' ? "walk.gpx" : "walk.csv";
        const auto t = readTrack(c.text, file);
        // Must stop the test on a mismatch, because the loop below indexes `t.fixes` by the
        // expected size.
        ASSERT_EQ(t.fixes.size(), c.fixes.size()) << c.name;
        for (std::size_t i = 0; i < c.fixes.size(); ++i) {
            EXPECT_NEAR(t.fixes[i].time, c.fixes[i][0], 1e-6) << c.name << " fix " << i;
            EXPECT_NEAR(t.fixes[i].latitude, c.fixes[i][1], 1e-9) << c.name << " fix " << i;
            EXPECT_NEAR(t.fixes[i].longitude, c.fixes[i][2], 1e-9) << c.name << " fix " << i;
        }
        EXPECT_EQ(t.skipped, c.skipped) << c.name;
        // Each skipped fix must have its own issue. Counting by message ending leaves out issues
        // about the file as a whole.
        EXPECT_EQ(
            std::count_if(t.read.issues.begin(), t.read.issues.end(),
                          [](const engine::ReadIssue& i) { return i.message.ends_with("; fix skipped"); }),
            c.skipped)
            << c.name << "\n"
            << t.read.text();
        if (c.badLine) {
            EXPECT_TRUE(issueWith(t.read, c.badLine, "skipped")) << c.name << "\n" << t.read.text();
        }
    }
    EXPECT_TRUE(engine::log::captured().empty()) << "the reader returns its issues and logs nothing";
    engine::log::stopCapture();
}

TEST(TrackReader, WholeFileIssuesNameTheFile) {
    using L = engine::log::Level;
    const engine::location::Track empty = readTrack("# nothing\n", "walk.csv");
    EXPECT_EQ(empty.read.issues,
              (std::vector<engine::ReadIssue>{{"walk.csv", 0, "no fix to replay", L::Warning}}));
    const engine::location::Track cut = readTrack("<gpx>\n<trk>\n<trkseg x='1>", "walk.gpx");
    ASSERT_EQ(cut.read.issues.size(), 2u) << cut.read.text();
    EXPECT_EQ(cut.read.issues[0].line, 3);
    // Only the prefix is compared, as the text in the brackets gives the detail of the parse
    // error. The line is 3 because the unclosed tag stands there.
    EXPECT_EQ(cut.read.issues[0].message.rfind("not a readable GPX file (", 0), 0u) << cut.read.issues[0];
    const engine::location::Track missing = engine::location::readTrackFile("/nonexistent/walk.gpx");
    EXPECT_EQ(
        missing.read.issues,
        (std::vector<engine::ReadIssue>{{"/nonexistent/walk.gpx", 0, "cannot read the track", L::Error}}));
}

TEST(TrackReader, IsoTimesWithOffsetsAndFractions) {
    struct T {
        const char* text;
        bool ok;
        double seconds;
    };
    // The offset is subtracted to reach UTC: 12:00 at +02:00 and 09:30 at -0030 are both 10:00Z. A
    // time without a zone is read as UTC, and a space may replace the T. Missing seconds, month 13
    // and trailing text are refused.
    const T cases[] = {
        {"1970-01-01T00:00:00Z", true, 0},
        {"2026-05-01T10:00:00Z", true, 1777629600},
        {"2026-05-01T12:00:00+02:00", true, 1777629600},
        {"2026-05-01T09:30:00-0030", true, 1777629600},
        {"2026-05-01T10:00:00.25Z", true, 1777629600.25},
        {"2026-05-01 10:00:00", true, 1777629600},
        {"2026-13-01T10:00:00Z", false, 0},
        {"2026-05-01T10:00Z", false, 0},
        {"2026-05-01T10:00:00Zjunk", false, 0},
        {"", false, 0},
    };
    for (const T& c : cases) {
        // Starts at a value no row expects, so the 1970 row passes only if the parser really
        // writes 0.
        double s = -1;
        EXPECT_EQ(engine::location::parseIsoTime(c.text, s), c.ok) << c.text;
        if (c.ok) {
            // Doubles near 1.78e9 lie about 0.00000024 apart, so the tolerance leaves room for a
            // few rounding steps.
            EXPECT_NEAR(s, c.seconds, 1e-6) << c.text;
        }
    }
}

}  // namespace
