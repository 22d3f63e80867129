// The text rules of the content texts: markup brackets, capitals for titles
// (accented letters too, markup tags left alone), lower-cased picture names.
#include "content/content_text.h"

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

// Content texts write the markup's tags with square brackets; every screen
// shows them as the rich-text tags, whatever else the text holds.
TEST(ContentText, BracketsBecomeTheMarkupsAngleBrackets) {
    const std::pair<std::string, std::string> cases[] = {
        {"Le [b]pont[/b]", "Le <b>pont</b>"},
        {"[color=#ff0000]rouge[/color] et [i]noir[/i]", "<color=#ff0000>rouge</color> et <i>noir</i>"},
        {"La cour", "La cour"},  // no markup: as written
        {"", ""},
        {"un ] seul [", "un > seul <"},  // unpaired brackets too, one for one
        {"[[b]]", "<<b>>"},
        {"déjà [b]vu[/b] ", "déjà <b>vu</b> "},  // UTF-8 and white space kept
        {"1 < 2 > 0", "1 < 2 > 0"},              // angle brackets stay
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Kovra::contentMarkup(in), out) << in;
}

TEST(ContentText, NamesLowerCaseAndTextsTrimmed) {
    EXPECT_EQ(Kovra::asciiLower("PlanDuChateau"), "planduchateau");
    EXPECT_EQ(Kovra::trimmedText("\n  herse \t"), "herse");
}

}  // namespace
