// The text rules of the media documents: markup brackets, capitals for titles
// (accented letters too, markup tags left alone), lower-cased picture names.
#include "media/content_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ContentText, TitlesInCapitalsKeepTheirMarkup) {
    const std::pair<std::string, std::string> cases[] = {
        {"la herse", "LA HERSE"},
        {"été à l'œuvre, ÿ", "ÉTÉ À L'ŒUVRE, Ÿ"},
        {"le [b]pont[/b]-levis", "LE [b]PONT[/b]-LEVIS"},
        {"[color=#ff0000]rouge[/color]", "[color=#ff0000]ROUGE[/color]"},
        {"déjà ÉCRIT 1450 €", "DÉJÀ ÉCRIT 1450 €"},
        {std::string("bad \xC3"), std::string("BAD \xC3")},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Kovra::titleCapitals(in), out) << in;
}

TEST(ContentText, BracketsBecomeMarkupAndNamesLowerCase) {
    EXPECT_EQ(Kovra::contentMarkup("Le [b]pont[/b]"), "Le <b>pont</b>");
    EXPECT_EQ(Kovra::asciiLower("PlanDuChateau"), "planduchateau");
    EXPECT_EQ(Kovra::trimmedText("\n  herse \t"), "herse");
}

}  // namespace
