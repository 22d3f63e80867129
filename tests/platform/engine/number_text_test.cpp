// Numbers in content files: "." decimals whatever the locale, and the white
// space of pretty-printed XML around them, but nothing else.

#include "platform/engine/scene_reader.h"
#include "platform/engine/value.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// No value means that the text must be refused, which keeps a refusal apart from a number that was
// read as 0.
struct IntCase {
    const char* text;
    std::optional<int> want;
};

class NumberTextInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(NumberTextInt, SurroundingWhiteSpaceIsAllowedAndNothingElse) {
    EXPECT_EQ(engine::parseInt(GetParam().text), GetParam().want) << "'" << GetParam().text << "'";
}

// The refused texts mark the limits: a number is never read in part ("10x" is not 10), a single
// sign must touch its digits, and a vertical tab is not white space here, though the C library's
// isspace() counts it as such.
INSTANTIATE_TEST_SUITE_P(Cases, NumberTextInt,
                         ::testing::Values(IntCase{"3", 3}, IntCase{" 3", 3}, IntCase{"3 ", 3},
                                           IntCase{"\n    3\n  ", 3}, IntCase{"\t-12\r\n", -12},
                                           IntCase{" +7 ", 7}, IntCase{"", std::nullopt},
                                           IntCase{"   ", std::nullopt}, IntCase{"1 0", std::nullopt},
                                           IntCase{"10x", std::nullopt}, IntCase{" 10x ", std::nullopt},
                                           IntCase{"+-3", std::nullopt}, IntCase{"+", std::nullopt},
                                           IntCase{"+ 3", std::nullopt}, IntCase{"3.5", std::nullopt},
                                           IntCase{"\v3", std::nullopt}));

// Values are compared exactly, which works because those wanted, such as -2.5 and 0.25, have an
// exact binary form.
struct FloatCase {
    const char* text;
    std::optional<float> want;
};

class NumberTextFloat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(NumberTextFloat, SurroundingWhiteSpaceIsAllowedAndNothingElse) {
    EXPECT_EQ(engine::parseFloat(GetParam().text), GetParam().want) << "'" << GetParam().text << "'";
}

// "1,5" must be refused outright: reading it as 1 or as 1.5 would let a decimal comma slip
// through.
INSTANTIATE_TEST_SUITE_P(Cases, NumberTextFloat,
                         ::testing::Values(FloatCase{"10", 10.0f}, FloatCase{" 10", 10.0f},
                                           FloatCase{"\n  -2.5\n", -2.5f}, FloatCase{" +0.25\t", 0.25f},
                                           FloatCase{"1,5", std::nullopt}, FloatCase{"1 0", std::nullopt},
                                           FloatCase{"10x", std::nullopt}, FloatCase{" ", std::nullopt},
                                           FloatCase{"+-1", std::nullopt}));

// The written forms of field values (the reference of the types prints them):
// what is written reads back as the same value, in the form a file most
// likely holds.
template <class T>
std::string rewritten(const char* text) {
    // Failures come back as text in brackets, so a mismatch in the table tells a value that could
    // not be read from one that changed when written and read again.
    T value{};
    if (!engine::fields::parse(text, value)) return "(unread)";
    T again{};
    // Compares values, not bits: "-0" may be written as "0" because the two floats are equal.
    if (!engine::fields::parse(engine::fields::format(value), again) || !(again == value)) return "(changed)";
    return engine::fields::format(value);
}

TEST(FieldText, WrittenValuesReadBackInTheirShortestForm) {
    // A colour is written in hex only if that loses nothing. 1 1 1 fits as #FFFFFF, with full
    // alpha left out, but 0.19 is 48.45 of 255, so that colour stays as numbers and gains its
    // alpha of 1. Likewise 0.016666668 keeps all its digits, since 0.01666667 would read back as
    // another float.
    struct Case {
        std::string got;
        const char* want;
    } cases[] = {
        {rewritten<float>("0.1"), "0.1"},
        {rewritten<float>("-0"), "0"},
        {rewritten<float>("0.016666668"), "0.016666668"},
        {rewritten<int>("-12"), "-12"},
        {rewritten<bool>("True"), "true"},
        {rewritten<engine::Vec2>("1.5 -2"), "1.5 -2"},
        {rewritten<engine::Color>("#E0274E"), "#E0274E"},
        {rewritten<engine::Color>("#E0274E80"), "#E0274E80"},
        {rewritten<engine::Color>("1 1 1"), "#FFFFFF"},
        {rewritten<engine::Color>("0.19 0.3 0.47"), "0.19 0.3 0.47 1"},
        {rewritten<engine::Rect>("0 0 100 50.5"), "0 0 100 50.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    // A rotation is written as its Euler degrees, each in [0, 360).
    for (auto [text, want] :
         {std::pair{"0 0 0", "0 0 0"}, {"10 200 0", "10 200 0"}, {"0 -90 0", "0 270 0"}}) {
        // Compared as text, because the written angles may differ from those read: -90 comes back
        // as 270, the same turn brought into range.
        engine::Quat q;
        ASSERT_TRUE(engine::fields::parse(text, q));
        EXPECT_EQ(engine::fields::format(q), want) << text;
    }
}

}  // namespace
