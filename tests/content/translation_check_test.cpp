// The rule of the visit's checks: which texts need a translation, and when a
// text counts as chosen for a language; and the language choice that every
// flag of the home screen makes.
#include "content/language_choice.h"
#include "content/content_texts.h"
#include "content/translation_check.h"
#include "core/content_files.h"

#include "content_fixture.h"

#include <gtest/gtest.h>

using Kovra::translation::chosenFor;
using Kovra::translation::hasWords;
using Kovra::translation::withoutMarkup;

// Checks which texts need a translation, which languages an element's conditions choose, which
// language forms are missing in a parsed XML tree, and how a language choice is stored. The first
// three are tested as plain functions on tables of cases, without an engine. The last needs
// ContentScene, because the choice is written both to a static member of Data360Manager and to the
// tag store.
TEST(TranslationRule, AWordIsThreeLettersInARowMarkupLeftOut) {
    struct Case {
        const char* text;
        bool words;
    };
    // Several cases sit right at the limit: 'OK' and the 'Jh' of '11. Jh.' are runs of two
    // letters, 'XIe' is a run of three. In 'l'été' the apostrophe breaks the run, and the word
    // counts only because each accented letter is one letter. The colour case fails the rule only
    // once its tag is removed, as 'color' itself would count as a word.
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
    // A '<' followed by a blank opens no tag, so '5 < 6' survives while the real tags disappear.
    EXPECT_EQ(withoutMarkup("La <b>porte</b> <size=50%>x</size>, 5 < 6"), "La porte x, 5 < 6");
}

TEST(TranslationRule, ATextIsChosenForALanguageSomeConditionLists) {
    struct Case {
        std::vector<std::string> conditions;
        bool fr, de;
    };
    // One matching condition is enough, and an element without conditions is chosen for no
    // language. Conditions are split at commas without trimming and compared by exact case: 'FR,
    // DE' matches FR but not DE, and 'fr' matches nothing.
    for (const Case& c :
         {Case{{}, false, false}, Case{{"FR"}, true, false}, Case{{"FR,EN,DE"}, true, true},
          Case{{"ludique", "DE"}, false, true}, Case{{"DE", "FR,ludique"}, true, true},
          Case{{"FR, DE"}, true, false}, Case{{"fr"}, false, false}, Case{{"guide"}, false, false}}) {
        engine::Origin o{"ui/x.xml", 3, c.conditions};
        EXPECT_EQ(chosenFor(o, "FR"), c.fr) << testing::PrintToString(c.conditions);
        EXPECT_EQ(chosenFor(o, "DE"), c.de) << testing::PrintToString(c.conditions);
    }
}

// Adds nothing to ContentScene; its name becomes the suite name, which is also part of the
// temporary folder's path.
class LanguageChoiceTest : public ContentScene {};

// The language forms of one text: siblings of one name (or one "name"),
// the same place in each language's groupe, the variants of one condition.
TEST(TranslationRule, ATextGivenInSomeLanguagesLacksTheOthers) {
    struct Case {
        const char* xml;
        const char* missing;  // "" when every text has its languages
        int line;
    };
    for (const Case& c : {
             Case{"<Pano>\n<nom tags='FR'>La cour</nom>\n<nom tags='EN'>Yard</nom>\n<nom "
                  "tags='DE'>Hof</nom>\n</Pano>",
                  "", 0},
             Case{"<Pano>\n<nom tags='FR'>La cour</nom>\n<nom tags='EN'>Yard</nom>\n</Pano>", "DE", 2},
             Case{"<t>\n<groupe tags='FR'><q>Qui a bâti</q></groupe>\n<groupe tags='EN'><q>Who "
                  "built</q></groupe>\n"
                  "<groupe tags='DE'><q>Wer baute</q></groupe></t>",
                  "", 0},
             Case{"<t>\n<groupe tags='FR'><q>Qui a bâti</q><r>Oui</r></groupe>\n<groupe tags='EN'><q>Who "
                  "built</q></groupe>\n"
                  "<groupe tags='DE'><q>Wer baute</q></groupe></t>",
                  "EN, DE", 2},
             Case{"<textes>\n<TextUI name='Mode' tags='FR'>Visite</TextUI>\n<groupe tags='guide'>"
                  "<TextUI name='Mode' tags='FR'>Guidée</TextUI></groupe>\n<TextUI name='Mode' "
                  "tags='EN'>Visit</TextUI>\n"
                  "<TextUI name='Mode' tags='DE'>Rundgang</TextUI>\n<groupe tags='guide'>"
                  "<TextUI name='Mode' tags='DE'>Geführt</TextUI></groupe>\n</textes>",
                  "EN", 3},
             // No word in any form ("11th c." and "11. Jh." have none, "XIe s." has one).
             Case{"<m>\n<e tags='FR'>XIe s.</e>\n<e tags='EN'>11th c.</e>\n<e tags='DE'>11. Jh.</e>\n</m>",
                  "", 0},
             Case{"<m>\n<e tags='FR'>XIe s.</e>\n<e tags='EN'>11th c.</e>\n</m>", "DE", 2},
             Case{"<m>\n<e tags='FR,EN,DE'>Vauban</e>\n<e>sans langue</e>\n</m>", "", 0},
         }) {
        const Kovra::ContentRead read = Kovra::parseContentText(c.xml, "t.xml");
        // The missing codes come back in the order of this list, hence 'EN, DE' in the table.
        const auto found =
            Kovra::translation::missingTranslations(Kovra::XElement::root(read.document), {"FR", "EN", "DE"});
        std::string missing;
        int line = 0;
        for (const auto& m : found) {
            // The codes of all findings are joined into one string, so an unexpected extra finding
            // makes the comparison fail too.
            for (const std::string& l : m.missing) missing += (missing.empty() ? "" : ", ") + l;
            if (line == 0) line = m.text.line();
        }
        EXPECT_EQ(missing, c.missing) << c.xml;
        EXPECT_EQ(line, c.line) << c.xml;
    }
}

TEST_F(LanguageChoiceTest, SetsTheSharedLanguageAndTheTagTogether) {
    // The language is held in two places, the static langue and the 'langue' tag, and each choice
    // must change both. A refused choice must leave both at the last accepted value, here DE.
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
