// The SubRip reader: what it takes as SubRip, what it refuses (and the line it
// names), the bad blocks it leaves out of a file of good cues, the cues read
// back as SubRip, and the cue shown at a time.
#include "platform/video/subtitles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Subtitles;
using namespace std::string_literals;

namespace {

// Each case is checked through the first cue alone, plus the number of cues. Since the parser
// sorts by time, that is the earliest cue: in the "out of order" case the block numbered 2 comes
// first in the file, yet A at 1000 ms is expected in front.
TEST(Subtitles, ReadsCuesInTheirUsualForms) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t cues;
        // In milliseconds. 100:00:00.5 is 100 * 3,600,000 + 500 = 360000500, so a short fraction
        // is a decimal part: .5 means 500 ms and .25 means 250 ms, not 5 and 25.
        double firstStart, firstEnd;
        std::string firstText;
    };
    // The byte-order mark stands in a literal of its own because a hex escape takes every hex
    // digit after it: written together, \xBF and the cue number 1 would be read as one escape.
    const Case cases[] = {
        {"plain",
         "1\n00:00:01,000 --> 00:00:02,500\nBonjour\n\n2\n00:00:03,000 --> 00:00:04,000\nAu revoir\n", 2,
         1000, 2500, "Bonjour"},
        {"byte-order mark and CR LF",
         "\xEF\xBB\xBF"
         "1\r\n00:00:01,000 --> 00:00:02,000\r\nHallo\r\n",
         1, 1000, 2000, "Hallo"},
        {"two lines and markup", "1\n00:01:00,250 --> 00:01:01,000\n<i>Ligne un</i>\nLigne deux\n", 1, 60250,
         61000, "<i>Ligne un</i>\nLigne deux"},
        {"dot, short milliseconds, long hours", "7\n100:00:00.5 --> 100:00:01.25\nx", 1, 360000500, 360001250,
         "x"},
        {"no cue numbers, position marks", "00:00:01,000 --> 00:00:02,000 X1:10 X2:20\nA\n\n\n\n", 1, 1000,
         2000, "A"},
        {"no blank line between cues",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n2\n00:00:02,000 --> 00:00:03,000\nB\n", 2, 1000, 2000, "A"},
        {"an empty cue", "1\n00:00:01,000 --> 00:00:02,000\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n", 2, 1000,
         2000, ""},
        {"out of order", "2\n00:00:05,000 --> 00:00:06,000\nB\n\n1\n00:00:01,000 --> 00:00:02,000\nA\n", 2,
         1000, 2000, "A"},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto s = Subtitles::parse(c.text, &why);
        // Fatal checks here and for the count, since the lines below dereference the result and
        // index its first cue.
        ASSERT_TRUE(s) << c.name << ": " << why;
        ASSERT_EQ(s->cues().size(), c.cues) << c.name;
        EXPECT_DOUBLE_EQ(s->cues()[0].startMs, c.firstStart) << c.name;
        EXPECT_DOUBLE_EQ(s->cues()[0].endMs, c.firstEnd) << c.name;
        EXPECT_EQ(s->cues()[0].text, c.firstText) << c.name;
    }
}

TEST(Subtitles, RefusesWhatIsNotSubRipNamingTheLine) {
    // The binary case needs the s suffix: as a plain literal the text would end at the NUL and be
    // a good cue A. The last case is one byte over the limit and made of newlines only, so its
    // reason shows that the size is judged before the content.
    const std::pair<std::string, std::string> cases[] = {
        {"", "no subtitles in it"},
        {"\n\n  \n", "no subtitles in it"},
        {"WEBVTT\n\n00:00.500 --> 00:01.500\nHello\n", "line 1: \"WEBVTT\" is not a SubRip time line"},
        {"[Script Info]\nTitle: x\n", "line 1: \"[Script Info]\" is not a SubRip time line"},
        {"1\n00:00:01,000 -> 00:00:02,000\nA\n", "line 2: \"00:00:01,000 -> 00:00:02,000\" is not"},
        {"2\n", "line 1: a cue number without its time line"},
        {"1\n00:00:03,000 --> 00:00:02,000\nA\n", "line 2: the cue ends before it starts"},
        {"1\n00:61:00,000 --> 00:62:00,000\nA\n", "line 2:"},
        {"1\n00:00:01,000 --> 00:00:02,000\nA\0B\n"s, "it holds binary data"},
        {"\x89PNG\r\n\x1a\n", "line 1:"},
        {std::string(Subtitles::kMaxBytes + 1, '\n'), "larger than 4 MiB"},
    };
    for (const auto& [text, reason] : cases) {
        std::string why;
        EXPECT_FALSE(Subtitles::parse(text, &why)) << reason;
        // rfind from position 0 matches only at the start, so the table may give just the
        // beginning of a long message.
        EXPECT_EQ(why.rfind(reason, 0), 0u) << "got: " << why;
    }
}

// The same refusals and left-out blocks as issues of the file, with the line
// in the issue's place.
TEST(Subtitles, ReturnsItsIssuesWithFileAndLine) {
    struct Case {
        std::string text;
        bool read;
        std::vector<engine::ReadIssue> issues;
    };
    using L = engine::log::Level;
    const std::string f = "video/intro_FR.srt";
    const Case cases[] = {
        {"", false, {{f, 0, "not a SubRip file: no subtitles in it", L::Warning}}},
        {"WEBVTT\n\n00:00.500 --> 00:01.500\nHello\n",
         false,
         {{f, 1, "not a SubRip file: \"WEBVTT\" is not a SubRip time line (00:00:01,000 --> 00:00:02,000)",
           L::Warning}}},
        {"1\n00:00:01,000 --> 00:00:02,000\nA\0B\n"s,
         false,
         {{f, 0, "not a SubRip file: it holds binary data", L::Warning}}},
        {"1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:04,000 --> 00:00:03,000\nB\n\n3\n",
         true,
         {{f, 6, "the cue ends before it starts; that subtitle is left out", L::Warning},
          {f, 9, "a cue number without its time line; that subtitle is left out", L::Warning}}},
        {"1\n00:00:01,000 --> 00:00:02,000\nA\n", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        // A fresh result for each case, so issues cannot carry over from the one before.
        engine::ReadResult read(f);
        EXPECT_EQ(Subtitles::parse(c.text, f, read).has_value(), c.read);
        EXPECT_EQ(read.issues, c.issues);
    }
}

TEST(Subtitles, ABadBlockAmongGoodCuesIsLeftOutWithItsLine) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> texts;    // of the cues kept, in time order
        std::vector<std::string> skipped;  // the blocks left out
    };
    const std::string one = "1\n00:00:01,000 --> 00:00:02,000\nUn\n\n";
    const std::string three = "3\n00:00:05,000 --> 00:00:06,000\nTrois\n";
    const Case cases[] = {
        {"cut at the end", one + "2\n", {"Un"}, {"line 5: a cue number without its time line"}},
        {"cut inside its time line",
         one + "2\n00:00:03,0",
         {"Un"},
         {"line 6: \"00:00:03,0\" is not a SubRip time line (00:00:01,000 --> 00:00:02,000)"}},
        {"a slip in the middle",
         one + "2\n00:00:03;000 --> 00:00:04,000\nDeux\nsuite\n\n" + three,
         {"Un", "Trois"},
         {"line 6: \"00:00:03;000 --> 00:00:04,000\" is not a SubRip time line"}},
        {"ends before it starts",
         one + "2\n00:00:04,000 --> 00:00:03,000\nDeux\n\n" + three,
         {"Un", "Trois"},
         {"line 6: the cue ends before it starts"}},
        {"two bad ones",
         "x\n\n" + one + "9\n",
         {"Un"},
         {"line 1: \"x\" is not a SubRip time line", "line 7: a cue number without its time line"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        std::vector<std::string> skipped;
        const auto s = Subtitles::parse(c.text, &why, &skipped);
        ASSERT_TRUE(s) << why;
        std::vector<std::string> texts;
        for (const auto& cue : s->cues()) texts.push_back(cue.text);
        EXPECT_EQ(texts, c.texts);
        // Fatal, because the loop below uses the same index in both lists.
        ASSERT_EQ(skipped.size(), c.skipped.size());
        for (std::size_t i = 0; i < skipped.size(); ++i)
            EXPECT_EQ(skipped[i].rfind(c.skipped[i], 0), 0u) << "got: " << skipped[i];
    }
}

TEST(Subtitles, TheCuesKeptReadBackAsSubRipOfTheirOwn) {
    std::vector<std::string> skipped;
    // The later cue comes first, one end time has a short fraction, and the last block is cut
    // inside its time line. The text written back must therefore be in time order, with ,5 filled
    // out to ,500 and the cut block gone.
    const auto s = Subtitles::parse(
        "2\n01:02:03,045 --> 01:02:04,5\n<i>B</i>\nb\n\n1\n00:00:01,000 --> 00:00:02,000\nA\n\n3\n00:00:0",
        nullptr, &skipped);
    ASSERT_TRUE(s);
    EXPECT_EQ(skipped.size(), 1u);
    EXPECT_EQ(s->toSubRip(),
              "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n01:02:03,045 --> 01:02:04,500\n<i>B</i>\nb\n\n");
    std::vector<std::string> again;
    const auto back = Subtitles::parse(s->toSubRip(), nullptr, &again);
    ASSERT_TRUE(back);
    // What toSubRip writes must parse without a single block left out, or the kept cues would
    // shrink on each pass.
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(back->cues().size(), 2u);
    // 01:02:03,100 is 3600000 + 120000 + 3100 = 3723100 ms, 55 ms after the cue starts.
    EXPECT_EQ(back->textAt(3723100), "<i>B</i>\nb");
}

TEST(Subtitles, TheTextAtATimeIsEveryCueUpThen) {
    const auto s = Subtitles::parse(
        "1\n00:00:01,000 --> 00:00:02,000\nA\n\n"
        "2\n00:00:01,500 --> 00:00:10,000\nLong\n\n"
        "3\n00:00:03,000 --> 00:00:04,000\nB\n");
    ASSERT_TRUE(s);
    // A cue shows from its start up to, but not including, its end: A is there at 1000 and gone at
    // 2000. Cues that overlap are joined by a newline in order of start, and at 3500 the long cue
    // must still be found although B began after it.
    const std::pair<double, std::string> at[] = {
        {0, ""}, {999, ""}, {1000, "A"}, {1600, "A\nLong"}, {2000, "Long"}, {3500, "Long\nB"}, {10000, ""},
    };
    for (const auto& [ms, text] : at) EXPECT_EQ(s->textAt(ms), text) << ms;
}

}  // namespace
