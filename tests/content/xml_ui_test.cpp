// Texts of a UI subtree chosen from a content file by the active tags.
#include "content/xml_ui.h"

#include "content_fixture.h"
#include "platform/ui/text.h"

using engine::SceneObject;

namespace {

const char* kTexts = R"(<textes>
  <TextUI name="Title" tags="FR">Bienvenue</TextUI>
  <TextUI name="Title" tags="EN">Welcome</TextUI>
  <TextUI name="Title" tags="DE">Willkommen</TextUI>
  <groupe tags="EN,DE">
    <TextUI name="Hint">Tap a flag</TextUI>
  </groupe>
  <TextUI name="Hint" tags="FR">Touchez un drapeau</TextUI>
  <TextUI name="Rich" tags="FR">[b]Visite[/b]</TextUI>
  <TextUI name="Rich" tags="EN">[b]Tour[/b]</TextUI>
  <TextUI name="Footer" tags="FR">Pied</TextUI>
  <TextUI name="Footer">Toujours</TextUI>
  <TextUI name="Hidden">Jamais</TextUI>
  <TextUI tags="FR">Sans nom</TextUI>
</textes>)";

}  // namespace

class XMLUITest : public ContentScene {
protected:
    // Canvas (XMLUI) > Title, Hint, Rich (rich text and plain text), Footer,
    // Hidden (inactive when the component is created), Twin and Twin.
    Kovra::XMLUI* build(const std::string& path, const std::string& tags = "langue") {
        // A second call builds a new canvas and points `canvas` at it, so `text()` then reads the
        // new scene and not the earlier one.
        canvas = SceneObject::createUI("Canvas");
        for (const char* name : {"Title", "Hint", "Footer", "Hidden"}) {
            SceneObject* o = SceneObject::createUI(name, canvas);
            o->addComponent<engine::Text>()->text = "scene";
        }
        // One object carries both kinds of text component, to check that a single element fills
        // both.
        SceneObject* rich = SceneObject::createUI("Rich", canvas);
        rich->addComponent<engine::RichText>()->text = "scene";
        rich->addComponent<engine::Text>()->text = "scene";
        // This has to come before the component is added, because the component works with the
        // objects that were active when it was created.
        canvas->find("Hidden")->setActive(false);
        auto* ui = canvas->addComponent<Kovra::XMLUI>();
        // Path and watched tags are set after the component exists but before a frame runs; the
        // texts are applied on the first frame, so this is still in time.
        ui->xmlPath = path;
        ui->tags = tags;
        return ui;
    }
    // The object and its Text must both exist, since neither lookup is checked for null.
    std::string text(const char* path) const {
        return canvas->find(path)->getComponent<engine::Text>()->text;
    }

    SceneObject* canvas = nullptr;
};

TEST_F(XMLUITest, AppliesTheTextsOfTheCurrentLanguageOnItsFirstFrame) {
    write("ui/accueil.xml", kTexts);
    build("ui/accueil.xml");
    EXPECT_EQ(text("Title"), "scene");  // nothing before the first frame
    frames(2);
    EXPECT_EQ(text("Title"), "Bienvenue");
    EXPECT_EQ(text("Hint"), "Touchez un drapeau");
    EXPECT_EQ(canvas->find("Rich")->getComponent<engine::RichText>()->text, "[b]Visite[/b]");
    // The plain Text receives the same string as the RichText, markup included.
    EXPECT_EQ(text("Rich"), "[b]Visite[/b]");
}

// The labels keep which element gave their text and under which tags it was
// chosen, for the checks of the visit; the language group of a shared text
// counts with the element's own.
TEST_F(XMLUITest, TextsKeepTheirElementAndTheTagsThatChoseIt) {
    write("ui/accueil.xml", kTexts);
    build("ui/accueil.xml");
    frames(2);
    // Gives the place and the innermost condition, which is last because conditions run from
    // outermost to innermost. A text without origin gives "none".
    auto origin = [&](const char* path) {
        const engine::Origin* o = canvas->find(path)->getComponent<engine::Text>()->textOrigin();
        return o ? o->place() + " " + (o->conditions.empty() ? "" : o->conditions.back())
                 : std::string("none");
    };
    EXPECT_EQ(origin("Title"), "ui/accueil.xml:2 FR");
    EXPECT_EQ(origin("Hidden"), "none") << "a text the scene wrote";
    store_->AddTag("langue", "EN");
    EXPECT_EQ(origin("Title"), "ui/accueil.xml:3 EN");
    // This element has no tags of its own, so its last condition is that of the group around it.
    EXPECT_EQ(origin("Hint"), "ui/accueil.xml:6 EN,DE");
    EXPECT_EQ(canvas->find("Rich")->getComponent<engine::RichText>()->textOrigin()->line, 10);
}

TEST_F(XMLUITest, FollowsALanguageChangeWithoutReloading) {
    write("ui/accueil.xml", kTexts);
    build("ui/accueil.xml");
    frames(2);
    store_->AddTag("langue", "EN");
    EXPECT_EQ(text("Title"), "Welcome");
    // The French Hint comes later in the file than the shared one and would win if FR were still
    // active, so this also shows that adding EN under `langue` replaces FR.
    EXPECT_EQ(text("Hint"), "Tap a flag");
    EXPECT_EQ(text("Rich"), "[b]Tour[/b]");
    store_->AddTag("langue", "DE");
    EXPECT_EQ(text("Title"), "Willkommen");
    EXPECT_EQ(text("Hint"), "Tap a flag");
    // The German file has no rich text: the English one stays.
    EXPECT_EQ(text("Rich"), "[b]Tour[/b]");
}

TEST_F(XMLUITest, WithoutLangueInItsWatchListTheTextsStay) {
    write("ui/accueil.xml", kTexts);
    build("ui/accueil.xml", "mode");
    frames(2);
    store_->AddTag("langue", "EN");
    EXPECT_EQ(text("Title"), "Bienvenue");
    store_->AddTag("mode", "guide");  // any watched change re-selects with the current tags
    EXPECT_EQ(text("Title"), "Welcome");
}

TEST_F(XMLUITest, LastSelectedElementForAnObjectWins) {
    write("ui/accueil.xml", kTexts);
    build("ui/accueil.xml");
    frames(2);
    // Under FR both Footer elements are chosen, and the untagged one comes later in the file and
    // overwrites "Pied". A general text placed after a specific one therefore hides it.
    EXPECT_EQ(text("Footer"), "Toujours");
    store_->AddTag("langue", "EN");
    EXPECT_EQ(text("Footer"), "Toujours");
}

TEST_F(XMLUITest, InactiveObjectsAndNamelessElementsAreLeftAlone) {
    write("ui/accueil.xml", kTexts);
    build("ui/accueil.xml");
    frames(2);
    EXPECT_EQ(text("Hidden"), "scene");
    // The element for Hidden has no condition, so it is chosen under EN as well; the text stays
    // because the object was inactive when the component was created, and activating it later does
    // not add it.
    canvas->find("Hidden")->setActive(true);
    store_->AddTag("langue", "EN");
    EXPECT_EQ(text("Hidden"), "scene");  // not part of the subtree it was built with
    EXPECT_EQ(linesContaining("without name"), 1);
}

TEST_F(XMLUITest, TheTextFilesIssuesAreReturnedWithTheirLines) {
    write("ui/accueil.xml", kTexts);
    write("ui/cut.xml", "<textes>\n<TextUI name=\"Title\">A</textes>");
    Kovra::XMLUI* good = build("ui/accueil.xml");
    frames(2);
    using L = engine::log::Level;
    // Whole issues are compared, level included. The line is that of the nameless element, the
    // fourteenth of the text.
    EXPECT_EQ(good->lastRead.issues,
              (std::vector<engine::ReadIssue>{{"ui/accueil.xml", 14,
                                               "1 TextUI element(s) without name in ui/accueil.xml skipped",
                                               L::Warning}}));
    // This component lives on a second canvas, so its issues are kept apart from those of the
    // first.
    Kovra::XMLUI* cut = build("ui/cut.xml");
    frames(2);
    ASSERT_EQ(cut->lastRead.issues.size(), 1u);
    EXPECT_EQ(cut->lastRead.issues[0].file, "ui/cut.xml");
    EXPECT_EQ(cut->lastRead.issues[0].line, 2);
    EXPECT_EQ(linesContaining(engine::formatIssue(cut->lastRead.issues[0])), 1);
}

TEST_F(XMLUITest, ObjectsSharingANameAllReceiveTheText) {
    write("ui/accueil.xml", kTexts);
    canvas = SceneObject::createUI("Canvas");
    SceneObject* a = SceneObject::createUI("Title", canvas);
    SceneObject* b = SceneObject::createUI("Title", SceneObject::createUI("Panel", canvas));
    // Pointers are kept because a lookup by name could not tell the two objects apart. One is a
    // direct child and the other sits under Panel, so the search for targets goes below the first
    // level.
    auto* ta = a->addComponent<engine::Text>();
    auto* tb = b->addComponent<engine::Text>();
    canvas->addComponent<Kovra::XMLUI>()->xmlPath = "ui/accueil.xml";
    frames(2);
    EXPECT_EQ(ta->text, "Bienvenue");
    EXPECT_EQ(tb->text, "Bienvenue");
}

TEST_F(XMLUITest, MissingFileKeepsTheSceneTextsAndWarnsOnEveryApply) {
    build("ui/absent.xml");
    frames(2);
    EXPECT_EQ(text("Title"), "scene");
    EXPECT_EQ(linesContaining("impossible de recuperer le fichier xml ui/absent.xml"), 1);
    // A failed read does not switch the component off: the change of a watched tag applies again
    // and logs a second line, while the scene's texts stay as they were.
    store_->AddTag("langue", "EN");
    EXPECT_EQ(linesContaining("impossible de recuperer le fichier xml ui/absent.xml"), 2);
    EXPECT_EQ(text("Title"), "scene");
}

TEST_F(XMLUITest, DestroyedTextsAreSkipped) {
    write("ui/accueil.xml", kTexts);
    build("ui/accueil.xml");
    frames(2);
    // The component was built while Title existed, so the next apply must notice that it is gone
    // and go on to Hint instead of using a dead object.
    engine::destroyNow(canvas->find("Title"));
    store_->AddTag("langue", "EN");
    EXPECT_EQ(text("Hint"), "Tap a flag");
}

TEST_F(XMLUITest, DeeplyNestedGroupsAreRefusedPastTheLimitAndTheRestOfTheFileApplies) {
    // 50,000 nested groups (0.75 MB) with a text at the bottom, after a text
    // that sits at an ordinary depth.
    constexpr int kDepth = 50000;
    std::string xml = "<textes>\n<TextUI name=\"Title\">Bienvenue</TextUI>\n";
    xml.reserve(16 * kDepth);
    for (int i = 0; i < kDepth; ++i) xml += "<groupe>";
    xml += "<TextUI name=\"Hint\">Trop profond</TextUI>";
    for (int i = 0; i < kDepth; ++i) xml += "</groupe>";
    xml += "\n</textes>\n";
    write("ui/profond.xml", xml);
    build("ui/profond.xml");
    frames(2);
    EXPECT_EQ(text("Title"), "Bienvenue");
    // The element for Hint lies below the limit and was cut, so the object keeps its scene text
    // while Title, from the same file, is applied.
    EXPECT_EQ(text("Hint"), "scene");
    EXPECT_EQ(linesContaining("profond.xml"), 1);
    EXPECT_EQ(linesContaining("line 3"), 1) << "the line of the first refused element";
}
