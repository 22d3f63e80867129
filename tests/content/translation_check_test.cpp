// The rule of the visit's checks: which texts need a translation, and when a
// text counts as chosen for a language; and the language choice that every
// flag of the home screen makes.
#include "content/language_choice.h"
#include "content/translation_check.h"

#include "content_fixture.h"

#include <gtest/gtest.h>

using Kovra::translation::chosenFor;
using Kovra::translation::hasWords;
using Kovra::translation::withoutMarkup;

TEST(TranslationRule, AWordIsThreeLettersInARowMarkupLeftOut) {
    struct Case {
        const char* text;
        bool words;
    };
    for (const Case& c : {Case{"", false},
                          Case{"0.00", false},
                          Case{"-1:05", false},
                          Case{"+", false},
                          Case{"A-", false},
                          Case{"Aa", false},
                          Case{"OK", false},
                          Case{"3D", false},
                          Case{"N", false},
                          Case{"×", false},
                          Case{"((·))", false},
                          Case{"11. Jh.", false},
                          Case{"<b>1450</b>", false},
                          Case{"<color=#ff0000>12</color>", false},
                          Case{"Jeu", true},
                          Case{"Plan", true},
                          Case{"Âge", true},
                          Case{"l'été", true},
                          Case{"XIe s.", true},
                          Case{"7 · L'exposition", true},
                          Case{"<i>Renaissance</i>", true},
                          Case{"Schließen", true},
                          Case{"Ωμέγα", true},
                          Case{"5 < 6 > 4", false}}) {
        EXPECT_EQ(hasWords(c.text), c.words) << c.text;
    }
    EXPECT_EQ(withoutMarkup("La <b>porte</b> <size=50%>x</size>, 5 < 6"), "La porte x, 5 < 6");
}

TEST(TranslationRule, ATextIsChosenForALanguageSomeConditionLists) {
    struct Case {
        std::vector<std::string> conditions;
        bool fr, de;
    };
    for (const Case& c :
         {Case{{}, false, false}, Case{{"FR"}, true, false}, Case{{"FR,EN,DE"}, true, true},
          Case{{"ludique", "DE"}, false, true}, Case{{"DE", "FR,ludique"}, true, true},
          Case{{"FR, DE"}, true, false}, Case{{"fr"}, false, false}, Case{{"guide"}, false, false}}) {
        engine::Origin o{"ui/x.xml", 3, c.conditions};
        EXPECT_EQ(chosenFor(o, "FR"), c.fr) << testing::PrintToString(c.conditions);
        EXPECT_EQ(chosenFor(o, "DE"), c.de) << testing::PrintToString(c.conditions);
    }
}

class LanguageChoiceTest : public ContentScene {};

TEST_F(LanguageChoiceTest, SetsTheSharedLanguageAndTheTagTogether) {
    engine::SceneObject* o = engine::SceneObject::create("Canvas");
    auto* choice = o->addComponent<LanguageChoice>();
    frames(1);
    choice->Choose("EN");
    EXPECT_EQ(Data360Manager::langue, "EN");
    EXPECT_EQ(store_->GetTag("langue"), "EN");
    choice->Choose("DE");
    EXPECT_EQ(Data360Manager::langue, "DE");
    EXPECT_EQ(store_->GetTag("langue"), "DE");
    // A language the visit has no texts for is refused with one line.
    choice->Choose("IT");
    EXPECT_EQ(Data360Manager::langue, "DE");
    EXPECT_EQ(store_->GetTag("langue"), "DE");
    EXPECT_EQ(linesContaining("no language 'IT'"), 1);
}
