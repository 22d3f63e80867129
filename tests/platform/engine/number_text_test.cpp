// Numbers in content files: "." decimals whatever the locale, and the white
// space of pretty-printed XML around them, but nothing else.

#include "platform/engine/value.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct IntCase {
    const char* text;
    std::optional<int> want;
};

class NumberTextInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(NumberTextInt, SurroundingWhiteSpaceIsAllowedAndNothingElse) {
    EXPECT_EQ(engine::parseInt(GetParam().text), GetParam().want) << "'" << GetParam().text << "'";
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberTextInt,
                         ::testing::Values(IntCase{"3", 3}, IntCase{" 3", 3}, IntCase{"3 ", 3},
                                           IntCase{"\n    3\n  ", 3}, IntCase{"\t-12\r\n", -12},
                                           IntCase{" +7 ", 7}, IntCase{"", std::nullopt},
                                           IntCase{"   ", std::nullopt}, IntCase{"1 0", std::nullopt},
                                           IntCase{"10x", std::nullopt}, IntCase{" 10x ", std::nullopt},
                                           IntCase{"+-3", std::nullopt}, IntCase{"+", std::nullopt},
                                           IntCase{"+ 3", std::nullopt}, IntCase{"3.5", std::nullopt},
                                           IntCase{"\v3", std::nullopt}));

struct FloatCase {
    const char* text;
    std::optional<float> want;
};

class NumberTextFloat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(NumberTextFloat, SurroundingWhiteSpaceIsAllowedAndNothingElse) {
    EXPECT_EQ(engine::parseFloat(GetParam().text), GetParam().want) << "'" << GetParam().text << "'";
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberTextFloat,
                         ::testing::Values(FloatCase{"10", 10.0f}, FloatCase{" 10", 10.0f},
                                           FloatCase{"\n  -2.5\n", -2.5f}, FloatCase{" +0.25\t", 0.25f},
                                           FloatCase{"1,5", std::nullopt}, FloatCase{"1 0", std::nullopt},
                                           FloatCase{"10x", std::nullopt}, FloatCase{" ", std::nullopt},
                                           FloatCase{"+-1", std::nullopt}));

}  // namespace
